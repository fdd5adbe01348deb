#include "setup/BackgroundWindow.h"

#include <QPainter>

TBackgroundWindow::TBackgroundWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Setup"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBackgroundWindow::SetTitle(const QString &title)
{
    FTitle = title;
    update();
}

void TBackgroundWindow::SetLine(const QString &line)
{
    FLine = line;
    update();
}

QColor TBackgroundWindow::BandColour(int k)
{
    return QColor(0, 0, (5 * k) & 255);
}

void TBackgroundWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int h = height();
    // Band k = 32 at the top down to 0 at the bottom; the edges are rounded so
    // the bands fill the height without a gap.
    for (int i = 0; i < BandCount; ++i) {
        const int top = i * h / BandCount;
        const int bottom = (i + 1) * h / BandCount;
        painter.fillRect(0, top, width(), bottom - top, BandColour(BandCount - 1 - i));
    }
    QFont font = this->font();
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(24);
    painter.setFont(font);
    const int ascent = painter.fontMetrics().ascent();
    painter.setPen(Qt::black);
    painter.drawText(28, 28 + ascent, FTitle);
    painter.setPen(Qt::white);
    painter.drawText(24, 24 + ascent, FTitle);
    painter.setFont(this->font());
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawText(rect().adjusted(0, 0, -10, -5), Qt::AlignRight | Qt::AlignBottom, FLine);
}
