#include "measurement/BraggParams.h"

int RateDecimalsForGateTime(double gateTime)
{
    if (gateTime < 3)
        return 0;
    if (gateTime < 30)
        return 1;
    if (gateTime < 300)
        return 2;
    return 3;
}
