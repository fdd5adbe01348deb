#pragma once
// What the installer asks and shows. The run talks only to this interface:
// the dialogs implement it for people, TScriptedSetupUi for tests and
// unattended runs.
#include <QList>
#include <QString>

#include <optional>

enum class TMessageBox { Warning, Error, Question, StopQuestion };

struct TLanguageChoice
{
    bool Ok = false;
    int Language = 0; // the language selected, also when the user chose "Exit"
};

class TSetupUi
{
public:
    virtual ~TSetupUi() = default;
    virtual void ShowBackground(const QString &title, int language) = 0;
    // `available` are the languages whose scripts exist, lowest first.
    virtual TLanguageChoice ChooseLanguage(const QList<int> &available) = 0;
    // None on "Cancel".
    virtual std::optional<QString> AskTargetDirectory(int language, const QString &proposal) = 0;
    // `number` is the message's base number (110 ... 200); questions return
    // whether the user answered "Yes".
    virtual bool Message(TMessageBox box, int number, int language, const QString &caption, const QString &text) = 0;
    virtual void ShowProgress(int language) = 0;
    virtual void SetProgressFile(const QString &name) = 0;
    // The copy of the file last named by SetProgressFile has begun.
    virtual void CopyBegun() {}
    virtual void CloseProgress() = 0;
    virtual void ShowFinished(int language) = 0;
    virtual void OpenHelp(const QString &fileName) = 0;
};
