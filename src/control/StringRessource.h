#pragma once
// The message service: numbered texts of the program ("#" stands for an
// argument) shown in a message box whose buttons and icon are chosen with the
// classic message-box flag word, and whose result is the classic button code.
// Every user message of the program goes through ShowMessageText, so tests can
// answer all of them with one hook instead of blocking on a modal box.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A list of numbered texts: line n of Strings, or, with LoadFromRessource,
// the program's string resource n (a file RessourcePrefix + n, normally
// embedded as ":/strings/<n>"), of which at most 100 characters count.
class TStringRessource
{
public:
    static constexpr int MaxRessourceLength = 100;

    const QStringList &Strings() const { return FStrings; }
    void SetStrings(const QStringList &strings) { FStrings = strings; }

    bool LoadFromRessource() const { return FLoadFromRessource; }
    void SetLoadFromRessource(bool on) { FLoadFromRessource = on; }

    const QString &RessourcePrefix() const { return FRessourcePrefix; }
    void SetRessourcePrefix(const QString &prefix) { FRessourcePrefix = prefix; }

    // Text n; empty when there is none.
    QString Text(int n) const;

private:
    QStringList FStrings;
    bool FLoadFromRessource = false;
    QString FRessourcePrefix = QStringLiteral(":/strings/");
};

// The main window's message list, numbers 0..12, in the current language.
// Call again after a language change; the texts are translated when called.
QStringList MainFormMessages();

// Message numbers of MainFormMessages, named after what they say.
enum TMainFormMessage : int {
    msgPortNotAvailable = 0,
    msgApparatusNotFound = 1,
    msgFirmwareOlder = 2,
    msgFirmwareNewer = 3,
    msgTransmitFirmware = 4,
    msgHoldKeysForLoader = 5,
    msgPressReset = 6,
    msgTransmitFailed = 7,
    msgSaveBeforeClearing = 8,
    msgCannotOpenFile = 9,
    msgCannotSaveFile = 10,
    msgOpenInAddition = 11,
    msgDeleteColumn = 12,
};

// Message-box flag word: buttons in the low nibble, icon in the next one,
// default button in bits 8 and 9.
enum TMessageBoxFlag : int {
    mbOk = 0x00,
    mbOkCancel = 0x01,
    mbAbortRetryIgnore = 0x02,
    mbYesNoCancel = 0x03,
    mbYesNo = 0x04,
    mbRetryCancel = 0x05,
    mbIconStop = 0x10,
    mbIconQuestion = 0x20,
    mbIconExclamation = 0x30,
    mbIconInformation = 0x40,
    mbDefButton2 = 0x100,
    mbDefButton3 = 0x200,
};

// The pressed button.
enum TMessageBoxResult : int {
    idOk = 1,
    idCancel = 2,
    idAbort = 3,
    idRetry = 4,
    idIgnore = 5,
    idYes = 6,
    idNo = 7,
};

struct TMessageBoxRequest
{
    QWidget *Parent;
    QString Caption;
    QString Text;
    int Flags;
};

// Shows a message box and returns the pressed button. The default shows a
// modal QMessageBox; tests (and a headless run) install their own.
using TMessageBoxHandler = std::function<int(const TMessageBoxRequest &request)>;

// Installs `handler` (an empty one restores the QMessageBox) and returns the
// handler that was installed before.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

// A message box through the installed handler. An empty caption means the
// application's title (QGuiApplication::applicationDisplayName).
int MessageBox(QWidget *parent, const QString &text, int flags, const QString &caption = QString());

// Text n of `messages` with the first "#" replaced by `argument`, shown by
// MessageBox. Numbers outside 0..99 give an empty text (the box still shows).
int ShowMessageText(const TStringRessource &messages, int n, const QString &argument, int flags,
                    QWidget *parent = nullptr, const QString &caption = QString());

// The text ShowMessageText shows.
QString MessageText(const TStringRessource &messages, int n, const QString &argument);

// A message followed by what it needs to be understood: `text`, a blank
// line, `detail`; either alone when the other is empty.
QString JoinedMessage(const QString &text, const QString &detail);

// Answers every message box with `answer` while it lives and records what was
// asked, for tests and for scripted runs; the former handler returns after.
class TScopedMessageBoxAnswer
{
public:
    explicit TScopedMessageBoxAnswer(int answer);
    // An answer that depends on the request.
    explicit TScopedMessageBoxAnswer(TMessageBoxHandler handler);
    ~TScopedMessageBoxAnswer();
    TScopedMessageBoxAnswer(const TScopedMessageBoxAnswer &) = delete;
    TScopedMessageBoxAnswer &operator=(const TScopedMessageBoxAnswer &) = delete;

    const QList<TMessageBoxRequest> &Requests() const { return FRequests; }
    void SetAnswer(int answer);

private:
    QList<TMessageBoxRequest> FRequests;
    TMessageBoxHandler FAnswer;
    TMessageBoxHandler FFormer;
};
