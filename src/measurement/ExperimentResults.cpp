#include "measurement/ExperimentResults.h"

#include "measurement/ExperimentPhysics.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <cmath>
#include <optional>

namespace {

std::optional<double> ClipboardNumber(const QString &text)
{
    try {
        return ParseNumber(text);
    } catch (const EZarnError &) {
        return std::nullopt;
    }
}

// Everything after the first "B" of the status line (the line's crossing
// value), or the whole line when it has none.
QString AfterFirstB(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('B')) + 1);
}

// The status line from its first " = " on.
QString FromFirstEquals(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1String(" = "));
    return at < 0 ? QStringLiteral(" = ") + line : line.mid(at);
}

// The first row of the Planck table that is empty or holds this voltage.
int PlanckRow(const TChannel &u, double voltage)
{
    for (int row = 0; row < u.Count(); ++row) {
        const double *present = u.FindValueAt(row);
        if (!present || *present == voltage)
            return row;
    }
    return u.Count();
}

int FirstEmptyRow(const TChannel &channel)
{
    for (int row = 0; row < channel.Count(); ++row)
        if (!channel.HasValueAt(row))
            return row;
    return channel.Count();
}

bool IsRateColumn(const TMeasurement &m, const TChannel *channel)
{
    for (int i = 0; i < m.FRateChannels.Count(); ++i)
        if (m.FRateChannels.Channel(i) == channel)
            return true;
    return false;
}

} // namespace

namespace {

// What follows from the evaluation; entered into the tables of `enter`
// when given.
TExperimentResult ExperimentResult(const TMeasurement &m, TMeasurement *enter, const TEvaluationOutcome &e)
{
    TExperimentResult result;
    result.StatusLine = e.StatusLine;
    if (!e.XChannel || !e.YChannel || e.Number == rnNone)
        return result;
    const QString xSymbol = e.XChannel->Symbol();
    const QString ySymbol = e.YChannel->Symbol();

    // λ_min of a spectrum over nλ, for the voltage of its scan.
    if ((e.Number == rnXCrossing || e.Number == rnEdgeFit) && xSymbol == QLatin1String("n&l") && e.YChannel->dt() > 0
        && IsRateColumn(m, e.YChannel)) {
        const std::optional<double> lambda = ClipboardNumber(e.Clipboard);
        if (!lambda)
            return result;
        const double voltage = e.YChannel->dt();
        const int row = PlanckRow(m.UChannel, voltage);
        if (enter) {
            enter->UChannel.SetValueAt(row, voltage);
            enter->LambdaMinChannel.SetValueAt(row, *lambda);
            enter->LambdaMinErrors.Set(row, *lambda, e.Number == rnEdgeFit ? e.Sigma : std::nan(""));
        }
        result.Kind = TExperimentResult::erLambdaMin;
        result.Row = row;
        result.Value = *lambda;
        // The fit's line keeps its error: "&lmin = 35.42 ± 0.11 pm".
        result.StatusLine = QStringLiteral("&lmin")
                            + (e.Number == rnEdgeFit ? FromFirstEquals(e.StatusLine) : AfterFirstB(e.StatusLine));
        return result;
    }

    // Moseley's line: 1/√λ_K = a·(Z − σ_K), so R = a² (λ_K in pm gives 10^7 /m).
    if (e.Number == rnXCrossing && xSymbol == QLatin1String("Z")) {
        const QString afterA = e.StatusLine.mid(4);
        const qsizetype blank = afterA.indexOf(QLatin1Char(' '));
        const std::optional<double> slope = ClipboardNumber(blank < 0 ? afterA : afterA.left(blank));
        if (!slope)
            return result;
        const double r = MoseleyFromSlope(*slope, 0, 0, 0, 0).R;
        result.Kind = TExperimentResult::erRydberg;
        result.Value = r;
        result.StatusLine =
            QStringLiteral("R = ") + FormatFixed(r, 3) + QStringLiteral("*10^7 /m,   &s_K") + AfterFirstB(e.StatusLine);
        return result;
    }

    // λ_K of a transmission curve over nλ.
    if (e.Number == rnEdge && xSymbol == QLatin1String("n&l") && ySymbol.startsWith(QLatin1Char('T'))) {
        const std::optional<double> lambda = ClipboardNumber(e.Clipboard);
        if (!lambda)
            return result;
        result.Kind = TExperimentResult::erLambdaK;
        if (enter) {
            const int row = FirstEmptyRow(m.LambdaKChannel);
            enter->LambdaKChannel.SetValueAt(row, *lambda);
            enter->LambdaKErrors.Set(row, *lambda, e.Sigma);
            result.Row = row;
        }
        result.Value = *lambda;
        return result;
    }

    // Planck's constant: the slope of λ_min over 1/U is hc/e.
    if (e.Number == rnSlope && QString(ySymbol).remove(QLatin1Char('_')) == QLatin1String("&lmin")) {
        const std::optional<double> slope = ClipboardNumber(e.Clipboard);
        if (!slope)
            return result;
        const double h = PlanckFromSlope(*slope, 0).H;
        result.Kind = TExperimentResult::erPlanck;
        result.Value = h;
        result.StatusLine = e.StatusLine + QStringLiteral("   (h = ") + FormatFixed(h, 2) + QStringLiteral("*10^-34 Js)");
        return result;
    }
    return result;
}

} // namespace

TExperimentResult EnterExperimentResult(TMeasurement &measurement, const TEvaluationOutcome &evaluation)
{
    return ExperimentResult(measurement, &measurement, evaluation);
}

TExperimentResult DescribeExperimentResult(const TMeasurement &measurement, const TEvaluationOutcome &evaluation)
{
    return ExperimentResult(measurement, nullptr, evaluation);
}
