#include "control/Settings.h"

#include "control/HelpViewer.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"
#include "common/SettingsStore.h"
#include "control/WindowUtils.h"
#include "common/ZarnErrors.h"
#include "link/ZarnSerial.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The languages of the program in the order of its language list, with the
// index stored as "Language". Each is named in its own language.
struct TLanguageEntry
{
    int Id;
    int Index;
    const char *Name; // UTF-8
};

constexpr TLanguageEntry Languages[] = {
    {10, 1, "Deutsch"}, {20037, 2, "English"}, {21062, 3, "Français"}, {20563, 6, "Español"}, {21577, 4, "Italiano"},
};

constexpr int EnergyModeCount = 3;

bool IsComAlias(const QString &port)
{
    static const QRegularExpression alias(QStringLiteral("^COM[1-9]$"));
    return alias.match(port).hasMatch();
}

} // namespace

TSettingsForm::TSettingsForm(TZarnSerial *serial, TMeasurement *measurement, QWidget *parent)
    : QDialog(parent), FSerial(serial), FMeasurement(measurement),
      FCrystal(measurement ? &measurement->Crystal : &FOwnCrystal)
{
    setObjectName(QStringLiteral("SettingsForm"));
    BuildControls();
    RetranslateUi();

    ResetCrystal();
    const QString stored = StringSettingOr(QStringLiteral("COM"), QString());
    if (FSerial) {
        FSerial->SetCommPort(stored.isEmpty() ? QString::fromLatin1(DefaultCommPort) : PortFromSettingValue(stored));
        try {
            FSerial->Open();
        } catch (const ESerialError &) {
            // The port stays closed; CheckApparatus tells the user.
        }
        FCommPort = FSerial->CommPort();
    } else {
        FCommPort = stored.isEmpty() ? QString::fromLatin1(DefaultCommPort) : PortFromSettingValue(stored);
    }
    SetIdent(QString());
    SetLanguage(1);
}

TSettingsForm::~TSettingsForm() = default;

void TSettingsForm::BuildControls()
{
    CalPageControl = new QTabWidget(this);
    // Every page tab shows its whole name in every language.
    CalPageControl->setUsesScrollButtons(false);
    CalPageControl->setObjectName(QStringLiteral("CalPageControl"));

    // Crystal page.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    SpacingLabel = new QLabel(TabSheet1);
    dEdit = new QLineEdit(TabSheet1);
    dEdit->setObjectName(QStringLiteral("dEdit"));
    pmLabel = new QLabel(TabSheet1);
    NaClButton = new QPushButton(TabSheet1);
    NaClButton->setObjectName(QStringLiteral("NaClButton"));
    LiFButton = new QPushButton(TabSheet1);
    LiFButton->setObjectName(QStringLiteral("LiFButton"));
    ClearButton = new QPushButton(TabSheet1);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    for (QPushButton *button : {NaClButton, LiFButton, ClearButton})
        button->setAutoDefault(false);
    EnergyRadioGroup = new QGroupBox(TabSheet1);
    EnergyRadioGroup->setObjectName(QStringLiteral("EnergyRadioGroup"));
    FEnergyButtons = new QButtonGroup(this);
    auto *radioLayout = new QVBoxLayout(EnergyRadioGroup);
    for (int mode = 0; mode < EnergyModeCount; ++mode) {
        auto *radio = new QRadioButton(EnergyRadioGroup);
        radio->setObjectName(QStringLiteral("EnergyRadio%1").arg(mode));
        FEnergyButtons->addButton(radio, mode);
        radioLayout->addWidget(radio);
    }
    auto *crystalLayout = new QGridLayout(TabSheet1);
    auto *spacingRow = new QHBoxLayout;
    spacingRow->addWidget(SpacingLabel);
    spacingRow->addWidget(dEdit);
    spacingRow->addWidget(pmLabel);
    crystalLayout->addLayout(spacingRow, 0, 0, 1, 3);
    crystalLayout->addWidget(NaClButton, 1, 0);
    crystalLayout->addWidget(LiFButton, 1, 1);
    crystalLayout->addWidget(ClearButton, 1, 2);
    crystalLayout->addWidget(EnergyRadioGroup, 2, 0, 1, 3);
    crystalLayout->setRowStretch(3, 1);
    CalPageControl->addTab(TabSheet1, QString());

    // General page. The firmware update joins it together with its transfer.
    MiscPage = new QWidget;
    MiscPage->setObjectName(QStringLiteral("MiscPage"));
    SerialLabel = new QLabel(MiscPage);
    SerialComboBox = new QComboBox(MiscPage);
    SerialComboBox->setObjectName(QStringLiteral("SerialComboBox"));
    IdentLabel = new QLabel(MiscPage);
    IDString = new QLabel(MiscPage);
    IDString->setObjectName(QStringLiteral("IDString"));
    IDString->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LanguageLabel = new QLabel(MiscPage);
    IntlLanguagesComboBox1 = new QComboBox(MiscPage);
    IntlLanguagesComboBox1->setObjectName(QStringLiteral("IntlLanguagesComboBox1"));
    for (const TLanguageEntry &language : Languages)
        IntlLanguagesComboBox1->addItem(QString::fromUtf8(language.Name), language.Index);
    SaveDefaultButton = new QPushButton(MiscPage);
    SaveDefaultButton->setObjectName(QStringLiteral("SaveDefaultButton"));
    SaveDefaultButton->setAutoDefault(false);
    FlashButton = new QPushButton(MiscPage);
    FlashButton->setObjectName(QStringLiteral("FlashButton"));
    FlashButton->setAutoDefault(false);
    FlashBar = new QProgressBar(MiscPage);
    FlashBar->setObjectName(QStringLiteral("FlashBar"));
    FlashBar->setRange(0, 100);
    FlashBar->setTextVisible(false);
    FlashBar->hide();
    auto *generalLayout = new QGridLayout(MiscPage);
    generalLayout->addWidget(SerialLabel, 0, 0);
    generalLayout->addWidget(SerialComboBox, 0, 1);
    generalLayout->addWidget(IdentLabel, 1, 0);
    generalLayout->addWidget(IDString, 1, 1);
    generalLayout->addWidget(FlashButton, 2, 0);
    generalLayout->addWidget(FlashBar, 2, 1);
    generalLayout->addWidget(LanguageLabel, 3, 0);
    generalLayout->addWidget(IntlLanguagesComboBox1, 3, 1);
    generalLayout->addWidget(SaveDefaultButton, 4, 0, 1, 2);
    generalLayout->setRowStretch(5, 1);
    generalLayout->setColumnStretch(1, 1);
    CalPageControl->addTab(MiscPage, QString());

    OkButton = new QPushButton(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    HelpButton = new QPushButton(this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    HelpButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CalPageControl);
    layout->addLayout(buttons);

    connect(dEdit, &QLineEdit::textChanged, this, [this] { dEditChange(); });
    connect(FEnergyButtons, &QButtonGroup::idClicked, this, [this](int) { FChanged = true; });
    connect(NaClButton, &QPushButton::clicked, this, [this] { NaClButtonClick(); });
    connect(LiFButton, &QPushButton::clicked, this, [this] { LiFButtonClick(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    connect(SerialComboBox, &QComboBox::activated, this,
            [this](int index) { SerialComboBoxChange(SerialComboBox->itemText(index)); });
    connect(IntlLanguagesComboBox1, &QComboBox::activated, this, [this](int) { LanguageComboBoxChange(); });
    connect(SaveDefaultButton, &QPushButton::clicked, this, [this] { SaveDefaultButtonClick(); });
    connect(FlashButton, &QPushButton::clicked, this, [this] { FlashButtonClick(); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
}

void TSettingsForm::RetranslateUi()
{
    setWindowTitle(tr("Settings"));
    CalPageControl->setTabText(CalPageControl->indexOf(TabSheet1), tr("Crystal"));
    CalPageControl->setTabText(CalPageControl->indexOf(MiscPage), tr("General"));
    SpacingLabel->setText(tr("Lattice-plane spacing 2d:"));
    pmLabel->setText(tr("pm"));
    NaClButton->setText(tr("Enter NaCl"));
    LiFButton->setText(tr("Enter LiF"));
    ClearButton->setText(tr("Delete Spacing"));
    EnergyRadioGroup->setTitle(tr("Representation"));
    const QString modes[EnergyModeCount] = {tr("Angular represenation"), tr("Energy conversion for Mo anode"),
                                            tr("Energy conversion for Cu anode")};
    for (int mode = 0; mode < EnergyModeCount; ++mode)
        FEnergyButtons->button(mode)->setText(modes[mode]);
    SerialLabel->setText(tr("Serial Interface:"));
    IdentLabel->setText(tr("Identification:"));
    LanguageLabel->setText(tr("Language:"));
    SaveDefaultButton->setText(tr("Save New Parameters"));
    FlashButton->setText(tr("Update Zarn apparatus"));
    OkButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
    HelpButton->setText(tr("Help"));
}

void TSettingsForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

void TSettingsForm::showEvent(QShowEvent *event)
{
    SetSpacing(FCrystal->Spacing());
    SetEnergyMode(FCrystal->EnergyMode());
    FCommPort = CommPort();
    FillPortList();
    SelectPort(FCommPort);
    IDString->setText(FIdent);
    FChanged = false;
    QDialog::showEvent(event);
}

void TSettingsForm::done(int result)
{
    // The transfer keeps the port; the dialog stays until it has ended.
    // Cancel, Esc and closing the window ask it to stop.
    if (FTransferRunning) {
        if (result != QDialog::Accepted)
            FCancelRequested = true;
        return;
    }
    // Cancelled edits leave the controls too, so that nothing applies them later.
    if (result != QDialog::Accepted) {
        SetSpacing(FCrystal->Spacing());
        SetEnergyMode(FCrystal->EnergyMode());
        FChanged = false;
    }
    QDialog::done(result);
}

// --- Crystal ---

void TSettingsForm::SetSpacing(double x)
{
    FCrystal->SetSpacing(x);
    const QString text = FCrystal->Spacing() > 0 ? FormatGeneralLocal(FCrystal->Spacing()) : QString();
    if (dEdit->text() == text)
        dEditChange(); // the edit's own signal only follows a real change
    else
        dEdit->setText(text);
}

void TSettingsForm::SetEnergyMode(int m)
{
    FCrystal->SetEnergyMode(m);
    FEnergyButtons->button(FCrystal->EnergyMode())->setChecked(true);
}

void TSettingsForm::ResetCrystal()
{
    FCrystal->Reset();
    SetSpacing(0);
    SetEnergyMode(emAngular);
}

double TSettingsForm::EditedSpacing() const
{
    try {
        const double x = ParseNumber(dEdit->text());
        return x > 0 ? x : 0;
    } catch (const EConvertError &) {
        return 0;
    }
}

void TSettingsForm::dEditChange()
{
    FChanged = true;
    EnergyRadioGroup->setEnabled(EditedSpacing() > 0);
}

void TSettingsForm::NaClButtonClick()
{
    dEdit->setText(FormatGeneralLocal(NaClSpacing));
}

void TSettingsForm::LiFButtonClick()
{
    dEdit->setText(FormatGeneralLocal(LiFSpacing));
}

void TSettingsForm::ClearButtonClick()
{
    // Only the controls: the stored crystal changes when the dialog is
    // accepted, so that Cancel still keeps it.
    dEdit->clear();
    FEnergyButtons->button(emAngular)->setChecked(true);
    FChanged = true;
}

bool TSettingsForm::CrystalEdited() const
{
    const double spacing = EditedSpacing();
    const int mode = spacing > 0 ? FEnergyButtons->checkedId() : emAngular;
    // As text, to the digits the edit shows.
    return FormatGeneral(spacing) != FormatGeneral(FCrystal->Spacing()) || mode != FCrystal->EnergyMode();
}

void TSettingsForm::ApplyCrystal()
{
    const double spacing = EditedSpacing();
    const int mode = spacing > 0 ? FEnergyButtons->checkedId() : emAngular;
    if (FMeasurement)
        FMeasurement->ApplyCrystal(spacing, mode);
    SetSpacing(spacing);
    SetEnergyMode(mode);
    if (OnApplyCrystal)
        OnApplyCrystal();
}

QString TSettingsForm::WriteToFile() const
{
    return FCrystal->ToFileLine();
}

void TSettingsForm::ReadFromFile(const QString &line)
{
    TCrystalSettings read;
    read.FromFileLine(line);
    SetSpacing(read.Spacing());
    SetEnergyMode(read.EnergyMode());
    ApplyCrystal();
}

// --- General ---

QString TSettingsForm::CommPort() const
{
    return FSerial ? FSerial->CommPort() : FCommPort;
}

void TSettingsForm::SetIdent(const QString &text)
{
    FIdent = text;
    IDString->setText(text);
}

QStringList TSettingsForm::AvailablePorts()
{
    QStringList ports;
    for (int n = 1; n <= 9; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    const QList<QSerialPortInfo> devices = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &device : devices)
        if (!ports.contains(device.systemLocation()))
            ports << device.systemLocation();
    return ports;
}

QString TSettingsForm::PortSettingValue(const QString &port)
{
    return IsComAlias(port) ? port.right(1) : port;
}

QString TSettingsForm::PortFromSettingValue(const QString &value)
{
    // One character is the digit of a COMn name; anything longer is a path.
    return value.size() == 1 ? QStringLiteral("COM") + value : value;
}

void TSettingsForm::FillPortList()
{
    QStringList ports = AvailablePorts();
    if (!FCommPort.isEmpty() && !ports.contains(FCommPort))
        ports << FCommPort; // a port in use that the system does not list (a pseudo-terminal)
    SerialComboBox->clear();
    SerialComboBox->addItems(ports);
}

void TSettingsForm::SelectPort(const QString &port)
{
    int index = SerialComboBox->findText(port);
    if (index < 0 && !port.isEmpty()) {
        SerialComboBox->addItem(port);
        index = SerialComboBox->count() - 1;
    }
    SerialComboBox->setCurrentIndex(index);
}

void TSettingsForm::SerialComboBoxChange(const QString &port)
{
    {
        const TBusyCursor busy;
        SetIdent(QString());
        if (FSerial) {
            FSerial->SetCommPort(port);
            FSerial->Close();
            try {
                FSerial->Open();
            } catch (const ESerialError &) {
                // Reported by CheckApparatus below.
            }
        }
        FCommPort = port;
        SelectPort(port);
        SetIdent(FSerial ? FSerial->WaitForIdentification() : QStringLiteral("ERROR"));
    }
    if (OnCheckApparatus)
        OnCheckApparatus();
}

int TSettingsForm::LanguageIdOfIndex(int index)
{
    for (const TLanguageEntry &language : Languages) {
        if (language.Index == index)
            return language.Id;
    }
    return Languages[0].Id;
}

int TSettingsForm::LanguageIndexOfId(int id)
{
    for (const TLanguageEntry &language : Languages) {
        if (language.Id == id)
            return language.Index;
    }
    return Languages[0].Index;
}

int TSettingsForm::LanguageIndex() const
{
    const QVariant index = IntlLanguagesComboBox1->currentData();
    return index.isValid() ? index.toInt() : 1;
}

void TSettingsForm::SetLanguage(int index)
{
    if (IntlLanguagesComboBox1->findData(index) < 0)
        index = 1;
    if (OnSetLanguage)
        index = OnSetLanguage(index);
    int item = IntlLanguagesComboBox1->findData(index);
    if (item < 0)
        item = IntlLanguagesComboBox1->findData(1);
    IntlLanguagesComboBox1->setCurrentIndex(item);
    SetHelpLanguage(LanguageIndex());
    // New texts have new widths.
    RelayoutLabels();
}

void TSettingsForm::LanguageComboBoxChange()
{
    SetLanguage(LanguageIndex());
}

void TSettingsForm::SaveDefaultButtonClick()
{
    WriteStringSetting(QStringLiteral("COM"), PortSettingValue(CommPort()));
    WriteStringSetting(QStringLiteral("Language"), QString::number(LanguageIndex()));
    if (GetDisplayFlags)
        WriteIntegerSetting(QStringLiteral("Display"), GetDisplayFlags());
}

// --- Pages and help ---

void TSettingsForm::ShowGeneralPage()
{
    CalPageControl->setCurrentWidget(MiscPage);
}

void TSettingsForm::ShowCrystalPage()
{
    CalPageControl->setCurrentWidget(TabSheet1);
}

int TSettingsForm::HelpContext() const
{
    return CalPageControl->currentWidget() == MiscPage ? GeneralHelpContext : CrystalHelpContext;
}

void TSettingsForm::HelpButtonClick()
{
    ShowHelp(HelpContext(), parentWidget());
}
