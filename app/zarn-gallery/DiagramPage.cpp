// The gallery's diagram page: a diagram between its two scales fed live by a
// simulated scan (two series in the same channels, the second after an empty
// row), with buttons for the zoom, the marks, the difference and the range
// selection, the display options and the rulers. The marks drawn here are
// small stand-ins for the evaluation classes, enough to see the modes work.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <functional>

#include "Channels.h"
#include "Diagrams.h"
#include "GalleryPages.h"
#include "MathCtrls.h"

namespace {

QString L1(const char *text)
{
    return QString::fromLatin1(text);
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("Gallery", text);
}

// A Bragg spectrum of a copper anode on NaCl over the angle in degrees: a
// continuum above the short-wavelength limit and the K lines in two orders.
double Rate(double beta, double kilovolts)
{
    const double d = 564.0; // pm, twice the lattice spacing of NaCl
    const double lambda = d * std::sin(beta * 3.14159265358979 / 180);
    const double limit = 1239.84 / kilovolts;
    double rate = 0;
    if (lambda > limit)
        rate = 30 * kilovolts * (lambda / limit - 1) * std::exp(-(lambda - limit) / 45);
    if (kilovolts > 9) {
        for (double line : {139.2, 154.2, 278.4, 308.4})
            rate += (line > 200 ? 300 : 1400) * (line == 154.2 || line == 308.4 ? 1 : 0.35) *
                    std::exp(-std::pow((lambda - line) / 2.0, 2));
    }
    return std::round(rate + 15 + 4 * std::sin(beta * 37));
}

// What the evaluation classes will draw; each knows its diagram.
class TDemoMark : public TDiagramEvaluation
{
public:
    TDemoMark(TDiagram *diagram, TCurve *curve, std::function<void()> action)
        : FDiagram(diagram), FCurve(curve), FAction(std::move(action))
    {
    }
    TCurve *Curve() const override { return FCurve; }
    bool HitTest(QPoint point, std::function<void()> &editAction) override
    {
        editAction = FAction;
        return Distance(point) < 5;
    }

protected:
    virtual double Distance(QPoint point) = 0;
    QColor Color() const
    {
        return FCurve && FCurve->YAxis() ? FCurve->YAxis()->Color() : QColor(Qt::black);
    }
    TDiagram *FDiagram;
    TCurve *FCurve;
    std::function<void()> FAction;
};

class TDemoLine : public TDemoMark
{
public:
    // A line between two data points (through the diagram's scales);
    // vertical or horizontal lines span the range.
    enum TKind { Vertical, Horizontal, Free };
    TDemoLine(TDiagram *diagram, TCurve *curve, TKind kind, double x1, double y1, double x2, double y2,
              std::function<void()> action)
        : TDemoMark(diagram, curve, std::move(action)), FKind(kind), FX1(x1), FY1(y1), FX2(x2), FY2(y2)
    {
    }
    void Paint(QPainter &canvas) override
    {
        canvas.setPen(QPen(Color(), 1, FKind == Free ? Qt::SolidLine : Qt::DashLine));
        canvas.drawLine(A(), B());
    }

protected:
    double Distance(QPoint p) override
    {
        const QPointF a = A(), b = B(), d = b - a;
        const double len2 = QPointF::dotProduct(d, d);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(p) - a, d) / len2, 0.0, 1.0) : 0;
        const QPointF f = a + t * d - QPointF(p);
        return std::hypot(f.x(), f.y());
    }

private:
    QPoint A() const { return Map(FKind == Horizontal ? Range(true).first : FX1, FKind == Vertical ? Range(false).second : FY1); }
    QPoint B() const { return Map(FKind == Horizontal ? Range(true).second : FX2, FKind == Vertical ? Range(false).first : FY2); }
    std::pair<double, double> Range(bool x) const
    {
        TScale *s = x ? FDiagram->XScale() : FDiagram->YScale();
        return s && s->Channel() ? std::make_pair(s->Channel()->Min(), s->Channel()->Max()) : std::make_pair(0.0, 1.0);
    }
    QPoint Map(double x, double y) const { return FDiagram->ValuePairToPixel(x, y); }
    TKind FKind;
    double FX1, FY1, FX2, FY2;
};

class TDemoText : public TDemoMark
{
public:
    TDemoText(TDiagram *diagram, TCurve *curve, const TTextMarkData &text, double x, double y,
              std::function<void()> action)
        : TDemoMark(diagram, curve, std::move(action)), FText(text), FX(x), FY(y)
    {
    }
    void Paint(QPainter &canvas) override
    {
        QFont font(L1("Arial"));
        font.setPointSize(FText.Size);
        canvas.setFont(font);
        canvas.setPen(Color());
        const QPoint p = FDiagram->ValuePairToPixel(FX, FY);
        MathTextOut(canvas, p.x(), p.y(), FText.Text, FText.Orientation);
        const int w = MathTextWidth(canvas, FText.Text), h = canvas.fontMetrics().height();
        FBox = FText.Orientation == 0 ? QRect(p, QSize(w, h))
               : FText.Orientation == 1 ? QRect(p.x(), p.y() - w, h, w)
                                        : QRect(p.x() - h, p.y(), h, w);
    }
    const TTextMarkData &Text() const { return FText; }

protected:
    double Distance(QPoint p) override { return FBox.adjusted(-2, -2, 2, 2).contains(p) ? 0 : 99; }

private:
    TTextMarkData FText;
    double FX, FY;
    QRect FBox;
};

class TDiagramPage : public QWidget
{
public:
    TDiagramPage()
    {
        FBeta = new TChannel(this);
        FBeta->SetSymbol(L1("&b"));
        FBeta->SetUnits(L1("\xB0"));
        FBeta->SetMin(0);
        FBeta->SetMax(32);
        FBeta->SetScale(5);
        FRate = new TChannel(this);
        FRate->SetSymbol(L1("R"));
        FRate->SetUnits(L1("1/s"));
        FRate->SetDec(0);
        FRate->SetMin(0);
        FRate->SetMax(100);
        FRate->SetAutoScale(true);
        FRate->SetAutoRange(true);
        FRate->SetPen(QPen(Qt::black, 1));

        FPanel = new TDiagramPanel(this);
        FPanel->XScale()->SetChannel(FBeta);
        FPanel->YScale()->SetChannel(FRate);
        TDiagram *d = FPanel->Diagram();
        d->SetGrid(true);
        auto *curve = new TCurve(d);
        curve->SetXAxis(FBeta);
        curve->SetYAxis(FRate);
        d->Curves().Add(curve);
        d->TextMarkFactory = [this](TCurve *c, QPoint p, const TTextMarkData &text) -> TDiagramEvaluation * {
            double x, y;
            if (!FPanel->Diagram()->PixelToValuePair(p, x, y))
                return nullptr;
            return new TDemoText(FPanel->Diagram(), c, text, x, y, [this] { FPanel->Diagram()->StartTextMark(); });
        };

        FStatus = new TMathLabel(this);
        FStatus->SetAutoSize(false);
        FStatus->setMinimumHeight(22);
        d->OnStatusChange = [this](TDiagram *sender) { FStatus->SetCaption(sender->StatusLine()); };
        d->OnCurveClick = [this](TCurve *c, int index) {
            FPanel->Diagram()->SelectPoint(c ? c->YAxis() : nullptr, index);
        };

        auto *buttons = new QVBoxLayout;
        auto add = [&](const char *caption, std::function<void()> run) {
            auto *b = new QPushButton(Tr(caption), this);
            connect(b, &QPushButton::clicked, this, std::move(run));
            buttons->addWidget(b);
        };
        add("Zoom", [d] { d->StartZoom(); });
        add("Zoom off", [d] { d->ZoomOff(); });
        add("Text mark", [d] { d->StartTextMark(); });
        add("Vertical line", [this] { StartVertical(); });
        add("Horizontal line", [this] { StartHorizontal(); });
        add("Measure difference", [this] { StartDifference(); });
        add("Peak centre (range)", [this] { StartRange(); });
        add("Delete last evaluation", [d] { d->Evaluations().DeleteLast(); });
        add("Restart scan", [this] { Restart(); });

        auto *grid = new QCheckBox(Tr("Show grid"), this);
        grid->setChecked(true);
        connect(grid, &QCheckBox::toggled, this, [d](bool on) { d->SetGrid(on); });
        buttons->addWidget(grid);
        auto *coordinates = new QCheckBox(Tr("Display coordinates"), this);
        connect(coordinates, &QCheckBox::toggled, this, [d](bool on) { d->SetCoordinates(on); });
        buttons->addWidget(coordinates);

        auto *style = new QComboBox(this);
        const std::pair<const char *, TCurveStyle> styles[] = {
            {"Lines", cstLines},
            {"Catmull-Rom lines", cstLines | cstBezier},
            {"Akima lines", cstLines | cstAkima},
            {"Dots", cstDots},
            {"Automatic marks", cstAutoMarks},
            {"Lines and marks", cstLines | cstAutoMarks},
            {"Bars", cstBars},
            {"Lines with axes", cstLines | cstAxes},
        };
        for (const auto &s : styles)
            style->addItem(Tr(s.first), int(s.second));
        connect(style, &QComboBox::currentIndexChanged, this,
                [d, style](int) { d->SetStyle(TCurveStyle(style->currentData().toInt())); });
        buttons->addWidget(style);

        auto *rulers = new QComboBox(this);
        rulers->addItems({Tr("Rulers off"), Tr("Rulers top and left"), Tr("Rulers bottom and left")});
        rulers->setCurrentIndex(2);
        connect(rulers, &QComboBox::currentIndexChanged, this,
                [d](int i) { d->SetRulers(TDiagram::TRulers(i)); });
        buttons->addWidget(rulers);
        buttons->addStretch();

        auto *right = new QVBoxLayout;
        right->addWidget(FPanel, 1);
        right->addWidget(FStatus);
        auto *layout = new QHBoxLayout(this);
        layout->addLayout(buttons);
        layout->addLayout(right, 1);

        FTimer.setInterval(40);
        connect(&FTimer, &QTimer::timeout, this, [this] { Step(); });
        Restart();
    }

private:
    void Step()
    {
        // Two scans after each other; the empty row between them starts the
        // second series (drawn in the next colour).
        constexpr int perScan = 276;
        if (FRow >= 2 * perScan + 1) {
            FTimer.stop();
            return;
        }
        if (FRow == perScan) {
            ++FRow;
            return;
        }
        const int i = FRow < perScan ? FRow : FRow - perScan - 1;
        const double beta = 3 + 0.1 * i;
        FBeta->SetValueAt(FRow, beta);
        FRate->SetValueAt(FRow, Rate(beta, FRow < perScan ? 35 : 25));
        ++FRow;
    }

    void Restart()
    {
        FPanel->Diagram()->Evaluations().Clear();
        FBeta->ClearValues();
        FRate->ClearValues();
        FRate->SetMax(100);
        FRow = 0;
        FTimer.start();
    }

    TDiagramEvaluation *Line(TDemoLine::TKind kind, TCurve *curve, QPoint p, QPoint q, std::function<void()> again)
    {
        double x1, y1, x2, y2;
        TDiagram *d = FPanel->Diagram();
        if (!d->PixelToValuePair(p, x1, y1) || !d->PixelToValuePair(q, x2, y2))
            return nullptr;
        return new TDemoLine(d, curve, kind, x1, y1, x2, y2, std::move(again));
    }

    void StartVertical()
    {
        FPanel->Diagram()->StartVerticalMarker([this](TCurve *c, QPoint p) {
            return Line(TDemoLine::Vertical, c, p, p, [this] { StartVertical(); });
        });
    }

    void StartHorizontal()
    {
        FPanel->Diagram()->StartHorizontalMarker([this](TCurve *c, QPoint p) {
            return Line(TDemoLine::Horizontal, c, p, p, [this] { StartHorizontal(); });
        });
    }

    void StartDifference()
    {
        FPanel->Diagram()->StartDifference(
            [this](TCurve *c, QPoint p, QPoint q) { return Line(TDemoLine::Free, c, p, q, nullptr); });
    }

    // The centre of gravity of the selected rows, drawn as a vertical line.
    void StartRange()
    {
        FPanel->Diagram()->StartRangeEvaluation([this](TCurve *c, int first, int last) -> TDiagramEvaluation * {
            double sum = 0, weighted = 0;
            for (int i = std::min(first, last); i <= std::max(first, last); ++i) {
                if (!c->XAxis()->HasValueAt(i) || !c->YAxis()->HasValueAt(i))
                    continue;
                sum += c->YAxis()->ValueAt(i);
                weighted += c->YAxis()->ValueAt(i) * c->XAxis()->ValueAt(i);
            }
            if (sum <= 0)
                return nullptr;
            const double centre = weighted / sum;
            TDiagram *d = FPanel->Diagram();
            d->SetCoordinates(false);
            d->SetStatusLine(L1("&b_P = ") + c->XAxis()->GetValueUnitString(centre));
            return new TDemoLine(d, c, TDemoLine::Vertical, centre, 0, centre, 0, nullptr);
        });
    }

    TChannel *FBeta;
    TChannel *FRate;
    TDiagramPanel *FPanel;
    TMathLabel *FStatus;
    QTimer FTimer;
    int FRow = 0;
};

} // namespace

QWidget *NewDiagramPage()
{
    return new TDiagramPage;
}
