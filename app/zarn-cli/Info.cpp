#include "Info.h"

#include "CliCommand.h"
#include "CliOptions.h"

#include "measurement/BraggParams.h"
#include "evaluation_core/EvaluationRecords.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

const char InfoUsage[] = R"(Usage: zarn-cli info FILE.ovx [--json]

Describes a measurement file: the crystal settings, the grid of angle rows,
every scan with its tube voltage U, emission current I, gate time and angle
step and the rows it filled, the Planck and Moseley tables, and the
evaluations of the diagram, naming each record that cannot be read and is
dropped when the file is opened. Numbers are written with '.'.

With --json it prints one JSON object instead: "file", "tab" (the tab the
file shows), "status_line" (the diagram's status line as the window shows
it, as plain text), "crystal" ("spacing" in pm or null, "name", "energy_mode",
"x_axis": the quantity of the x axis of 'Bragg' and 'Transmission'), "rows",
"scans" (each rate column with "column", its scan's parameters "U", "I",
"dt", "dBeta" as {"value", "unit"}, or null, and the "rows" it filled),
"transmissions", "planck_table" and "moseley_table" (each row with its
values and, where its evaluation gave one, the "standard_error" of λ_min or
λ_K) and "evaluations" (each with "number", "kind" and "state": shown, kept,
or dropped with the "reason").

An unreadable file gives the reason on standard error and exit code 1.
)";

QString Number(double x)
{
    return FormatGeneral(x);
}

// First and last row holding a value, and how many do.
struct TRows
{
    int First = -1, Last = -1, Values = 0;
};

TRows RowsOf(const TChannel &channel)
{
    TRows rows;
    for (int row = 0; row < channel.Count(); ++row)
        if (channel.HasValueAt(row)) {
            if (rows.First < 0)
                rows.First = row;
            rows.Last = row;
            ++rows.Values;
        }
    return rows;
}

QString CrystalName(double spacing)
{
    if (spacing == NaClSpacing)
        return QStringLiteral(" (NaCl)");
    if (spacing == LiFSpacing)
        return QStringLiteral(" (LiF)");
    return QString();
}

} // namespace

QString CliAxisText(TMeasurement &m, int tab)
{
    const TChannel *x = m.DiagramXChannel(tab);
    if (x == &m.ThetaChannel)
        return QStringLiteral("angle β in degrees");
    const QString symbol = MarkupToPlainText(x->Symbol()), unit = MarkupToPlainText(x->Units());
    return unit.isEmpty() ? symbol : QStringLiteral("%1 in %2").arg(symbol, unit);
}

QStringList MeasurementInfo(const TMeasurement &m)
{
    QStringList lines;
    const double spacing = m.Crystal.Spacing();
    // The quantity the 'Bragg' and 'Transmission' tables and diagrams show:
    // with a crystal the wavelength by Bragg's law, or the energy from it.
    static const char *const modes[] = {"wavelength nλ in pm", "energy E in keV, for a Mo anode (up to 100 pm)",
                                        "energy E in keV, for a Cu anode (up to 200 pm)"};
    if (spacing > 0)
        lines << QStringLiteral("crystal: 2d = %1 pm%2, x axis: %3")
                     .arg(Number(spacing), CrystalName(spacing),
                          QString::fromUtf8(modes[std::clamp(m.Crystal.EnergyMode(), 0, 2)]));
    else
        lines << QStringLiteral("crystal: none, x axis: angle β in degrees");

    const int rows = m.FRateChannels.MaxCount();
    if (rows > 0)
        lines << QStringLiteral("rows: 0..%1, angles %2..%3 degrees in steps of 0.1")
                     .arg(rows - 1)
                     .arg(Number(m.FirstAngle()), Number(m.FirstAngle() + (rows - 1) * 0.1));
    else
        lines << QStringLiteral("rows: none");

    lines << QStringLiteral("scans: %1").arg(m.FRateChannels.Count());
    for (int i = 0; i < m.FRateChannels.Count(); ++i) {
        const TChannel &column = *m.FRateChannels.Channel(i);
        QString scan;
        if (const auto *p = dynamic_cast<const TBraggParams *>(column.AttachedObject()))
            scan = QStringLiteral("U = %1 kV, I = %2 mA, Δt = %3 s, Δβ = %4°")
                       .arg(Number(p->U), Number(p->I), Number(p->dt), Number(p->dBeta));
        else
            scan = QStringLiteral("no scan parameters");
        const TRows r = RowsOf(column);
        const QString filled = r.Values > 0
                                   ? QStringLiteral("rows %1..%2 (%3 values)").arg(r.First).arg(r.Last).arg(r.Values)
                                   : QStringLiteral("no values");
        lines << QStringLiteral("  %1: %2, %3").arg(column.Symbol(), scan, filled);
    }
    lines << QStringLiteral("transmissions: %1").arg(m.FTransChannels.Count());
    lines << QStringLiteral("Planck table: %1 rows").arg(RowsOf(m.UChannel).Values);
    lines << QStringLiteral("Moseley table: %1 rows").arg(RowsOf(m.ZChannel).Values);
    return lines;
}

QStringList EvaluationInfo(const TMeasurementView &view, const std::vector<TLongEvaluation> &tooLong)
{
    QStringList lines;
    const qsizetype total = view.EvaluationRecords.size() + qsizetype(tooLong.size());
    lines << QStringLiteral("evaluations: %1").arg(total);
    // What the window will not show after loading, and why. The records are
    // numbered by their place in the file, the long ones among them.
    auto longOne = tooLong.begin();
    int place = 0;
    auto longOnesUpTo = [&](int last) {
        for (; longOne != tooLong.end() && longOne->Position <= last; ++longOne, ++place)
            lines << QStringLiteral("  %1: dropped, its line of %2 bytes is longer than any record")
                         .arg(longOne->Position + 1)
                         .arg(longOne->Bytes);
    };
    for (int i = 0; i < view.EvaluationRecords.size(); ++i) {
        longOnesUpTo(place);
        const int number = ++place;
        const QString &record = view.EvaluationRecords[i];
        try {
            const TEvaluationRecord r = ParseEvaluationRecord(record);
            // The Kramers fit lives in a free-fit record and is shown.
            const bool kramers = IsKramersRecord(r);
            lines << QStringLiteral("  %1: %2%3")
                         .arg(number)
                         .arg(kramers ? QStringLiteral("TKramersFit") : EvaluationKindName(r.Head.Kind),
                              IsMadeEvaluationKind(r.Head.Kind) || kramers ? QString()
                                                                           : QStringLiteral(" (kept as it is)"));
        } catch (const EEvaluationRecordError &e) {
            lines << QStringLiteral("  %1: dropped, %2: %3").arg(number).arg(e.Message(), record);
        }
    }
    longOnesUpTo(std::numeric_limits<int>::max());
    return lines;
}

bool LoadForCli(const QString &command, const QString &fileName, TMeasurement &measurement)
{
    TMeasurementView view;
    return LoadForCli(command, fileName, measurement, view);
}

bool LoadForCli(const QString &command, const QString &fileName, TMeasurement &measurement, TMeasurementView &view,
                TLoadReport *report)
{
    try {
        const TLoadReport loaded = LoadMeasurementFile(fileName, measurement, view);
        if (report)
            *report = loaded;
    } catch (const EMeasurementFileError &e) {
        PrintError(QStringLiteral("%1: Unable to open file '%2'. %3").arg(command, fileName, e.Reason()));
        return false;
    }
    return true;
}

namespace {

QJsonObject RowsJson(const TChannel &channel)
{
    const TRows r = RowsOf(channel);
    return {{QStringLiteral("first"), r.Values > 0 ? QJsonValue(r.First) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("last"), r.Values > 0 ? QJsonValue(r.Last) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("values"), r.Values}};
}

QJsonValue CellJson(const TChannel &channel, int row, const QString &unit, const TTableErrors *errors = nullptr)
{
    const double *value = channel.FindValueAt(row);
    if (!value)
        return QJsonValue(QJsonValue::Null);
    const std::optional<double> sigma = errors ? errors->At(channel, row) : std::nullopt;
    return JsonQuantity(*value, unit, sigma ? *sigma : std::numeric_limits<double>::quiet_NaN());
}

// The rows of a two-column table that hold a value in either column.
QJsonArray TableJson(const TChannel &x, const char *xName, const QString &xUnit, const TChannel &y, const char *yName,
                     const TTableErrors &errors)
{
    QJsonArray rows;
    for (int row = 0; row < std::max(x.Count(), y.Count()); ++row) {
        if (!x.FindValueAt(row) && !y.FindValueAt(row))
            continue;
        rows.append(QJsonObject{{QStringLiteral("row"), row},
                                {QLatin1String(xName), CellJson(x, row, xUnit)},
                                {QLatin1String(yName), CellJson(y, row, QStringLiteral("pm"), &errors)}});
    }
    return rows;
}

QJsonObject InfoJson(const QString &fileName, TMeasurement &m, const TMeasurementView &view,
                     const std::vector<TLongEvaluation> &tooLong)
{
    const double spacing = m.Crystal.Spacing();
    const QString name = CrystalName(spacing).mid(2).chopped(CrystalName(spacing).isEmpty() ? 0 : 1);
    QJsonObject crystal{{QStringLiteral("spacing"), spacing > 0
                                                        ? QJsonValue(JsonQuantity(spacing, QStringLiteral("pm")))
                                                        : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("name"), name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name)},
                        {QStringLiteral("energy_mode"), spacing > 0 ? std::clamp(m.Crystal.EnergyMode(), 0, 2) : 0},
                        {QStringLiteral("x_axis"), CliAxisText(m, etBragg)}};
    const int rowCount = m.FRateChannels.MaxCount();
    QJsonObject rows{{QStringLiteral("count"), rowCount},
                     {QStringLiteral("first_angle"),
                      rowCount > 0 ? JsonNumber(m.FirstAngle()) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("step"), 0.1}};
    QJsonArray scans;
    for (int i = 0; i < m.FRateChannels.Count(); ++i) {
        const TChannel &column = *m.FRateChannels.Channel(i);
        QJsonValue parameters(QJsonValue::Null);
        if (const auto *p = dynamic_cast<const TBraggParams *>(column.AttachedObject()))
            parameters = QJsonObject{{QStringLiteral("U"), JsonQuantity(p->U, QStringLiteral("kV"))},
                                     {QStringLiteral("I"), JsonQuantity(p->I, QStringLiteral("mA"))},
                                     {QStringLiteral("dt"), JsonQuantity(p->dt, QStringLiteral("s"))},
                                     {QStringLiteral("dBeta"), JsonQuantity(p->dBeta, QStringLiteral("°"))}};
        scans.append(QJsonObject{{QStringLiteral("column"), MarkupToPlainText(column.Symbol())},
                                 {QStringLiteral("parameters"), parameters},
                                 {QStringLiteral("rows"), RowsJson(column)}});
    }
    QJsonArray transmissions;
    for (int i = 0; i < m.FTransChannels.Count(); ++i)
        transmissions.append(MarkupToPlainText(m.FTransChannels.Channel(i)->Symbol()));

    QJsonArray evaluations;
    auto longOne = tooLong.begin();
    int place = 0;
    auto longOnesUpTo = [&](int last) {
        for (; longOne != tooLong.end() && longOne->Position <= last; ++longOne, ++place)
            evaluations.append(
                QJsonObject{{QStringLiteral("number"), longOne->Position + 1},
                            {QStringLiteral("kind"), QJsonValue(QJsonValue::Null)},
                            {QStringLiteral("state"), QStringLiteral("dropped")},
                            {QStringLiteral("reason"),
                             QStringLiteral("its line of %1 bytes is longer than any record").arg(longOne->Bytes)}});
    };
    for (int i = 0; i < view.EvaluationRecords.size(); ++i) {
        longOnesUpTo(place);
        const int number = ++place;
        try {
            const TEvaluationRecord r = ParseEvaluationRecord(view.EvaluationRecords[i]);
            const bool kramers = IsKramersRecord(r);
            evaluations.append(QJsonObject{{QStringLiteral("number"), number},
                                           {QStringLiteral("kind"),
                                            kramers ? QStringLiteral("TKramersFit") : EvaluationKindName(r.Head.Kind)},
                                           {QStringLiteral("curve"), r.Head.Curve},
                                           {QStringLiteral("state"), IsMadeEvaluationKind(r.Head.Kind) || kramers
                                                                         ? QStringLiteral("shown")
                                                                         : QStringLiteral("kept")}});
        } catch (const EEvaluationRecordError &e) {
            evaluations.append(QJsonObject{{QStringLiteral("number"), number},
                                           {QStringLiteral("kind"), QJsonValue(QJsonValue::Null)},
                                           {QStringLiteral("state"), QStringLiteral("dropped")},
                                           {QStringLiteral("reason"), e.Message()}});
        }
    }
    longOnesUpTo(std::numeric_limits<int>::max());

    return {{QStringLiteral("file"), fileName},
            {QStringLiteral("tab"), CliTabName(view.Tab)},
            {QStringLiteral("status_line"), MarkupToPlainText(view.StatusLine)},
            {QStringLiteral("crystal"), crystal},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("scans"), scans},
            {QStringLiteral("transmissions"), transmissions},
            {QStringLiteral("planck_table"),
             TableJson(m.UChannel, "U", QStringLiteral("kV"), m.LambdaMinChannel, "lambda_min", m.LambdaMinErrors)},
            {QStringLiteral("moseley_table"),
             TableJson(m.ZChannel, "Z", QString(), m.LambdaKChannel, "lambda_K", m.LambdaKErrors)},
            {QStringLiteral("evaluations"), evaluations}};
}

} // namespace

int RunInfo(const QStringList &args)
{
    const QString command = QStringLiteral("info");
    const TCliOptions options = ParseCliOptions(args, {}, {QStringLiteral("--json")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(InfoUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(InfoUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(InfoUsage, command, QStringLiteral("one measurement file is needed"));
    TMeasurement m;
    TMeasurementView view;
    TLoadReport report;
    if (!LoadForCli(command, options.Plain[0], m, view, &report))
        return 1;
    if (options.Flags.contains(QLatin1String("--json")))
        return PrintJson(InfoJson(options.Plain[0], m, view, report.LongEvaluations)) ? 0 : 1;
    for (const QString &line : MeasurementInfo(m) + EvaluationInfo(view, report.LongEvaluations))
        if (!PrintLine(line))
            return 1;
    return 0;
}
