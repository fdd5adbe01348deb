// How far the link outruns the apparatus, and how soon a line reaches the
// main thread. The apparatus sends at 9600 bit/s, 10 bits per byte on the
// wire: 960 bytes per second.
//
//   bench_link                      both parts
//   bench_link --latency-lines=N    lines sent for the delay measurement (default 500)
#include "link/Bragg.h"
#include "link/LineCutter.h"
#include "PseudoTerminal.h"
#include "link/ZarnSerial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double WireBytesPerSecond = 9600.0 / 10.0;
constexpr double ThroughputGoal = 1000.0; // times the wire's pace
constexpr double LatencyGoalMs = 20.0;    // 99th percentile

QByteArray RunningLine(int step)
{
    const double beta = 2.5 + 0.1 * (step % 260);
    return "Zarn2.0 1 S=T U=35.0kV I=1.00mA \xDF"
           "1=2.5\xB0 \xDF"
           "2=28.5\xB0 d\xDF"
           "=0.1\xB0 dt=1s \xDF"
           "T= "
           + QByteArray::number(beta, 'f', 1)
           + " \xB0 \xDF"
             "S= "
           + QByteArray::number(2 * beta, 'f', 1) + " \xB0 R= " + QByteArray::number(100 + step % 900)
           + " /s|N(dt)= " + QByteArray::number(100 + step % 900) + "\r\n";
}

class TCountingSink final : public TBraggParser::TSink
{
public:
    void Identified(std::string_view identification) override { Identifications += identification.size(); }
    void StartStop(bool start) override { Changes += start ? 1 : 0; }
    void ReceiveBragg(TBragg &bragg) override { Records += bragg.N >= 0 ? 1 : 0; }
    std::size_t Identifications = 0;
    int Changes = 0;
    int Records = 0;
};

void AddRates(benchmark::State &state, std::int64_t lines, std::int64_t bytes)
{
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(bytes);
    state.counters["times_9600_baud"] =
        benchmark::Counter(double(bytes) / WireBytesPerSecond, benchmark::Counter::kIsRate);
}

// One status line at a time, as the receive thread hands it over.
void BM_ParseLine(benchmark::State &state)
{
    std::vector<QByteArray> lines;
    for (int i = 0; i < 256; ++i)
        lines.push_back(RunningLine(i));
    TBraggParser parser;
    TCountingSink sink;
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray &line = lines[std::size_t(count & 255)];
        parser.ParseLine(std::string_view(line.constData(), std::size_t(line.size())), sink);
        ++count;
        bytes += line.size();
    }
    benchmark::DoNotOptimize(sink.Records);
    AddRates(state, count, bytes);
}
BENCHMARK(BM_ParseLine);

// The whole receive path without the port: bytes as a read delivers them,
// cut into lines and parsed.
void BM_CutAndParse(benchmark::State &state)
{
    QByteArray stream;
    for (int i = 0; i < 256; ++i)
        stream += RunningLine(i);
    const qsizetype chunk = state.range(0);
    TLineCutter cutter;
    TBraggParser parser;
    TCountingSink sink;
    std::int64_t bytes = 0;
    qsizetype at = 0;
    for (auto _ : state) {
        qsizetype size = std::min({chunk, cutter.FreeSize(), stream.size() - at});
        std::memcpy(cutter.FreeSpace(), stream.constData() + at, std::size_t(size));
        cutter.Added(size);
        at = (at + size) % stream.size();
        cutter.Cut([&](std::string_view line) { parser.ParseLine(line, sink); }, [] { return false; });
        bytes += size;
    }
    AddRates(state, sink.Records, bytes);
}
BENCHMARK(BM_CutAndParse)->Arg(10)->Arg(1000)->Arg(10000);

double Percentile(std::vector<double> sorted, double p)
{
    std::sort(sorted.begin(), sorted.end());
    const std::size_t index = std::min(sorted.size() - 1, std::size_t(std::lround(p * double(sorted.size() - 1))));
    return sorted[index];
}

// Lines written into a pseudo-terminal one at a time, at a random moment
// relative to the thread's poll cycle; the delay runs from the return of the
// write of the last byte to the start of OnReceiveBragg on the main thread,
// which sleeps in its event loop meanwhile as the program's does.
int MeasureLatency(int lines)
{
    TPseudoTerminal pty;
    TZarnSerial serial;
    serial.SetCommPort(pty.PortPath());
    QElapsedTimer clock;
    clock.start();
    qint64 receivedNs = 0;
    QEventLoop loop;
    serial.OnReceiveBragg = [&](TBragg &) {
        receivedNs = clock.nsecsElapsed();
        loop.quit();
    };
    serial.Open();

    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> pause(0, 15000); // microseconds
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::vector<double> delays;
    int lost = 0;
    for (int i = 0; i < lines; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        const QByteArray line = RunningLine(i);
        receivedNs = 0;
        pty.Write(line);
        const qint64 writtenNs = clock.nsecsElapsed();
        giveUp.start(2000);
        if (receivedNs == 0)
            loop.exec();
        giveUp.stop();
        if (receivedNs == 0) {
            ++lost;
            continue;
        }
        delays.push_back(double(receivedNs - writtenNs) / 1e6);
    }
    serial.Close();
    if (delays.empty()) {
        std::printf("latency: no line arrived\n");
        return 1;
    }
    const double median = Percentile(delays, 0.5);
    const double p99 = Percentile(delays, 0.99);
    std::printf("\nlatency from the last byte written to OnReceiveBragg, %zu lines (%d lost):\n", delays.size(), lost);
    std::printf("  median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n", median, p99,
                *std::max_element(delays.begin(), delays.end()));
    std::printf("  goal: 99th percentile below %.0f ms -> %s\n", LatencyGoalMs,
                p99 < LatencyGoalMs && lost == 0 ? "met" : "NOT MET");
    return p99 < LatencyGoalMs && lost == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int latencyLines = 500;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--latency-lines=", 16) == 0)
            latencyLines = std::max(1, std::atoi(argv[i] + 16));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    std::printf("goal: the parser and the line cutter keep up with %.0f times 9600 bit/s "
                "(times_9600_baud > %.0f, i.e. more than %.0f bytes/s)\n",
                ThroughputGoal, ThroughputGoal, ThroughputGoal * WireBytesPerSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return MeasureLatency(latencyLines);
}
