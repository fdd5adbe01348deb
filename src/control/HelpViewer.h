#pragma once
// The program's help: pages embedded per language folder (HILFE, HELP, AIDE,
// AIUTO, AYUDA: the folder names the installed help goes by), shown in the
// program's own help window with a contents list and a search field.
//
// Every folder holds the same pages: the reference of the menus and dialogs
// (zarn.html, one anchor per help context number) and the guides, Markdown
// files that are also read on their own (the README links the English ones).
// A guide is reached by its own context number; each experiment tab has one.
// A language whose page is missing shows the English one.
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;

// The folder of a language index (1 German, 2 English, 3 French, 4 Italian,
// 6 Spanish); every other index gives the English folder.
QString HelpFolder(int languageIndex);

// One page of the help: its file in each language folder and the context
// number that opens it at its top (the reference's own anchors open it further
// down).
struct THelpPage
{
    const char *File;
    int Context;
};
// The pages in the order of the contents list.
const QList<THelpPage> &HelpPages();

// The help contexts of the guides (the experiment guides follow the order of
// the tabs 'Bragg', 'Planck', 'Transmission', 'Moseley').
constexpr int ReferenceHelpContext = 10;
constexpr int FirstStartHelpContext = 50;
constexpr int FilesHelpContext = 51;
constexpr int PrintingHelpContext = 52;
constexpr int FirmwareHelpContext = 53;
constexpr int HeadlessHelpContext = 54;
// The guide of an experiment tab (0 'Bragg' .. 3 'Moseley').
int TabHelpContext(int tab);

// A page of a language: ":/help/<folder>/<file>", or the English page when
// that language has none.
QString HelpPagePath(int languageIndex, const QString &file = QStringLiteral("zarn.html"));
// Where a context opens: a guide's page, or the reference at the context's
// anchor.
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
    QListWidget *Contents() const { return FContents; }
    QLineEdit *SearchField() const { return FSearch; }

    // The pages (file names) of the help language that contain every word of
    // `words`, without regard to case, in the order of the contents list.
    QStringList PagesContaining(const QString &words);
    // Shows the next place of the search field's words: further down the page
    // shown, else at the top of the next page that has them. False when no
    // page has them.
    bool FindNext();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TPageText
    {
        QString File;
        QString Title;
        QString Text;
    };

    void Retranslate();
    void LoadLanguage();
    void SearchChanged();
    void OpenItem(QListWidgetItem *item);
    void SourceChanged(const QUrl &url);
    bool FindInPage(bool fromTop);

    QTextBrowser *FBrowser;
    QListWidget *FContents;
    QLineEdit *FSearch;
    QList<TPageText> FPages;
    int FLanguage = -1;
    int FContext = -1;
};

// The one help window of the program, created at the first call as a tool
// window of `owner` (or on its own when none is given), at `context`.
THelpViewer *ShowHelp(int context, QWidget *owner = nullptr);
