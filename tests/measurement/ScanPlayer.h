#pragma once
// Plays scans into a measurement as the apparatus reports them: a start, one
// status record with counts per angle step, a stop.
#include "link/Bragg.h"
#include "measurement/Measurement.h"

#include <cmath>

struct TPlayedScan
{
    double Start = 4.0, Stop = 30.0, Step = 0.1, GateTime = 1, U = 35, I = 1;
    // Counts at an angle; the default gives a smooth, never-zero series.
    double (*Counts)(double beta) = [](double beta) { return 100 + std::round(beta * 10); };
};

inline void PlayScan(TMeasurement &m, const TPlayedScan &scan)
{
    m.SetRecording(true);
    TBragg bragg;
    bragg.Mode = 'C';
    bragg.U = scan.U;
    bragg.I = scan.I;
    bragg.dt = scan.GateTime;
    bragg.Beta1 = scan.Start;
    bragg.Beta2 = scan.Stop;
    bragg.dBeta = scan.Step;
    const int steps = static_cast<int>(std::lround((scan.Stop - scan.Start) / scan.Step));
    for (int i = 0; i <= steps; ++i) {
        bragg.Beta = scan.Start + i * scan.Step;
        bragg.N = static_cast<qint32>(scan.Counts(bragg.Beta));
        m.ReceiveBragg(bragg);
    }
    m.SetRecording(false);
}

// The same scan with other counts.
inline void PlayScan(TMeasurement &m, TPlayedScan scan, double (*counts)(double beta))
{
    scan.Counts = counts;
    PlayScan(m, scan);
}
