#pragma once
// The installer's own texts in its eight languages, numbered 1 (German) to 8
// (Portuguese). Message m of language n is string m + n, as in the string
// table the scripts were written for: 100 + n is the caption during
// installation, 160 + n during uninstallation.
#include <QString>

constexpr int SetupLanguageCount = 8;
constexpr int SetupGerman = 1;

enum TSetupMessage : int {
    MsgSetupCaption = 100,
    MsgCannotCreateDirectory = 110,
    MsgCannotRead = 120,
    MsgCannotWrite = 130,
    MsgCancelled = 140,
    MsgNotFound = 150,
    MsgUninstallCaption = 160,
    MsgReallyUninstall = 170,
    MsgCannotDelete = 180,
    MsgOlderVersion = 190,
    MsgRegistryError = 200,
    MsgNothingInstalled = 210,
    // Reasons, each a sentence of its own shown below the message they explain.
    MsgReasonLink = 220,
    MsgReasonLeavesFolder = 230,
    MsgLastText = MsgReasonLeavesFolder,
};

struct TSetupDialogTexts
{
    QString LanguageName;   // the language's own name on the language dialog
    QString LanguagePrompt; // "Please select your language:"
    QString TargetIntro;    // the two paragraphs of the target-directory dialog
    QString TargetLabel;    // "Install on:"
    QString Ok;
    QString Cancel;
    QString Exit;
    QString Yes;
    QString No;
    QString CopyingIntro; // "Please be patient: ..."
    QString CopyingLabel; // "Copying file:"
    QString CopyingWebLine;
    QString FinishedText;   // "The software has been successfully installed."
    QString FinishedHint;   // "Please read the information ..."
    QString BackgroundLine; // the fixed line at the bottom of the background window
};

// Valid languages are 1 to 8; anything else falls back to English.
bool IsSetupLanguage(int language);
// String `id` = message base + language; "%s" filled with `argument`.
QString SetupString(int id, const QString &argument = QString());
QString SetupMessageText(TSetupMessage message, int language, const QString &argument = QString());
const TSetupDialogTexts &SetupDialogTexts(int language);
