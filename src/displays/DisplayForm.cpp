#include "displays/DisplayForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>

QFont DisplayFont(int pixels)
{
    // The face the formula markup draws its symbols in, so that plain and
    // symbol characters match.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(pixels, 1));
    return font;
}

TDisplayForm::TDisplayForm(QWidget *owner, Qt::WindowFlags buttons)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | buttons)
{}

void TDisplayForm::FormShow()
{
    const QString title = QGuiApplication::applicationDisplayName();
    setWindowTitle(FWindowName.isEmpty() ? title : title + QStringLiteral(" - ") + FWindowName);
}

void TDisplayForm::SetWindowName(const QString &name)
{
    FWindowName = name;
    if (isVisible())
        FormShow();
}

void TDisplayForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events (de-iconifying) are not a change the owner
    // must hear about; its button already shows the window as visible.
    if (event->spontaneous())
        return;
    FormShow();
    if (OnShow)
        OnShow();
}

void TDisplayForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    if (OnHide)
        OnHide();
}

void TDisplayForm::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    FormKeyDown();
}

bool TDisplayForm::event(QEvent *event)
{
    // Tab and Backtab never reach keyPressEvent (focus navigation takes
    // them first); they belong to the main window as much as any key.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            FormKeyDown();
            return true;
        }
    }
    return QWidget::event(event);
}

void TDisplayForm::FormKeyDown()
{
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    QWidget *mainWindow = owner->window();
    mainWindow->activateWindow();
    mainWindow->setFocus(Qt::OtherFocusReason);
}
