// The gallery's diagram page: a diagram between its two scales fed live by a
// simulated scan (two series in the same channels, the second after an empty
// row), with buttons for the zoom, every evaluation (marks, difference, the
// range evaluations), deleting them, the display options and the rulers.
// Until the main window's diagram menu offers them, this is where the
// evaluations are made with the mouse.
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

#include "channels/Channels.h"
#include "components/Diagrams.h"
#include "evaluation/Evaluations.h"
#include "GalleryPages.h"
#include "components/MathCtrls.h"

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
            rate += (line > 200 ? 300 : 1400) * (line == 154.2 || line == 308.4 ? 1 : 0.35)
                    * std::exp(-std::pow((lambda - line) / 2.0, 2));
    }
    return std::round(rate + 15 + 4 * std::sin(beta * 37));
}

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
        SetupEvaluations(*d);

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
        add("Text mark", [d] { StartTextMarkCommand(*d); });
        add("Vertical line", [d] { StartVertMarkCommand(*d); });
        add("Horizontal line", [d] { StartHorzMarkCommand(*d); });
        add("Measure difference", [d] { StartDistMarkCommand(*d); });
        add("Peak centre", [d] { StartRangeEvaluationCommand(*d, ekPeakMeanValue); });
        add("K-edge", [d] { StartRangeEvaluationCommand(*d, ekXMeanValue); });
        add("Best-fit line (x on y)", [d] { StartRangeEvaluationCommand(*d, ekXLineFit); });
        add("Best-fit line (y on x)", [d] { StartRangeEvaluationCommand(*d, ekLineFit); });
        add("Line through origin", [d] { StartRangeEvaluationCommand(*d, ekLineFitOrigin); });
        add("Integral", [d] { StartRangeEvaluationCommand(*d, ekPeakSum); });
        add("Kramers edge", [d] { StartRangeEvaluationCommand(*d, ekKramersFit); });
        add("Delete last evaluation", [d] { d->Evaluations().DeleteLast(); });
        add("Delete all evaluations", [d] { d->Evaluations().DeleteAll(); });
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
        connect(rulers, &QComboBox::currentIndexChanged, this, [d](int i) { d->SetRulers(TDiagram::TRulers(i)); });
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
