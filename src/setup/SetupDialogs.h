#pragma once
// The installer's windows for people: the background, the language choice,
// the target directory, the copy progress, the finishing dialog and the
// message boxes, in the chosen language and centred on the screen.
#include "setup/SetupUi.h"

#include <QPointer>

class QDialog;
class QLabel;
class QWidget;
class TBackgroundWindow;

class TSetupDialogs : public TSetupUi
{
public:
    TSetupDialogs();
    ~TSetupDialogs() override;

    void ShowBackground(const QString &title, int language) override;
    TLanguageChoice ChooseLanguage(const QList<int> &available) override;
    std::optional<QString> AskTargetDirectory(int language, const QString &proposal) override;
    bool Message(TMessageBox box, int number, int language, const QString &caption, const QString &text) override;
    void ShowProgress(int language) override;
    void SetProgressFile(const QString &name) override;
    void CloseProgress() override;
    void ShowFinished(int language) override;
    void OpenHelp(const QString &fileName) override;

private:
    QWidget *Owner() const;
    TBackgroundWindow *FBackground;
    QPointer<QDialog> FProgress;
    QPointer<QLabel> FProgressFile;
};

// Centres a window on the screen it is shown on.
void CentreOnScreen(QWidget *window);
