// zarn-cli export: the diagram as a picture by the printing code, and the
// table with plain headers for spreadsheets.
#include "ProcessRun.h"
#include "SourceFolder.h"
#include "ToolPath.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TProcessRun Export(const QStringList &args,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return RunProcess(ToolPath("ZARN_CLI", ZARN_CLI_PATH), QStringList{QStringLiteral("export")} + args, environment,
                      60000);
}

QString Source()
{
    return SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx");
}

} // namespace

TEST(ExportPicture, PngSvgAndPdfShowTheDiagramWithItsEvaluations)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("d.png"));
    TProcessRun run =
        Export({Source(), QStringLiteral("--picture"), png, QStringLiteral("--size"), QStringLiteral("700x500")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(700, 500));
    // Curves, fits and marks in colour and black on white.
    int red = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            dark += qGray(c.rgb()) < 60;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(dark, 1000);

    const QString svg = dir.filePath(QStringLiteral("d.svg"));
    run = Export({Source(), QStringLiteral("--picture"), svg});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    int texts = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            texts += xml.name() == QLatin1String("text");
    EXPECT_FALSE(xml.hasError());
    EXPECT_GT(texts, 10);

    const QString pdf = dir.filePath(QStringLiteral("d.pdf"));
    run = Export({Source(), QStringLiteral("--picture"), pdf});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(pdfFile.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);

    // Wrong names and sizes are refused before anything is written.
    EXPECT_EQ(Export({Source(), QStringLiteral("--picture"), dir.filePath(QStringLiteral("d.gif"))}).ExitCode, 2);
    EXPECT_EQ(Export({Source(), QStringLiteral("--picture"), png, QStringLiteral("--size"), QStringLiteral("big")}).ExitCode,
              2);
    EXPECT_EQ(Export({Source(), QStringLiteral("--picture"), dir.filePath(QStringLiteral("no/d.png"))}).ExitCode, 1);
}

TEST(ExportPicture, PlainHeadersForSpreadsheetsMarkupByDefault)
{
    TProcessRun run = Export({Source(), QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--plain")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.Out).startsWith(QStringLiteral("E / keV,R₀ / 1/s,R₁ / 1/s\r\n")))
        << run.Out.left(60).toStdString();
    run = Export({Source(), QStringLiteral("--tab"), QStringLiteral("Planck")});
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.startsWith("U / kV\t&l_min / pm\r\n")) << run.Out.left(60).toStdString();
    run = Export({Source(), QStringLiteral("--tab"), QStringLiteral("Planck"), QStringLiteral("--plain")});
    EXPECT_TRUE(QString::fromUtf8(run.Out).startsWith(QStringLiteral("U / kV\tλₘᵢₙ / pm\r\n")))
        << run.Out.left(60).toStdString();
}

TEST(ExportPicture, SaysNothingOnStandardErrorWithoutARuntimeFolder)
{
    // Root in a chroot or a cron job: no XDG_RUNTIME_DIR, and no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("d.png"));
    const TProcessRun run = Export({Source(), QStringLiteral("--picture"), png}, environment);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err.toStdString(), "");
    EXPECT_FALSE(QImage(png).isNull());
}

// CSV for the spreadsheets of decimal-comma locales: numbers with a comma,
// unquoted, fields split at ';'; the separators can be chosen, and choices
// that would make the file ambiguous are refused.
TEST(ExportPicture, CsvFollowsTheDecimalSeparatorItIsAskedFor)
{
    const struct
    {
        QStringList Options;
        QString Separator;
        char Decimal;
    } cases[] = {
        {{}, QStringLiteral(","), '.'},
        {{QStringLiteral("--decimal"), QStringLiteral(",")}, QStringLiteral(";"), ','},
        {{QStringLiteral("--decimal"), QStringLiteral(","), QStringLiteral("--separator"), QStringLiteral("tab")},
         QStringLiteral("\t"),
         ','},
        {{QStringLiteral("--decimal"), QStringLiteral("."), QStringLiteral("--separator"), QStringLiteral(";")},
         QStringLiteral(";"),
         '.'},
    };
    for (const auto &c : cases) {
        const TProcessRun run =
            Export(QStringList{Source(), QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--plain")}
                   + c.Options);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QStringList lines = QString::fromUtf8(run.Out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.at(0),
                  QStringList({QStringLiteral("E / keV"), QStringLiteral("R₀ / 1/s"), QStringLiteral("R₁ / 1/s")})
                      .join(c.Separator));
        const QStringList fields = lines.at(1).split(c.Separator);
        ASSERT_EQ(fields.size(), 3) << lines.at(1).toStdString();
        for (const QString &field : fields) {
            EXPECT_FALSE(field.contains(QLatin1Char('"'))) << lines.at(1).toStdString();
            if (field.isEmpty())
                continue;
            const QString other = QString(QLatin1Char(c.Decimal == '.' ? ',' : '.'));
            EXPECT_FALSE(field.contains(other)) << lines.at(1).toStdString();
            bool ok = false;
            QString(field).replace(QLatin1Char(c.Decimal), QLatin1Char('.')).toDouble(&ok);
            EXPECT_TRUE(ok) << field.toStdString();
        }
        EXPECT_TRUE(lines.at(1).contains(QLatin1Char(c.Decimal))) << lines.at(1).toStdString();
    }
    for (const QStringList &wrong : {QStringList{QStringLiteral("--decimal"), QStringLiteral(":")},
                                     QStringList{QStringLiteral("--decimal"), QStringLiteral(","),
                                                 QStringLiteral("--separator"), QStringLiteral(",")},
                                     QStringList{QStringLiteral("--separator"), QStringLiteral("|")}}) {
        const TProcessRun run = Export(QStringList{Source(), QStringLiteral("--format"), QStringLiteral("csv")} + wrong);
        EXPECT_EQ(run.ExitCode, 2) << wrong.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
    }
    EXPECT_EQ(Export({Source(), QStringLiteral("--separator"), QStringLiteral(";")}).ExitCode, 2) << "tsv has tabs";
}
