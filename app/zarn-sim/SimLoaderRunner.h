#pragma once
// zarn-sim --loader: the apparatus sends its status lines until the line is
// switched to 1200 bit/s, then runs its loader (TSimLoader) at the pace of
// the line and the loader's programming times, and afterwards the new firmware.
#include "SimOptions.h"

int RunLoaderSimulator(const TSimOptions &options);
