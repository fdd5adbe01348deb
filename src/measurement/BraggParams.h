#pragma once
// The parameters of one scan, taken from its first recorded reading and never
// changed afterwards. The rate column that the scan filled owns them as its
// attached object.
#include "channels/DynaArray.h"

class TBraggParams : public TObject
{
public:
    TBraggParams(double u, double i, double gateTime, double angleStep) : U(u), I(i), dt(gateTime), dBeta(angleStep) {}

    double U;     // tube high voltage, kV
    double I;     // emission current, mA
    double dt;    // gate time, s
    double dBeta; // angle step, degree
};

// The number of decimals of a rate column measured with this gate time: a
// longer gate counts more, so its rate is known more precisely.
int RateDecimalsForGateTime(double gateTime);
