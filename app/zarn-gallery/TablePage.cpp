// The gallery's table page: a Bragg-like measurement in a table that follows
// its channels, a simulated scan that appends readings live, and formula
// labels showing the markup at several sizes.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

#include "channels/Channels.h"
#include "GalleryPages.h"
#include "components/MathCtrls.h"
#include "components/Tabulars.h"

namespace {

QString L1(const char *text)
{
    return QString::fromLatin1(text);
}

// Counting rate of a copper anode behind a NaCl crystal: a continuum that
// starts at the short-wavelength limit, and the K lines in two orders.
double SampleRate(double lambda)
{
    const double limit = 35.4; // pm at 35 kV
    double rate = 0;
    if (lambda > limit)
        rate = 900 * (lambda / limit - 1) * std::exp(-(lambda - limit) / 45);
    for (const double line : {139.2, 154.2, 278.4, 308.4}) {
        const double height = line > 200 ? 600 : 2600;
        rate += height * (line == 154.2 || line == 308.4 ? 1 : 0.35) * std::exp(-std::pow((lambda - line) / 1.6, 2));
    }
    return std::round(rate + 20);
}

class TTablePage : public QWidget
{
public:
    TTablePage()
    {
        auto *table = new TTabular(this);
        FTable = table;
        table->SetChannelColor(true);
        table->SetAutoScroll(true);
        QFont font = table->font();
        font.setPixelSize(12);
        table->setFont(font);
        table->SetDefaultColWidth(55);

        FBeta = NewChannel(L1("&b"), L1("\xB0"), 1, false);
        FLambda = NewChannel(L1("&l"), L1("pm"), 1, false);
        FRate = NewChannel(L1("R_0"), L1("1/s"), 0, false);
        FScan = NewChannel(L1("R_1"), L1("1/s"), 0, true);
        for (TChannel *channel : {FBeta, FLambda, FRate, FScan})
            table->Channels().Add(channel);
        table->Channels().SetDefaultColors();

        const double d = 282.01; // lattice spacing of NaCl in pm
        table->Channels().BeginUpdate();
        for (int i = 0; i < FRows; ++i) {
            const double beta = 2.5 + 0.1 * i;
            const double lambda = 2 * d * std::sin(beta * M_PI / 180);
            FBeta->SetValueAt(i, beta);
            FLambda->SetValueAt(i, lambda);
            FRate->SetValueAt(i, SampleRate(lambda));
        }
        table->Channels().EndUpdate(chgValues);

        auto *side = new QVBoxLayout;
        for (const char *text :
             {"&l_K", "E / keV", "R / 1/s", "&b / &\xB0", "1/&\xD6&l_K / 1/&\xD6pm", "x_(a+b)c = m^2/s", "U_0 = 35 kV",
              // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text, split so that C is no hex digit
              "25\xB0"
              "C  \xB1 0.5  \xB5m  m\xB2"}) {
            for (int points : {9, 14}) {
                auto *label = new TMathLabel(L1(text), this);
                QFont labelFont = label->font();
                labelFont.setPointSize(points);
                label->setFont(labelFont);
                side->addWidget(label);
            }
        }
        FClicked = new TMathLabel(this);
        FClicked->SetColor(Qt::white);
        side->addWidget(FClicked);
        table->OnChannelClick = [this](TChannel *channel, int index) {
            FClicked->SetCaption(channel->HasValueAt(index) ? channel->GetSymbolValueUnitString(channel->ValueAt(index))
                                                            : channel->Symbol());
        };

        auto *scan = new QPushButton(QCoreApplication::translate("Gallery", "Scan"), this);
        scan->setCheckable(true);
        auto *copy = new QPushButton(QCoreApplication::translate("Gallery", "Copy Table"), this);
        side->addStretch();
        side->addWidget(scan);
        side->addWidget(copy);

        auto *layout = new QHBoxLayout(this);
        layout->addWidget(table, 1);
        layout->addLayout(side);

        // One reading every 40 ms into the second rate column, as a scan fills it.
        FTimer.setInterval(40);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            const int i = FScan->Count();
            if (i >= FRows) {
                FScan->ClearValues();
                return;
            }
            FScan->SetValueAt(i, std::round(0.8 * FRate->ValueAt(i)));
        });
        QObject::connect(scan, &QPushButton::toggled, this, [this](bool on) { on ? FTimer.start() : FTimer.stop(); });
        QObject::connect(copy, &QPushButton::clicked, this, [this] { FTable->CopyAsText(); });
        if (QCoreApplication::arguments().contains(QStringLiteral("--scan")))
            scan->setChecked(true);
    }

private:
    TChannel *NewChannel(const QString &symbol, const QString &units, int dec, bool editable)
    {
        auto *channel = new TChannel(this);
        channel->SetSymbol(symbol);
        channel->SetUnits(units);
        channel->SetDec(dec);
        channel->SetTabularEdit(editable);
        return channel;
    }

    static constexpr int FRows = 276;
    TTabular *FTable;
    TChannel *FBeta, *FLambda, *FRate, *FScan;
    TMathLabel *FClicked;
    QTimer FTimer;
};

} // namespace

QWidget *NewTablePage()
{
    return new TTablePage;
}
