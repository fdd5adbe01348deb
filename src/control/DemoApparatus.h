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
    // The crystal the demo's simulator carries (NaCl): the window starts
    // every measurement of a demo run on it.
    static double CrystalSpacing();
    // The simulator's programmes the demo offers; the first is the default.
    static QStringList Programmes();
    // The options of the demo: a pace one can watch, the programme's scans
    // one after the other.
    static QStringList DemoArguments(const QString &programme = QString());
    // Takes "--simulate [PROGRAMME]" and "--simulate=PROGRAMME" out of a
    // command line (a following word counts only when it names a programme,
    // so "--simulate series.ovx" still opens that file) and leaves a plain
    // "--simulate" in its place. Returns the programme, empty when none was
    // named; unknown names after '=' are returned as they are, for the
    // caller to refuse.
    static QString TakeSimulateProgramme(QStringList &arguments);
    // The word right after a plain "--simulate" (before any "--") when it is
    // neither a programme nor an option nor an existing file: a misspelt
    // programme, for the caller to refuse. Empty when there is none.
    static QString UnknownSimulateWord(const QStringList &arguments);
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
