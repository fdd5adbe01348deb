#pragma once
// zarn-cli monitor: opens the port like the program does and prints the
// identification and one line per event the link reports.
#include <QStringList>

class QString;
struct TBragg;

int RunMonitor(const QStringList &args);

// "bragg Mode=C U=35 I=1 dt=1 Beta1=4 Beta2=30 dBeta=0.1 BetaT=7.2 BetaS=14.4 Beta=7.2 R=2531 N=2531"
QString MonitorRecordLine(const TBragg &bragg);
