#pragma once
// The receive buffer of the link: bytes as they were read, cut into lines
// that end in CR LF. A CR or an LF alone does not end a line, and a pair
// split across two reads is found once the second half has arrived.
#include <QtGlobal>

#include <array>
#include <cstring>
#include <string_view>

class TLineCutter
{
public:
    static constexpr qsizetype Capacity = 10000;

    // Where the next read stores its bytes, and how many fit.
    char *FreeSpace() { return FBuffer.data() + FFilled; }
    qsizetype FreeSize() const { return Capacity - FFilled; }
    void Added(qsizetype count)
    {
        FFilled += count;
        FPending = true;
    }

    // Bytes are waiting that Cut has not looked at yet.
    bool Pending() const { return FPending; }
    qsizetype Filled() const { return FFilled; }
    // How often a full buffer without a line end was thrown away.
    quint64 Discarded() const { return FDiscarded; }

    void Clear()
    {
        FFilled = 0;
        FNext = 1;
        FPending = false;
    }

    // Hands every complete line, CR LF included, to `line` in order. When
    // `stop` answers true before the next position is tested, the cut ends
    // there and the next Cut goes on from that position. A buffer that is
    // full without holding a line end is emptied, so reading never stalls.
    template<class Line, class Stop>
    void Cut(Line &&line, Stop &&stop)
    {
        char *const buffer = FBuffer.data();
        qsizetype start = 0;
        qsizetype i = FNext < 1 ? 1 : FNext;
        bool stopped = false;
        for (; i < FFilled; ++i) {
            if (stop()) {
                stopped = true;
                break;
            }
            if (buffer[i - 1] == '\r' && buffer[i] == '\n') {
                line(std::string_view(buffer + start, static_cast<std::size_t>(i + 1 - start)));
                start = i + 1;
                i = start; // the next pair can end at start + 1 at the earliest
            }
        }
        if (start > 0) {
            std::memmove(buffer, buffer + start, static_cast<std::size_t>(FFilled - start));
            FFilled -= start;
        }
        FNext = stopped ? i - start : FFilled;
        FPending = stopped;
        if (!stopped && FFilled == Capacity) {
            ++FDiscarded;
            Clear();
        }
    }

private:
    std::array<char, Capacity> FBuffer{};
    qsizetype FFilled = 0;
    qsizetype FNext = 1; // the first position whose pair is not tested yet
    bool FPending = false;
    quint64 FDiscarded = 0;
};
