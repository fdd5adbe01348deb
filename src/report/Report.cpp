#include "report/Report.h"

#include "measurement/BraggParams.h"
#include "measurement/CrystalSettings.h"
#include "evaluation_core/EvaluationMath.h"
#include "measurement/ExperimentErrors.h"
#include "common/FormatSettings.h"
#include "drawing/MathText.h"
#include "measurement/Measurement.h"
#include "common/NamedFiles.h"
#include "common/NumberText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The report's texts are filed under its own name (QT_TRANSLATE_NOOP marks
// them so for the translation tools).
QString Tr(const char *source)
{
    return QCoreApplication::translate("TReport", source);
}

// The tabs' names as the window's tab bar shows them.
QString TabName(int tab)
{
    static const char *const names[] = {QT_TRANSLATE_NOOP("TMainForm", "Bragg"), QT_TRANSLATE_NOOP("TMainForm", "Planck"),
                                        QT_TRANSLATE_NOOP("TMainForm", "Transmission"),
                                        QT_TRANSLATE_NOOP("TMainForm", "Moseley")};
    return QCoreApplication::translate("TMainForm", names[std::clamp(tab, 0, ExperimentTabCount - 1)]);
}

// The accepted values the results are compared with (CODATA 2018).
constexpr double AcceptedPlanck = 6.62607015;    // 10^-34 J s
constexpr double AcceptedRydberg = 1.0973731568; // 10^7 1/m

const char *const ElementSymbols[] = {"H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg",
                                      "Al", "Si", "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr",
                                      "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
                                      "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd",
                                      "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
                                      "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
                                      "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
                                      "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U"};

QString ElementSymbol(double z)
{
    const double rounded = std::round(z);
    if (std::fabs(z - rounded) > 1e-9 || rounded < 1 || rounded > int(std::size(ElementSymbols)))
        return QString();
    return QLatin1String(ElementSymbols[int(rounded) - 1]);
}

// A value with its standard error, both with the decimals of the error's
// two significant digits: "6.614 ± 0.052".
QString WithError(double value, double sigma)
{
    if (!std::isfinite(sigma) || sigma <= 0)
        return FormatGeneralLocal(value, 5);
    const int decimals = std::clamp(1 - int(std::floor(std::log10(sigma))), 0, 9);
    return FormatFixed(value, decimals) + QStringLiteral(" ± ") + FormatFixed(sigma, decimals);
}

// "+0.45 %": how far a value lies from the accepted one.
QString Deviation(double value, double accepted)
{
    const double percent = (value - accepted) / accepted * 100;
    return (percent >= 0 ? QStringLiteral("+") : QString()) + FormatFixed(percent, 2) + QStringLiteral(" %");
}

QString Plain(const QString &markup)
{
    return MarkupToUnicode(markup).simplified();
}

// A result as the report states it: h (10^-34 Js) or R (10^7 /m) with its
// standard error, σ_K with its error; Basis tbNone where the table gives no
// error (the value is then the result's own).
struct TTableResult
{
    TTableLine::TBasis Basis = TTableLine::tbNone;
    double Value = std::numeric_limits<double>::quiet_NaN();
    double Sigma = std::numeric_limits<double>::quiet_NaN();
    double SigmaK = std::numeric_limits<double>::quiet_NaN();
    double SigmaSigmaK = std::numeric_limits<double>::quiet_NaN();
    double Factor = 1;
    int Points = 0;
};

// The numbers behind the error text the window shows after the result.
TTableResult TableResult(const TExperimentResult &result, int kind, const TMeasurement &m, int first, int last)
{
    const TTableResultErrors e = TableResultErrors(result, kind, m, first, last);
    TTableResult r;
    if (e.Kind == TTableResultErrors::trNone)
        return r;
    r.Basis = e.Basis;
    r.Value = e.Value;
    r.Sigma = e.SigmaValue;
    if (e.Kind == TTableResultErrors::trMoseley) {
        r.SigmaK = e.SigmaK;
        r.SigmaSigmaK = e.SigmaSigmaK;
    }
    r.Factor = e.Factor;
    r.Points = e.Points;
    return r;
}

// --------------------------------------------------------------- the layout

// Text set onto the pages from top to bottom, a new page where the next
// block would not fit.
class TReportWriter
{
public:
    TReportWriter(QPainter &canvas, QPagedPaintDevice &device) : FCanvas(canvas), FDevice(device)
    {
        const QRect page = canvas.viewport();
        FWidth = page.width();
        FHeight = page.height();
        FBody = QFont(QStringLiteral("Arial"));
        FBody.setPointSize(10);
        FBold = FBody;
        FBold.setBold(true);
        FHeading = FBold;
        FHeading.setPointSize(13);
        FTitle = FBold;
        FTitle.setPointSize(17);
    }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Top() const { return FY; }
    int Remaining() const { return FHeight - FY; }
    bool AtPageTop() const { return FY == 0; }
    QPainter &Canvas() { return FCanvas; }
    QPagedPaintDevice &Device() { return FDevice; }
    const QFont &Body() const { return FBody; }
    const QFont &Bold() const { return FBold; }

    void NewPage()
    {
        if (!FDevice.newPage())
            throw EReportError(QStringLiteral("the printer refused a new page"));
        FY = 0;
    }
    // Space for `height` more on this page, else a new one.
    void Room(int height)
    {
        if (FY > 0 && FY + height > FHeight)
            NewPage();
    }
    void Advance(int height) { FY += height; }
    int LineHeight(const QFont &font) const { return QFontMetrics(font, &FDevice).height(); }
    void Gap(double lines = 0.5) { FY += int(lines * LineHeight(FBody)); }

    int TextHeight(const QString &text, const QFont &font, int width) const
    {
        const QFontMetrics metrics(font, &FDevice);
        return metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 24), Qt::TextWordWrap, text).height();
    }
    // A paragraph, wrapped at the width.
    void Paragraph(const QString &text, const QFont &font, int indent = 0)
    {
        const int width = FWidth - indent;
        const int height = TextHeight(text, font, width);
        Room(height);
        FCanvas.setFont(font);
        FCanvas.setPen(Qt::black);
        FCanvas.drawText(QRect(indent, FY, width, height), Qt::TextWordWrap, text);
        FY += height;
    }
    void Heading(const QString &text, bool title = false)
    {
        const QFont &font = title ? FTitle : FHeading;
        // A heading stays with the two lines after it.
        Room(TextHeight(text, font, FWidth) + 3 * LineHeight(FBody));
        Paragraph(text, font);
        Gap(0.4);
    }
    void SubHeading(const QString &text)
    {
        Room(TextHeight(text, FBold, FWidth) + 2 * LineHeight(FBody));
        Gap(0.4);
        Paragraph(text, FBold);
        Gap(0.2);
    }

    // A table of text: columns of the given shares of the width, each cell
    // wrapped in its own column, the first row in bold and repeated on a new
    // page. Nothing is cut.
    void Table(const QList<QStringList> &rows, const QList<int> &shares)
    {
        if (rows.isEmpty())
            return;
        const int total = std::max(1, [&] {
            int sum = 0;
            for (int s : shares)
                sum += s;
            return sum;
        }());
        const int pad = QFontMetrics(FBody, &FDevice).horizontalAdvance(QLatin1Char('n'));
        QList<int> left, width;
        int x = 0;
        for (int s : shares) {
            const int w = FWidth * s / total;
            left << x;
            width << w;
            x += w;
        }
        auto height = [&](const QStringList &row, const QFont &font) {
            int h = 0;
            for (int c = 0; c < row.size() && c < width.size(); ++c)
                h = std::max(h, TextHeight(row[c], font, width[c] - pad));
            return h + pad / 2;
        };
        auto draw = [&](const QStringList &row, const QFont &font, int h) {
            FCanvas.setFont(font);
            FCanvas.setPen(Qt::black);
            for (int c = 0; c < row.size() && c < width.size(); ++c)
                FCanvas.drawText(QRect(left[c], FY, width[c] - pad, h), Qt::TextWordWrap, row[c]);
            FY += h;
        };
        const int headHeight = height(rows[0], FBold);
        Room(headHeight + height(rows.value(1), FBody));
        draw(rows[0], FBold, headHeight);
        FCanvas.setPen(QPen(Qt::black, 0));
        FCanvas.drawLine(0, FY - pad / 4, x, FY - pad / 4);
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const int h = height(rows[r], FBody);
            if (FY + h > FHeight) {
                NewPage();
                draw(rows[0], FBold, headHeight);
            }
            draw(rows[r], FBody, h);
        }
    }

private:
    QPainter &FCanvas;
    QPagedPaintDevice &FDevice;
    int FWidth = 0, FHeight = 0, FY = 0;
    QFont FBody, FBold, FHeading, FTitle;
};

// ------------------------------------------------------------- the contents

QString CrystalText(const TCrystalSettings &crystal)
{
    const double spacing = crystal.Spacing();
    if (!(spacing > 0))
        return Tr(QT_TRANSLATE_NOOP("TReport", "none (the x axis is the angle β)"));
    const QString value = QStringLiteral("2d = ") + FormatValueUnit(spacing, 2, QStringLiteral("pm"));
    if (std::fabs(spacing - NaClSpacing) < 0.005)
        return QStringLiteral("NaCl, ") + value;
    if (std::fabs(spacing - LiFSpacing) < 0.005)
        return QStringLiteral("LiF, ") + value;
    return value;
}

QString AnodeText(const TCrystalSettings &crystal)
{
    switch (crystal.EnergyMode()) {
    case emMolybdenum: return Tr(QT_TRANSLATE_NOOP("TReport", "molybdenum (Mo); x axis: photon energy E"));
    case emCopper: return Tr(QT_TRANSLATE_NOOP("TReport", "copper (Cu); x axis: photon energy E"));
    default:
        return crystal.Spacing() > 0 ? Tr(QT_TRANSLATE_NOOP("TReport", "not chosen; x axis: wavelength nλ"))
                                     : Tr(QT_TRANSLATE_NOOP("TReport", "not chosen; x axis: angle β"));
    }
}

// "Zarn2.0" as the apparatus and its firmware.
QString ApparatusText(const QString &identification)
{
    const QString id = identification.trimmed();
    qsizetype digits = id.size();
    while (digits > 0 && (id.at(digits - 1).isDigit() || id.at(digits - 1) == QLatin1Char('.')))
        --digits;
    if (digits == 0 || digits == id.size())
        return id;
    return Tr(QT_TRANSLATE_NOOP("TReport", "%1, firmware %2")).arg(id.left(digits), id.mid(digits));
}

void TitleBlock(TReportWriter &out, const TMeasurement &m, const TReportInfo &info)
{
    const QString title = info.Title.isEmpty() ? Tr(QT_TRANSLATE_NOOP("TReport", "Measurement")) : info.Title;
    out.Heading(Tr(QT_TRANSLATE_NOOP("TReport", "Lab report: %1")).arg(title), true);
    const QString unknown = Tr(QT_TRANSLATE_NOOP("TReport", "not known"));
    QList<QStringList> rows;
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "Measurement")), title};
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "Date and time")),
                        info.Measured.isValid() ? FormatDateTime(QString(), info.Measured) : unknown};
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "Apparatus")),
                        info.Identification.isEmpty() ? unknown : ApparatusText(info.Identification)};
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "Crystal")), CrystalText(m.Crystal)};
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "Anode")), AnodeText(m.Crystal)};
    out.Table(rows, {1, 3});
}

// The scan parameters of a rate column: U, I, Δt, Δβ and the angles it covers.
QStringList ScanRow(const TMeasurement &m, const TChannel &rate, const QString &name)
{
    QStringList row{name};
    const auto *scan = dynamic_cast<const TBraggParams *>(rate.AttachedObject());
    const QString none = QStringLiteral("–");
    if (scan) {
        row << FormatValueUnit(scan->U, 1, QStringLiteral("kV")) << FormatValueUnit(scan->I, 2, QStringLiteral("mA"))
            << FormatValueUnit(scan->dt, 1, QStringLiteral("s")) << FormatValueUnit(scan->dBeta, 1, QStringLiteral("°"));
    } else {
        row << none << none << none << none;
    }
    int first = -1, last = -1;
    for (int r = 0; r < rate.Count(); ++r)
        if (rate.HasValueAt(r)) {
            if (first < 0)
                first = r;
            last = r;
        }
    if (first >= 0 && m.ThetaChannel.HasValueAt(first) && m.ThetaChannel.HasValueAt(last))
        row << FormatFixed(m.ThetaChannel.ValueAt(first), 1) + QStringLiteral("° … ")
                   + FormatFixed(m.ThetaChannel.ValueAt(last), 1) + QStringLiteral("°");
    else
        row << none;
    return row;
}

void ScanParameters(TReportWriter &out, TMeasurement &m, int tab)
{
    QList<QStringList> rows;
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "Column")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Voltage U")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Current I")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Gate time Δt")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Angle step Δβ")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Angle range β"))};
    if (tab == etBragg) {
        for (int i = 0; i < m.FRateChannels.Count(); ++i) {
            const TChannel &rate = *m.FRateChannels.Channel(i);
            rows << ScanRow(m, rate, Plain(rate.Symbol()));
        }
    } else {
        // T_k is R_k against R_0: the parameters of both scans.
        for (int i = 0; i < m.FTransChannels.Count(); ++i) {
            const TChannel &trans = *m.FTransChannels.Channel(i);
            if (i + 1 < m.FRateChannels.Count()) {
                const TChannel &rate = *m.FRateChannels.Channel(i + 1);
                rows << ScanRow(m, rate,
                                Plain(trans.Symbol()) + QStringLiteral(" (") + Plain(rate.Symbol()) + QStringLiteral(")"));
            }
        }
        if (m.FRateChannels.Count() > 0) {
            const TChannel &reference = *m.FRateChannels.Channel(0);
            rows << ScanRow(m, reference,
                            Tr(QT_TRANSLATE_NOOP("TReport", "reference %1")).arg(Plain(reference.Symbol())));
        }
    }
    if (rows.size() < 2)
        return;
    out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "Scan parameters")));
    out.Table(rows, {5, 4, 4, 4, 4, 6});
}

// The number an evaluation put on the clipboard.
std::optional<double> ClipboardNumber(const QString &text)
{
    try {
        return ParseNumber(text);
    } catch (const EZarnError &) {
        return std::nullopt;
    }
}

bool IsRateColumn(const TMeasurement &m, const TChannel *channel)
{
    for (int i = 0; i < m.FRateChannels.Count(); ++i)
        if (m.FRateChannels.Channel(i) == channel)
            return true;
    return false;
}

QString MethodName(TResultNumber number)
{
    return number == rnEdgeFit ? Tr(QT_TRANSLATE_NOOP("TReport", "fit of Kramers' law"))
                               : Tr(QT_TRANSLATE_NOOP("TReport", "straight line through the edge"));
}

QString BasisText(const TTableResult &r, bool planck)
{
    switch (r.Basis) {
    case TTableLine::tbWeighted:
        return planck ? Tr(QT_TRANSLATE_NOOP("TReport", "weighted by the errors of λmin"))
                      : Tr(QT_TRANSLATE_NOOP("TReport", "weighted by the errors of λK"));
    case TTableLine::tbWidened:
        return (planck ? Tr(QT_TRANSLATE_NOOP("TReport", "weighted by the errors of λmin"))
                       : Tr(QT_TRANSLATE_NOOP("TReport", "weighted by the errors of λK")))
               + QStringLiteral(", ")
               + Tr(QT_TRANSLATE_NOOP("TReport", "widened by √(χ²/ν) = %1")).arg(FormatFixed(r.Factor, 2));
    case TTableLine::tbScatter:
        return Tr(QT_TRANSLATE_NOOP("TReport", "error from the scatter of %1 points with Student's t")).arg(r.Points);
    default: return {};
    }
}

// The line fit of a table tab whose result the report states: the last one
// on the tab that gives a result of that kind.
const TReportEvaluation *ResultFit(const TMeasurement &m, const QList<TReportEvaluation> &evaluations,
                                   TExperimentResult::TKind kind, TExperimentResult *result)
{
    for (qsizetype i = evaluations.size() - 1; i >= 0; --i) {
        const TReportEvaluation &e = evaluations[i];
        if (e.FirstRow < 0)
            continue;
        const TExperimentResult r = DescribeExperimentResult(m, e.Outcome);
        if (r.Kind == kind) {
            *result = r;
            return &e;
        }
    }
    return nullptr;
}

void PlanckResults(TReportWriter &out, TMeasurement &m, const QList<TReportEvaluation> &bragg,
                   const QList<TReportEvaluation> &planck, QStringList &methods)
{
    // λ_min per voltage, by every method used on the spectra.
    QList<QStringList> rows;
    rows << QStringList{Tr(QT_TRANSLATE_NOOP("TReport", "U")), Tr(QT_TRANSLATE_NOOP("TReport", "Spectrum")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Method")), QStringLiteral("λmin / pm"),
                        Tr(QT_TRANSLATE_NOOP("TReport", "In the table"))};
    int edgeFits = 0, kramersFits = 0;
    QList<int> rowsShown;
    struct TEdge
    {
        const TEvaluationOutcome *Outcome;
        double Lambda;
        int Row;
    };
    QList<TEdge> edges;
    for (const TReportEvaluation &e : bragg) {
        const TEvaluationOutcome &o = e.Outcome;
        if ((o.Number != rnXCrossing && o.Number != rnEdgeFit) || !o.XChannel || !o.YChannel
            || o.XChannel->Symbol() != QLatin1String("n&l") || !(o.YChannel->dt() > 0) || !IsRateColumn(m, o.YChannel))
            continue;
        const std::optional<double> lambda = ClipboardNumber(o.Clipboard);
        if (!lambda)
            continue;
        int row = -1;
        for (int r = 0; r < m.UChannel.Count(); ++r)
            if (m.UChannel.HasValueAt(r) && m.UChannel.ValueAt(r) == o.YChannel->dt())
                row = r;
        edges << TEdge{&o, *lambda, row};
    }
    // The table holds the λ_min of one of the edges of its voltage: the one
    // nearest to it (within the rounding of a value read from a file).
    auto inTable = [&](qsizetype k) {
        const TEdge &edge = edges[k];
        if (edge.Row < 0 || !m.LambdaMinChannel.HasValueAt(edge.Row))
            return false;
        const double value = m.LambdaMinChannel.ValueAt(edge.Row);
        const double distance = std::fabs(value - edge.Lambda);
        if (distance > 0.005 * std::fabs(value))
            return false;
        for (qsizetype j = 0; j < edges.size(); ++j)
            if (edges[j].Row == edge.Row && std::fabs(value - edges[j].Lambda) < distance)
                return false;
        return true;
    };
    for (qsizetype k = 0; k < edges.size(); ++k) {
        const TEvaluationOutcome &o = *edges[k].Outcome;
        const bool shown = inTable(k);
        if (shown) {
            rowsShown << edges[k].Row;
            ++(o.Number == rnEdgeFit ? kramersFits : edgeFits);
        }
        rows << QStringList{FormatValueUnit(o.YChannel->dt(), 1, QStringLiteral("kV")), Plain(o.YChannel->Symbol()),
                            MethodName(o.Number),
                            WithError(edges[k].Lambda, o.Number == rnEdgeFit ? o.Sigma : std::nan("")),
                            shown ? Tr(QT_TRANSLATE_NOOP("TReport", "yes")) : Tr(QT_TRANSLATE_NOOP("TReport", "no"))};
    }
    int typed = 0;
    for (int r = 0; r < m.UChannel.Count(); ++r)
        if (m.UChannel.HasValueAt(r) && m.LambdaMinChannel.HasValueAt(r) && !rowsShown.contains(r)) {
            ++typed;
            const std::optional<double> sigma = m.LambdaMinErrors.At(m.LambdaMinChannel, r);
            rows << QStringList{FormatValueUnit(m.UChannel.ValueAt(r), 1, QStringLiteral("kV")), QStringLiteral("–"),
                                Tr(QT_TRANSLATE_NOOP("TReport", "entered in the table")),
                                WithError(m.LambdaMinChannel.ValueAt(r), sigma ? *sigma : std::nan("")),
                                Tr(QT_TRANSLATE_NOOP("TReport", "yes"))};
        }
    out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "Short-wavelength limit λmin per voltage")));
    out.Table(rows, {3, 3, 6, 5, 3});

    // h from the line of λ_min over 1/U.
    TExperimentResult result;
    const TReportEvaluation *fit = ResultFit(m, planck, TExperimentResult::erPlanck, &result);
    TTableResult h;
    QString how;
    if (fit) {
        h = TableResult(result, fit->Kind, m, fit->FirstRow, fit->LastRow);
        if (h.Basis == TTableLine::tbNone)
            h.Value = result.Value;
        how = fit->Kind == ekLineFitOrigin
                  ? Tr(QT_TRANSLATE_NOOP("TReport", "the straight line through the origin fitted on '%1'"))
                  : Tr(QT_TRANSLATE_NOOP("TReport", "the straight line fitted on '%1'"));
        how = how.arg(TabName(etPlanck));
    } else {
        // No fit in the diagram: the line through the origin over the whole table.
        const TTableLine line = FitTableLine(PlanckPoints(m, 0, std::max(0, m.UChannel.Count() - 1)), true);
        if (line.Points >= 1 && std::isfinite(line.A) && line.A != 0) {
            result.Kind = TExperimentResult::erPlanck;
            result.Value = PlanckFromSlope(line.A, line.SigmaA).H;
            h = TableResult(result, ekLineFitOrigin, m, 0, std::max(0, m.UChannel.Count() - 1));
            if (h.Basis == TTableLine::tbNone)
                h.Value = result.Value;
            how = Tr(QT_TRANSLATE_NOOP("TReport", "the straight line through the origin over the whole table of '%1' "
                                                  "(no line was fitted in the diagram)"))
                      .arg(TabName(etPlanck));
        }
    }
    out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "Planck's constant h")));
    if (!std::isfinite(h.Value)) {
        out.Paragraph(Tr(QT_TRANSLATE_NOOP("TReport", "The table of '%1' gives no straight line.")).arg(TabName(etPlanck)),
                      out.Body());
        return;
    }
    if (fit)
        out.Paragraph(Tr(QT_TRANSLATE_NOOP("TReport", "As the window shows it: %1")).arg(Plain(fit->Line)), out.Body());
    out.Paragraph(QStringLiteral("h = ") + WithError(h.Value, h.Sigma) + QStringLiteral(" × 10⁻³⁴ J s"), out.Bold());
    out.Paragraph(Tr(QT_TRANSLATE_NOOP("TReport", "Deviation from the accepted value %1: %2"))
                      .arg(FormatFixed(AcceptedPlanck, 8) + QStringLiteral(" × 10⁻³⁴ J s"),
                           Deviation(h.Value, AcceptedPlanck)),
                  out.Body());
    QString method = Tr(QT_TRANSLATE_NOOP("TReport", "h: %1, λmin over 1/U")).arg(how);
    if (h.Basis != TTableLine::tbNone)
        method += QStringLiteral("; ") + BasisText(h, true);
    QStringList sources;
    if (edgeFits > 0)
        sources << Tr(QT_TRANSLATE_NOOP("TReport", "%1 × straight line through the edge")).arg(edgeFits);
    if (kramersFits > 0)
        sources << Tr(QT_TRANSLATE_NOOP("TReport", "%1 × fit of Kramers' law")).arg(kramersFits);
    if (typed > 0)
        sources << Tr(QT_TRANSLATE_NOOP("TReport", "%1 × entered in the table")).arg(typed);
    if (!sources.isEmpty())
        method += QStringLiteral("; λmin: ") + sources.join(QStringLiteral(", "));
    methods << method + QLatin1Char('.');
}

void MoseleyResults(TReportWriter &out, TMeasurement &m, const QList<TReportEvaluation> &transmission,
                    const QList<TReportEvaluation> &moseley, QStringList &methods)
{
    QList<QStringList> rows;
    rows << QStringList{QStringLiteral("Z"), Tr(QT_TRANSLATE_NOOP("TReport", "Absorber")),
                        Tr(QT_TRANSLATE_NOOP("TReport", "Transmission")), Tr(QT_TRANSLATE_NOOP("TReport", "Method")),
                        QStringLiteral("λK / pm")};
    int edges = 0, typed = 0;
    const int count = std::max(m.ZChannel.Count(), m.LambdaKChannel.Count());
    for (int r = 0; r < count; ++r) {
        if (!m.LambdaKChannel.HasValueAt(r))
            continue;
        const double lambda = m.LambdaKChannel.ValueAt(r);
        QString column = QStringLiteral("–");
        QString method = Tr(QT_TRANSLATE_NOOP("TReport", "entered in the table"));
        // The K-edge nearest to the value (within the rounding of a value
        // read from a file).
        double nearest = 0.005 * std::fabs(lambda);
        for (const TReportEvaluation &e : transmission) {
            const std::optional<double> value = ClipboardNumber(e.Outcome.Clipboard);
            if (e.Outcome.Number == rnEdge && e.Outcome.YChannel && value && std::fabs(*value - lambda) <= nearest) {
                nearest = std::fabs(*value - lambda);
                column = Plain(e.Outcome.YChannel->Symbol());
                method = Tr(QT_TRANSLATE_NOOP("TReport", "K-edge of the transmission"));
            }
        }
        (column == QLatin1String("–") ? typed : edges) += 1;
        const bool hasZ = m.ZChannel.HasValueAt(r);
        const std::optional<double> sigma = m.LambdaKErrors.At(m.LambdaKChannel, r);
        rows << QStringList{hasZ ? FormatGeneralLocal(m.ZChannel.ValueAt(r), 4) : QStringLiteral("–"),
                            hasZ ? ElementSymbol(m.ZChannel.ValueAt(r)) : QString(), column, method,
                            WithError(lambda, sigma ? *sigma : std::nan(""))};
    }
    out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "K-edge λK per absorber")));
    out.Table(rows, {2, 3, 4, 7, 5});

    TExperimentResult result;
    const TReportEvaluation *fit = ResultFit(m, moseley, TExperimentResult::erRydberg, &result);
    TTableResult r;
    QString how;
    if (fit) {
        r = TableResult(result, fit->Kind, m, fit->FirstRow, fit->LastRow);
        if (r.Basis == TTableLine::tbNone)
            r.Value = result.Value;
        how = Tr(QT_TRANSLATE_NOOP("TReport", "the straight line fitted on '%1'")).arg(TabName(etMoseley));
    } else {
        // No fit in the diagram: Z over 1/√λ_K through the whole table.
        std::vector<TTablePoint> points = MoseleyPoints(m, 0, std::max(0, count - 1));
        for (TTablePoint &p : points) {
            std::swap(p.X, p.Y);
            p.SigmaY = std::nan("");
        }
        const TTableLine line = FitTableLine(points, false);
        if (line.Points >= 2 && std::isfinite(line.A) && line.A != 0) {
            result.Kind = TExperimentResult::erRydberg;
            result.Value = MoseleyFromLine(line.A, line.SigmaA, line.B, line.SigmaB).R;
            r = TableResult(result, ekXLineFit, m, 0, std::max(0, count - 1));
            if (r.Basis == TTableLine::tbNone) {
                r.Value = result.Value;
                r.SigmaK = line.B;
            }
            how = Tr(QT_TRANSLATE_NOOP("TReport", "the straight line over the whole table of '%1' "
                                                  "(no line was fitted in the diagram)"))
                      .arg(TabName(etMoseley));
        }
    }
    out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "Rydberg constant R and screening constant σK")));
    if (!std::isfinite(r.Value)) {
        out.Paragraph(Tr(QT_TRANSLATE_NOOP("TReport", "The table of '%1' gives no straight line.")).arg(TabName(etMoseley)),
                      out.Body());
        return;
    }
    if (fit) {
        out.Paragraph(Tr(QT_TRANSLATE_NOOP("TReport", "As the window shows it: %1")).arg(Plain(fit->Line)), out.Body());
        if (!std::isfinite(r.SigmaK)) {
            // σ_K as the line gives it: "R = ...,   &s_K = -1.23".
            const qsizetype at = fit->Line.indexOf(QLatin1String("&s_K = "));
            if (at >= 0) {
                const QString rest = fit->Line.mid(at + 7).section(QLatin1Char(' '), 0, 0);
                try {
                    r.SigmaK = ParseNumber(rest);
                } catch (const EZarnError &) {}
            }
        }
    }
    out.Paragraph(QStringLiteral("R = ") + WithError(r.Value, r.Sigma) + QStringLiteral(" × 10⁷ 1/m"), out.Bold());
    if (std::isfinite(r.SigmaK))
        out.Paragraph(QStringLiteral("σK = ") + WithError(r.SigmaK, r.SigmaSigmaK), out.Bold());
    out.Paragraph(Tr(QT_TRANSLATE_NOOP("TReport", "Deviation of R from the accepted value %1: %2"))
                      .arg(FormatFixed(AcceptedRydberg, 10, 11) + QStringLiteral(" × 10⁷ 1/m"),
                           Deviation(r.Value, AcceptedRydberg)),
                  out.Body());
    QString method = Tr(QT_TRANSLATE_NOOP("TReport", "R and σK: %1, Z over 1/√λK")).arg(how);
    if (r.Basis != TTableLine::tbNone)
        method += QStringLiteral("; ") + BasisText(r, false);
    QStringList sources;
    if (edges > 0)
        sources << Tr(QT_TRANSLATE_NOOP("TReport", "%1 × K-edge of the transmission")).arg(edges);
    if (typed > 0)
        sources << Tr(QT_TRANSLATE_NOOP("TReport", "%1 × entered in the table")).arg(typed);
    if (!sources.isEmpty())
        method += QStringLiteral("; λK: ") + sources.join(QStringLiteral(", "));
    methods << method + QLatin1Char('.');
}

} // namespace

QString ReportTitle(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

bool ReportTabHasData(const TMeasurement &m, int tab)
{
    auto any = [](const TChannels &channels) {
        for (int i = 0; i < channels.Count(); ++i)
            if (channels.Channel(i)->Count() > 0)
                return true;
        return false;
    };
    switch (tab) {
    case etBragg: return any(m.FRateChannels);
    case etPlanck: return m.UChannel.Count() > 0 || m.LambdaMinChannel.Count() > 0;
    case etTransmission: return any(m.FTransChannels);
    case etMoseley: return m.ZChannel.Count() > 0 || m.LambdaKChannel.Count() > 0;
    default: return false;
    }
}

QPageSize ReportPageSize(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::DominicanRepublic:
    case QLocale::ElSalvador:
    case QLocale::Guatemala:
    case QLocale::Nicaragua:
    case QLocale::Panama:
    case QLocale::PuertoRico:
    case QLocale::Venezuela:
    case QLocale::Philippines: return QPageSize(QPageSize::Letter);
    default: return QPageSize(QPageSize::A4);
    }
}

QLocale PaperLocale()
{
    for (const char *variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString value =
            qEnvironmentVariable(variable).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (!value.isEmpty() && value != QLatin1String("C") && value != QLatin1String("POSIX"))
            return QLocale(value);
    }
    return QLocale::system();
}

void DrawReport(QPainter &canvas, QPagedPaintDevice &device, TMeasurement &m, const TReportInfo &info,
                TReportPictures &pictures)
{
    TReportWriter out(canvas, device);
    TitleBlock(out, m, info);

    std::array<QList<TReportEvaluation>, ExperimentTabCount> evaluations;
    const QString title = info.Title.isEmpty() ? Tr(QT_TRANSLATE_NOOP("TReport", "Measurement")) : info.Title;
    bool first = true;
    for (int tab = 0; tab < ExperimentTabCount; ++tab) {
        evaluations[size_t(tab)] = pictures.Evaluations(tab);
        if (!ReportTabHasData(m, tab))
            continue;
        // Each tab's section begins on a page of its own, its diagram first;
        // the first one below the title block when it fits there.
        const int diagramHeight = std::min(out.Width() * 10 / 14, out.Height() / 2);
        if (first) {
            out.Gap(1);
            out.Room(diagramHeight + 4 * out.LineHeight(out.Body()));
        } else {
            out.NewPage();
        }
        first = false;
        out.Heading(TabName(tab));
        const int height = std::min(diagramHeight, out.Remaining());
        canvas.save();
        canvas.translate(0, out.Top());
        pictures.DrawDiagram(tab, canvas, QSize(out.Width(), height), title + QStringLiteral(" – ") + TabName(tab));
        canvas.restore();
        out.Advance(height);
        out.Gap(1);

        QStringList lines;
        for (const TReportEvaluation &e : evaluations[size_t(tab)])
            if (!Plain(e.Line).isEmpty())
                lines << Plain(e.Line);
        if (!lines.isEmpty()) {
            out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "Evaluations")));
            for (const QString &line : lines)
                out.Paragraph(QStringLiteral("• ") + line, out.Body());
        }
        if (tab == etBragg || tab == etTransmission)
            ScanParameters(out, m, tab);

        // The table in full, as the table printout gives it.
        out.NewPage();
        canvas.save();
        pictures.PrintTable(tab, canvas, device, title + QStringLiteral(" – ") + TabName(tab));
        canvas.restore();
        canvas.setFont(out.Body());
    }

    const bool planck = ReportTabHasData(m, etPlanck), moseley = ReportTabHasData(m, etMoseley);
    if (!planck && !moseley)
        return;
    out.NewPage();
    out.Heading(Tr(QT_TRANSLATE_NOOP("TReport", "Results")));
    QStringList methods;
    if (planck)
        PlanckResults(out, m, evaluations[etBragg], evaluations[etPlanck], methods);
    if (moseley)
        MoseleyResults(out, m, evaluations[etTransmission], evaluations[etMoseley], methods);
    if (!methods.isEmpty()) {
        out.SubHeading(Tr(QT_TRANSLATE_NOOP("TReport", "Which method gave which number")));
        for (const QString &method : methods)
            out.Paragraph(method, out.Body());
    }
}

void WriteReportPdf(const QString &fileName, TMeasurement &m, const TReportInfo &info, TReportPictures &pictures,
                    const QPageSize &paper)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setPageSize(paper);
        pdf.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setTitle(info.Title);
        pdf.setCreator(QStringLiteral("Zarn"));
        QPainter canvas;
        if (!canvas.begin(&pdf))
            throw EReportError(QStringLiteral("the document could not be begun"));
        try {
            DrawReport(canvas, pdf, m, info, pictures);
        } catch (...) {
            canvas.end();
            throw;
        }
        canvas.end();
    }
    buffer.close();
    TSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EReportError(file.errorString());
}
