// Fuzz target: the receive buffer of the link and the status-line reader
// behind it. The first two bytes choose how the rest arrives (read sizes and
// where a cut is stopped early), the rest are the received bytes. Besides the
// sanitizers it checks what must always hold: every line handed on ends in
// CR LF and holds no earlier pair, the lines and what stays in the buffer are
// exactly the bytes received (unless a full buffer without a line end was
// thrown away), starts and stops alternate, and every record holds finite
// numbers with the angle its mode names.
#include "link/Bragg.h"
#include "link/LineCutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "status line fuzz: %s\n", what);
        std::abort();
    }
}

class TCheckingSink final : public TBraggParser::TSink
{
public:
    explicit TCheckingSink(const TBraggParser &parser) : FParser(parser) {}

    void Identified(std::string_view identification) override
    {
        Check(identification.starts_with(BraggIdentificationPrefix), "an identification without its prefix");
        Check(identification.size() <= std::size_t(BraggIdentificationLength), "an identification too long");
    }
    void StartStop(bool start) override
    {
        Check(start != FRunning, "a start or stop that changes nothing");
        FRunning = start;
        Check(FParser.Running() == start, "a start or stop the parser does not hold");
    }
    void ReceiveBragg(TBragg &bragg) override
    {
        for (double value : {bragg.U, bragg.I, bragg.dt, bragg.BetaT, bragg.BetaS, bragg.Beta1, bragg.Beta2, bragg.dBeta})
            Check(std::isfinite(value), "a field that is no finite number");
        Check(bragg.Beta == (bragg.Mode == 'S' ? bragg.BetaS : bragg.BetaT), "the angle of the other mode");
        Check(FRunning || bragg.N == -1, "counts while no scan runs");
    }

private:
    const TBraggParser &FParser;
    bool FRunning = false;
};

// The lines of `bytes` read one byte after the other, and how many times a
// full buffer was thrown away; `rest` keeps the bytes of the unfinished line.
std::vector<std::string> PlainLines(const std::string &bytes, std::string &rest, quint64 &discarded)
{
    std::vector<std::string> lines;
    rest.clear();
    discarded = 0;
    for (char c : bytes) {
        rest.push_back(c);
        if (rest.ends_with("\r\n")) {
            lines.push_back(rest);
            rest.clear();
        } else if (qsizetype(rest.size()) == TLineCutter::Capacity) {
            ++discarded;
            rest.clear();
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    uint32_t state = data[0] * 257u + data[1] + 1;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    const std::string payload(reinterpret_cast<const char *>(data + 2), size - 2);
    std::string bytes;
    for (int k = 0, times = 1 + (data[1] >> 4); k < times; ++k)
        bytes += payload;

    auto cutter = std::make_unique<TLineCutter>();
    TBraggParser parser;
    TCheckingSink sink(parser);
    std::vector<std::string> lines;
    auto takeLine = [&](std::string_view line) {
        lines.emplace_back(line);
        parser.ParseLine(line, sink);
    };

    std::size_t offset = 0;
    while (offset < bytes.size() || cutter->Pending()) {
        if (offset < bytes.size() && cutter->FreeSize() > 0) {
            const std::size_t chunk = std::min<std::size_t>(
                {bytes.size() - offset, std::size_t(cutter->FreeSize()), 1 + next() % (data[0] & 1 ? 64 : 4096)});
            std::memcpy(cutter->FreeSpace(), bytes.data() + offset, chunk);
            cutter->Added(qsizetype(chunk));
            offset += chunk;
        }
        // Sometimes the thread is asked to stop in the middle of a cut.
        int budget = data[1] & 1 ? int(next() % 200) : -1;
        cutter->Cut(takeLine, [&budget] { return budget >= 0 && budget-- == 0; });
        // Full is only a buffer whose cut was stopped before it reached the end.
        Check(cutter->Filled() >= 0 && (cutter->Filled() < TLineCutter::Capacity || cutter->Pending()),
              "a buffer that stays full");
    }
    std::string rest;
    quint64 discarded = 0;
    Check(lines == PlainLines(bytes, rest, discarded), "lines that are not those of the bytes received");
    Check(cutter->Discarded() == discarded, "a full buffer thrown away at the wrong time");
    Check(std::string_view(cutter->FreeSpace() - cutter->Filled(), std::size_t(cutter->Filled())) == rest,
          "a buffer that does not hold the unfinished line");
    return 0;
}
