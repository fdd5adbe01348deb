#pragma once
// The program's help: HTML pages embedded per language folder (HILFE, HELP,
// AIDE, AIUTO, AYUDA: the folder names the installed help goes by), one
// anchor per help context number, shown in the program's own help window.
// A language whose pages are not written yet shows the English ones.
#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The folder of a language index (1 German, 2 English, 3 French, 4 Italian,
// 6 Spanish); every other index gives the English folder.
QString HelpFolder(int languageIndex);
// The help page of a language: ":/help/<folder>/zarn.html", or the English
// page when that language has none.
QString HelpPagePath(int languageIndex);
QUrl HelpPageUrl(int languageIndex, int context);

// The language the help follows (set by the settings dialog's SetLanguage).
int HelpLanguage();
void SetHelpLanguage(int languageIndex);

class THelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit THelpViewer(QWidget *parent = nullptr);

    // Shows the page of the current help language at the context's anchor
    // (the top of the page when the context has none) and brings the window
    // to the front.
    void ShowContext(int context);
    int Context() const { return FContext; }
    QTextBrowser *Browser() const { return FBrowser; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextBrowser *FBrowser;
    int FContext = -1;
};

// The one help window of the program, created at the first call as a tool
// window of `owner` (or on its own when none is given), at `context`.
THelpViewer *ShowHelp(int context, QWidget *owner = nullptr);
