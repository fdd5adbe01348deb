// The cutting of the received bytes into CR LF lines, read by read, without a
// port: here the reads can be split exactly where a case wants them.
#include "link/LineCutter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TCutCase
{
    const char *Name;
    std::vector<std::string> Reads;
    std::vector<std::string> Lines; // with their CR LF
    qsizetype Left;                 // bytes kept for the next read
};

void PrintTo(const TCutCase &c, std::ostream *out)
{
    *out << c.Name;
}

void Feed(TLineCutter &cutter, const std::string &bytes)
{
    ASSERT_LE(qsizetype(bytes.size()), cutter.FreeSize());
    std::memcpy(cutter.FreeSpace(), bytes.data(), bytes.size());
    cutter.Added(qsizetype(bytes.size()));
}

class Cutting : public ::testing::TestWithParam<TCutCase>
{};

TEST_P(Cutting, GivesTheLinesInOrder)
{
    const TCutCase &c = GetParam();
    TLineCutter cutter;
    std::vector<std::string> lines;
    for (const std::string &read : c.Reads) {
        Feed(cutter, read);
        cutter.Cut([&](std::string_view line) { lines.emplace_back(line); }, [] { return false; });
    }
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(cutter.Filled(), c.Left);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, Cutting,
    ::testing::Values(TCutCase{"TwoLinesInOneRead", {"a\r\nb\r\n"}, {"a\r\n", "b\r\n"}, 0},
                      TCutCase{"CrAndLfInTwoReads", {"a\r", "\nb"}, {"a\r\n"}, 1},
                      TCutCase{"LineInThreeReads", {"ab", "c", "d\r\n"}, {"abcd\r\n"}, 0},
                      TCutCase{"LoneCrAndLfDoNotEndALine", {"a\rb\nc\n\rd\r\n"}, {"a\rb\nc\n\rd\r\n"}, 0},
                      TCutCase{"CrCrLf", {"a\r\r\n"}, {"a\r\r\n"}, 0},
                      TCutCase{"EmptyLines", {"\r\n\r\n"}, {"\r\n", "\r\n"}, 0},
                      TCutCase{"RestKeptAfterALine", {"a\r\nbc"}, {"a\r\n"}, 2},
                      TCutCase{"PairSplitAfterALine", {"a\r\nb\r", "\n"}, {"a\r\n", "b\r\n"}, 0}),
    [](const ::testing::TestParamInfo<TCutCase> &tested) { return std::string(tested.param.Name); });

TEST(LineCutter, AStopRequestEndsTheCutAndTheNextCutGoesOn)
{
    TLineCutter cutter;
    Feed(cutter, "a\r\nb\r\nc\r\n");
    std::vector<std::string> lines;
    bool stop = false;
    auto take = [&](std::string_view line) {
        lines.emplace_back(line);
        stop = true; // a message arrives while the first line is handled
    };
    cutter.Cut(take, [&] { return stop; });
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r\n"}));
    EXPECT_TRUE(cutter.Pending()) << "the rest must be cut without a new read";

    stop = false;
    cutter.Cut([&](std::string_view line) { lines.emplace_back(line); }, [] { return false; });
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r\n", "b\r\n", "c\r\n"}));
    EXPECT_FALSE(cutter.Pending());
}

TEST(LineCutter, AFullBufferWithoutLineEndIsDropped)
{
    TLineCutter cutter;
    std::vector<std::string> lines;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    Feed(cutter, std::string(TLineCutter::Capacity - 1, 'x'));
    cutter.Cut(take, [] { return false; });
    EXPECT_EQ(cutter.Discarded(), 0u);
    Feed(cutter, "\r");
    cutter.Cut(take, [] { return false; });
    EXPECT_EQ(cutter.Discarded(), 1u);
    EXPECT_EQ(cutter.FreeSize(), TLineCutter::Capacity) << "room again for the next read";
    Feed(cutter, "\nok\r\n");
    cutter.Cut(take, [] { return false; });
    EXPECT_EQ(lines, (std::vector<std::string>{"\n"
                                               "ok\r\n"}));

    // A full buffer that holds lines is cut, not dropped.
    TLineCutter full;
    std::string bytes;
    while (qsizetype(bytes.size()) + 10 <= TLineCutter::Capacity)
        bytes += "12345678\r\n";
    bytes.resize(std::size_t(TLineCutter::Capacity), 'z');
    Feed(full, bytes);
    lines.clear();
    full.Cut(take, [] { return false; });
    EXPECT_EQ(lines.size(), 1000u);
    EXPECT_EQ(full.Discarded(), 0u);
}

} // namespace
