#pragma once
// The main window driven as a user and the apparatus would: the simulated
// apparatus on a pseudo-terminal (MainFormTest) or no apparatus at all, a file
// of recorded scans opened instead (WindowTest); every message box answered
// by the hook.
#include "control/About.h"
#include "control/DemoApparatus.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "control/HelpViewer.h"
#include "control/MainStatusBar.h"
#include "drawing/MathText.h"
#include "measurement/MeasurementFile.h"
#include "measurement/OpenCommand.h"
#include "control/Properties.h"
#include "PseudoTerminal.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "displays/Status.h"
#include "control/StringRessource.h"
#include "components/Tabulars.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "WaitFor.h"
#include "control/ZarnMain.h"
#include "link/ZarnSerial.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {


QString SimPath()
{
    return ToolPath("ZARN_SIM", ZARN_SIM_PATH);
}

// Runs the event loop until `done` holds; generous, so a loaded machine passes.
QList<int> MessageNumbers(const TScopedMessageBoxAnswer &answers)
{
    const QStringList texts = MainFormMessages();
    QList<int> numbers;
    for (const TMessageBoxRequest &request : answers.Requests()) {
        int found = -1;
        for (int n = 0; n < texts.size() && found < 0; ++n) {
            // "#" stands for the argument.
            const QString &text = texts.at(n);
            const qsizetype hash = text.indexOf(QLatin1Char('#'));
            // A message may carry further lines below its text.
            if (hash < 0 ? request.Text == text || request.Text.startsWith(text + QLatin1String("\n\n"))
                         : request.Text.startsWith(text.left(hash)) && request.Text.endsWith(text.mid(hash + 1)))
                found = n;
        }
        numbers << found;
    }
    return numbers;
}

// A scan as zarn-sim takes it.
QString Scan(const char *scanOption)
{
    return QString::fromLatin1(scanOption);
}

class MainFormTest : public ::testing::Test
{
protected:
    // Starts the simulated apparatus with scans that wait for the SCAN key,
    // points the stored port at it and creates the window.
    void StartWith(const QString &firmware, const QStringList &scans)
    {
        QStringList arguments{QStringLiteral("--unpaced"),
                              QStringLiteral("--seed"),
                              QStringLiteral("7"),
                              QStringLiteral("--idle"),
                              QStringLiteral("100000"),
                              QStringLiteral("--firmware"),
                              firmware};
        for (const QString &scan : scans)
            arguments << QStringLiteral("--scan") << scan;
        ASSERT_TRUE(Apparatus.Start(SimPath(), arguments)) << Apparatus.ErrorText().toStdString();
        CreateWindow(Apparatus.PortPath());
    }

    void CreateWindow(const QString &port)
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), TSettingsForm::PortSettingValue(port));
        if (!Language.isEmpty())
            WriteStringSetting(QStringLiteral("Language"), Language);
        Window = std::make_unique<TMainForm>();
        Window->AboutTimer().setInterval(20);
    }

    // Shows the window and waits until the apparatus was checked.
    void ShowAndWaitReady()
    {
        Window->show();
        ASSERT_TRUE(WaitFor([this] { return Window->StartState() == TMainForm::ssReady; }));
    }

    // Presses SCAN on the apparatus and waits for the scan's end.
    void RunScan()
    {
        ASSERT_FALSE(Window->Measurement().Recording());
        Apparatus.Write("s");
        ASSERT_TRUE(WaitFor([this] { return Window->Measurement().Recording(); }));
        ASSERT_TRUE(WaitFor([this] { return !Window->Measurement().Recording(); }, 60000));
    }

    TChannel *Rate(int i) { return Window->Measurement().FRateChannels.Channel(i); }

    void TearDown() override
    {
        Window.reset();
        Apparatus.Stop();
    }

    TemporarySettings Settings;
    // The stored language of the windows: English, whose texts these tests
    // read; empty leaves the store alone.
    QString Language = QStringLiteral("2");
    TScopedMessageBoxAnswer Answers{idOk};
    TDemoApparatus Apparatus;
    std::unique_ptr<TMainForm> Window;
};

class WindowTest : public ::testing::Test
{
protected:
    WindowTest()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        // These tests read the windows' English texts, also once shown.
        WriteStringSetting(QStringLiteral("Language"), QStringLiteral("2"));
        Window = std::make_unique<TMainForm>();
        Window->SettingsForm()->SetLanguage(2);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window->Tabular(), Qt::Key(key), modifiers);
    }
    int Tab() const { return Window->ZarnControl()->currentIndex(); }
    // A file of recorded scans of 11 rows each.
    QString RecordedScans(int scans)
    {
        const QString file = Dir.filePath(QStringLiteral("scans-%1.ovx").arg(scans));
        TMeasurement m;
        for (int s = 0; s < scans; ++s) {
            m.SetRecording(true);
            TBragg bragg;
            bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = 4, bragg.Beta2 = 5, bragg.dBeta = 0.1;
            for (int k = 0; k <= 10; ++k) {
                bragg.Beta = 4 + k * 0.1;
                bragg.N = 100 + k + 10 * s;
                m.ReceiveBragg(bragg);
            }
            m.SetRecording(false);
        }
        SaveMeasurementFile(file, m, TMeasurementView{});
        return file;
    }
    // Shows the window on a file of recorded scans, opened as another
    // program asks for it, so that no apparatus is looked for.
    void ShowOnScans(int scans)
    {
        Window->ZarnExecuteMacro(OpenCommand(RecordedScans(scans)));
        Window->resize(900, 600);
        Window->show();
        ASSERT_TRUE(WaitFor([this] { return Window->StartState() == TMainForm::ssReady; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        ASSERT_EQ(Window->Measurement().FRateChannels.Count(), scans);
    }
    void ShowOnOneScan() { ShowOnScans(1); }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idOk};
    std::unique_ptr<TMainForm> Window;
};

} // namespace
