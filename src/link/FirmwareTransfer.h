#pragma once
// Loads a firmware image into the apparatus over the serial component's
// port: the processor's bootstrap at 1200 bit/s takes the bootstrap run, which
// takes the second-stage loader at 9600 bit/s, which then programs the
// firmware byte by byte on command, keeping the six calibration bytes of the
// apparatus's EEPROM at 0xFE00..0xFE05.
//
// The transfer knows no widgets: what it asks, tells and shows goes through
// a TFirmwareTransferView (the settings dialog, the headless tool, a test).
// It runs to its end on the calling thread, which must own the serial
// component; the receive thread is kept from reading meanwhile. While it
// runs it calls the view's CancelRequested again and again, where a window
// keeps itself painted and the user may stop it.
//
// Every reply it awaits has a deadline counted from the moment it is
// awaited, whatever arrives meanwhile: an apparatus that talks but does not
// answer fails as one that is silent. An apparatus that sends its status
// lines instead of the loader's replies was not put into its loader mode.
#include <QByteArray>
#include <QString>

class QDeadlineTimer;
class TFirmwareImage;
class TSerialDevice;
class TZarnSerial;

class TFirmwareTransferView
{
public:
    virtual ~TFirmwareTransferView() = default;
    // Asks the user to put the apparatus into its loader mode (hold REPLAY
    // and SCAN, press RESET); true when the transfer may begin.
    virtual bool ConfirmLoaderMode() = 0;
    // Tells the user to press RESET, so that the new firmware starts.
    virtual void AskForReset() = 0;
    virtual void SetProgressRange(int minimum, int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressVisible(bool visible) = 0;
    // The busy cursor while bytes are sent.
    virtual void SetBusy(bool busy) = 0;
    // Called again and again while the transfer runs, at least every few
    // tens of milliseconds: a window processes its events here. True once
    // the user asked to stop; the transfer then ends at the next point where
    // the apparatus is in a state it can tell (never between erasing the
    // calibration bytes and programming them back).
    virtual bool CancelRequested() { return false; }
};

class TFirmwareTransfer
{
public:
    // How long a reply byte of the loader may take.
    static constexpr int DefaultReplyTimeoutMs = 10000;
    // The echoes of the downloads are discarded until the line has been
    // quiet this long.
    static constexpr int EchoQuietMs = 100;

    // The failures, as Error() gives them.
    static QString TimeoutError() { return QStringLiteral("Timeout Error"); }
    static QString FlashError() { return QStringLiteral("FlashEPROM Error"); }
    static QString EepromError() { return QStringLiteral("EEPROM Error"); }
    static QString NotInLoaderModeError() { return QStringLiteral("Not in loader mode"); }
    static QString CalibrationError() { return QStringLiteral("Calibration Error"); }
    static QString CancelledError() { return QStringLiteral("Cancelled"); }

    // Why a transfer did not succeed.
    enum class TFailure {
        None,
        PortNotOpen,
        Port,            // opening, writing or reading the port failed
        Image,           // the image is not one that may be programmed
        NotInLoaderMode, // status lines came where the loader's reply was due
        Timeout,
        Flash,
        Eeprom,
        Calibration, // two readings of the calibration bytes differ
        Cancelled,
    };

    // What the apparatus holds after a transfer that did not succeed.
    enum class TApparatusState {
        Unchanged,         // nothing was erased or programmed
        Incomplete,        // erasing and programming had begun; the calibration is in place
        CalibrationErased, // the calibration bytes were erased and not all programmed back
        Programmed,        // the transfer succeeded
    };

    // All three must outlive the transfer.
    TFirmwareTransfer(TZarnSerial &serial, const TFirmwareImage &image, TFirmwareTransferView &view);

    int ReplyTimeoutMs() const { return FReplyTimeoutMs; }
    void SetReplyTimeoutMs(int milliseconds) { FReplyTimeoutMs = milliseconds; }

    // Runs the transfer. False when it was attempted and failed, also when
    // the port was not open; true when it succeeded or the user declined at
    // the start. Afterwards the port is at 9600 bit/s and being read again.
    bool Run();

    // Why the last Run failed; empty when it did not.
    const QString &Error() const { return FError; }
    TFailure Failure() const { return FFailure; }
    // The last Run ended at the user's refusal to begin.
    bool Declined() const { return FDeclined; }
    // The last Run was stopped by the user while it ran (Run is then false).
    bool Cancelled() const { return FFailure == TFailure::Cancelled; }
    TApparatusState State() const { return FState; }
    // For the user, in the current language: why the last Run failed, and
    // what state it left the apparatus in. Empty after a success.
    QString Reason() const;
    QString StateText() const;
    // Reason and state as one text.
    QString FailureText() const;

    // Why `image` must not be programmed: an address outside the areas of
    // its run (the bootstrap from 0x0000 within its 256 bytes, the second
    // stage in the RAM 0x0100..0x0FFF, the firmware in the Flash memory and
    // EEPROM 0x1060..0xFFFF), one of the calibration bytes 0xFE00..0xFE05, a
    // record that runs past 0xFFFF, or an address given twice. Empty when
    // it may be programmed.
    static QString CheckImage(const TFirmwareImage &image);

    // The calibration words as they are programmed back: kept when
    // W0 + W1 = W2 (without truncation), else W0 and W1 become 0x0020.
    static void KeepCalibration(unsigned char bytes[6]);

private:
    void Download();
    void Fail(TFailure failure, const QString &error);
    void CheckCancel();
    void NoteSent(const char *bytes, qint64 count);
    // `echo`: the bytes may be the echo of what was sent.
    void NoteReceived(const char *bytes, qint64 count, bool echo);
    void SendByte(unsigned char byte);
    void SendCommand(const unsigned char *bytes, int size);
    // One byte before `deadline`; with `statusLineMayFollow` it is looked at
    // for the start of a status line.
    unsigned char ReadByte(const QDeadlineTimer &deadline, bool statusLineMayFollow);
    // The one-byte reply of a command, awaited for the reply time.
    unsigned char ReadReply();
    void ReadUntilEscape();
    void DiscardEchoes();
    void SelectBaudrate(int baudrate);

    void ReadCalibration(unsigned char bytes[6]);
    unsigned char ReadEeprom(unsigned address);
    void WriteRegister(unsigned address, unsigned char value);
    void EraseByte(unsigned address);
    void ProgramEeprom(unsigned address, unsigned char value);
    void ProgramFlash(unsigned address, unsigned char value);
    void SimpleCommand(unsigned char command, bool awaitEscape);

    TZarnSerial &FSerial;
    const TFirmwareImage &FImage;
    TFirmwareTransferView &FView;
    TSerialDevice *FDevice = nullptr;
    int FReplyTimeoutMs = DefaultReplyTimeoutMs;
    int FSentBytes = 0;
    QString FError;
    TFailure FFailure = TFailure::None;
    TApparatusState FState = TApparatusState::Unchanged;
    bool FDeclined = false;
    // While set a cancel waits until the section ends.
    bool FCancelDeferred = false;
    bool FCancelPending = false;
    // The last bytes received, to see a status line in them; the last bytes
    // sent, and whether what was sent since the line last fell quiet holds
    // the same text (its echo then may).
    QByteArray FRecent;
    QByteArray FSentTail;
    bool FEchoMayHoldStatusLine = false;
    // The calibration bytes as the apparatus held them before they were erased.
    unsigned char FCalibration[6] = {};
};
