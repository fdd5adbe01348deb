#include "control/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

const QColor Ink(0x30, 0x30, 0x30);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Blue(0x2A, 0x6F, 0xC9);
const QColor Folder(0xE8, 0xB8, 0x4A);
const QColor Green(0x3C, 0x9A, 0x3C);

// Draws on a 24 x 24 grid, scaled to the pixmap.
void Draw(QPainter &p, TToolbarIcon icon)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Ink, 1.2);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    switch (icon) {
    case TToolbarIcon::New: {
        QPainterPath page;
        page.moveTo(5, 2.5);
        page.lineTo(14, 2.5);
        page.lineTo(19, 7.5);
        page.lineTo(19, 21.5);
        page.lineTo(5, 21.5);
        page.closeSubpath();
        p.setBrush(Paper);
        p.drawPath(page);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(14, 2.5), QPointF(14, 7.5), QPointF(19, 7.5)}));
        break;
    }
    case TToolbarIcon::Open: {
        p.setBrush(Folder.darker(115));
        p.drawPolygon(QPolygonF({QPointF(2.5, 5.5), QPointF(9, 5.5), QPointF(11, 7.5), QPointF(20.5, 7.5),
                                 QPointF(20.5, 19.5), QPointF(2.5, 19.5)}));
        p.setBrush(Folder);
        p.drawPolygon(QPolygonF({QPointF(2.5, 19.5), QPointF(6, 11), QPointF(22.5, 11), QPointF(19.5, 19.5)}));
        break;
    }
    case TToolbarIcon::Save: {
        p.setBrush(Blue);
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 3.5, 10, 6.5));
        p.setBrush(QColor(0xDD, 0xDD, 0xDD));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
        break;
    }
    case TToolbarIcon::Print: {
        // A printer with a sheet coming out.
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 2.5, 10, 7));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 1.5, 1.5);
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 14.5, 10, 7));
        p.drawLine(QPointF(9, 17.5), QPointF(15, 17.5));
        break;
    }
    case TToolbarIcon::Start: {
        p.setBrush(Green);
        p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(19, 12), QPointF(7, 20)}));
        break;
    }
    case TToolbarIcon::Settings: {
        // A gear: eight teeth round a ring.
        QPainterPath gear;
        const QPointF c(12, 12);
        for (int k = 0; k < 16; ++k) {
            const double a = k * M_PI / 8 - M_PI / 16;
            const double r = (k % 2 == 0) ? 9.5 : 7.0;
            const double b = a + M_PI / 8;
            const QPointF p1 = c + QPointF(r * std::cos(a), r * std::sin(a));
            const QPointF p2 = c + QPointF(r * std::cos(b), r * std::sin(b));
            if (k == 0)
                gear.moveTo(p1);
            else
                gear.lineTo(p1);
            gear.lineTo(p2);
        }
        gear.closeSubpath();
        gear.addEllipse(c, 3.0, 3.0);
        gear.setFillRule(Qt::OddEvenFill);
        p.setBrush(QColor(0x80, 0x88, 0x90));
        p.drawPath(gear);
        break;
    }
    case TToolbarIcon::LargeDisplay: {
        // A screen showing a big reading.
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRoundedRect(QRectF(2.5, 4.5, 19, 13), 1.5, 1.5);
        p.drawLine(QPointF(12, 17.5), QPointF(12, 20.5));
        p.drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
        QFont font;
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x60, 0xE0, 0x60));
        p.drawText(QRectF(2.5, 4.5, 19, 13), Qt::AlignCenter, QStringLiteral("71"));
        break;
    }
    case TToolbarIcon::StatusDisplay: {
        // The goniometer: crystal in the middle, counter arm at twice its angle.
        p.setBrush(Paper);
        p.drawPie(QRectF(2.5, 4.5, 19, 19), 0, 180 * 16);
        p.setPen(QPen(Blue, 1.6));
        p.drawLine(QPointF(12, 14), QPointF(12 + 8 * std::cos(M_PI / 6), 14 - 8 * std::sin(M_PI / 6)));
        p.setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.6));
        p.drawLine(QPointF(12, 14), QPointF(12 + 9 * std::cos(M_PI / 3), 14 - 9 * std::sin(M_PI / 3)));
        p.setPen(pen);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(12, 14), 1.5, 1.5);
        break;
    }
    case TToolbarIcon::Help:
    case TToolbarIcon::About: {
        p.setBrush(Blue);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QFont font;
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Paper);
        p.drawText(QRectF(2.5, 2.5, 19, 19), Qt::AlignCenter,
                   icon == TToolbarIcon::Help ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    case TToolbarIcon::Undo:
    case TToolbarIcon::Redo: {
        // A curved arrow turning back (undo, to the left) or on (redo).
        if (icon == TToolbarIcon::Redo) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        QPen arrow(Blue, 2.4);
        arrow.setCapStyle(Qt::RoundCap);
        p.setPen(arrow);
        QPainterPath bow;
        bow.moveTo(7, 10);
        bow.cubicTo(QPointF(12, 5.5), QPointF(21, 7), QPointF(20, 14.5));
        bow.cubicTo(QPointF(19.5, 18), QPointF(16.5, 19.5), QPointF(13.5, 19.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bow);
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(10.5, 13.5), QPointF(2.5, 13.5)}));
        break;
    }
    }
}

} // namespace

QString ToolbarIconThemeName(TToolbarIcon icon)
{
    switch (icon) {
    case TToolbarIcon::New: return QStringLiteral("document-new");
    case TToolbarIcon::Open: return QStringLiteral("document-open");
    case TToolbarIcon::Save: return QStringLiteral("document-save-as");
    case TToolbarIcon::Print: return QStringLiteral("document-print");
    case TToolbarIcon::Start: return QStringLiteral("media-playback-start");
    case TToolbarIcon::Settings: return QStringLiteral("preferences-system");
    case TToolbarIcon::Help: return QStringLiteral("help-contents");
    case TToolbarIcon::About: return QStringLiteral("help-about");
    case TToolbarIcon::Undo: return QStringLiteral("edit-undo");
    case TToolbarIcon::Redo: return QStringLiteral("edit-redo");
    case TToolbarIcon::LargeDisplay:
    case TToolbarIcon::StatusDisplay: break;
    }
    return QString();
}

QIcon DrawnToolbarIcon(TToolbarIcon icon)
{
    QIcon drawn;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(size / 24.0, size / 24.0);
        Draw(painter, icon);
        painter.end();
        drawn.addPixmap(pixmap);
    }
    return drawn;
}

QIcon ToolbarIcon(TToolbarIcon icon)
{
    const QString name = ToolbarIconThemeName(icon);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return DrawnToolbarIcon(icon);
}
