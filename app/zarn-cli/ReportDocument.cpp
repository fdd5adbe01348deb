#include "ReportDocument.h"

#include "CliOutput.h"
#include "Info.h"
#include "PictureHelper.h"

#include "intl/Intl.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "report_pictures/ReportPictures.h"

#include <QFileInfo>

int WriteReportFile(const QString &command, const QString &fileName, const QString &out, const QString &code)
{
    const int language = ReportLanguageId(code);
    if (language == 0) {
        PrintError(QStringLiteral("%1: unknown language '%2'").arg(command, code));
        return 2;
    }
    // The texts, numbers and dates of the report in that language.
    TIntlLanguagesList &languages = TIntlLanguagesList::Instance();
    languages.SetLanguages(ZarnLanguages());
    languages.SelectId(language);

    TMeasurement m;
    TMeasurementView view;
    if (!LoadForCli(command, fileName, m, view))
        return 1;
    TReportInfo info;
    info.Title = ReportTitle(fileName);
    info.Measured = QFileInfo(fileName).lastModified();
    try {
        WriteMeasurementReport(out, m, view, info);
    } catch (const EZarnError &e) {
        PrintError(QStringLiteral("%1: Unable to save file '%2'. %3").arg(command, out, e.Message()));
        return 1;
    }
    return 0;
}
