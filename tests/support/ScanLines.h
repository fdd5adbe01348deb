#pragma once
// The status lines of the tests' own apparatus: a scan of 4° ... 30° in
// steps of 0.1° at 35 kV, 1 mA and a gate time of 1 s; state '0' idles, '1'
// runs the scan (and carries the counts of the step).
#include <QByteArray>

inline QByteArray ScanStatusLine(char state, int step, int counts)
{
    QByteArray line = "Zarn2.0 ";
    line += state;
    line += " S=C U=35.0kV I=1.00mA \xDF"
            "1=4.0\xB0 \xDF"
            "2=30.0\xB0 d\xDF=0.1\xB0 dt=1s \xDFT=";
    line += QByteArray::number(4.0 + step * 0.1, 'f', 1).rightJustified(6);
    line += "\xB0 \xDFS=   2.0\xB0 R=";
    line += QByteArray::number(counts).rightJustified(6) + "/s";
    if (state != '0')
        line += "|N(dt)= " + QByteArray::number(counts);
    return line + "\r\n";
}
