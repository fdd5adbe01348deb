// zarn-cli info names the quantity on the x axis of the file's 'Bragg' and
// 'Transmission' tabs, as the window will show it.
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "ToolPath.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Info, NamesTheQuantityOnTheXAxis)
{
    struct TCase
    {
        double Spacing;
        int EnergyMode;
        const char *Line;
    } cases[] = {
        {0, 0, "crystal: none, x axis: angle β in degrees"},
        {564.02, 0, "crystal: 2d = 564.02 pm (NaCl), x axis: wavelength nλ in pm"},
        {402.7, 1, "crystal: 2d = 402.7 pm (LiF), x axis: energy E in keV, for a Mo anode (up to 100 pm)"},
        {500, 2, "crystal: 2d = 500 pm, x axis: energy E in keV, for a Cu anode (up to 200 pm)"},
    };
    QTemporaryDir dir;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Line);
        TMeasurement m;
        m.ApplyCrystal(c.Spacing, c.EnergyMode);
        const QString file = dir.filePath(QStringLiteral("series.ovx"));
        SaveMeasurementFile(file, m, TMeasurementView{});
        QProcess cli;
        cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("info"), file});
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        EXPECT_EQ(out.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.Line)) << out.toStdString();
    }
}
