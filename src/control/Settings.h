#pragma once
// The settings dialog: the crystal of the Bragg experiments (2d and the
// representation of the x axis) and the general settings (serial port with
// the identification of the apparatus behind it, language, saving these as
// defaults, and the firmware update of the apparatus). It is created once at start-up, where it also opens the serial
// port named in the settings store, and is only shown and hidden afterwards.
//
// 2d and the energy mode are the measurement's crystal settings; the dialog
// shows them and hands an accepted edit to the measurement with ApplyCrystal.
// Until then edits live in the dialog's controls only, so Cancel keeps the
// stored values.
#include "measurement/CrystalSettings.h"
#include "link/FirmwareTransfer.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TMeasurement;
class TZarnSerial;

class TSettingsForm : public QDialog
{
    Q_OBJECT
public:
    // Help contexts of the two pages.
    static constexpr int CrystalHelpContext = 15;
    static constexpr int GeneralHelpContext = 30;
    // The port the program uses when the settings store names none.
    static constexpr const char *DefaultCommPort = "COM2";
    // The stored language index and the language identifier it stands for:
    // 1 German (10), 2 English, 3 French, 4 Italian, 6 Spanish; anything
    // else is German.
    static int LanguageIdOfIndex(int index);
    static int LanguageIndexOfId(int id);

    // Reads "COM" from the settings store, sets `serial`'s port and opens it
    // (a port that cannot be opened stays closed). `measurement` holds the
    // crystal settings; both must outlive the dialog, and either may be null
    // (the dialog then keeps its own crystal settings, respectively has no port).
    TSettingsForm(TZarnSerial *serial, TMeasurement *measurement, QWidget *parent = nullptr);
    ~TSettingsForm() override;

    // --- Crystal ---
    double Spacing() const { return FCrystal->Spacing(); }
    int EnergyMode() const { return FCrystal->EnergyMode(); }
    // 2d := x (0 when negative); the edit shows it, empty for 0.
    void SetSpacing(double x);
    // The mode when a crystal is set, else 0; the representation group shows it.
    void SetEnergyMode(int m);
    // 2d := 0, mode := 0, without recomputing anything.
    void ResetCrystal();
    // Takes 2d and the representation from the controls and recomputes every
    // wavelength and energy row of the measurement; then OnApplyCrystal.
    void ApplyCrystal();
    // The crystal line of a measurement file: "2d mode".
    QString WriteToFile() const;
    // Reads such a line (what cannot be read counts as 0) and applies it.
    void ReadFromFile(const QString &line);
    // 2d or the representation was edited since the dialog was last shown.
    bool Changed() const { return FChanged; }
    // The crystal controls hold another 2d or energy mode than the one in
    // force (an accepted dialog then applies it).
    bool CrystalEdited() const;

    // --- General ---
    // The port in use: the serial component's, also when the window chose
    // another one after creating the dialog (the demo's pseudo-terminal).
    QString CommPort() const;
    const QString &Ident() const { return FIdent; }
    void SetIdent(const QString &text);
    // Another port chosen: reopen the serial port there, wait for the
    // identification and let the window check the apparatus.
    void SerialComboBoxChange(const QString &port);
    // The languages the program offers, by their stored index: 1 German,
    // 2 English, 3 French, 4 Italian, 6 Spanish.
    int LanguageIndex() const;
    // Asks for the language (any index not offered counts as German) through
    // OnSetLanguage, selects the language that is then in use, points the
    // help at its folder and lets every label measure its (new) text. So the
    // list never names a language other than the one the windows speak.
    void SetLanguage(int index);
    // "Save New Parameters": port, language and display flags as defaults.
    void SaveDefaultButtonClick();
    // The port list: COM1..COM9, then every serial device of the system.
    static QStringList AvailablePorts();
    // The settings value "COM" that names `port`: the digit of COM1..COM9,
    // the full device path otherwise; and back.
    static QString PortSettingValue(const QString &port);
    static QString PortFromSettingValue(const QString &value);

    // "Update Zarn apparatus": asks, transmits the firmware the program
    // carries with FlashBar showing the progress, reports a failure with its
    // reason and the state of the apparatus, and reopens the port,
    // identifies and checks the apparatus in any case. The dialog keeps
    // painting meanwhile; Cancel (or Esc, or closing it) stops the transfer.
    void FlashButtonClick();
    bool TransferRunning() const { return FTransferRunning; }
    // Cancel was asked for while the transfer runs.
    bool TransferCancelRequested() const { return FCancelRequested; }
    // How long the transfer waits for a reply of the apparatus's loader.
    int FirmwareReplyTimeoutMs() const { return FFirmwareReplyTimeoutMs; }
    void SetFirmwareReplyTimeoutMs(int milliseconds) { FFirmwareReplyTimeoutMs = milliseconds; }

    // --- Pages and help ---
    void ShowGeneralPage();
    void ShowCrystalPage();
    int HelpContext() const;

    // --- Hooks the main window sets ---
    std::function<void()> OnCheckApparatus; // after a port change
    std::function<int()> GetDisplayFlags;   // the display-flags word to save
    // Switch the program's language; the result is the index of the language
    // now in use, which may differ from the one asked for when that one's
    // texts are not there. Unset, the language asked for counts as in use.
    std::function<int(int index)> OnSetLanguage;
    std::function<void()> OnApplyCrystal; // 2d or the mode were applied
    // Shows message n of the main window's list (none when n < 0) followed
    // by `detail` (when not empty) with the flag word's buttons and icon;
    // returns the button code. Unset: the dialog shows it itself.
    std::function<int(int n, int flags, const QString &detail)> OnShowMessage;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void RetranslateUi();
    void FillPortList();
    void SelectPort(const QString &port);
    void dEditChange();
    void NaClButtonClick();
    void LiFButtonClick();
    void ClearButtonClick();
    void HelpButtonClick();
    void LanguageComboBoxChange();
    double EditedSpacing() const;
    int ShowMessage(int n, int flags, const QString &detail = QString());

    TZarnSerial *FSerial;
    TMeasurement *FMeasurement;
    TCrystalSettings FOwnCrystal;
    TCrystalSettings *FCrystal;
    QString FCommPort;
    QString FIdent;
    bool FChanged = false;
    bool FTransferRunning = false;
    bool FCancelRequested = false;
    int FFirmwareReplyTimeoutMs = TFirmwareTransfer::DefaultReplyTimeoutMs;

    QTabWidget *CalPageControl = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *MiscPage = nullptr;
    QLabel *SpacingLabel = nullptr;
    QLineEdit *dEdit = nullptr;
    QLabel *pmLabel = nullptr;
    QPushButton *NaClButton = nullptr;
    QPushButton *LiFButton = nullptr;
    QPushButton *ClearButton = nullptr;
    QGroupBox *EnergyRadioGroup = nullptr;
    QButtonGroup *FEnergyButtons = nullptr;
    QLabel *SerialLabel = nullptr;
    QComboBox *SerialComboBox = nullptr;
    QLabel *IdentLabel = nullptr;
    QLabel *IDString = nullptr;
    QLabel *LanguageLabel = nullptr;
    QComboBox *IntlLanguagesComboBox1 = nullptr;
    QPushButton *SaveDefaultButton = nullptr;
    QPushButton *FlashButton = nullptr;
    QProgressBar *FlashBar = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
};
