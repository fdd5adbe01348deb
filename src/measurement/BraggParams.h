#pragma once
// The parameters of one scan, taken from its first recorded reading and never
// changed afterwards: the rate column that the scan filled owns them.
struct TBraggParams
{
    double U = 0;      // tube high voltage, kV
    double I = 0;      // emission current, mA
    double dt = 0;     // gate time, s
    double dBeta = 0;  // angle step, degree
};

// The number of decimals of a rate column measured with this gate time: a
// longer gate counts more, so its rate is known more precisely.
int RateDecimalsForGateTime(double gateTime);
