#include "components/MathCtrls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

TMathLabel::TMathLabel(QWidget *parent) : QWidget(parent) {}

TMathLabel::TMathLabel(const QString &caption, QWidget *parent) : QWidget(parent)
{
    SetCaption(caption);
}

void TMathLabel::SetCaption(const QString &caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    AdjustBounds();
    update();
}

void TMathLabel::SetAutoSize(bool on)
{
    if (on == FAutoSize)
        return;
    FAutoSize = on;
    AdjustBounds();
}

void TMathLabel::SetTransparent(bool on)
{
    if (on == FTransparent)
        return;
    FTransparent = on;
    update();
}

void TMathLabel::SetColor(const QColor &color)
{
    if (color == FColor)
        return;
    FColor = color;
    update();
}

int TMathLabel::CaptionWidth() const
{
    return MathTextWidth(font(), FCaption);
}

void TMathLabel::AdjustBounds()
{
    updateGeometry();
    if (!FAutoSize)
        return;
    resize(CaptionWidth(), height());
}

QSize TMathLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {CaptionWidth(), metrics.height()};
}

QSize TMathLabel::minimumSizeHint() const
{
    return FAutoSize ? sizeHint() : QWidget::minimumSizeHint();
}

void TMathLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!FTransparent)
        painter.fillRect(rect(), FColor.isValid() ? FColor : palette().color(QPalette::Window));
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    MathTextOut(painter, 0, 0, FCaption, moHorizontal, Qt::AlignLeft | Qt::AlignTop);
}

void TMathLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    QWidget::changeEvent(event);
}
