#pragma once
// Helpers of the recovery tests: the test's apparatus, the readings it
// sends and what a journal or a file holds of them.
#include "control/About.h"
#include "link/Bragg.h"
#include "components/Curves.h"
#include "evaluation/Evaluations.h"
#include "control/MainStatusBar.h"
#include "measurement/MeasurementFile.h"
#include "PseudoTerminal.h"
#include "measurement/RecordingJournal.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/ZarnMain.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QProcess>
#include <QSocketNotifier>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <sys/resource.h>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

inline bool WaitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

inline constexpr double ScanStart = 4.0, ScanStop = 30.0, ScanStep = 0.1;

// One reading the test's apparatus sends: the angle step and its counts.
struct TSent
{
    int Step;
    int Counts;
};

inline TBragg Reading(const TSent &sent)
{
    TBragg b;
    b.Mode = 'C';
    b.U = 35;
    b.I = 1;
    b.dt = 1;
    b.Beta1 = ScanStart;
    b.Beta2 = ScanStop;
    b.dBeta = ScanStep;
    b.Beta = b.BetaT = ScanStart + sent.Step * ScanStep;
    b.N = sent.Counts;
    return b;
}

// The readings a rate column holds, row by row from the scan start.
inline std::vector<TSent> ColumnReadings(TMeasurement &m, int column)
{
    std::vector<TSent> readings;
    TChannel *rate = m.FRateChannels.Channel(column);
    for (int step = 0; step <= 260; ++step) {
        const int row = m.RowOfAngle(ScanStart + step * ScanStep);
        if (row >= 0 && rate->HasValueAt(row))
            readings.push_back({step, int(std::lround(rate->ValueAt(row)))});
    }
    return readings;
}

inline bool SameReadings(const std::vector<TSent> &a, const std::vector<TSent> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Step != b[i].Step || a[i].Counts != b[i].Counts)
            return false;
    return true;
}

// A measurement as its file holds it, with the window's view.
inline QByteArray FileBytes(TMeasurement &m, const TMeasurementView &view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, view);
    return bytes;
}

// The measurement a journal rebuilds, as its file would hold it.
inline QByteArray RestoredBytes(const QString &journal, TJournalReport *report = nullptr)
{
    TMeasurement m;
    TMeasurementView view;
    const TJournalReport r = RestoreJournal(journal, m, view);
    if (report)
        *report = r;
    return FileBytes(m, view);
}

// The curve of a channel in the window's diagram.
inline TCurve *CurveOf(TMainForm &window, const TChannel *y)
{
    TCurves &curves = window.Diagram()->Curves();
    for (int i = 0; i < curves.Count(); ++i)
        if (curves.Curve(i) && curves.Curve(i)->YAxis() == y)
            return curves.Curve(i);
    return nullptr;
}

// What a user does to the work while a scan records: F5, NaCl, OK; a peak
// centre over the first readings (as the end of the diagram's mode makes
// it); a voltage typed into the Planck table.
inline void ChangeTheWork(TMainForm &window)
{
    QTimer::singleShot(0, &window, [&window] {
        TSettingsForm *settings = window.SettingsForm();
        settings->ShowCrystalPage();
        settings->findChild<QPushButton *>(QStringLiteral("NaClButton"))->click();
        settings->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    QTest::keyClick(&window, Qt::Key_F5);
    TMeasurement &m = window.Measurement();
    if (TCurve *curve = CurveOf(window, m.FRateChannels.Channel(0)))
        window.Diagram()->Evaluations().Add(MakeRangeEvaluation(ekPeakMeanValue, window.Diagram(), 1, 6, curve));
    m.UChannel.SetValueAt(0, 22);
    window.NoteWorkChanged(); // the keys that typed it
}
