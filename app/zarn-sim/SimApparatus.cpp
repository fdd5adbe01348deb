#include "SimApparatus.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace {

constexpr double DriveDegPerSecond = 10.0; // crystal arm; the counter arm moves twice as fast when coupled
constexpr double MaxVoltage = 35.0;
constexpr double MaxCurrent = 1.0;
constexpr double MinAngle = -180.0, MaxAngle = 180.0;

double Tenths(double angle)
{
    return std::round(angle * 10.0) / 10.0;
}

bool ReadDouble(const std::string &text, double &value)
{
    const std::string &t = text;
    const char *begin = t.data(), *end = t.data() + t.size();
    const auto result = std::from_chars(begin, end, value);
    return !t.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string CheckScan(const TScanSettings &s)
{
    if (!(s.U >= 0 && s.U <= MaxVoltage))
        return "U must lie between 0 and 35 kV";
    if (!(s.I >= 0 && s.I <= MaxCurrent))
        return "I must lie between 0 and 1 mA";
    if (s.dt < 1 || s.dt > 9999)
        return "dt must be a whole number of seconds from 1 to 9999";
    if (!(s.dBeta >= 0.1 - 1e-9) || std::fabs(s.dBeta * 10 - std::round(s.dBeta * 10)) > 1e-6)
        return "db must be a multiple of 0.1 degree";
    for (double b : {s.Beta1, s.Beta2}) {
        if (!(b >= MinAngle && b <= MaxAngle) || std::fabs(b * 10 - std::round(b * 10)) > 1e-6)
            return "b1 and b2 must be angles from -180 to 180 degrees with one decimal";
    }
    if (s.Beta1 > s.Beta2)
        return "b1 must not exceed b2";
    if (!std::isalpha(static_cast<unsigned char>(s.Mode)))
        return "mode must be a letter";
    if (!s.Absorber.empty() && Lower(s.Absorber) != "none" && !FindAbsorber(s.Absorber))
        return "unknown absorber " + s.Absorber;
    return {};
}

} // namespace

std::string ParseScanSettings(const std::string &text, TScanSettings &settings)
{
    TScanSettings s = settings;
    // Items are separated by ',' (or ';'); numbers therefore take '.'.
    std::string list = text;
    std::replace(list.begin(), list.end(), ';', ',');
    std::stringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ',')) {
        if (part.empty())
            continue;
        const auto eq = part.find('=');
        if (eq == std::string::npos)
            return "scan item without '=': " + part;
        const std::string key = Lower(part.substr(0, eq));
        const std::string value = part.substr(eq + 1);
        double number = 0;
        const bool numeric = ReadDouble(value, number);
        if (key == "mode") {
            if (value.size() != 1)
                return "mode must be one letter";
            s.Mode = value[0];
        } else if (key == "absorber") {
            s.Absorber = value;
        } else if (key == "u" || key == "i" || key == "b1" || key == "b2" || key == "db" || key == "dt") {
            if (!numeric)
                return "not a number in " + part;
            if (key == "u")
                s.U = number;
            else if (key == "i")
                s.I = number;
            else if (key == "b1")
                s.Beta1 = number;
            else if (key == "b2")
                s.Beta2 = number;
            else if (key == "db")
                s.dBeta = number;
            else {
                if (number != std::floor(number))
                    return "dt must be a whole number of seconds";
                s.dt = static_cast<int>(std::clamp(number, -1.0, 1e6));
            }
        } else {
            return "unknown scan item " + part.substr(0, eq);
        }
    }
    const std::string error = CheckScan(s);
    if (!error.empty())
        return error;
    settings = s;
    return {};
}

std::string CheckConfig(const TApparatusConfig &c)
{
    if (c.Firmware.size() != 3)
        return "the firmware version must have exactly three characters, e.g. 2.0";
    for (char ch : c.Firmware)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E)
            return "the firmware version must be printable text";
    if (!FindAnode(c.Anode))
        return "unknown anode " + c.Anode + " (Mo or Cu)";
    if (!FindCrystal(c.Crystal))
        return "unknown crystal " + c.Crystal + " (NaCl or LiF)";
    if (!c.Absorber.empty() && Lower(c.Absorber) != "none" && !FindAbsorber(c.Absorber))
        return "unknown absorber " + c.Absorber;
    if (!(c.Background >= 0 && c.Background < 1e6))
        return "the background must be a rate from 0 on";
    if (!(c.IdleSeconds >= 0 && c.IdleSeconds < 1e6))
        return "the idle time must be a time from 0 on";
    if (!(c.LineGap >= 0 && c.LineGap < 1e3))
        return "the line gap must be a time from 0 on";
    if (!(c.Faults.Garbage >= 0 && c.Faults.Garbage <= 1))
        return "the garbage probability must lie between 0 and 1";
    for (const TScanSettings &s : c.Scans) {
        const std::string error = CheckScan(s);
        if (!error.empty())
            return error;
    }
    return {};
}

TSimApparatus::TSimApparatus(const TApparatusConfig &config)
    : FConfig(config), FPhysics(*FindAnode(config.Anode), *FindCrystal(config.Crystal)),
      FDefaultAbsorber(config.Absorber.empty() ? nullptr : FindAbsorber(config.Absorber)),
      FRng(config.Seed ? config.Seed : std::random_device{}())
{
    FPhysics.SetBackground(config.Background);
    QueueScans();
    FValues.Mode = FScan.Mode;
}

void TSimApparatus::QueueScans()
{
    FQueue.assign(FConfig.Scans.begin(), FConfig.Scans.end());
    if (FQueue.empty() && FConfig.AutoScan)
        FQueue.push_back(TScanSettings{});
}

const TAbsorberData *TSimApparatus::ScanAbsorber() const
{
    if (FScan.Absorber.empty())
        return FDefaultAbsorber;
    return FindAbsorber(FScan.Absorber); // null for "none"
}

double TSimApparatus::RateHere() const
{
    return FPhysics.Rate(FScan.U, FScan.I, FBetaT, FBetaS, ScanAbsorber());
}

void TSimApparatus::PressScan()
{
    if (FPhase != TPhase::Idle) {
        FinishScan();
        return;
    }
    if (FIdleLinesSent == 0) {
        // The scan just ended has not been reported yet: start after that line.
        FStartRequested = !FStartRequested;
        return;
    }
    FStartRequested = false;
    if (!FQueue.empty()) {
        TScanSettings next = FQueue.front();
        FQueue.pop_front();
        StartScan(next);
    } else {
        StartScan(FScan);
    }
}

void TSimApparatus::StartScan(const TScanSettings &scan)
{
    FScan = scan;
    FHaveScan = true;
    FSteps = static_cast<int>(std::lround((scan.Beta2 - scan.Beta1) / scan.dBeta));
    FStep = 0;
    FGateElapsed = 0;
    FGateCounts.reset();
    FDriveFromT = FBetaT;
    FDriveFromS = FBetaS;
    // The scanned arm goes to the start angle; in coupled mode the counter
    // follows at twice the crystal angle, otherwise the other arm stays.
    FDriveToT = FBetaT;
    FDriveToS = FBetaS;
    if (scan.Mode == 'S') {
        FDriveToS = scan.Beta1;
    } else {
        FDriveToT = scan.Beta1;
        if (scan.Mode == 'C')
            FDriveToS = 2 * scan.Beta1;
    }
    const double way = std::max(std::fabs(FDriveToT - FDriveFromT), std::fabs(FDriveToS - FDriveFromS) / 2);
    FDriveTime = way / DriveDegPerSecond;
    FDriveElapsed = 0;
    FPhase = TPhase::Driving;
    FRate = 0;
}

void TSimApparatus::FinishScan()
{
    FPhase = TPhase::Idle;
    FIdleHeard = 0;
    FIdleLinesSent = 0;
    FIdleLinesHeard = 0;
    FMeterElapsed = 0;
    ++FScansCompleted;
    if (FQueue.empty() && FConfig.AutoScan)
        QueueScans();
}

void TSimApparatus::StepTo(int step)
{
    FStep = step;
    const double beta = Tenths(FScan.Beta1 + step * FScan.dBeta);
    if (FScan.Mode == 'S') {
        FBetaS = beta;
    } else {
        FBetaT = beta;
        if (FScan.Mode == 'C')
            FBetaS = Tenths(2 * beta);
    }
    FGateElapsed = 0;
}

void TSimApparatus::AdvanceIdle(double seconds)
{
    // The rate meter shows the counts of the last whole second.
    FMeterElapsed += seconds;
    while (FMeterElapsed >= 1.0) {
        FMeterElapsed -= 1.0;
        FRate = DrawCounts(FRng, RateHere(), 1.0);
    }
}

void TSimApparatus::Advance(double seconds)
{
    FNow += seconds;
    switch (FPhase) {
    case TPhase::Idle: AdvanceIdle(seconds); break;
    case TPhase::Driving: {
        FDriveElapsed += seconds;
        if (FDriveElapsed >= FDriveTime) {
            FPhase = TPhase::Counting;
            StepTo(0);
            FGateElapsed = std::min(FDriveElapsed - FDriveTime, static_cast<double>(FScan.dt));
        } else {
            const double f = FDriveElapsed / FDriveTime;
            FBetaT = Tenths(FDriveFromT + f * (FDriveToT - FDriveFromT));
            FBetaS = Tenths(FDriveFromS + f * (FDriveToS - FDriveFromS));
        }
        break;
    }
    case TPhase::Counting:
        // A gate closes at most once per line, so that every step's counts
        // reach the wire on a line of their own.
        if (!FGateCounts) {
            FGateElapsed += seconds;
            if (FGateElapsed >= FScan.dt) {
                FGateCounts = DrawCounts(FRng, RateHere(), FScan.dt);
                FRate = std::lround(static_cast<double>(*FGateCounts) / FScan.dt);
            }
        }
        break;
    }
}

TWireLine TSimApparatus::NextLine(bool heard)
{
    if (FPhase == TPhase::Idle && FStartRequested && FIdleLinesSent > 0)
        PressScan();
    else if (FPhase == TPhase::Idle && !FQueue.empty() && FIdleHeard >= FConfig.IdleSeconds && FIdleLinesHeard > 0)
        PressScan();

    FValues.State = FPhase == TPhase::Idle ? '0' : FPhase == TPhase::Driving ? '2' : '1';
    FValues.Mode = FScan.Mode;
    FValues.U = FScan.U;
    FValues.I = FScan.I;
    FValues.Beta1 = FScan.Beta1;
    FValues.Beta2 = FScan.Beta2;
    FValues.dBeta = FScan.dBeta;
    FValues.dt = FScan.dt;
    FValues.BetaT = FBetaT;
    FValues.BetaS = FBetaS;
    FValues.R = FRate;
    FValues.N = -1;
    bool lastStep = false;
    if (FPhase == TPhase::Counting && FGateCounts) {
        FValues.N = *FGateCounts;
        lastStep = FStep >= FSteps;
    }

    TWireLine line;
    std::bernoulli_distribution garbage(FConfig.Faults.Garbage);
    if (FConfig.Faults.Garbage > 0 && garbage(FRng))
        line.Bytes = GarbageLine(FRng);
    line.Bytes += FormatStatusLine(FConfig.Firmware, FValues, FConfig.Faults, &FRng);
    if (FConfig.Faults.Split)
        line.Pieces = SplitLengths(line.Bytes.size(), FRng);
    else
        line.Pieces = {line.Bytes.size()};
    line.Seconds = WireSeconds(line.Bytes.size()) + FConfig.LineGap;

    // The counts are out: the goniometer moves on while this line is sent.
    if (FValues.N >= 0) {
        FGateCounts.reset();
        if (lastStep)
            FinishScan();
        else
            StepTo(FStep + 1);
    }
    if (FValues.State == '0') {
        ++FIdleLinesSent;
        if (heard)
            ++FIdleLinesHeard;
    }
    if (FPhase == TPhase::Idle && heard)
        FIdleHeard += line.Seconds;
    Advance(line.Seconds);
    return line;
}
