// The lab report of the classroom experiments against the simulated
// apparatus: Planck's constant from four spectra and the Rydberg constant
// from four absorbers, evaluated in the window as the mouse makes the
// evaluations, then the report exported from the window and made by
// zarn-cli report from the saved file. Each PDF is read back with pdftotext:
// it must state h and R with the numbers the window shows, every column's
// header, the scan parameters of every column, in German and English, on
// the locale's paper, with no word cut off at the page's edge or lying on
// another.
//
// The ranges follow the simulator's physics as in the classroom test: the
// edge fit takes λmin + 1 pm to 1.15·λmin of λmin = 1239.84 pm·kV / U, the
// K-edge range 2 pm on either side of the absorber's edge.
#include "ClassroomChain.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "drawing/MathText.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "PdfText.h"
#include "report/Report.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/ZarnMain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>

namespace {

// A text as pdftotext gives its words: plain Unicode, one blank between words.
QString Words(const QString &text)
{
    return text.simplified();
}

// A column heading as the table printout draws it: the markup's sub- and
// superscripts as smaller characters of their own, which read back as the
// plain characters.
QString PrintedHeading(const QString &markup)
{
    QString text;
    for (const TMathPiece &piece : MathTextPieces(markup))
        text += piece.Text;
    return Words(text);
}

// The words of a page in reading order; the pieces of one word that the
// formula markup draws apart (a symbol, a subscript) join again.
QString PageText(const TPdfPage &page)
{
    QString text;
    const TPdfWord *previous = nullptr;
    for (const TPdfWord &word : page.Words) {
        const bool joined = previous && std::fabs(word.Box.left() - previous->Box.right()) < 0.5
                            && word.Box.top() < previous->Box.bottom() && word.Box.bottom() > previous->Box.top();
        if (previous && !joined)
            text += QLatin1Char(' ');
        text += word.Text;
        previous = &word;
    }
    return text;
}

struct TLanguage
{
    const char *Name;
    int Index;          // in the settings dialog's list
    const char *Code;   // zarn-cli report --language
    const char *Locale; // the paper's locale
    QSizeF Paper;       // in points
    QString (*Number)(double, int);
};

QString GermanNumber(double x, int decimals)
{
    return QString::number(x, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString EnglishNumber(double x, int decimals)
{
    return QString::number(x, 'f', decimals);
}

void PrintTo(const TLanguage &language, std::ostream *out)
{
    *out << language.Name;
}

const TLanguage Languages[] = {
    {"German", 1, "de", "de_DE.UTF-8", QSizeF(595, 842), GermanNumber},
    {"English", 2, "en", "en_US.UTF-8", QSizeF(612, 792), EnglishNumber},
};

// What every report must show, page by page.
void ExpectReadableReport(const QString &file, const TLanguage &language, const QStringList &expected)
{
    QString error;
    const QList<TPdfPage> pages = ReadPdfPages(file, &error);
    ASSERT_FALSE(pages.isEmpty()) << error.toStdString();
    QStringList texts;
    for (const TPdfPage &page : pages) {
        EXPECT_NEAR(page.Size.width(), language.Paper.width(), 1) << language.Locale;
        EXPECT_NEAR(page.Size.height(), language.Paper.height(), 1) << language.Locale;
        texts << PageText(page);
        // Nothing cut: every word lies on the page, inside a margin.
        const QRectF inside = QRectF(QPointF(0, 0), page.Size).adjusted(20, 20, -20, -20);
        for (const TPdfWord &word : page.Words)
            EXPECT_TRUE(inside.contains(word.Box)) << word.Text.toStdString() << " at " << word.Box.x() << ","
                                                   << word.Box.y() << " on page " << texts.size();
        // Nothing overlapping: no two words share ink.
        for (qsizetype i = 0; i < page.Words.size(); ++i)
            for (qsizetype j = i + 1; j < page.Words.size(); ++j) {
                const QRectF common = page.Words[i].Box.intersected(page.Words[j].Box);
                EXPECT_FALSE(common.width() > 0.5 && common.height() > 0.5)
                    << "\"" << page.Words[i].Text.toStdString() << "\" and \"" << page.Words[j].Text.toStdString()
                    << "\" overlap on page " << texts.size();
            }
    }
    const QString all = texts.join(QLatin1Char(' '));
    for (const QString &text : expected)
        EXPECT_TRUE(all.contains(Words(text))) << language.Name << ": \"" << text.toStdString() << "\" is missing";
}

class ReportTest : public ::testing::TestWithParam<TLanguage>
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Recorded =
            RecordClassroom(Dir->filePath(QStringLiteral("planck.ovx")), Dir->filePath(QStringLiteral("moseley.ovx")));
    }
    static void TearDownTestSuite() { delete Dir; }

    void SetUp() override
    {
        ASSERT_TRUE(Recorded);
        qputenv("LC_ALL", GetParam().Locale);
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir->filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
        Window->SettingsForm()->SetLanguage(GetParam().Index);
    }
    void TearDown() override
    {
        Window.reset();
        qunsetenv("LC_ALL");
    }
    // A copy of the recorded file of its own, opened in the window.
    QString Open(const QString &name)
    {
        const QString file = Dir->filePath(QLatin1String(GetParam().Code) + QStringLiteral("-") + name);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(Dir->filePath(name), file));
        Window->OnAskOpenFileName = [file](const QString &) { return file; };
        Window->FileNewButtonClick();
        Window->FileOpenButtonClick();
        return file;
    }
    void Evaluate(int kind, const TChannel *y, double from, double to) { EvaluateRange(*Window, kind, y, from, to); }
    // The report from the window and, from the file the window saved, by
    // zarn-cli; both must show `expected`, the window's also `live`: what
    // an evaluation made in the window knows beyond its record in the file
    // (the spread of a K-edge's rows and the error of λK from them).
    void CheckReports(const QString &file, const QStringList &expected, const QStringList &live = {})
    {
        const TLanguage &language = GetParam();
        const QString windowPdf = file + QStringLiteral(".window.pdf");
        ASSERT_TRUE(Window->Commands()->ExportReportClick(windowPdf));
        {
            SCOPED_TRACE("the window's report");
            ExpectReadableReport(windowPdf, language, expected + live);
        }
        Window->OnAskSaveFileName = [file](const QString &) { return file; };
        ASSERT_TRUE(Window->SaveMeasurement());
        const QString cliPdf = file + QStringLiteral(".cli.pdf");
        const TRun run = Cli({QStringLiteral("report"), file, QStringLiteral("--out"), cliPdf,
                              QStringLiteral("--language"), QLatin1String(language.Code)},
                             {QStringLiteral("LC_ALL=") + QLatin1String(language.Locale)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        SCOPED_TRACE("zarn-cli report");
        ExpectReadableReport(cliPdf, language, expected);
        // To look at the pages: ZARN_REPORT_FOLDER names a folder that keeps them.
        const QString keep = qEnvironmentVariable("ZARN_REPORT_FOLDER");
        if (!keep.isEmpty())
            for (const QString &pdf : {windowPdf, cliPdf}) {
                const QString target = QDir(keep).filePath(QFileInfo(pdf).fileName());
                QFile::remove(target);
                QFile::copy(pdf, target);
            }
    }
    // Every column's heading, of every tab with data.
    QStringList Headings()
    {
        QStringList headings;
        TMeasurement &m = Window->Measurement();
        for (int tab = 0; tab < ExperimentTabCount; ++tab)
            if (ReportTabHasData(m, tab))
                for (const TChannel *column : m.TableColumns(tab))
                    headings << PrintedHeading(column->SymbolUnit());
        return headings;
    }
    // The scan parameters as the simulator was asked for them.
    QStringList ScanRows(const QStringList &columns, const QList<double> &voltages, double from, double to)
    {
        const auto number = GetParam().Number;
        QStringList rows;
        for (qsizetype i = 0; i < columns.size(); ++i)
            rows << columns[i] + QStringLiteral(" ") + number(voltages[i], 1) + QStringLiteral(" kV ") + number(1, 2)
                        + QStringLiteral(" mA ") + number(5, 1) + QStringLiteral(" s ") + number(0.1, 1)
                        + QStringLiteral(" ° ") + number(from, 1) + QStringLiteral("° … ") + number(to, 1)
                        + QStringLiteral("°");
        return rows;
    }

    static QTemporaryDir *Dir;
    static bool Recorded;
    TemporarySettings Settings;
    TScopedMessageBoxAnswer Answers{idNo};
    std::unique_ptr<TMainForm> Window;
};

QTemporaryDir *ReportTest::Dir = nullptr;
bool ReportTest::Recorded = false;

} // namespace

TEST_P(ReportTest, PlanckReportStatesTheWindowsH)
{
    const QString file = Open(QStringLiteral("planck.ovx"));
    TMeasurement &m = Window->Measurement();
    ASSERT_EQ(m.FRateChannels.Count(), 4);
    QStringList edges;
    for (int i = 0; i < 4; ++i) {
        const double lambdaMin = HcKeVPm / Voltages[i];
        Evaluate(ekXLineFit, m.FRateChannels.Channel(i), lambdaMin + 1, 1.15 * lambdaMin);
        edges << MarkupToUnicode(Window->Diagram()->StatusLine());
    }
    Window->SelectTab(etPlanck);
    Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
    const QString windowLine = MarkupToUnicode(Window->Diagram()->StatusLine());
    ASSERT_TRUE(windowLine.contains(QStringLiteral("h = "))) << windowLine.toStdString();
    std::printf("%s: the window shows \"%s\"\n", GetParam().Name, windowLine.toUtf8().constData());

    QStringList expected = Headings();
    expected << edges << windowLine;
    expected << ScanRows({QStringLiteral("R₀"), QStringLiteral("R₁"), QStringLiteral("R₂"), QStringLiteral("R₃")},
                         {20, 25, 30, 35}, 2.5, 9);
    // h with its error and the accepted value it is compared with.
    const QRegularExpressionMatch error = QRegularExpression(QStringLiteral("Δh = ([0-9]+[.,][0-9]+)")).match(windowLine);
    ASSERT_TRUE(error.hasMatch()) << windowLine.toStdString();
    expected << QStringLiteral("± ") + error.captured(1) + QStringLiteral(" × 10⁻³⁴ J s");
    expected << GetParam().Number(6.62607015, 8) + QStringLiteral(" × 10⁻³⁴ J s");
    CheckReports(file, expected);
}

TEST_P(ReportTest, MoseleyReportStatesTheWindowsR)
{
    const QString file = Open(QStringLiteral("moseley.ovx"));
    TMeasurement &m = Window->Measurement();
    ASSERT_EQ(m.FTransChannels.Count(), 4);
    Window->SelectTab(etTransmission);
    QStringList edges;
    for (int i = 0; i < 4; ++i) {
        Evaluate(ekXMeanValue, m.FTransChannels.Channel(i), Absorbers[i].KEdge - 2, Absorbers[i].KEdge + 2);
        edges << MarkupToUnicode(Window->Diagram()->StatusLine());
    }
    ASSERT_EQ(m.LambdaKChannel.Count(), 4);
    for (int i = 0; i < 4; ++i)
        m.ZChannel.SetValueAt(i, Absorbers[i].Z); // typed into the table
    Window->SelectTab(etMoseley);
    Evaluate(ekXLineFit, &m.LambdaK1Channel, Absorbers[0].Z, Absorbers[3].Z);
    const QString windowLine = MarkupToUnicode(Window->Diagram()->StatusLine());
    ASSERT_TRUE(windowLine.startsWith(QStringLiteral("R = "))) << windowLine.toStdString();
    std::printf("%s: the window shows \"%s\"\n", GetParam().Name, windowLine.toUtf8().constData());

    QStringList expected = Headings();
    expected << windowLine;
    expected << ScanRows({QStringLiteral("T₁ (R₁)"), QStringLiteral("T₂ (R₂)"), QStringLiteral("T₃ (R₃)"),
                          QStringLiteral("T₄ (R₄)")},
                         {35, 35, 35, 35}, 3.5, 8);
    for (const TAbsorber &a : Absorbers)
        expected << QString::number(a.Z) + QStringLiteral(" ") + QLatin1String(a.Name) + QStringLiteral(" T");
    const QRegularExpressionMatch r = QRegularExpression(QStringLiteral("R = ([0-9]+[.,][0-9]+)")).match(windowLine);
    ASSERT_TRUE(r.hasMatch());
    expected << QStringLiteral("R = ") + r.captured(1);
    expected << GetParam().Number(1.0973731568, 10) + QStringLiteral(" × 10⁷ 1/m");
    CheckReports(file, expected, edges);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportTest, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<TLanguage> &tested) { return std::string(tested.param.Name); });

// The paper follows the locale: Letter where it is the custom, A4 elsewhere.
TEST(ReportPaper, LetterWhereItIsTheCustom)
{
    const struct
    {
        const char *Locale;
        QPageSize::PageSizeId Paper;
    } cases[] = {{"en_US", QPageSize::Letter}, {"en_CA", QPageSize::Letter}, {"es_MX", QPageSize::Letter},
                 {"en_GB", QPageSize::A4},     {"de_DE", QPageSize::A4},     {"fr_FR", QPageSize::A4},
                 {"es_ES", QPageSize::A4},     {"it_IT", QPageSize::A4},     {"fr_CA", QPageSize::Letter}};
    for (const auto &c : cases)
        EXPECT_EQ(ReportPageSize(QLocale(QLatin1String(c.Locale))).id(), c.Paper) << c.Locale;

    const QByteArray lang = qgetenv("LANG");
    qputenv("LC_ALL", "");
    qputenv("LC_PAPER", "en_US.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(ReportPageSize(PaperLocale()).id(), QPageSize::Letter) << "LC_PAPER before LANG";
    qputenv("LC_ALL", "de_AT.UTF-8");
    EXPECT_EQ(ReportPageSize(PaperLocale()).id(), QPageSize::A4) << "LC_ALL before LC_PAPER";
    qunsetenv("LC_ALL");
    qunsetenv("LC_PAPER");
    qputenv("LANG", lang);
}
