#pragma once
// Where the tool windows (status display, large display) open: beside the
// main window the first time, where the user left them afterwards. The
// place is kept in a setting per window as "x,y,width,height".
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

// The first place of a tool window of `size` (frame included): right of
// the owner's frame when the screen has room there, else left of it, else
// inside the owner's right edge; always `topClear` pixels below the owner's
// top, so that its toolbar and tabs stay in view. Kept on the screen.
QRect FirstToolWindowPlace(const QRect &ownerFrame, const QRect &screen, const QSize &size, int topClear);

QString PlaceText(const QRect &place);
// False (place unchanged) for a text that is no place of a usable size.
bool PlaceFromText(const QString &text, QRect &place);

class TToolWindowPlaces : public QObject
{
public:
    explicit TToolWindowPlaces(QWidget *owner);

    // Watches a tool window: its first show puts it at the setting's place
    // when that lies on a screen, else beside the owner; hiding it keeps
    // its place. `topClear`: what of the owner's top the window leaves free.
    void Add(QWidget *window, const QString &settingName, std::function<int()> topClear);
    // Keeps the places of the windows on show (the program ends).
    void SaveAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEntry
    {
        QPointer<QWidget> Window;
        QString Setting;
        std::function<int()> TopClear;
        bool Placed = false;
    };
    void Place(TEntry &entry, int index);
    void Save(const TEntry &entry);

    QWidget *FOwner;
    std::vector<TEntry> FEntries;
};
