#include "Evaluate.h"

#include "CliCommand.h"
#include "CliOptions.h"

#include "BraggParams.h"
#include "CurvePalette.h"
#include "EvaluationMath.h"
#include "EvaluationRecords.h"
#include "ExperimentErrors.h"
#include "ExperimentResults.h"
#include "KramersFit.h"
#include "MathText.h"
#include "Measurement.h"
#include "MeasurementFile.h"
#include "NumberText.h"
#include "SeriesColor.h"

#include <cmath>
#include <limits>

namespace {

const char EvaluateUsage[] = R"(Usage: zarn-cli evaluate FILE.ovx --tab Bragg|Planck|Transmission|Moseley
                         --column NAME --kind KIND --from X [--to Y]
                         [--text S] [--save]

Makes one evaluation of the program's diagram on the curve of a column and
prints its status line as plain text (symbols as characters, subscripts
after "_", so "λ_min"), then, on a line of its own, the bare number the
program puts on the clipboard (kinds without one print no second line).

Kinds and what --from and --to give:
  peak       peak centre and width        the rows whose x values lie
  kedge      K-edge (mean x and error)    nearest X and Y
  linefit    straight line y = A*x + B
  xlinefit   straight line x = A*y + B (the Bragg and Moseley fit)
  origin     straight line y = A*x
  integral   peak sum above the chord
  kramers    short-wavelength limit by a fit of Kramers' law, with its
             standard error (in the x axis quantity)
  dist       difference between the curve's points at the rows nearest X, Y
  vline      vertical line at x = X
  hline      horizontal line at y = X
  textmark   text S at the point (X, Y); without --to at the curve's y
             nearest X. Greek letters and signs that Windows-1252 lacks are
             stored in the markup (Kα as K&a); any other such character is
             refused

Options:
  --tab NAME     the experiment tab whose diagram shows the column (default Bragg)
  --column NAME  the column's symbol as the table shows it (R_0, &l_min or
                 λ_min, ...)
  --save         add the evaluation to the file, which is replaced only once
                 it is complete; the file must show that tab. What the
                 window derives from the evaluation is saved with it: a
                 fit of a spectrum's edge enters λ_min into the Planck
                 table, a K-edge on a transmission curve λ_K into the
                 Moseley table; the fits on those tables give h and R in
                 the status line
  --help         this text

Wrong arguments (also an unknown tab, kind or column) exit with code 2; an
unreadable file, an empty range, an evaluation that is not valid, a text
mark with a character it cannot hold or a file that cannot be written exit
with code 1 and leave the file as it was.
)";

struct TKindName
{
    const char *Name;
    int Kind;
    bool Range;
};

const TKindName KindNames[] = {
    {"textmark", ekTextMark, false}, {"vline", ekVertMark, false},  {"hline", ekHorzMark, false},
    {"dist", ekDistMark, false},     {"peak", ekPeakMeanValue, true}, {"kedge", ekXMeanValue, true},
    {"linefit", ekLineFit, true},    {"xlinefit", ekXLineFit, true}, {"origin", ekLineFitOrigin, true},
    {"integral", ekPeakSum, true},   {"kramers", ekFreeFit, true},
};

// An error that ends the command with its exit code.
struct TFailure
{
    int Code;
    QString Text;
};

double NumberOption(const TCliOptions &options, const QString &name)
{
    try {
        return ParseNumber(options.Values.value(name));
    } catch (const EZarnError &) {
        throw TFailure{2, QStringLiteral("%1 needs a number, not '%2'").arg(name, options.Values.value(name))};
    }
}

// The row of the curve's points whose x value lies nearest to x.
int NearestRow(const TChannel &xs, const TChannel &ys, double x)
{
    int best = -1;
    double distance = std::numeric_limits<double>::infinity();
    const int rows = std::max(xs.Count(), ys.Count());
    for (int i = 0; i < rows; ++i) {
        const double *px = xs.FindValueAt(i);
        if (!px || !ys.FindValueAt(i))
            continue;
        const double d = std::fabs(*px - x);
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

QString PlainSymbolOf(const TChannel &channel)
{
    return MarkupToPlainText(channel.Symbol());
}

} // namespace

QString MarkupToPlainText(const QString &markup)
{
    QString text;
    int mode = mmPlain;
    for (const TMathPiece &piece : MathTextPieces(markup)) {
        const int index = piece.Mode & (mmSub | mmSuper);
        if (index != (mode & (mmSub | mmSuper)) && index != 0)
            text += index & mmSub ? QLatin1Char('_') : QLatin1Char('^');
        mode = piece.Mode;
        text += piece.Text;
    }
    return text;
}

int RunEvaluate(const QStringList &args)
{
    const QString command = QStringLiteral("evaluate");
    const TCliOptions options =
        ParseCliOptions(args,
                        {QStringLiteral("--tab"), QStringLiteral("--column"), QStringLiteral("--kind"),
                         QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--text")},
                        {QStringLiteral("--save")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(EvaluateUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(EvaluateUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(EvaluateUsage, command, QStringLiteral("one measurement file is needed"));
    const QString fileName = options.Plain[0];

    try {
        const QString tabName = options.Values.value(QStringLiteral("--tab"), QStringLiteral("Bragg"));
        const int tab = CliTabIndex(tabName);
        if (tab < 0)
            throw TFailure{2, QStringLiteral("unknown tab '%1'").arg(tabName)};
        const QString kindName = options.Values.value(QStringLiteral("--kind"));
        const TKindName *kind = nullptr;
        for (const TKindName &k : KindNames)
            if (kindName == QLatin1String(k.Name))
                kind = &k;
        if (!kind)
            throw TFailure{2, kindName.isEmpty() ? QStringLiteral("--kind is needed")
                                                 : QStringLiteral("unknown kind '%1'").arg(kindName)};
        const QString columnName = options.Values.value(QStringLiteral("--column"));
        if (columnName.isEmpty())
            throw TFailure{2, QStringLiteral("--column is needed")};
        if (!options.Values.contains(QStringLiteral("--from")))
            throw TFailure{2, QStringLiteral("--from is needed")};
        const double from = NumberOption(options, QStringLiteral("--from"));
        const bool haveTo = options.Values.contains(QStringLiteral("--to"));
        const double to = haveTo ? NumberOption(options, QStringLiteral("--to")) : 0;
        const bool needsTo = kind->Range || kind->Kind == ekDistMark;
        if (needsTo && !haveTo)
            throw TFailure{2, QStringLiteral("--kind %1 needs --to").arg(kindName)};
        const QString text = options.Values.value(QStringLiteral("--text"));
        if (kind->Kind == ekTextMark && text.isEmpty())
            throw TFailure{2, QStringLiteral("--kind textmark needs --text")};
        const bool save = options.Flags.contains(QLatin1String("--save"));

        TMeasurement m;
        TMeasurementView view;
        try {
            LoadMeasurementFile(fileName, m, view);
        } catch (const EMeasurementFileError &e) {
            throw TFailure{1, QStringLiteral("Unable to open file '%1'. %2").arg(fileName, e.Reason())};
        }
        // Machine-readable output: a point in every language.
        SetDecimalSeparator(QLatin1Char('.'));
        m.AssignColumnColors();

        // The curve of the column, at its place in the tab's curve list.
        const std::vector<TCurveSlot> places = m.CurveTable(tab);
        int curveIndex = -1;
        QStringList shown;
        for (size_t i = 0; i < places.size(); ++i) {
            const TChannel *y = places[i].YChannel;
            if (!places[i].Visible || !y)
                continue;
            shown << y->Symbol();
            if (curveIndex < 0 && (columnName == y->Symbol() || columnName == PlainSymbolOf(*y)))
                curveIndex = int(i);
        }
        if (curveIndex < 0)
            throw TFailure{2, QStringLiteral("no column '%1' on the tab '%2'; it shows %3")
                                  .arg(columnName, CliTabName(tab),
                                       shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", ")))};
        TChannel &X = *places[size_t(curveIndex)].XChannel;
        TChannel &Y = *places[size_t(curveIndex)].YChannel;
        TChannel &scaleX = *m.DiagramXChannel(tab);
        TChannel &scaleY = *m.DiagramYChannel(tab);

        TEvaluationRecord record;
        record.Head.Kind = kind->Kind;
        record.Head.Curve = curveIndex;
        record.Head.XChannel = m.FAllChannels.IndexOf(&scaleX);
        record.Head.YChannel = m.FAllChannels.IndexOf(&scaleY);
        QColor color = Y.Color();
        QString status, clipboard;

        auto rowNear = [&](double x) {
            const int row = NearestRow(X, Y, x);
            if (row < 0)
                throw TFailure{1, QStringLiteral("the column '%1' holds no points").arg(columnName)};
            return row;
        };
        // The rows of a straight-line fit, for the errors of its results.
        std::pair<int, int> fittedRows{-1, -1};
        // The standard error of a Kramers edge, which goes into the Planck table with it.
        double edgeError = std::numeric_limits<double>::quiet_NaN();
        if (kind->Range) {
            const int first = rowNear(from), last = rowNear(to);
            if (first == last)
                throw TFailure{1, QStringLiteral("empty range: %1 and %2 lie nearest the same row %3")
                                      .arg(FormatGeneral(from), FormatGeneral(to))
                                      .arg(first)};
            const TZoomWindow &zoom = view.Zoom[size_t(tab)];
            TEvaluationResult r;
            try {
                switch (kind->Kind) {
                case ekXMeanValue:
                    r = XMeanValue(X, first, last);
                    record.Numbers = {r.A};
                    edgeError = KEdgeSigma(m, X, Y, first, last, r.A);
                    break;
                case ekPeakMeanValue:
                    r = PeakMeanValue(X, Y, first, last);
                    record.Numbers = {r.A, r.B};
                    break;
                case ekPeakSum:
                    r = PeakSum(X, Y, first, last);
                    record.Numbers = {double(std::min(first, last)), double(std::max(first, last))};
                    break;
                case ekFreeFit: {
                    const auto *scan = dynamic_cast<const TBraggParams *>(Y.AttachedObject());
                    const TKramersEdge e = KramersEdgeFit(X, Y, first, last, scan ? scan->dt : 0);
                    TKramersRecord k;
                    k.Edge = e.Edge;
                    k.EdgeError = e.EdgeError;
                    k.A = e.Fit.P.A;
                    k.B = e.Fit.P.B;
                    k.C = e.Fit.P.C;
                    k.Axis = e.Axis;
                    k.XFrom = e.XFrom;
                    k.XTo = e.XTo;
                    const TEvaluationHead head = record.Head;
                    record = KramersEvaluationRecord(k);
                    record.Head = head;
                    r.A = e.Edge;
                    r.B = e.EdgeError;
                    edgeError = e.EdgeError;
                    r.StatusLine = e.StatusLine;
                    r.Clipboard = e.Clipboard;
                    break;
                }
                default:
                    r = LineFit(kind->Kind, X, Y, first, last, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin);
                    record.Numbers = {r.A, r.B};
                    fittedRows = {first, last};
                    break;
                }
            } catch (const EEvaluationError &e) {
                throw TFailure{1, e.Message()};
            }
            color = SeriesColorAt(&X, std::min(first, last), color);
            status = r.StatusLine;
            clipboard = r.Clipboard;
        } else {
            switch (kind->Kind) {
            case ekVertMark: {
                const double position = scaleX.LogScale() ? std::log10(from) : from;
                record.Numbers = {position};
                status = QStringLiteral("Marker:  ") + scaleX.GetSymbolValueUnitString(from);
                clipboard = scaleX.GetValueString(true, from);
                break;
            }
            case ekHorzMark: {
                const double position = scaleY.LogScale() ? std::log10(from) : from;
                record.Numbers = {position};
                status = QStringLiteral("Marker:  ") + scaleY.GetSymbolValueUnitString(from);
                clipboard = scaleY.GetValueString(true, from);
                break;
            }
            case ekDistMark: {
                const int a = rowNear(from), b = rowNear(to);
                const double x1 = X.ValueAt(a), y1 = Y.ValueAt(a), x2 = X.ValueAt(b), y2 = Y.ValueAt(b);
                record.Numbers = {x1, y1, x2, y2};
                status = QStringLiteral("Difference:  ") + scaleX.GetSymbolValueUnitString(x2 - x1) +
                         QStringLiteral(",   ") + scaleY.GetSymbolValueUnitString(y2 - y1);
                break;
            }
            default: {
                // The file holds Windows-1252: Greek letters and signs go
                // into the markup, what it cannot express is refused.
                QString refused;
                const QString markup = StorableMarkup(text, &refused);
                if (!refused.isEmpty())
                    throw TFailure{1, QStringLiteral("a text mark cannot hold %1 (a measurement file holds "
                                                     "Windows-1252 and the Greek letters and signs of the "
                                                     "Symbol page)")
                                          .arg(refused)};
                const double y = haveTo ? to : Y.ValueAt(rowNear(from));
                record.Numbers = {from, y};
                record.Text = markup;
                status = markup;
                break;
            }
            }
        }
        record.Head.Color = CurvePaletteIndex(color.rgb());

        // What the window derives from the new evaluation: λ_min and λ_K
        // into the Planck and Moseley tables, h and R into the status line.
        TEvaluationOutcome outcome;
        outcome.Number = kind->Kind == ekXLineFit                                  ? rnXCrossing
                         : kind->Kind == ekLineFit || kind->Kind == ekLineFitOrigin ? rnSlope
                         : kind->Kind == ekXMeanValue                               ? rnEdge
                         : kind->Kind == ekFreeFit                                  ? rnEdgeFit
                                                                                    : rnNone;
        outcome.XChannel = &X;
        outcome.YChannel = &Y;
        outcome.StatusLine = status;
        outcome.Clipboard = clipboard;
        outcome.Sigma = edgeError;
        const TExperimentResult result = EnterExperimentResult(m, outcome);
        status = result.StatusLine;
        if (result.Kind == TExperimentResult::erLambdaK)
            status += KEdgeErrorText(edgeError, X.Units());
        if (fittedRows.first >= 0)
            status += TableResultErrorText(result, kind->Kind, m, fittedRows.first, fittedRows.second);

        if (!PrintLine(MarkupToPlainText(status)) || (!clipboard.isEmpty() && !PrintLine(clipboard)))
            return 1;
        if (save) {
            if (view.Tab != tab)
                throw TFailure{2, QStringLiteral("the file shows the tab '%1'; its evaluations belong to that tab")
                                      .arg(CliTabName(view.Tab))};
            view.EvaluationRecords << EvaluationRecordText(record);
            try {
                SaveMeasurementFile(fileName, m, view);
            } catch (const EMeasurementFileError &e) {
                throw TFailure{1, QStringLiteral("Unable to save file '%1'. %2").arg(fileName, e.Reason())};
            }
        }
        return 0;
    } catch (const TFailure &failure) {
        if (failure.Code == 2)
            return CliUsage(EvaluateUsage, command, failure.Text);
        PrintError(command + QStringLiteral(": ") + failure.Text);
        return failure.Code;
    }
}
