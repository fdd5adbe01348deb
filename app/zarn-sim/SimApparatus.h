#pragma once
// The simulated apparatus without any port or clock of its own: it produces
// the byte stream that the real firmware sends, line after line, and keeps a
// virtual time in which every line takes as long as 9600 bit/s need for it.
// The goniometer drives to the start angle, then counts for the gate time at
// each step; the line after a completed gate carries the step's counts.
#include "SimPhysics.h"
#include "SimStatusLine.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

struct TScanSettings
{
    double U = 35.0;    // kV, 0 to 35
    double I = 1.0;     // mA, 0 to 1
    double Beta1 = 4.0; // degree, one decimal
    double Beta2 = 30.0;
    double dBeta = 0.1;
    int dt = 1;      // s
    char Mode = 'C'; // 'C' crystal and counter coupled 1:2, 'T' crystal only, 'S' counter only
    // Absorber name for this scan; empty: the apparatus's default foil.
    // "none" takes the foil out for this scan.
    std::string Absorber;
};

// Parse "U=35,I=1,b1=4,b2=30,db=0.1,dt=1,mode=C,absorber=Zr" (any subset, any
// order) over the defaults in settings. Return an error text, empty on success.
std::string ParseScanSettings(const std::string &text, TScanSettings &settings);

struct TApparatusConfig
{
    std::string Firmware = "2.0"; // three characters
    std::string Anode = "Mo";
    std::string Crystal = "NaCl";
    std::string Absorber;             // empty: no foil
    double Background = 0.5;          // 1/s
    std::uint64_t Seed = 0;           // 0: a seed from the system's entropy
    std::vector<TScanSettings> Scans; // run one after the other
    bool AutoScan = false;            // repeat the scans (or the default scan) forever
    double IdleSeconds = 3.0;         // idle time before each scheduled scan
    double LineGap = 0.0;             // extra pause after every line, s
    TLineFaults Faults;
};

// Validate a configuration; returns an error text, empty when it is usable.
std::string CheckConfig(const TApparatusConfig &config);

struct TWireLine
{
    std::string Bytes;               // status line, possibly preceded by noise
    std::vector<std::size_t> Pieces; // write boundaries; one piece unless split
    double Seconds = 0;              // virtual time on the wire, gap included
};

class TSimApparatus
{
public:
    explicit TSimApparatus(const TApparatusConfig &config);

    // The next line on the wire. Advances the virtual clock by its duration.
    // heard tells whether anyone has the port open; scheduled scans wait
    // until their idle time has passed while someone listens.
    TWireLine NextLine(bool heard = true);

    // The SCAN key: starts a scan when idle (the next scheduled one, else the
    // last one run, else the default), ends the running scan otherwise.
    void PressScan();

    double Now() const { return FNow; }
    bool Scanning() const { return FPhase != TPhase::Idle; }
    int ScansCompleted() const { return FScansCompleted; }
    const TStatusValues &Values() const { return FValues; }
    const TSimPhysics &Physics() const { return FPhysics; }
    const TScanSettings &CurrentScan() const { return FScan; }

    // Wire time of a number of bytes at 9600 bit/s (start, 8 data, stop bit).
    static double WireSeconds(std::size_t bytes) { return bytes * 10.0 / 9600.0; }

private:
    enum class TPhase { Idle, Driving, Counting };

    void QueueScans();
    void StartScan(const TScanSettings &scan);
    void FinishScan();
    void Advance(double seconds);
    void AdvanceIdle(double seconds);
    void StepTo(int step);
    double RateHere() const;
    const TAbsorberData *ScanAbsorber() const;

    TApparatusConfig FConfig;
    TSimPhysics FPhysics;
    const TAbsorberData *FDefaultAbsorber = nullptr;
    std::mt19937_64 FRng;
    double FNow = 0;

    TPhase FPhase = TPhase::Idle;
    TScanSettings FScan; // the scan running or last run
    bool FHaveScan = false;
    std::deque<TScanSettings> FQueue;
    double FIdleHeard = 0; // idle time heard since the last scan
    // Idle lines since the last scan, sent at all and sent to a listener: a
    // scan starts only after one, so that the end of the previous one (or
    // the idle state before the first) is on the wire whatever the idle time.
    int FIdleLinesSent = 0;
    int FIdleLinesHeard = 0;
    bool FStartRequested = false; // the SCAN key was pressed before the idle line went out
    int FScansCompleted = 0;

    // goniometer
    double FBetaT = 0, FBetaS = 0;
    double FDriveFromT = 0, FDriveFromS = 0, FDriveToT = 0, FDriveToS = 0;
    double FDriveTime = 0, FDriveElapsed = 0;
    int FStep = 0, FSteps = 0;
    double FGateElapsed = 0;
    std::optional<long> FGateCounts; // counts of a completed gate, sent with the next line

    // rate meter while idle
    double FMeterElapsed = 0;
    long FRate = 0;

    TStatusValues FValues;
};
