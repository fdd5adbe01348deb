#include "HelpViewer.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

int CurrentHelpLanguage = 1;

QPointer<THelpViewer> &TheViewer()
{
    static QPointer<THelpViewer> viewer;
    return viewer;
}

} // namespace

QString HelpFolder(int languageIndex)
{
    switch (languageIndex) {
    case 1: return QStringLiteral("HILFE");
    case 3: return QStringLiteral("AIDE");
    case 4: return QStringLiteral("AIUTO");
    case 6: return QStringLiteral("AYUDA");
    default: return QStringLiteral("HELP");
    }
}

QString HelpPagePath(int languageIndex)
{
    const QString path = QStringLiteral(":/help/") + HelpFolder(languageIndex) + QStringLiteral("/zarn.html");
    if (QFile::exists(path))
        return path;
    return QStringLiteral(":/help/HELP/zarn.html");
}

QUrl HelpPageUrl(int languageIndex, int context)
{
    QUrl url(QStringLiteral("qrc") + HelpPagePath(languageIndex));
    if (context >= 0)
        url.setFragment(QString::number(context));
    return url;
}

int HelpLanguage()
{
    return CurrentHelpLanguage;
}

void SetHelpLanguage(int languageIndex)
{
    CurrentHelpLanguage = languageIndex;
}

THelpViewer::THelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window), FBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBrowser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    resize(560, 480);
    setWindowTitle(tr("Help"));
}

void THelpViewer::keyPressEvent(QKeyEvent *event)
{
    // As every help window: Esc puts it away (the page passes the key on).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void THelpViewer::ShowContext(int context)
{
    FContext = context;
    const QUrl url = HelpPageUrl(HelpLanguage(), context);
    // setSource with the same page only scrolls; a new language loads anew.
    if (FBrowser->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        FBrowser->setSource(url.adjusted(QUrl::RemoveFragment));
    if (context >= 0)
        FBrowser->scrollToAnchor(QString::number(context));
    show();
    raise();
    activateWindow();
}

void THelpViewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Help"));
    QWidget::changeEvent(event);
}

THelpViewer *ShowHelp(int context, QWidget *owner)
{
    // A modal dialog blocks every window but its own children, so help asked
    // for from inside one must belong to it to be usable.
    if (QWidget *modal = QApplication::activeModalWidget())
        owner = modal;
    QPointer<THelpViewer> &viewer = TheViewer();
    if (!viewer) {
        viewer = new THelpViewer(owner);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer, &QObject::deleteLater);
    } else if (viewer->parentWidget() != owner) {
        viewer->setParent(owner, Qt::Window);
    }
    viewer->ShowContext(context);
    return viewer;
}
