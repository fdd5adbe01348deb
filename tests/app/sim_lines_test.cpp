// What the simulator writes, read back by the link's own line cutter and
// parser: every record carries the values the simulator was given, with and
// without the faults it injects, and a scan shows up as start, one record
// with counts per step, and stop.
#include "SimApparatus.h"
#include "SimOptions.h"
#include "SimStatusLine.h"

#include "link/Bragg.h"
#include "link/LineCutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TEvent
{
    enum TKind { Start, Stop, Record } Kind;
    TBragg Bragg;
};

class TRecorder : public TBraggParser::TSink
{
public:
    void Identified(std::string_view identification) override { Identifications.emplace_back(identification); }
    void StartStop(bool start) override { Events.push_back({start ? TEvent::Start : TEvent::Stop, {}}); }
    void ReceiveBragg(TBragg &bragg) override { Events.push_back({TEvent::Record, bragg}); }

    std::vector<std::string> Identifications;
    std::vector<TEvent> Events;
};

// Feeds bytes through the link's receive buffer in the pieces given, as the
// receive thread would see them arrive.
class TReceiver
{
public:
    void Feed(const std::string &bytes, const std::vector<std::size_t> &pieces)
    {
        std::size_t at = 0;
        for (std::size_t piece : pieces) {
            ASSERT_LE(static_cast<qsizetype>(piece), FCutter.FreeSize());
            std::memcpy(FCutter.FreeSpace(), bytes.data() + at, piece);
            FCutter.Added(static_cast<qsizetype>(piece));
            at += piece;
            FCutter.Cut([this](std::string_view line) { FParser.ParseLine(line, Recorder); }, [] { return false; });
        }
        ASSERT_EQ(at, bytes.size());
    }
    TRecorder Recorder;

private:
    TLineCutter FCutter;
    TBraggParser FParser;
};

struct TFaultCase
{
    const char *Name;
    TLineFaults Faults;
};

const TFaultCase FaultCases[] = {
    {"clean", {}},
    {"decimal_comma", {true, false, 0.0, false}},
    {"extra_blanks", {false, true, 0.0, false}},
    {"garbage", {false, false, 0.3, false}},
    {"split", {false, false, 0.0, true}},
    {"all", {true, true, 0.3, true}},
};

void PrintTo(const TFaultCase &c, std::ostream *os)
{
    *os << c.Name;
}

std::string CaseName(const testing::TestParamInfo<TFaultCase> &tested)
{
    return tested.param.Name;
}

void ExpectSameValues(const TBragg &b, const TStatusValues &v)
{
    EXPECT_EQ(b.Mode, v.Mode);
    EXPECT_DOUBLE_EQ(b.U, v.U);
    EXPECT_DOUBLE_EQ(b.I, v.I);
    EXPECT_DOUBLE_EQ(b.dt, v.dt);
    EXPECT_DOUBLE_EQ(b.Beta1, v.Beta1);
    EXPECT_DOUBLE_EQ(b.Beta2, v.Beta2);
    EXPECT_DOUBLE_EQ(b.dBeta, v.dBeta);
    EXPECT_DOUBLE_EQ(b.BetaT, v.BetaT);
    EXPECT_DOUBLE_EQ(b.BetaS, v.BetaS);
    EXPECT_DOUBLE_EQ(b.Beta, v.Mode == 'S' ? v.BetaS : v.BetaT);
    EXPECT_EQ(b.R, v.R);
}

} // namespace

class SimLines : public testing::TestWithParam<TFaultCase>
{};

TEST_P(SimLines, EveryLineReadsBackAsWritten)
{
    const TStatusValues values[] = {
        {'0', 'C', 35.0, 1.0, 4.0, 30.0, 0.1, 1, 0.0, 0.0, 0, -1},
        {'1', 'C', 25.5, 0.35, 2.5, 28.5, 0.2, 10, 12.3, 24.6, 12345, 123},
        {'2', 'S', 0.0, 0.0, -10.0, 10.0, 1.0, 300, -12.5, -25.0, 1, -1},
        {'1', 's', 9.9, 0.01, -5.3, 100.0, 0.1, 9999, 100.0, 120.7, 0, 0},
        {'0', 'T', 12.0, 0.5, 0.0, 0.0, 0.1, 3, -0.04, 0.04, 7, -1}, // angles that round to zero
    };
    std::mt19937_64 rng(5);
    for (const TStatusValues &v : values) {
        const std::string line = FormatStatusLine("2.0", v, GetParam().Faults, &rng);
        SCOPED_TRACE(line);
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        EXPECT_EQ(line.find("\r\n"), line.size() - 2);
        TRecorder recorder;
        TBraggParser parser;
        parser.ParseLine(line, recorder);
        ASSERT_EQ(recorder.Identifications, std::vector<std::string>{"Zarn2.0"});
        ASSERT_FALSE(recorder.Events.empty());
        const TEvent &record = recorder.Events.back();
        ASSERT_EQ(record.Kind, TEvent::Record);
        TStatusValues shown = v;
        shown.BetaT = std::round(v.BetaT * 10) / 10;
        shown.BetaS = std::round(v.BetaS * 10) / 10;
        ExpectSameValues(record.Bragg, shown);
        EXPECT_EQ(record.Bragg.N, v.State != '0' ? v.N : -1);
        EXPECT_EQ(recorder.Events.size(), v.State == '0' ? 1u : 2u); // a running line also starts
    }
}

TEST_P(SimLines, ScanShowsStartCountsAndStop)
{
    TApparatusConfig config;
    config.Seed = 3;
    config.Firmware = "1.9";
    config.IdleSeconds = 1.0;
    config.Faults = GetParam().Faults;
    struct
    {
        const char *Settings;
        int Steps;
    } scans[] = {
        {"U=35,I=1,b1=4,b2=5,db=0.1,dt=1,mode=C", 11},
        {"U=30,I=0.8,b1=10,b2=12,db=0.5,dt=2,mode=S,absorber=Zr", 5},
        {"U=22,I=0.5,b1=-1,b2=0,db=0.2,dt=1,mode=T", 6},
    };
    std::vector<TScanSettings> settings;
    for (const auto &s : scans) {
        TScanSettings scan;
        ASSERT_EQ(ParseScanSettings(s.Settings, scan), "") << s.Settings;
        settings.push_back(scan);
    }
    config.Scans = settings;
    TSimApparatus apparatus(config);
    TReceiver receiver;
    for (int k = 0; k < 20000 && apparatus.ScansCompleted() < 3; ++k) {
        const TWireLine line = apparatus.NextLine();
        receiver.Feed(line.Bytes, line.Pieces);
    }
    ASSERT_EQ(apparatus.ScansCompleted(), 3);
    for (int k = 0; k < 10; ++k) {
        const TWireLine line = apparatus.NextLine();
        receiver.Feed(line.Bytes, line.Pieces);
    }

    const TRecorder &r = receiver.Recorder;
    ASSERT_FALSE(r.Identifications.empty());
    for (const std::string &id : r.Identifications)
        EXPECT_EQ(id, "Zarn1.9");

    // Split the event stream into idle stretches and scans.
    std::size_t at = 0;
    auto idleRecords = [&]() {
        int idle = 0;
        while (at < r.Events.size() && r.Events[at].Kind == TEvent::Record) {
            EXPECT_EQ(r.Events[at].Bragg.N, -1);
            ++idle;
            ++at;
        }
        return idle;
    };
    for (std::size_t s = 0; s < settings.size(); ++s) {
        SCOPED_TRACE(scans[s].Settings);
        const TScanSettings &scan = settings[s];
        EXPECT_GE(idleRecords(), 5); // a second of idle lines at least, minus the noise
        ASSERT_LT(at, r.Events.size());
        ASSERT_EQ(r.Events[at++].Kind, TEvent::Start);
        std::vector<double> angles;
        while (at < r.Events.size() && r.Events[at].Kind == TEvent::Record) {
            const TBragg &b = r.Events[at++].Bragg;
            EXPECT_EQ(b.Mode, scan.Mode);
            EXPECT_DOUBLE_EQ(b.U, scan.U);
            EXPECT_DOUBLE_EQ(b.I, scan.I);
            EXPECT_DOUBLE_EQ(b.dt, scan.dt);
            EXPECT_DOUBLE_EQ(b.Beta1, scan.Beta1);
            EXPECT_DOUBLE_EQ(b.Beta2, scan.Beta2);
            EXPECT_DOUBLE_EQ(b.dBeta, scan.dBeta);
            if (b.N >= 0) {
                angles.push_back(b.Beta);
                EXPECT_EQ(b.R, std::lround(b.N / b.dt));
                if (scan.Mode == 'C') {
                    EXPECT_NEAR(b.BetaS, 2 * b.BetaT, 0.051);
                }
            }
        }
        ASSERT_EQ(static_cast<int>(angles.size()), scans[s].Steps);
        for (int k = 0; k < scans[s].Steps; ++k)
            EXPECT_NEAR(angles[static_cast<std::size_t>(k)], scan.Beta1 + k * scan.dBeta, 1e-9) << k;
        ASSERT_LT(at, r.Events.size());
        ASSERT_EQ(r.Events[at++].Kind, TEvent::Stop);
    }
    EXPECT_GE(idleRecords(), 1);
    EXPECT_EQ(at, r.Events.size());
}

INSTANTIATE_TEST_SUITE_P(Faults, SimLines, testing::ValuesIn(FaultCases), CaseName);

TEST(SimApparatus, ScanKeyStartsAndEndsAScan)
{
    TApparatusConfig config;
    config.Seed = 1;
    TSimApparatus apparatus(config);
    for (int k = 0; k < 50; ++k)
        apparatus.NextLine();
    EXPECT_FALSE(apparatus.Scanning()); // nothing scheduled: idle until the key
    apparatus.PressScan();
    apparatus.NextLine();
    EXPECT_TRUE(apparatus.Scanning());
    EXPECT_EQ(apparatus.Values().State, '2'); // driving to the default start angle
    for (int k = 0; k < 200; ++k)
        apparatus.NextLine();
    EXPECT_EQ(apparatus.Values().State, '1');
    apparatus.PressScan();
    apparatus.NextLine();
    EXPECT_FALSE(apparatus.Scanning());
    EXPECT_EQ(apparatus.Values().State, '0');
    EXPECT_EQ(apparatus.ScansCompleted(), 1);
}

TEST(SimApparatus, AutoScanRepeats)
{
    // With a list the list repeats; without one the default scan does.
    for (const bool withList : {true, false}) {
        SCOPED_TRACE(withList);
        TApparatusConfig config;
        config.Seed = 1;
        config.AutoScan = true;
        config.IdleSeconds = 0.5;
        double expectedStart = 4.0;
        if (withList) {
            TScanSettings scan;
            ASSERT_EQ(ParseScanSettings("b1=10,b2=10.5", scan), "");
            config.Scans = {scan};
            expectedStart = 10.0;
        }
        TSimApparatus apparatus(config);
        for (int k = 0; k < 200000 && apparatus.ScansCompleted() < 2; ++k) {
            apparatus.NextLine();
            if (apparatus.Scanning()) {
                EXPECT_DOUBLE_EQ(apparatus.CurrentScan().Beta1, expectedStart);
            }
        }
        EXPECT_EQ(apparatus.ScansCompleted(), 2);
    }
}

TEST(SimApparatus, EveryScanEndsOnTheWireWhateverTheIdleTime)
{
    // Without an idle line between two scans a recorder sees one endless
    // scan; the apparatus always reports the end.
    TApparatusConfig config;
    config.Seed = 5;
    config.AutoScan = true;
    config.IdleSeconds = 0;
    TScanSettings scan;
    ASSERT_EQ(ParseScanSettings("b1=10,b2=10.3,db=0.1,dt=1", scan), "");
    config.Scans = {scan};
    TSimApparatus apparatus(config);
    TReceiver receiver;
    auto send = [&] {
        const TWireLine line = apparatus.NextLine();
        receiver.Feed(line.Bytes, line.Pieces);
    };
    for (int k = 0; k < 20000 && apparatus.ScansCompleted() < 3; ++k)
        send();
    ASSERT_EQ(apparatus.ScansCompleted(), 3);
    for (int k = 0; k < 10 && !apparatus.Scanning(); ++k)
        send();
    ASSERT_TRUE(apparatus.Scanning());
    // The SCAN key pressed twice at once (end, start again) also lets the
    // end go out first.
    apparatus.PressScan();
    apparatus.PressScan();
    for (int k = 0; k < 5; ++k)
        send();
    EXPECT_TRUE(apparatus.Scanning());
    apparatus.PressScan();
    send();

    std::vector<TEvent::TKind> startStop;
    for (const TEvent &e : receiver.Recorder.Events) {
        if (e.Kind != TEvent::Record)
            startStop.push_back(e.Kind);
    }
    ASSERT_EQ(startStop.size(), 10u);
    for (std::size_t k = 0; k < startStop.size(); ++k)
        EXPECT_EQ(startStop[k], k % 2 == 0 ? TEvent::Start : TEvent::Stop) << k;
}

TEST(SimApparatus, ScheduledScansWaitForAListener)
{
    TApparatusConfig config;
    config.Seed = 1;
    config.IdleSeconds = 1.0;
    config.Scans = {TScanSettings{}};
    TSimApparatus apparatus(config);
    for (int k = 0; k < 500; ++k)
        apparatus.NextLine(false);
    EXPECT_FALSE(apparatus.Scanning());
    for (int k = 0; k < 50; ++k)
        apparatus.NextLine(true);
    EXPECT_TRUE(apparatus.Scanning());
}

TEST(SimApparatus, LinesTakeTheirTimeOnTheWire)
{
    TApparatusConfig config;
    config.Seed = 1;
    TSimApparatus apparatus(config);
    const TWireLine line = apparatus.NextLine();
    EXPECT_NEAR(line.Seconds, line.Bytes.size() * 10.0 / 9600.0, 1e-12);
    EXPECT_NEAR(apparatus.Now(), line.Seconds, 1e-12);
}

TEST(SimOptions, CommandLine)
{
    TSimOptions good;
    ASSERT_EQ(ParseSimOptions({"--firmware",
                               "1.9",
                               "--anode=Cu",
                               "--crystal",
                               "LiF",
                               "--absorber",
                               "Ni",
                               "--scan",
                               "U=20,I=0.5,b1=2,b2=20,db=0.2,dt=2,mode=T",
                               "--scan",
                               "absorber=none",
                               "--auto-scan",
                               "--speed",
                               "20",
                               "--seed",
                               "42",
                               "--split",
                               "--garbage",
                               "0.1",
                               "--decimal-comma",
                               "--extra-blanks",
                               "--idle",
                               "0",
                               "--exit-on-eof"},
                              good),
              "");
    EXPECT_EQ(good.Apparatus.Firmware, "1.9");
    EXPECT_EQ(good.Apparatus.Anode, "Cu");
    ASSERT_EQ(good.Apparatus.Scans.size(), 2u);
    EXPECT_EQ(good.Apparatus.Scans[0].Mode, 'T');
    EXPECT_DOUBLE_EQ(good.Apparatus.Scans[0].dBeta, 0.2);
    EXPECT_EQ(good.Apparatus.Scans[1].Absorber, "none");
    EXPECT_DOUBLE_EQ(good.Apparatus.Scans[1].U, 35.0); // the defaults fill what is not given
    EXPECT_DOUBLE_EQ(good.Speed, 20);
    EXPECT_EQ(good.Apparatus.Seed, 42u);
    EXPECT_TRUE(good.Apparatus.AutoScan && good.Apparatus.Faults.Split && good.ExitOnEof);

    const std::vector<std::vector<std::string>> bad = {
        {"--firmware", "2.10"}, {"--anode", "W"},         {"--crystal", "KBr"},  {"--absorber", "Xx"},
        {"--speed", "0"},       {"--speed", "fast"},      {"--seed", "-1"},      {"--garbage", "2"},
        {"--frobnicate"},       {"--scan", "U=40"},       {"--scan", "I=2"},     {"--scan", "dt=0.5"},
        {"--scan", "db=0.05"},  {"--scan", "b1=30,b2=4"}, {"--scan", "b1=4.25"}, {"--scan", "mode=CC"},
        {"--scan", "x=1"},      {"--scan", "U"},          {"--scan", "U=abc"},   {"--scan"},
    };
    for (const auto &args : bad) {
        TSimOptions options;
        EXPECT_NE(ParseSimOptions(args, options), "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}
