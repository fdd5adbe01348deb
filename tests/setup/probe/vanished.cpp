// A library that the start script's test leaves out of the folder of the
// program linked against it.
int ZarnTestVanished()
{
    return 7;
}
