#pragma once
// Formula markup (MathText.h) and the label that shows it.
#include "drawing/MathText.h"

#include <QColor>
#include <QWidget>

// A label whose caption is drawn in formula markup. With AutoSize (the default)
// its width follows the measured caption; the height stays as it is.
class TMathLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TMathLabel(QWidget *parent = nullptr);
    TMathLabel(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on);

    // When set, the parent shows through; otherwise the client area is filled
    // with Color.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);

    // The fill colour; invalid (the default) means the palette's window colour,
    // so the label follows its parent's colour.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);

    // Width to the measured caption, when AutoSize is on. The re-layout after a
    // change of language or font calls it.
    void AdjustBounds();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int CaptionWidth() const;

    QString FCaption;
    QColor FColor;
    bool FAutoSize = true;
    bool FTransparent = false;
};
