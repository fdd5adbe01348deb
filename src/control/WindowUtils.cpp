#include "control/WindowUtils.h"

#include <QFontMetrics>

#include "components/MathCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScreen>

TBusyCursor::TBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}

QImage GrabControl(QWidget *control)
{
    if (!control)
        return QImage();
    const QScreen *screen = control->screen();
    QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
    if (screen)
        onScreen = onScreen.intersected(screen->geometry());
    if (onScreen.isEmpty())
        return QImage();
    const QRect local(control->mapFromGlobal(onScreen.topLeft()), onScreen.size());
    return control->grab(local).toImage();
}

bool CopyControlToClipboard(QWidget *control)
{
    const TBusyCursor busy;
    const QImage image = GrabControl(control);
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
    return !image.isNull();
}

void TOwnedWindows::HideOwnedWindows(const QWidget *mainWindow)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == mainWindow || !window->isWindow() || !window->isVisible())
            continue;
        switch (window->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop: continue;
        default: break;
        }
        FHidden.append(window);
        window->hide();
    }
}

void TOwnedWindows::ShowOwnedWindows()
{
    for (auto window = FHidden.crbegin(); window != FHidden.crend(); ++window)
        if (*window)
            (*window)->show();
    FHidden.clear();
}

namespace {

void RelayoutLabel(QWidget *widget)
{
    if (auto *math = qobject_cast<TMathLabel *>(widget)) {
        math->AdjustBounds();
        math->updateGeometry();
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->updateGeometry();
        const QWidget *parent = label->parentWidget();
        // A layout sizes its labels from their size hints; others size themselves.
        if ((!parent || !parent->layout()) && !label->wordWrap())
            label->adjustSize();
    }
}

} // namespace

void RelayoutLabels(QWidget *root)
{
    const QWidgetList roots = root ? QWidgetList{root} : QApplication::topLevelWidgets();
    for (QWidget *top : roots) {
        RelayoutLabel(top);
        const QList<QWidget *> children = top->findChildren<QWidget *>();
        for (QWidget *child : children)
            RelayoutLabel(child);
    }
}

int TitleBarWidth(const QString &title)
{
    // Window managers draw titles in about the application's font, often
    // bold; icon, close, minimise and maximise buttons and the margins take
    // some 150 pixels beside it.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 150;
}

namespace {
const QLatin1String TitlePlaceholder("[*]");
}

QString ShownTitle(const QString &windowTitle)
{
    QString title = windowTitle;
    qsizetype index = title.indexOf(TitlePlaceholder);
    while (index >= 0) {
        // A run of placeholders: pairs stand for literal ones, an odd one
        // left over is the mark.
        qsizetype end = index + TitlePlaceholder.size();
        int count = 1;
        while (title.indexOf(TitlePlaceholder, end) == end) {
            ++count;
            end += TitlePlaceholder.size();
        }
        if (count % 2) {
            title.remove(end - TitlePlaceholder.size(), TitlePlaceholder.size());
            end -= TitlePlaceholder.size();
        }
        index = title.indexOf(TitlePlaceholder, end);
    }
    return title.replace(QStringLiteral("[*][*]"), TitlePlaceholder);
}

QString LiteralTitleText(const QString &text)
{
    QString literal = text;
    return literal.replace(TitlePlaceholder, QStringLiteral("[*][*]"));
}
