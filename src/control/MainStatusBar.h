#pragma once
// The main window's status bar: two panels drawn in formula markup, the
// diagram's status line on the left (so that Greek letters, indices and
// exponents of evaluation results show as such) and the copyright on the
// right. A number shown after an "=" in the left panel can be dragged into
// the table or the diagram.
#include <QStatusBar>
#include <QString>

class TMainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    // Text starts this far from a panel's left edge.
    static constexpr int TextIndent = 10;

    explicit TMainStatusBar(QWidget *parent = nullptr);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    // Panel 1 in the warning colour (the link to the apparatus is lost).
    bool Warning() const { return FWarning; }
    void SetWarning(bool on);
    // Panel 0's width: what the window leaves beside panel 1's text.
    int PanelWidth() const { return FPanel0Width; }

    // The value under a point of panel 0, as a drag would take it.
    bool ValueAt(QPoint position, double *value = nullptr, QString *text = nullptr) const;

signals:
    // A panel's text changed (also when it was cleared).
    void PanelTextChanged(int panel, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void StatusBarResize();

    QString FTexts[2];
    bool FWarning = false;
    int FPanel0Width = 540;
    bool FOverValue = false;
    double FValue = 0;
    QString FValueText;
};
