// zarn-cli-picture: draws the diagram of one tab of a measurement file for
// zarn-cli export --picture, and the lab report for zarn-cli report (see
// PictureHelper.h). It is the only part of the
// headless tool that links the widget modules.
#include "CliOptions.h"
#include "CliOutput.h"
#include "DiagramPicture.h"
#include "measurement/Measurement.h"
#include "PictureHelper.h"
#include "ReportDocument.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

const char PictureUsage[] = R"(Usage: zarn-cli-picture COMMAND FILE TAB PICTURE SIZE
       zarn-cli-picture report FILE OUT LANGUAGE

Draws the diagram of one experiment tab of a measurement file into a
picture, as the Zarn program prints it, or writes the lab report of a
measurement file. zarn-cli export --picture and zarn-cli report run it with
these arguments and pass its messages and exit code on; it is not started
by hand. zarn-cli finds it in its own folder.

Arguments:
  COMMAND   the zarn-cli command it draws for, named in its messages
  FILE      the measurement file (.ovx)
  TAB       the experiment tab: 0 Bragg, 1 Planck, 2 Transmission, 3 Moseley
  PICTURE   the picture file: .png, .svg or .pdf
  SIZE      the size of PNG and PDF pictures in pixels, WxH
  OUT       the report file
  LANGUAGE  the language of the report: de, en, fr, es or it

FILE, PICTURE and OUT are the bytes of their names, percent-encoded.

Options:
  --help    this text
)";

} // namespace

int main(int argc, char **argv)
{
    // Pictures need fonts and a paint engine, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder (root in a chroot, cron) Qt would warn on
    // standard error that it picks one; the helper takes a private one of
    // its own for this run instead, so a headless command stays quiet.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(PictureHelperName));
    const QStringList args = CliArguments(argc, argv).mid(1);
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(PictureUsage, stdout);
        return 0;
    }
    if (args.size() == 4 && args[0] == ReportHelperCommand)
        return WriteReportFile(args[0], PictureHelperFileName(args[1]), PictureHelperFileName(args[2]), args[3]);
    bool tabRead = false;
    const int tab = args.size() == 5 ? args[2].toInt(&tabRead) : -1;
    if (!tabRead || tab < 0 || tab >= ExperimentTabCount) {
        PrintError(QStringLiteral("%1 is run by zarn-cli export --picture and zarn-cli report")
                       .arg(QString::fromLatin1(PictureHelperName)));
        return 2;
    }
    return ExportPicture(args[0], PictureHelperFileName(args[1]), tab, PictureHelperFileName(args[3]), args[4]);
}
