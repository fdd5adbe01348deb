#include "control/ToolWindowPlaces.h"

#include "common/SettingsStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int Gap = 8;

} // namespace

QRect FirstToolWindowPlace(const QRect &ownerFrame, const QRect &screen, const QSize &size, int topClear)
{
    const int top = ownerFrame.top() + topClear;
    QRect place(QPoint(0, 0), size);
    const int ownerEnd = ownerFrame.left() + ownerFrame.width();
    if (ownerEnd + Gap + size.width() <= screen.left() + screen.width())
        place.moveTopLeft(QPoint(ownerEnd + Gap, top));
    else if (ownerFrame.left() - Gap - size.width() >= screen.left())
        place.moveTopLeft(QPoint(ownerFrame.left() - Gap - size.width(), top));
    else
        place.moveTopLeft(QPoint(ownerEnd - Gap - size.width(), top));
    // Keep it on the screen.
    place.moveLeft(std::clamp(place.left(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
    place.moveTop(std::clamp(place.top(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
    return place;
}

QString PlaceText(const QRect &place)
{
    return QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

bool PlaceFromText(const QString &text, QRect &place)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        v[k] = parts.at(k).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    if (v[2] < 20 || v[3] < 20 || v[2] > 20000 || v[3] > 20000)
        return false;
    place = QRect(v[0], v[1], v[2], v[3]);
    return true;
}

TToolWindowPlaces::TToolWindowPlaces(QWidget *owner) : QObject(owner), FOwner(owner) {}

void TToolWindowPlaces::Add(QWidget *window, const QString &settingName, std::function<int()> topClear)
{
    FEntries.push_back({window, settingName, std::move(topClear), false});
    window->installEventFilter(this);
}

void TToolWindowPlaces::SaveAll()
{
    for (const TEntry &entry : FEntries)
        if (entry.Window && entry.Window->isVisible())
            Save(entry);
}

bool TToolWindowPlaces::eventFilter(QObject *watched, QEvent *event)
{
    for (std::size_t k = 0; k < FEntries.size(); ++k) {
        TEntry &entry = FEntries[k];
        if (entry.Window != watched)
            continue;
        if (event->type() == QEvent::Show && !entry.Placed) {
            entry.Placed = true;
            Place(entry, int(k));
        } else if (event->type() == QEvent::Hide && entry.Placed && !FOwner->isMinimized()) {
            Save(entry);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TToolWindowPlaces::Place(TEntry &entry, int index)
{
    QWidget *window = entry.Window;
    QRect kept;
    if (PlaceFromText(StringSettingOr(entry.Setting, QString()), kept)) {
        // Only where a screen still shows its title bar (a monitor may have gone).
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen->availableGeometry().intersects(QRect(kept.topLeft(), QSize(kept.width(), 20)))) {
                window->setGeometry(kept);
                return;
            }
    }
    const QScreen *screen = FOwner->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Stacked: each window starts below the ones placed before it.
    int topClear = entry.TopClear ? entry.TopClear() : 0;
    for (int k = 0; k < index; ++k)
        if (FEntries[std::size_t(k)].Window)
            topClear += FEntries[std::size_t(k)].Window->frameGeometry().height() + Gap;
    window->move(
        FirstToolWindowPlace(FOwner->frameGeometry(), available, window->frameGeometry().size(), topClear).topLeft());
}

void TToolWindowPlaces::Save(const TEntry &entry)
{
    WriteStringSetting(entry.Setting, PlaceText(entry.Window->geometry()));
}
