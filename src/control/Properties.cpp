#include "control/Properties.h"

#include "control/WindowUtils.h"

#include "measurement/BraggParams.h"
#include "channels/Channels.h"
#include "components/MathCtrls.h"
#include "common/NumberText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QLabel *ValueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TBraggProperties::TBraggProperties(QWidget *parent)
    : QDialog(parent), FQuantityLabel(new QLabel(this)), FVoltageLabel(new QLabel(this)),
      FCurrentLabel(new QLabel(this)), FGateTimeLabel(new QLabel(this)),
      FGateTimeSymbol(new TMathLabel(QStringLiteral("&Dt:"), this)), FAngleStepLabel(new QLabel(this)),
      FAngleStepSymbol(new TMathLabel(QStringLiteral("&D&b:"), this)), PropN(new TMathLabel(this)),
      PropU(ValueLabel("PropU", this)), PropI(ValueLabel("PropI", this)), PropDT(ValueLabel("PropDT", this)),
      PropDB(ValueLabel("PropDB", this)), OkButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("BraggProperties"));
    PropN->setObjectName(QStringLiteral("PropN"));
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    for (TMathLabel *symbol : {FGateTimeSymbol, FAngleStepSymbol, PropN})
        symbol->setFixedHeight(fontMetrics().height() + 4);

    auto *grid = new QGridLayout;
    auto withSymbol = [](QLabel *label, TMathLabel *symbol) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(label);
        row->addWidget(symbol);
        row->addStretch(1);
        return row;
    };
    grid->addWidget(FQuantityLabel, 0, 0);
    grid->addWidget(PropN, 0, 1);
    grid->addWidget(FVoltageLabel, 1, 0);
    grid->addWidget(PropU, 1, 1);
    grid->addWidget(FCurrentLabel, 2, 0);
    grid->addWidget(PropI, 2, 1);
    grid->addLayout(withSymbol(FGateTimeLabel, FGateTimeSymbol), 3, 0);
    grid->addWidget(PropDT, 3, 1);
    grid->addLayout(withSymbol(FAngleStepLabel, FAngleStepSymbol), 4, 0);
    grid->addWidget(PropDB, 4, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes its size from its contents, and at least the width
    // that shows its title in full.
    FTitleStrut = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->addItem(FTitleStrut);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    RetranslateUi();
}

void TBraggProperties::RetranslateUi()
{
    setWindowTitle(tr("Properties of Measurement"));
    FQuantityLabel->setText(tr("Measurement Quantity:"));
    FVoltageLabel->setText(tr("High Voltage U:"));
    FCurrentLabel->setText(tr("Current I:"));
    FGateTimeLabel->setText(tr("Gate Time"));
    FAngleStepLabel->setText(tr("Angle Step"));
    OkButton->setText(tr("OK"));
    FTitleStrut->changeSize(TitleBarWidth(windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (layout())
        layout()->invalidate();
}

void TBraggProperties::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

void TBraggProperties::Fill(const TChannel &column)
{
    PropN->SetCaption(column.Symbol());
    const auto *params = dynamic_cast<const TBraggParams *>(column.AttachedObject());
    if (!params) {
        for (QLabel *value : {PropU, PropI, PropDT, PropDB})
            value->clear();
        return;
    }
    PropU->setText(FormatFixed(params->U, 1, 3) + QStringLiteral(" kV"));
    PropI->setText(FormatFixed(params->I, 2, 3) + QStringLiteral(" mA"));
    PropDT->setText(FormatFixed(params->dt, 0, 4) + QStringLiteral(" s"));
    PropDB->setText(FormatFixed(params->dBeta, 1, 3) + QStringLiteral(" \u00B0"));
}

int TBraggProperties::ShowFor(const TChannel &column, const QPoint &screenPos)
{
    Fill(column);
    move(screenPos);
    return exec();
}

QString TBraggProperties::QuantityText() const
{
    return PropN->Caption();
}
QString TBraggProperties::VoltageText() const
{
    return PropU->text();
}
QString TBraggProperties::CurrentText() const
{
    return PropI->text();
}
QString TBraggProperties::GateTimeText() const
{
    return PropDT->text();
}
QString TBraggProperties::AngleStepText() const
{
    return PropDB->text();
}
