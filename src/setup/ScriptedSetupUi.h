#pragma once
// Answers the installer's questions from a list instead of a person, and
// prints what it was shown, one line each, on standard output. The answers
// come one per line, "language=N" (or "language=exit:N"), "target=PATH" (or
// "target=cancel") and "answer=yes" / "answer=no", each kind taken in order.
// A kind with no answer left takes the choice offered first (the selected
// language, the proposed directory once) and "No" for questions.
// "interrupt=FILE" (or "interrupt=FILE:INT") sends the installer SIGTERM (or
// SIGINT) while FILE is being copied, as a user's Ctrl+C or kill would.
#include "setup/SetupUi.h"

#include <QStringList>

class TScriptedSetupUi : public TSetupUi
{
public:
    explicit TScriptedSetupUi(const QString &answers);

    void ShowBackground(const QString &title, int language) override;
    TLanguageChoice ChooseLanguage(const QList<int> &available) override;
    std::optional<QString> AskTargetDirectory(int language, const QString &proposal) override;
    bool Message(TMessageBox box, int number, int language, const QString &caption, const QString &text) override;
    void ShowProgress(int language) override;
    void SetProgressFile(const QString &name) override;
    void CopyBegun() override;
    void CloseProgress() override;
    void ShowFinished(int language) override;
    void OpenHelp(const QString &fileName) override;

private:
    std::optional<QString> Next(const QString &kind);
    QStringList FAnswers;
    int FTargetTaken = 0;
    QString FCopying;
};
