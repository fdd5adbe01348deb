// --json of info, evaluate and formula: one object that parses, and carries
// the same numbers as the text the same command prints.
#include "ProcessRun.h"
#include "common/NumberText.h"
#include "SourceFolder.h"
#include "ToolPath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TRun Cli(const QStringList &args)
{
    return RunCli(args);
}

QJsonObject Json(const QStringList &args)
{
    const TRun run = Cli(args + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.Out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << run.Out.toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// The numbers of a line of text, in order.
QList<double> NumbersOf(const QString &line)
{
    QList<double> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")).globalMatch(line);
    while (it.hasNext())
        numbers << ParseNumber(it.next().captured(0));
    return numbers;
}

double Value(const QJsonObject &values, const char *name)
{
    return values.value(QLatin1String(name)).toObject().value(QStringLiteral("value")).toDouble(std::nan(""));
}

class JsonOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath(QStringLiteral("series.ovx"));
        ASSERT_TRUE(
            QFile::copy(SourceFolderOf(__FILE__) + QStringLiteral("/../measurement/files/two-scans/input.ovx"), File));
        QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
    }
    QTemporaryDir Dir;
    QString File;
};

} // namespace

TEST_F(JsonOutput, InfoCarriesWhatItsLinesSay)
{
    const TRun text = Cli({QStringLiteral("info"), File});
    ASSERT_EQ(text.ExitCode, 0);
    const QJsonObject info = Json({QStringLiteral("info"), File});
    EXPECT_EQ(info.value(QStringLiteral("tab")).toString(), QStringLiteral("Transmission"));
    const QJsonObject crystal = info.value(QStringLiteral("crystal")).toObject();
    EXPECT_EQ(crystal.value(QStringLiteral("name")).toString(), QStringLiteral("NaCl"));
    EXPECT_EQ(crystal.value(QStringLiteral("spacing")).toObject().value(QStringLiteral("value")).toDouble(), 564.02);
    EXPECT_EQ(crystal.value(QStringLiteral("energy_mode")).toInt(), 1);
    EXPECT_TRUE(text.Lines.value(0).contains(QStringLiteral("2d = 564.02 pm (NaCl)")));

    // Each scan's line of text and its object: U, I, Δt, Δβ, first, last, values.
    const QJsonArray scans = info.value(QStringLiteral("scans")).toArray();
    ASSERT_EQ(scans.size(), 2);
    EXPECT_TRUE(text.Lines.contains(QStringLiteral("scans: 2")));
    for (qsizetype i = 0; i < scans.size(); ++i) {
        const QJsonObject scan = scans[i].toObject();
        const QString column = scan.value(QStringLiteral("column")).toString();
        const QString line = text.Lines.filter(QStringLiteral("  ") + column + QLatin1Char(':')).value(0);
        ASSERT_FALSE(line.isEmpty()) << column.toStdString();
        const QJsonObject p = scan.value(QStringLiteral("parameters")).toObject();
        const QJsonObject rows = scan.value(QStringLiteral("rows")).toObject();
        QList<double> expected = NumbersOf(line.mid(line.indexOf(QLatin1Char(':'))));
        const QList<double> carried{p.value(QStringLiteral("U")).toObject().value(QStringLiteral("value")).toDouble(),
                                    p.value(QStringLiteral("I")).toObject().value(QStringLiteral("value")).toDouble(),
                                    p.value(QStringLiteral("dt")).toObject().value(QStringLiteral("value")).toDouble(),
                                    p.value(QStringLiteral("dBeta")).toObject().value(QStringLiteral("value")).toDouble(),
                                    rows.value(QStringLiteral("first")).toDouble(),
                                    rows.value(QStringLiteral("last")).toDouble(),
                                    rows.value(QStringLiteral("values")).toDouble()};
        EXPECT_EQ(expected, carried) << line.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("U")).toObject().value(QStringLiteral("unit")).toString(),
                  QStringLiteral("kV"));
    }
    const QJsonArray planck = info.value(QStringLiteral("planck_table")).toArray();
    EXPECT_TRUE(text.Lines.contains(QStringLiteral("Planck table: %1 rows").arg(planck.size())));
    ASSERT_EQ(planck.size(), 2);
    EXPECT_EQ(planck[1].toObject().value(QStringLiteral("lambda_min")).toObject().value(QStringLiteral("value")).toDouble(),
              41.3);
    const QJsonArray evaluations = info.value(QStringLiteral("evaluations")).toArray();
    EXPECT_TRUE(text.Lines.contains(QStringLiteral("evaluations: %1").arg(evaluations.size())));
    ASSERT_EQ(evaluations.size(), 2);
    EXPECT_EQ(evaluations[1].toObject().value(QStringLiteral("state")).toString(), QStringLiteral("kept"));
    EXPECT_TRUE(text.Lines.contains(QStringLiteral("  2: TPeakIntegral (kept as it is)")));
}

TEST_F(JsonOutput, EvaluateCarriesTheNumbersOfItsLines)
{
    struct TCase
    {
        QStringList Args;
        const char *Value; // the value the clipboard number is
    } cases[] = {
        {{QStringLiteral("--column"), QStringLiteral("R_0"), QStringLiteral("--kind"), QStringLiteral("peak"),
          QStringLiteral("--from"), QStringLiteral("31"), QStringLiteral("--to"), QStringLiteral("28")},
         "centre"},
        {{QStringLiteral("--column"), QStringLiteral("R_0"), QStringLiteral("--kind"), QStringLiteral("kedge"),
          QStringLiteral("--from"), QStringLiteral("31"), QStringLiteral("--to"), QStringLiteral("28")},
         "edge"},
        {{QStringLiteral("--column"), QStringLiteral("R_0"), QStringLiteral("--kind"), QStringLiteral("vline"),
          QStringLiteral("--from"), QStringLiteral("30")},
         "position"},
        {{QStringLiteral("--tab"), QStringLiteral("Planck"), QStringLiteral("--column"), QStringLiteral("λ_min"),
          QStringLiteral("--kind"), QStringLiteral("origin"), QStringLiteral("--from"), QStringLiteral("0.03"),
          QStringLiteral("--to"), QStringLiteral("0.04")},
         "A"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        const QStringList args = QStringList{QStringLiteral("evaluate"), File} + c.Args;
        const TRun text = Cli(args);
        ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
        const QJsonObject json = Json(args);
        EXPECT_EQ(json.value(QStringLiteral("status_line")).toString(), text.Lines.value(0));
        EXPECT_EQ(json.value(QStringLiteral("clipboard")).toString(), text.Lines.value(1));
        EXPECT_FALSE(json.value(QStringLiteral("saved")).toBool());
        const QJsonObject values = json.value(QStringLiteral("values")).toObject();
        // The clipboard's number is the value rounded as the line shows it.
        const double clipboard = ParseNumber(text.Lines.value(1));
        const QString shown = text.Lines.value(1);
        const int decimals =
            shown.contains(QLatin1Char('.')) ? int(shown.size() - shown.indexOf(QLatin1Char('.')) - 1) : 0;
        EXPECT_NEAR(Value(values, c.Value), clipboard, 0.5 * std::pow(10, -decimals) + 1e-12) << c.Value;
    }

    // h with the error the line states.
    const TRun text =
        Cli({QStringLiteral("evaluate"), File, QStringLiteral("--tab"), QStringLiteral("Planck"),
             QStringLiteral("--column"), QStringLiteral("λ_min"), QStringLiteral("--kind"), QStringLiteral("linefit"),
             QStringLiteral("--from"), QStringLiteral("0.03"), QStringLiteral("--to"), QStringLiteral("0.04")});
    const QJsonObject json =
        Json({QStringLiteral("evaluate"), File, QStringLiteral("--tab"), QStringLiteral("Planck"),
              QStringLiteral("--column"), QStringLiteral("λ_min"), QStringLiteral("--kind"), QStringLiteral("linefit"),
              QStringLiteral("--from"), QStringLiteral("0.03"), QStringLiteral("--to"), QStringLiteral("0.04")});
    const QJsonObject h = json.value(QStringLiteral("values")).toObject().value(QStringLiteral("h")).toObject();
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("\\(h = ([0-9.]+)\\*10\\^-34 Js\\)")).match(text.Lines.value(0));
    ASSERT_TRUE(shown.hasMatch()) << text.Lines.value(0).toStdString();
    EXPECT_NEAR(h.value(QStringLiteral("value")).toDouble(), ParseNumber(shown.captured(1)), 0.005);
    EXPECT_EQ(h.value(QStringLiteral("unit")).toString(), QStringLiteral("10^-34 Js"));
    EXPECT_EQ(json.value(QStringLiteral("axis")).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("1/U in 1/kV"));
}

TEST_F(JsonOutput, FormulaCarriesEveryRowOfItsText)
{
    const QStringList args{QStringLiteral("formula"), File, QStringLiteral("--target"), QStringLiteral("Rc"),
                           QStringLiteral("R_0 / 3")};
    const TRun text = Cli(args);
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    const QJsonObject json = Json(args);
    EXPECT_EQ(json.value(QStringLiteral("target")).toObject().value(QStringLiteral("symbol")).toString(),
              QStringLiteral("Rc"));
    const QJsonArray rows = json.value(QStringLiteral("values")).toArray();
    ASSERT_EQ(rows.size(), text.Lines.size() - 1);
    int computed = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList cells = text.Lines[i + 1].split(QLatin1Char('\t'));
        const QJsonValue value = rows[i].toObject().value(QStringLiteral("value"));
        if (cells.value(1).isEmpty()) {
            EXPECT_TRUE(value.isNull()) << i;
            continue;
        }
        ++computed;
        EXPECT_NEAR(value.toDouble(), ParseNumber(cells[1]), 1e-9 * std::fabs(value.toDouble())) << i;
        EXPECT_NEAR(rows[i].toObject().value(QStringLiteral("x")).toDouble(), ParseNumber(cells[0]), 0.05) << i;
    }
    EXPECT_EQ(json.value(QStringLiteral("computed")).toInt(), computed);
}
