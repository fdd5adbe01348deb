#pragma once
// The parameters of the scan behind one rate column: its symbol, the tube's
// high voltage and emission current, the gate time and the angle step.
#include <QDialog>

class QLabel;
class QPushButton;
class TChannel;
class TMathLabel;

class TBraggProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TBraggProperties(QWidget *parent = nullptr);

    // Fills the rows from `column` and the scan parameters it owns; a column
    // without them shows its symbol and empty values.
    void Fill(const TChannel &column);
    // Fills, places the dialog's top left corner at `screenPos` and shows it
    // modally.
    int ShowFor(const TChannel &column, const QPoint &screenPos);

    // The shown texts, for the window's tests and printouts.
    QString QuantityText() const;
    QString VoltageText() const;
    QString CurrentText() const;
    QString GateTimeText() const;
    QString AngleStepText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void RetranslateUi();

    QLabel *FQuantityLabel;
    QLabel *FVoltageLabel;
    QLabel *FCurrentLabel;
    QLabel *FGateTimeLabel;
    TMathLabel *FGateTimeSymbol;
    QLabel *FAngleStepLabel;
    TMathLabel *FAngleStepSymbol;
    class QSpacerItem *FTitleStrut = nullptr;
    TMathLabel *PropN;
    QLabel *PropU;
    QLabel *PropI;
    QLabel *PropDT;
    QLabel *PropDB;
    QPushButton *OkButton;
};
