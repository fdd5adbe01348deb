#include "Evaluate.h"

#include "CliCommand.h"
#include "CliOptions.h"

#include "measurement/BraggParams.h"
#include "common/CurvePalette.h"
#include "evaluation_core/EvaluationMath.h"
#include "evaluation_core/EvaluationRecords.h"
#include "measurement/ExperimentErrors.h"
#include "measurement/ExperimentResults.h"
#include "evaluation_core/KramersFit.h"
#include "drawing/MathText.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "drawing/SeriesColor.h"
#include "common/UnitStrings.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const char EvaluateUsage[] = R"(Usage: zarn-cli evaluate FILE.ovx --tab Bragg|Planck|Transmission|Moseley
                         --column NAME --kind KIND --from X [--to Y]
                         [--text S] [--save] [--json]

Makes one evaluation of the program's diagram on the curve of a column and
prints its status line as plain text (symbols as characters, subscripts
after "_", so "λ_min"), then, on a line of its own, the bare number the
program puts on the clipboard (kinds without one print no second line).

--from and --to are values of the diagram's x axis, in the quantity the
tab shows for the file's crystal (zarn-cli info names it):
  Bragg, Transmission  without a crystal the angle β in degrees; with one
                       the wavelength nλ in pm (energy mode 0) or the
                       photon energy E in keV (energy mode 1 or 2)
  Planck               1/U in 1/kV (λ_min over 1/U)
  Moseley              the atomic number Z (1/√λ_K over Z)
hline reads --from as a value of the y axis. Every error names the quantity
for the tab and the file at hand.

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
                 it is complete. The file must show that tab, as the
                 window's diagram does ('zarn-cli view FILE --tab T' makes
                 it show T); otherwise nothing is printed or saved and the
                 exit code is 1. What the
                 window derives from the evaluation is saved with it: a
                 fit of a spectrum's edge enters λ_min into the Planck
                 table, a K-edge on a transmission curve λ_K into the
                 Moseley table; the fits on those tables give h and R in
                 the status line, which the file keeps as the line the
                 window shows when it opens the file
  --json         print one JSON object instead of the lines: "status_line"
                 (the status line as the window shows it, as plain text),
                 "clipboard", "axis" (the quantity and unit of --from and
                 --to), "values" (each result with "value", "unit" and,
                 where known, "standard_error": "lambda_min", "lambda_K",
                 "h", "R", "sigma_K", the line's "A" and "B", the peak's
                 "centre" and "width", the "integral"), "entered" (the
                 table row the result went into) and "saved"
  --help         this text

Wrong arguments (also an unknown tab, kind or column) exit with code 2 and
the usage text; an unreadable file, a tab the file does not show with
--save, an empty range, an evaluation that is not valid, a text mark with a
character it cannot hold or a file that cannot be written exit with code 1
and leave the file as it was.
)";

struct TKindName
{
    const char *Name;
    int Kind;
    bool Range;
};

const TKindName KindNames[] = {
    {"textmark", ekTextMark, false}, {"vline", ekVertMark, false},    {"hline", ekHorzMark, false},
    {"dist", ekDistMark, false},     {"peak", ekPeakMeanValue, true}, {"kedge", ekXMeanValue, true},
    {"linefit", ekLineFit, true},    {"xlinefit", ekXLineFit, true},  {"origin", ekLineFitOrigin, true},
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


namespace {

const char *BasisName(TTableLine::TBasis basis)
{
    switch (basis) {
    case TTableLine::tbWeighted: return "weighted";
    case TTableLine::tbWidened: return "widened";
    case TTableLine::tbScatter: return "scatter";
    default: return "none";
    }
}

// h or R with the error the status line gives it: the weighted value where
// the table's points have errors (the program's own line then follows as
// "unweighted"), else the line's value with the error from the scatter.
QJsonObject TableResultJson(double lineValue, const QString &unit, double errorValue, double sigma,
                            const TTableResultErrors &errors)
{
    if (errors.Kind == TTableResultErrors::trNone)
        return JsonQuantity(lineValue, unit);
    const bool weighted = errors.Basis != TTableLine::tbScatter;
    QJsonObject q = JsonQuantity(weighted ? errorValue : lineValue, unit, sigma);
    q.insert(QStringLiteral("error_basis"), QLatin1String(BasisName(errors.Basis)));
    q.insert(QStringLiteral("points"), errors.Points);
    if (errors.Basis == TTableLine::tbWidened)
        q.insert(QStringLiteral("widened_by"), errors.Factor);
    if (weighted)
        q.insert(QStringLiteral("unweighted"), lineValue);
    return q;
}

// What an error adds: the quantity in which --from and --to were read, for
// the tab and the crystal of the file.
QString AxisNote(TMeasurement &m, int tab, bool yAxis)
{
    if (!yAxis)
        return QStringLiteral(" (--from and --to are read as %1, the x axis of the tab '%2' of this file)")
            .arg(CliAxisText(m, tab), CliTabName(tab));
    const TChannel &y = *m.DiagramYChannel(tab);
    const QString unit = MarkupToPlainText(y.Units());
    return QStringLiteral(" (--from is read as %1, the y axis of the tab '%2' of this file)")
        .arg(MarkupToPlainText(y.Symbol()) + (unit.isEmpty() ? QString() : QStringLiteral(" in ") + unit),
             CliTabName(tab));
}

// The same for an error in the arguments, found before the file was read:
// empty when the tab is unknown or the file cannot be read.
QString AxisNoteOfFile(const QString &fileName, const TCliOptions &options)
{
    const int tab = CliTabIndex(options.Values.value(QStringLiteral("--tab"), QStringLiteral("Bragg")));
    if (tab < 0)
        return {};
    TMeasurement m;
    TMeasurementView view;
    try {
        LoadMeasurementFile(fileName, m, view);
    } catch (const EMeasurementFileError &) {
        return {};
    }
    return AxisNote(m, tab, options.Values.value(QStringLiteral("--kind")) == QLatin1String("hline"));
}

} // namespace

int RunEvaluate(const QStringList &args)
{
    const QString command = QStringLiteral("evaluate");
    const TCliOptions options =
        ParseCliOptions(args,
                        {QStringLiteral("--tab"), QStringLiteral("--column"), QStringLiteral("--kind"),
                         QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--text")},
                        {QStringLiteral("--save"), QStringLiteral("--json")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(EvaluateUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(EvaluateUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(EvaluateUsage, command, QStringLiteral("one measurement file is needed"));
    const QString fileName = options.Plain[0];
    // Once the file is read, every error says in which quantity --from and
    // --to were taken.
    QString axisNote;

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
        const bool json = options.Flags.contains(QLatin1String("--json"));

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
        const QString axis = CliAxisText(m, tab);
        axisNote = AxisNote(m, tab, kind->Kind == ekHorzMark);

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
        const QString xUnit = MarkupToPlainText(X.Units()), yUnit = MarkupToPlainText(Y.Units());

        TEvaluationRecord record;
        record.Head.Kind = kind->Kind;
        record.Head.Curve = curveIndex;
        record.Head.XChannel = m.FAllChannels.IndexOf(&scaleX);
        record.Head.YChannel = m.FAllChannels.IndexOf(&scaleY);
        QColor color = Y.Color();
        QString status, clipboard;
        QJsonObject values;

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
        // The standard error of the clipboard number, where one is known.
        double numberError = std::numeric_limits<double>::quiet_NaN();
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
                    numberError = edgeError;
                    {
                        QJsonObject edge = JsonQuantity(r.A, xUnit, edgeError);
                        edge.insert(QStringLiteral("spread"), JsonNumber(r.B));
                        values.insert(QStringLiteral("edge"), edge);
                    }
                    break;
                case ekPeakMeanValue:
                    r = PeakMeanValue(X, Y, first, last);
                    record.Numbers = {r.A, r.B};
                    values.insert(QStringLiteral("centre"), JsonQuantity(r.A, xUnit));
                    values.insert(QStringLiteral("width"), JsonQuantity(r.B, xUnit));
                    break;
                case ekPeakSum:
                    r = PeakSum(X, Y, first, last);
                    record.Numbers = {double(std::min(first, last)), double(std::max(first, last))};
                    values.insert(QStringLiteral("integral"), JsonQuantity(r.A, yUnit));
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
                    numberError = edgeError;
                    r.StatusLine = e.StatusLine;
                    r.Clipboard = e.Clipboard;
                    values.insert(QStringLiteral("edge"), JsonQuantity(e.Edge, xUnit, e.EdgeError));
                    break;
                }
                default: {
                    r = LineFit(kind->Kind, X, Y, first, last, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin);
                    record.Numbers = {r.A, r.B};
                    fittedRows = {first, last};
                    const TLineFitErrors e = LineFitErrors(kind->Kind, X, Y, first, last);
                    const bool xOfY = kind->Kind == ekXLineFit;
                    values.insert(QStringLiteral("A"),
                                  JsonQuantity(r.A, xOfY ? DivideUnits(xUnit, yUnit) : DivideUnits(yUnit, xUnit),
                                               e.SigmaA));
                    if (kind->Kind != ekLineFitOrigin)
                        values.insert(QStringLiteral("B"), JsonQuantity(r.B, xOfY ? xUnit : yUnit, e.SigmaB));
                    // x = A·y + B crosses y = 0 at B: the clipboard's number.
                    if (xOfY)
                        numberError = e.SigmaB;
                    break;
                }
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
                values.insert(QStringLiteral("position"), JsonQuantity(from, MarkupToPlainText(scaleX.Units())));
                break;
            }
            case ekHorzMark: {
                const double position = scaleY.LogScale() ? std::log10(from) : from;
                record.Numbers = {position};
                status = QStringLiteral("Marker:  ") + scaleY.GetSymbolValueUnitString(from);
                clipboard = scaleY.GetValueString(true, from);
                values.insert(QStringLiteral("position"), JsonQuantity(from, MarkupToPlainText(scaleY.Units())));
                break;
            }
            case ekDistMark: {
                const int a = rowNear(from), b = rowNear(to);
                const double x1 = X.ValueAt(a), y1 = Y.ValueAt(a), x2 = X.ValueAt(b), y2 = Y.ValueAt(b);
                record.Numbers = {x1, y1, x2, y2};
                status = QStringLiteral("Difference:  ") + scaleX.GetSymbolValueUnitString(x2 - x1)
                         + QStringLiteral(",   ") + scaleY.GetSymbolValueUnitString(y2 - y1);
                values.insert(QStringLiteral("dx"), JsonQuantity(x2 - x1, xUnit));
                values.insert(QStringLiteral("dy"), JsonQuantity(y2 - y1, yUnit));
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
        outcome.Number = kind->Kind == ekXLineFit                                   ? rnXCrossing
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
        TTableResultErrors errors;
        if (fittedRows.first >= 0) {
            status += TableResultErrorText(result, kind->Kind, m, fittedRows.first, fittedRows.second);
            errors = TableResultErrors(result, kind->Kind, m, fittedRows.first, fittedRows.second);
        }

        // An evaluation is saved with the tab the file shows, as the window's
        // diagram holds those of the tab shown: refused before anything is
        // printed or saved.
        if (save && view.Tab != tab)
            throw TFailure{1, QStringLiteral("the file shows the tab '%1', and an evaluation is saved with the tab it "
                                             "was made on; 'zarn-cli view %2 --tab %3' makes the file show '%3'")
                                  .arg(CliTabName(view.Tab), fileName, CliTabName(tab))};
        if (save) {
            view.EvaluationRecords << EvaluationRecordText(record);
            view.StatusLine = status;
            try {
                SaveMeasurementFile(fileName, m, view);
            } catch (const EMeasurementFileError &e) {
                throw TFailure{1, QStringLiteral("Unable to save file '%1'. %2").arg(fileName, e.Reason())};
            }
        }

        if (!json)
            return PrintLine(MarkupToPlainText(status)) && (clipboard.isEmpty() || PrintLine(clipboard)) ? 0 : 1;

        double number = std::numeric_limits<double>::quiet_NaN();
        try {
            if (!clipboard.isEmpty())
                number = ParseNumber(clipboard);
        } catch (const EZarnError &) {}
        QJsonObject entered;
        switch (result.Kind) {
        case TExperimentResult::erLambdaMin:
            values.insert(QStringLiteral("lambda_min"), JsonQuantity(number, xUnit, numberError));
            entered = {{QStringLiteral("table"), QStringLiteral("Planck")}, {QStringLiteral("row"), result.Row}};
            break;
        case TExperimentResult::erLambdaK:
            values.insert(QStringLiteral("lambda_K"), JsonQuantity(number, xUnit, numberError));
            entered = {{QStringLiteral("table"), QStringLiteral("Moseley")}, {QStringLiteral("row"), result.Row}};
            break;
        case TExperimentResult::erPlanck:
            values.insert(QStringLiteral("h"), TableResultJson(result.Value, QStringLiteral("10^-34 Js"), errors.Value,
                                                               errors.SigmaValue, errors));
            break;
        case TExperimentResult::erRydberg: {
            values.insert(QStringLiteral("R"), TableResultJson(result.Value, QStringLiteral("10^7 /m"), errors.Value,
                                                               errors.SigmaValue, errors));
            // σ_K is where Moseley's line Z = A·(1/√λ_K) + B crosses 1/√λ_K = 0.
            const double lineSigmaK = record.Numbers.value(1);
            values.insert(QStringLiteral("sigma_K"),
                          TableResultJson(lineSigmaK, QString(), errors.SigmaK, errors.SigmaSigmaK, errors));
            break;
        }
        default: break;
        }
        QJsonObject out{
            {QStringLiteral("file"), fileName},
            {QStringLiteral("tab"), CliTabName(tab)},
            {QStringLiteral("column"), PlainSymbolOf(Y)},
            {QStringLiteral("kind"), kindName},
            {QStringLiteral("axis"), QJsonObject{{QStringLiteral("quantity"), MarkupToPlainText(scaleX.Symbol())},
                                                 {QStringLiteral("unit"), MarkupToPlainText(scaleX.Units())},
                                                 {QStringLiteral("text"), axis}}},
            {QStringLiteral("from"), from},
            {QStringLiteral("status_line"), MarkupToPlainText(status)},
            {QStringLiteral("clipboard"), clipboard.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(clipboard)},
            {QStringLiteral("values"), values},
            {QStringLiteral("entered"), entered.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(entered)},
            {QStringLiteral("saved"), save},
        };
        if (haveTo)
            out.insert(QStringLiteral("to"), to);
        return PrintJson(out) ? 0 : 1;
    } catch (const TFailure &failure) {
        if (failure.Code == 2) {
            if (axisNote.isEmpty())
                axisNote = AxisNoteOfFile(fileName, options);
            return CliUsage(EvaluateUsage, command, failure.Text + axisNote);
        }
        PrintError(command + QStringLiteral(": ") + failure.Text + axisNote);
        return failure.Code;
    }
}
