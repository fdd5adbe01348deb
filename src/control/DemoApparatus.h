#pragma once
// The apparatus simulator as a child process, for the demo mode and for
// tests: zarn-sim opens a pseudo-terminal and prints its path, which the
// program then opens as its serial port.
#include <QProcess>
#include <QString>
#include <QStringList>

class TDemoApparatus
{
public:
    // The options of the demo: a pace one can watch, scans one after the other.
    static QStringList DemoArguments();
    // Where zarn-sim is: $ZARN_SIM, else next to the program, else in
    // ../zarn-sim/ beside it (the build tree); empty when none is found.
    static QString FindSimulator();

    TDemoApparatus() = default;
    ~TDemoApparatus();
    TDemoApparatus(const TDemoApparatus &) = delete;
    TDemoApparatus &operator=(const TDemoApparatus &) = delete;

    // Starts the simulator and waits for its terminal's path; false (with
    // ErrorText) when it cannot be started or names no terminal in time.
    bool Start(const QString &program, const QStringList &arguments, int timeoutMs = 10000);
    // Ends the simulator (SIGTERM, then SIGKILL if it lingers).
    void Stop();

    const QString &PortPath() const { return FPortPath; }
    const QString &ErrorText() const { return FErrorText; }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    // For the keys zarn-sim reads on its standard input ("s" for SCAN).
    void Write(const QByteArray &bytes);

private:
    QProcess FProcess;
    QString FPortPath;
    QString FErrorText;
};
