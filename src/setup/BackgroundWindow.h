#pragma once
// The installer's full-screen background: blue bands fading to black, the
// package title with its shadow, and a fixed line at the bottom right.
#include <QWidget>

class TBackgroundWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TBackgroundWindow(QWidget *parent = nullptr);
    void SetTitle(const QString &title);
    void SetLine(const QString &line);
    // Band k counted from the bottom (0) to the top (32).
    static QColor BandColour(int k);
    static constexpr int BandCount = 33;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FTitle;
    QString FLine;
};
