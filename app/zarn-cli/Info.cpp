#include "Info.h"

#include "CliCommand.h"
#include "CliOptions.h"

#include "BraggParams.h"
#include "EvaluationRecords.h"
#include "Measurement.h"
#include "MeasurementFile.h"
#include "NumberText.h"

#include <algorithm>
#include <limits>

namespace {

const char InfoUsage[] = R"(Usage: zarn-cli info FILE.ovx

Describes a measurement file: the crystal settings, the grid of angle rows,
every scan with its tube voltage U, emission current I, gate time and angle
step and the rows it filled, the Planck and Moseley tables, and the
evaluations of the diagram, naming each record that cannot be read and is
dropped when the file is opened. Numbers are written with '.'.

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
        const QString filled = r.Values > 0 ? QStringLiteral("rows %1..%2 (%3 values)").arg(r.First).arg(r.Last).arg(r.Values)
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

int RunInfo(const QStringList &args)
{
    const QString command = QStringLiteral("info");
    const TCliOptions options = ParseCliOptions(args, {}, {});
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
    for (const QString &line : MeasurementInfo(m) + EvaluationInfo(view, report.LongEvaluations))
        if (!PrintLine(line))
            return 1;
    return 0;
}
