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
// component; the receive thread is kept from reading meanwhile.
#include <QString>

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
    // The last Run ended at the user's refusal to begin.
    bool Declined() const { return FDeclined; }

    // The calibration words as they are programmed back: kept when
    // W0 + W1 = W2 (without truncation), else W0 and W1 become 0x0020.
    static void KeepCalibration(unsigned char bytes[6]);

private:
    void Download();
    void SendByte(unsigned char byte);
    void SendCommand(const unsigned char *bytes, int size);
    unsigned char ReadByte();
    void ReadUntilEscape();
    void DiscardEchoes();
    void SelectBaudrate(int baudrate);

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
    bool FDeclined = false;
};
