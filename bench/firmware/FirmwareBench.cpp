// The firmware transfer's duration against zarn-sim --loader paced like the
// apparatus (--speed F runs the line and the programming F times faster),
// compared with what the protocol's bytes need on the wire, 10 bits per
// byte at 1200 bit/s for the bootstrap and 9600 bit/s for the rest, plus the
// simulator's programming times. Goal: within 10 % of that.
//
//   bench_firmware [--speed=F]   (default 2: about a minute per run; 1 is the
//                                 apparatus's own pace, about two minutes)
#include "link/FirmwareImage.h"
#include "link/FirmwareTransfer.h"
#include "LoaderSimulator.h"
#include "SimLoader.h"
#include "link/ZarnSerial.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double Tolerance = 0.10;
double Speed = 2;
double LastMeasured = 0, LastExpected = 0;
bool AllSucceeded = true;

class TSilentView final : public TFirmwareTransferView
{
public:
    bool ConfirmLoaderMode() override { return true; }
    void AskForReset() override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressVisible(bool) override {}
    void SetBusy(bool) override {}
};

// What the line needs for the transfer of `image` at the apparatus's pace:
// every byte sent and every reply, one after the other (the loader answers
// a command only after its last byte), plus the programming times.
double ExpectedSeconds(const TFirmwareImage &image)
{
    const TLoaderConfig sim;
    const double slow = 10.0 / 1200, fast = 10.0 / 9600;
    const double eeprom = sim.EepromProgramSeconds, flash = sim.FlashProgramSeconds;
    const double read = 7 * fast; // command, reply, 0x10 0x36
    double seconds = 257 * slow;  // 0xFF and the 256 bytes of the bootstrap
    double loader = 2 + 1;        // 0x1B 0x01 ... 0x00
    for (int k = 1; k <= image.Loader().Count(); ++k)
        loader += 3 + TFirmwareRun::Data(image.Loader().Record(k)).size();
    seconds += loader * fast;
    seconds += 5 * fast + eeprom;                  // erase 0x103F
    seconds += 6 * read + 3 * fast;                // the calibration bytes, command 3
    seconds += 6 * (5 * fast + eeprom);            // erased
    seconds += 6 * (6 * fast + eeprom) + 6 * read; // programmed and read back
    seconds += 2 * fast + 2 * 7 * fast + 3 * fast; // command 6, two writes, command 8
    seconds += 6 * fast + eeprom;                  // 0x00 at 0xFFFF
    for (int k = 1; k <= image.Firmware().Count(); ++k) {
        const QByteArrayView record = image.Firmware().Record(k);
        unsigned address = TFirmwareRun::Address(record);
        for (qsizetype i = 0; i < TFirmwareRun::Data(record).size(); ++i, ++address)
            seconds += address >= TSimLoader::EepromStart ? 6 * fast + eeprom + read : 6 * fast + flash;
    }
    seconds += 2 * 7 * fast; // the closing writes
    return seconds;
}

void BM_Transfer(benchmark::State &state)
{
    const TFirmwareImage &image = TFirmwareImage::Embedded();
    for (auto _ : state) {
        TLoaderSimulator simulator({QStringLiteral("--speed"), QString::number(Speed)});
        TZarnSerial serial;
        serial.SetCommPort(simulator.Port);
        serial.Open();
        TSilentView view;
        TFirmwareTransfer transfer(serial, image, view);
        QElapsedTimer clock;
        clock.start();
        const bool ok = transfer.Run();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!ok) {
            AllSucceeded = false;
            state.SkipWithError(transfer.Error().toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        LastMeasured = seconds;
    }
    LastExpected = ExpectedSeconds(image) / Speed;
    state.counters["expected_s"] = LastExpected;
    state.counters["ratio"] = LastMeasured / LastExpected;
}
BENCHMARK(BM_Transfer)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--speed=", 8) == 0)
            Speed = std::max(0.01, std::atof(argv[i] + 8));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    std::printf("firmware transfer against zarn-sim --loader --speed %g\n", Speed);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = LastExpected > 0 ? LastMeasured / LastExpected : 0;
    const bool met = AllSucceeded && ratio > 0 && std::abs(ratio - 1) <= Tolerance;
    std::printf("transfer %.2f s, the line and the programming need %.2f s (at speed %g): ratio %.3f\n", LastMeasured,
                LastExpected, Speed, ratio);
    std::printf("goal: within %.0f %% of that -> %s\n", Tolerance * 100, met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
