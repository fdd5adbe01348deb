#include "control/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

int CurrentHelpLanguage = 1;

// Pictures wider than this are shown scaled down to it, so that a screenshot
// of the whole main window fits the help window beside the contents.
constexpr int MaxImageWidth = 600;

QPointer<THelpViewer> &TheViewer()
{
    static QPointer<THelpViewer> viewer;
    return viewer;
}

bool IsMarkdown(const QString &file)
{
    return file.endsWith(QLatin1String(".md"));
}

// The help's text browser: its pictures fit the window.
class THelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource || !resource.isValid())
            return resource;
        QImage image;
        if (resource.canConvert<QByteArray>() && resource.typeId() == QMetaType::QByteArray)
            image.loadFromData(resource.toByteArray());
        else if (resource.typeId() == QMetaType::QImage)
            image = resource.value<QImage>();
        else if (resource.typeId() == QMetaType::QPixmap)
            image = resource.value<QPixmap>().toImage();
        if (image.isNull() || image.width() <= MaxImageWidth)
            return resource;
        return image.scaledToWidth(MaxImageWidth, Qt::SmoothTransformation);
    }
};

QString ReadPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList Words(const QString &text)
{
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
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

const QList<THelpPage> &HelpPages()
{
    static const QList<THelpPage> pages = {
        {"start.md", FirstStartHelpContext},    {"bragg.md", TabHelpContext(0)},      {"planck.md", TabHelpContext(1)},
        {"transmission.md", TabHelpContext(2)}, {"moseley.md", TabHelpContext(3)},    {"files.md", FilesHelpContext},
        {"printing.md", PrintingHelpContext},   {"firmware.md", FirmwareHelpContext}, {"cli.md", HeadlessHelpContext},
        {"zarn.html", ReferenceHelpContext},
    };
    return pages;
}

int TabHelpContext(int tab)
{
    return 40 + std::clamp(tab, 0, 3);
}

QString HelpPagePath(int languageIndex, const QString &file)
{
    const QString path = QStringLiteral(":/help/") + HelpFolder(languageIndex) + QLatin1Char('/') + file;
    if (QFile::exists(path))
        return path;
    return QStringLiteral(":/help/HELP/") + file;
}

QUrl HelpPageUrl(int languageIndex, int context)
{
    for (const THelpPage &page : HelpPages()) {
        if (page.Context == context && context != ReferenceHelpContext)
            return QUrl(QStringLiteral("qrc") + HelpPagePath(languageIndex, QString::fromLatin1(page.File)));
    }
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
    : QWidget(parent, Qt::Window), FBrowser(new THelpBrowser(this)), FContents(new QListWidget(this)),
      FSearch(new QLineEdit(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBrowser->setOpenExternalLinks(false);
    FContents->setObjectName(QStringLiteral("HelpContents"));
    FSearch->setObjectName(QStringLiteral("HelpSearch"));
    FSearch->setClearButtonEnabled(true);
    // The guides' titles are sentences: they wrap rather than being cut off.
    FContents->setWordWrap(true);
    FContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(FSearch);
    sideLayout->addWidget(FContents);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(side);
    splitter->addWidget(FBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 700});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(940, 660);

    // Ctrl+F goes to the search field, as in a browser.
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(find);
    connect(find, &QAction::triggered, this, [this] {
        FSearch->setFocus(Qt::ShortcutFocusReason);
        FSearch->selectAll();
    });
    connect(FSearch, &QLineEdit::textChanged, this, [this] { SearchChanged(); });
    connect(FSearch, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(FContents, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { OpenItem(item); });
    connect(FContents, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { OpenItem(item); });
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) { SourceChanged(url); });
    Retranslate();
}

void THelpViewer::Retranslate()
{
    setWindowTitle(tr("Help"));
    FSearch->setPlaceholderText(tr("Search"));
    FSearch->setAccessibleName(tr("Search the help"));
    FContents->setAccessibleName(tr("Contents"));
}

void THelpViewer::LoadLanguage()
{
    FLanguage = HelpLanguage();
    FPages.clear();
    FContents->clear();
    for (const THelpPage &page : HelpPages()) {
        const QString file = QString::fromLatin1(page.File);
        const QString source = ReadPage(HelpPagePath(FLanguage, file));
        QTextDocument document;
        if (IsMarkdown(file))
            document.setMarkdown(source);
        else
            document.setHtml(source);
        QString title = document.metaInformation(QTextDocument::DocumentTitle);
        if (title.isEmpty())
            title = document.firstBlock().text();
        FPages.append({file, title, document.toPlainText()});
        auto *item = new QListWidgetItem(title, FContents);
        item->setData(Qt::UserRole, file);
    }
    SearchChanged();
}

QStringList THelpViewer::PagesContaining(const QString &words)
{
    if (FLanguage != HelpLanguage())
        LoadLanguage();
    const QStringList wanted = Words(words);
    QStringList found;
    for (const TPageText &page : std::as_const(FPages)) {
        bool all = !wanted.isEmpty();
        for (const QString &word : wanted)
            all = all && page.Text.contains(word, Qt::CaseInsensitive);
        if (all)
            found.append(page.File);
    }
    return found;
}

void THelpViewer::SearchChanged()
{
    // The contents list shows the pages that hold every word searched for.
    const bool searching = !Words(FSearch->text()).isEmpty();
    const QStringList found = searching ? PagesContaining(FSearch->text()) : QStringList();
    for (int i = 0; i < FContents->count(); ++i) {
        QListWidgetItem *item = FContents->item(i);
        item->setHidden(searching && !found.contains(item->data(Qt::UserRole).toString()));
    }
    QPalette palette = FSearch->palette();
    palette.setColor(QPalette::Text,
                     searching && found.isEmpty() ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    FSearch->setPalette(palette);
}

bool THelpViewer::FindInPage(bool fromTop)
{
    const QString text = FSearch->text().simplified();
    if (text.isEmpty())
        return false;
    if (fromTop)
        FBrowser->moveCursor(QTextCursor::Start);
    // The words as typed, else the first of them (a page may hold them apart).
    if (FBrowser->find(text))
        return true;
    const QString first = Words(text).value(0);
    return first != text && FBrowser->find(first);
}

bool THelpViewer::FindNext()
{
    const QStringList found = PagesContaining(FSearch->text());
    if (found.isEmpty())
        return false;
    if (FindInPage(false))
        return true;
    // On to the next page that has the words (round to the first).
    const QString current = FBrowser->source().fileName();
    const int at = found.indexOf(current);
    const QString next = found.value((at + 1) % found.size());
    FBrowser->setSource(QUrl(QStringLiteral("qrc") + HelpPagePath(FLanguage, next)));
    return FindInPage(true);
}

void THelpViewer::OpenItem(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString file = item->data(Qt::UserRole).toString();
    const QUrl url(QStringLiteral("qrc") + HelpPagePath(FLanguage, file));
    if (FBrowser->source().adjusted(QUrl::RemoveFragment) != url)
        FBrowser->setSource(url);
    if (!FindInPage(true))
        FBrowser->moveCursor(QTextCursor::Start);
}

void THelpViewer::SourceChanged(const QUrl &url)
{
    // The contents list follows the page shown, also when a link led there.
    const QString file = url.fileName();
    for (int i = 0; i < FContents->count(); ++i) {
        if (FContents->item(i)->data(Qt::UserRole).toString() == file) {
            const QSignalBlocker block(FContents);
            FContents->setCurrentRow(i);
            return;
        }
    }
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
    if (FLanguage != HelpLanguage())
        LoadLanguage();
    const QUrl url = HelpPageUrl(HelpLanguage(), context);
    // setSource with the same page only scrolls; a new page or language loads anew.
    if (FBrowser->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        FBrowser->setSource(url.adjusted(QUrl::RemoveFragment));
    if (url.hasFragment())
        FBrowser->scrollToAnchor(url.fragment());
    else
        FBrowser->moveCursor(QTextCursor::Start);
    SourceChanged(FBrowser->source());
    show();
    raise();
    activateWindow();
}

void THelpViewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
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
