#pragma once
// Window-level helpers of the program: pictures of controls on the
// clipboard, the tool windows that go and come with the main window, and
// labels that measure themselves anew after a change of language or font.
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

// The hourglass for a long operation, restored on every path out of it.
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// The part of `control` that lies on its screen, as a picture: what "Copy
// Diagram" and "Copy Window" put on the clipboard. Empty when none of it is
// on a screen.
QImage GrabControl(QWidget *control);
// GrabControl onto the clipboard (busy cursor meanwhile). False when there
// was nothing to copy.
bool CopyControlToClipboard(QWidget *control);

// The program's other top-level windows that are visible, hidden while the
// main window is minimised and shown again, in reverse order, when it is
// restored.
class TOwnedWindows
{
public:
    // Hides every visible top-level window other than `mainWindow` (menus,
    // tool tips and the like excluded) and remembers them.
    void HideOwnedWindows(const QWidget *mainWindow);
    // Shows the remembered windows again and forgets them.
    void ShowOwnedWindows();
    int HiddenCount() const { return int(FHidden.size()); }

private:
    QList<QPointer<QWidget>> FHidden;
};

// Labels of every window (or of `root` and its children) take the size of
// their text again: formula labels re-measure, plain labels update their size
// hint and, where no layout places them, resize.
void RelayoutLabels(QWidget *root = nullptr);

// The width a window needs for its title to show in full in the title bar:
// the text in the title font plus room for the window icon and the title
// bar's buttons. Dialogs that size themselves to their contents take at
// least this width.
int TitleBarWidth(const QString &title);

// A window title as the title bar shows it, without the mark for unsaved
// work, for headings of printouts and pictures: Qt's placeholder "[*]" goes
// (in a run of them, the last of an odd count), and "[*][*]" reads "[*]".
QString ShownTitle(const QString &windowTitle);
// A text to put into a window title so that it shows as it stands there:
// each "[*]" in it doubled.
QString LiteralTitleText(const QString &text);
