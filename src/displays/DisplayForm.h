#pragma once
// The common behaviour of the live displays: a tool window owned by the main
// window (it stays in front of it and is hidden with it), captioned with the
// application title whenever it is shown, and handing every key back to its
// owner, because the displays take no input of their own.
#include <QFont>
#include <QWidget>
#include <functional>

// The platform's sans-serif face with a character height of `pixels`.
QFont DisplayFont(int pixels);

class TDisplayForm : public QWidget
{
    Q_OBJECT
public:
    // owner: the main window; buttons: the title-bar buttons besides the
    // system menu (e.g. Qt::WindowMaximizeButtonHint).
    TDisplayForm(QWidget *owner, Qt::WindowFlags buttons);

    // Run after the window's own show handler, and when it has been hidden
    // (also when the user closes it), so that the owner's toggle button can
    // follow the window's visibility.
    std::function<void()> OnShow;
    std::function<void()> OnHide;

    // Caption := the application title, followed by the window's name when
    // it has one, so that a window list tells the displays apart.
    void FormShow();
    void SetWindowName(const QString &name);
    const QString &WindowName() const { return FWindowName; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormKeyDown();

    QString FWindowName;
};
