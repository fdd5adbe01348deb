#pragma once
// Helpers of the measurement file tests: reading and writing through
// buffers, a dump of everything a file carries, devices and processes
// that fail as disks and machines do.
#include "SourceFolder.h"
#include "measurement/BraggParams.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "ScanPlayer.h"
#include "common/Windows1252.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray Written(const TMeasurement &m, const TMeasurementView &view = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, view);
    return buffer.data();
}

inline TLoadReport Read(const QByteArray &bytes, TMeasurement &m, TMeasurementView &view)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadMeasurement(buffer, m, view);
}

inline QString Values(const TChannel &channel)
{
    QStringList values;
    for (int row = 0; row < channel.Count(); ++row)
        values << (channel.HasValueAt(row) ? FormatGeneral(channel.ValueAt(row)) : QStringLiteral("-"));
    return values.join(QLatin1Char(' '));
}

inline QString FormatRecord(const TChannel &channel)
{
    QString text;
    {
        QTextStream out(&text);
        channel.WriteHeader(out);
    }
    return text.split(QLatin1Char('\n')).value(3);
}

// Everything of a measurement and its view that a file carries or that
// loading derives, one line per channel.
inline QString Dump(const TMeasurement &m, const TMeasurementView &view)
{
    static const char *const fixed[] = {"Theta",     "Lambda", "Energy",  "RateTemplate", "TransTemplate", "U", "U1",
                                        "LambdaMin", "Z",      "LambdaK", "Z1",           "LambdaK1"};
    QStringList lines;
    lines << QStringLiteral("crystal ") + m.Crystal.ToFileLine();
    auto channelLine = [&](const QString &name, const TChannel &channel) {
        lines << QStringLiteral("%1 [%2|%3|%4] %5 | %6")
                     .arg(name, channel.Quantity(), channel.Symbol(), channel.Units(), FormatRecord(channel),
                          Values(channel));
    };
    for (int i = 0; i < m.FAllChannels.Count(); ++i)
        channelLine(QString::fromLatin1(fixed[i]), *m.FAllChannels.Channel(i));
    for (int i = 0; i < m.FRateChannels.Count(); ++i) {
        const TChannel &column = *m.FRateChannels.Channel(i);
        QString scan = QStringLiteral("none");
        if (auto *p = dynamic_cast<const TBraggParams *>(column.AttachedObject()))
            scan = QStringLiteral("%1 %2 %3 %4").arg(p->U).arg(p->I).arg(p->dt).arg(p->dBeta);
        channelLine(QStringLiteral("rate scan=") + scan, column);
    }
    for (int i = 0; i < m.FTransChannels.Count(); ++i)
        channelLine(QStringLiteral("trans"), *m.FTransChannels.Channel(i));
    for (const TZoomWindow &z : view.Zoom)
        lines << QStringLiteral("zoom %1 %2 %3 %4").arg(z.XMin).arg(z.XMax).arg(z.YMin).arg(z.YMax);
    lines << QStringLiteral("tab %1 flags %2 status [%3]").arg(view.Tab).arg(view.DisplayFlags).arg(view.StatusLine);
    for (const QString &record : view.EvaluationRecords)
        lines << QStringLiteral("evaluation [%1]").arg(record);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Runs `body` in a child process and gives its result, or -1 when the child
// did not end normally: for what a test must not do to its own process
// (limit its resources, run out of them).
inline int InChild(const std::function<int()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The file with line `line` (0 is the magic) replaced by `record`; the line
// ends stay as they were.
inline QByteArray WithLine(const QByteArray &file, int line, const QByteArray &record)
{
    QList<QByteArray> lines = file.split('\n');
    lines[line] = lines[line].endsWith('\r') ? record + '\r' : record;
    return lines.join('\n');
}

// The line of the fields of channel header `header` (0 angle, 1 wavelength,
// 2 energy, 3 rate template).
inline int HeaderFieldsLine(int header)
{
    return 4 + 4 * header;
}

inline void PlayTwoScans(TMeasurement &m)
{
    m.ClearChannels();
    PlayScan(m, TPlayedScan{4.0, 6.0, 0.1, 1, 35, 1});
    TPlayedScan second{4.0, 6.0, 0.2, 10, 30, 0.8};
    second.Counts = [](double beta) { return 40 + std::round(beta * 10); };
    PlayScan(m, second);
}
