// A program that needs a library the loader cannot find beside it.
int ZarnTestVanished();

int main()
{
    return ZarnTestVanished() == 7 ? 0 : 1;
}
