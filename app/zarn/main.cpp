// Zarn: one instance per user; a second start hands its request (bring the
// window to the front, open a file) to the running one and ends.
#include "control/About.h"
#include "control/DemoApparatus.h"
#include "common/FileNameBytes.h"
#include "control/SingleInstance.h"
#include "control/StartupTime.h"
#include "common/VersionInfo.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    // SIGTERM and SIGINT end the program as the window's own shutdown does,
    // from the moment it starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) == 0) {
        struct sigaction action = {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    } else {
        SignalPipe[0] = SignalPipe[1] = -1;
    }
    // Under a file-size limit a save fails and says so instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarn"));
    QCoreApplication::setApplicationVersion(VersionString(QStringLiteral("ProductVersion")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("main", "Software of the Zarn X-ray apparatus."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QCoreApplication::translate("main", "Start the apparatus simulator zarn-sim and connect to it. A programme "
                                            "may follow: bragg (the default), planck, transmission, moseley or "
                                            "classroom (all of them in turn)."));
    const QCommandLineOption
        port(QStringLiteral("port"),
             QCoreApplication::translate("main", "Use this serial device instead of the stored port (this run only)."),
             QStringLiteral("DEVICE"));
    const QCommandLineOption
        quitAfter(QStringLiteral("quit-after"),
                  QCoreApplication::translate(
                      "main", "End the program after this many milliseconds (unsaved data go to a recovery file)."),
                  QStringLiteral("MS"));
    const QCommandLineOption recovery(
        QStringLiteral("recovery"),
        QCoreApplication::translate("main", "Answer the offer to restore a measurement that an earlier run left "
                                            "unsaved without asking: restore, discard or keep (for the next start)."),
        QStringLiteral("ANSWER"));
    const QCommandLineOption startupTime(
        QStringLiteral("startup-time"),
        QCoreApplication::translate("main", "Print how long the start took, up to the first painted window, and end."));
    parser.addOption(simulate);
    parser.addOption(startupTime);
    parser.addOption(recovery);
    parser.addOption(port);
    parser.addOption(quitAfter);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QCoreApplication::translate("main", "A measurement file (.ovx) to open."),
                                 QStringLiteral("[file]"));
    // Help and version are text on standard output: they need no display,
    // so they are answered before the window system is asked for one.
    {
        QStringList early;
        for (int k = 0; k < argc; ++k)
            early << FileNameFromBytes(argv[k]);
        const QString unknown = TDemoApparatus::UnknownSimulateWord(early);
        const QString programme = TDemoApparatus::TakeSimulateProgramme(early);
        parser.parse(early);
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
            const QCoreApplication textOnly(argc, argv);
            if (parser.isSet(QStringLiteral("help")))
                parser.showHelp(0);
            parser.showVersion();
        }
        if (!programme.isEmpty() && !TDemoApparatus::Programmes().contains(programme.toLower())) {
            std::fprintf(stderr, "zarn: --simulate takes %s, not %s\n",
                         qPrintable(TDemoApparatus::Programmes().join(QStringLiteral(", "))), qPrintable(programme));
            return 2;
        }
        // "zarn --simulate plank" would otherwise open a file "plank" and
        // run the default programme.
        if (!unknown.isEmpty()) {
            std::fprintf(stderr, "zarn: --simulate takes %s or a measurement file to open; %s is neither\n",
                         qPrintable(TDemoApparatus::Programmes().join(QStringLiteral(", "))), qPrintable(unknown));
            return 2;
        }
    }
    QApplication application(argc, argv);
    // Every window shows the program's icon; the desktop finds the menu
    // entry (and its icon) of the windows by this name.
    QApplication::setWindowIcon(ZarnIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kelmar.zarn"));
    // The arguments as bytes (what QApplication left of them): a file name
    // that is no UTF-8 must reach the file unchanged.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << FileNameFromBytes(argv[k]);
    const QString programme = TDemoApparatus::TakeSimulateProgramme(arguments);
    parser.process(arguments);
    const QStringList files = parser.positionalArguments();
    const QString file = files.isEmpty() ? QString() : files.first();

    TSingleInstance instance;
    const QString request =
        file.isEmpty() ? QString::fromLatin1(TSingleInstance::ActivateCommand) : TSingleInstance::OpenFileCommand(file);
    switch (instance.SendOrListen(request)) {
    case TSingleInstance::TStartResult::Sent: {
        // The running program keeps its own port: say so rather than drop
        // what was asked for without a word.
        QStringList unapplied;
        for (const QCommandLineOption *option : {&port, &simulate, &quitAfter}) {
            if (parser.isSet(*option))
                unapplied << QStringLiteral("--") + option->names().first();
        }
        std::fprintf(stderr, "zarn: Zarn is running already; it was activated%s\n",
                     file.isEmpty() ? "" : " and asked to open the file");
        const QByteArray options = unapplied.join(QStringLiteral(", ")).toLocal8Bit();
        if (unapplied.size() == 1)
            std::fprintf(stderr, "zarn: %s was not applied to the running Zarn; end it first to start with this option\n",
                         options.constData());
        else if (unapplied.size() > 1)
            std::fprintf(stderr,
                         "zarn: %s were not applied to the running Zarn; end it first to start with these options\n",
                         options.constData());
        return 0;
    }
    case TSingleInstance::TStartResult::Listening: break;
    case TSingleInstance::TStartResult::Failed:
        std::fprintf(stderr, "zarn: cannot listen for other starts (%s); a second start will not find this one\n",
                     qPrintable(instance.ErrorText()));
        break;
    }

    TDemoApparatus apparatus;
    QString device = parser.value(port);
    if (parser.isSet(simulate)) {
        QStringList simulatorArguments = TDemoApparatus::DemoArguments(programme);
        simulatorArguments << QStringLiteral("--exit-on-eof");
        if (!apparatus.Start(TDemoApparatus::FindSimulator(), simulatorArguments)) {
            std::fprintf(stderr, "zarn: %s\n", qPrintable(apparatus.ErrorText()));
            return 1;
        }
        device = apparatus.PortPath();
    }

    int recoveryAnswer = 0;
    if (parser.isSet(recovery)) {
        const QString answer = parser.value(recovery);
        if (answer == QLatin1String("restore"))
            recoveryAnswer = idYes;
        else if (answer == QLatin1String("discard"))
            recoveryAnswer = idNo;
        else if (answer == QLatin1String("keep"))
            recoveryAnswer = idCancel;
        else {
            std::fprintf(stderr, "zarn: --recovery takes restore, discard or keep, not %s\n", qPrintable(answer));
            return 2;
        }
    }

    TMainForm mainForm(device);
    mainForm.SetRecoveryAnswer(recoveryAnswer);
    // The demo's spectra come from the simulator's crystal: the first one
    // already shows nλ. For this run only.
    if (parser.isSet(simulate))
        mainForm.SetRunCrystal(TDemoApparatus::CrystalSpacing());
    instance.OnActivate = [&mainForm] { mainForm.ActivateFromOutside(); };
    instance.OnExecuteMacro = [&mainForm](const QString &command) { mainForm.ZarnExecuteMacro(command); };
    if (!file.isEmpty())
        mainForm.OpenFileAtStart(file);

    // A request to end that came early waits in the pipe until the window
    // can take it.
    if (SignalPipe[0] >= 0) {
        auto *notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &mainForm, [&mainForm] {
            char byte;
            [[maybe_unused]] const ssize_t got = ::read(SignalPipe[0], &byte, 1);
            mainForm.Shutdown();
        });
    }
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        const int ms = parser.value(quitAfter).toInt(&ok);
        if (ok && ms >= 0)
            QTimer::singleShot(ms, &mainForm, [&mainForm] { mainForm.Shutdown(); });
    }

    // A logout cannot wait for questions: unsaved work goes to a recovery file.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &mainForm, [&mainForm] {
        const QString recovered = mainForm.SaveRecoveryCopy();
        if (!recovered.isEmpty())
            std::fprintf(stderr, "zarn: the unsaved measurement was kept in %s\n", qPrintable(recovered));
    });

    if (parser.isSet(startupTime)) {
        auto *watch = new TFirstPaintWatch(&mainForm);
        watch->OnFirstPaint = [&mainForm, &sinceMain] {
            const double mainMs = double(sinceMain.nsecsElapsed()) / 1e6;
            std::printf("zarn: first paint of the main window %.1f ms after the process started "
                        "(%.1f ms after main)\n",
                        ProcessAgeMs(), mainMs);
            std::fflush(stdout);
            mainForm.Shutdown();
        };
    }
    mainForm.show();
    const int result = QApplication::exec();
    apparatus.Stop();
    return result;
}
