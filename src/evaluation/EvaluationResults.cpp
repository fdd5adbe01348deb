#include "evaluation/EvaluationResults.h"

#include "components/Curves.h"
#include "evaluation/Evaluations.h"
#include "measurement/ExperimentErrors.h"
#include "evaluation_core/EvaluationMath.h"
#include "evaluation_core/KramersFit.h"
#include "measurement/Measurement.h"

#include <algorithm>
#include <cmath>

namespace {

// The status line and clipboard number of an evaluation read from a file,
// which keeps only its numbers: formed from them as the evaluation formed
// them when it was made. Empty where the numbers do not tell.
void StoredResultText(const TEvaluation &evaluation, TEvaluationOutcome &outcome)
{
    TChannel *x = evaluation.Curve()->XAxis();
    TChannel *y = evaluation.Curve()->YAxis();
    if (!x || !y)
        return;
    try {
        if (const auto *fit = dynamic_cast<const TLineFits *>(&evaluation)) {
            TEvaluationResult r;
            r.A = fit->Slope();
            r.B = fit->Intercept();
            const TDiagram *diagram = evaluation.Diagram();
            const TZoomWindow zoom = diagram ? diagram->Zoom() : TZoomWindow();
            const double xSpan = zoom.XMax - zoom.XMin, ySpan = zoom.YMax - zoom.YMin;
            LineFitText(r, evaluation.Kind(), *x, *y, xSpan > 0 ? xSpan : 1, ySpan > 0 ? ySpan : 1);
            outcome.StatusLine = r.StatusLine;
            outcome.Clipboard = r.Clipboard;
        } else if (const auto *kramers = dynamic_cast<const TKramersFit *>(&evaluation)) {
            TKramersEdge e;
            e.Axis = kramers->Axis();
            e.Edge = kramers->Edge();
            e.EdgeError = kramers->EdgeError();
            KramersEdgeText(e, *x);
            outcome.StatusLine = e.StatusLine;
            outcome.Clipboard = e.Clipboard;
        } else if (const auto *edge = dynamic_cast<const TXMeanValue *>(&evaluation);
                   edge && evaluation.Kind() == ekXMeanValue) {
            outcome.StatusLine = x->GetSymbolValueUnitString(edge->Mean());
            outcome.Clipboard = x->GetValueString(true, edge->Mean());
        }
    } catch (const EZarnError &) {
        outcome.StatusLine.clear();
        outcome.Clipboard.clear();
    }
}

} // namespace

TEvaluationOutcome EvaluationOutcome(const TEvaluation &evaluation, const TMeasurement &measurement)
{
    TEvaluationOutcome outcome;
    switch (evaluation.Kind()) {
    case ekXLineFit: outcome.Number = rnXCrossing; break;
    case ekLineFit:
    case ekLineFitOrigin: outcome.Number = rnSlope; break;
    case ekXMeanValue: outcome.Number = rnEdge; break;
    case ekKramersFit: outcome.Number = rnEdgeFit; break;
    default: return outcome;
    }
    if (!evaluation.Curve()) {
        outcome.Number = rnNone;
        return outcome;
    }
    outcome.XChannel = evaluation.Curve()->XAxis();
    outcome.YChannel = evaluation.Curve()->YAxis();
    outcome.StatusLine = evaluation.StatusLine();
    outcome.Clipboard = evaluation.ClipboardText();
    if (outcome.StatusLine.isEmpty())
        StoredResultText(evaluation, outcome);
    if (const auto *kramers = dynamic_cast<const TKramersFit *>(&evaluation))
        outcome.Sigma = kramers->EdgeError();
    // λ_K's error from the counts of the transmission's two rates.
    const auto *edge = evaluation.Kind() == ekXMeanValue ? dynamic_cast<const TXMeanValue *>(&evaluation) : nullptr;
    if (edge && edge->FirstRow() >= 0 && outcome.XChannel && outcome.YChannel)
        outcome.Sigma = KEdgeSigma(measurement, *outcome.XChannel, *outcome.YChannel, edge->FirstRow(), edge->LastRow(),
                                   edge->Mean());
    return outcome;
}

QString EvaluationResultLine(const TEvaluation &evaluation, const QString &statusLine, const TMeasurement &measurement,
                             TMeasurement *enter)
{
    TEvaluationOutcome outcome = EvaluationOutcome(evaluation, measurement);
    if (outcome.Number == rnNone)
        return statusLine;
    if (!statusLine.isEmpty())
        outcome.StatusLine = statusLine;
    else if (outcome.StatusLine.isEmpty())
        return statusLine;
    TExperimentResult result =
        enter ? EnterExperimentResult(*enter, outcome) : DescribeExperimentResult(measurement, outcome);
    if (result.Kind == TExperimentResult::erLambdaK)
        result.StatusLine += KEdgeErrorText(outcome.Sigma, outcome.XChannel->Units());
    // h, R and σ_K with the standard errors of the line they come from.
    if (const auto *line = dynamic_cast<const TLineFits *>(&evaluation)) {
        // A line read from a file does not know its rows: it was fitted to
        // the whole table.
        const bool rows = line->FirstRow() >= 0;
        const int last = std::max(outcome.XChannel->Count(), outcome.YChannel->Count()) - 1;
        result.StatusLine += TableResultErrorText(result, evaluation.Kind(), enter ? *enter : measurement,
                                                  rows ? line->FirstRow() : 0, rows ? line->LastRow() : last);
    }
    return result.StatusLine;
}
