// The program's languages at run time: every live window retranslates in
// place, numbers follow the language's decimal separator, message boxes
// speak it.
#include "control/DiagramCommands.h"
#include "intl/Intl.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "control/ZarnMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Source text -> translation of one language's translation file.
QHash<QString, QString> TranslationTable(const QString &language)
{
    QFile file(QStringLiteral(ZARN_SOURCE_DIR "/resources/translations/zarn_%1.ts").arg(language));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
    QHash<QString, QString> table;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1StringView("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1StringView("translation"))
            table.insert(source, xml.readElementText());
    }
    return table;
}

// Every text a user sees on the windows as they are now: titles, labels,
// buttons, group titles, tabs, menu items and hints.
QStringList VisibleTexts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->isWindow())
            texts << widget->windowTitle();
        texts << widget->toolTip();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << group->title();
        if (auto *menu = qobject_cast<QMenu *>(widget))
            texts << menu->title();
        if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        for (QAction *action : widget->actions()) {
            texts << action->text();
            // An action without a hint of its own shows its text as one.
            if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')))
                texts << action->toolTip();
        }
    }
    texts.removeAll(QString());
    return texts;
}

struct TLanguageCase
{
    int Index;
    const char *File;
    const char *Title; // the main window's caption in that language
};

const TLanguageCase German{1, "de", "Zarngerät"};
const TLanguageCase English{2, "en", "Zarn Apparatus"};
const TLanguageCase French{3, "fr", "Appareil Zarn"};
const TLanguageCase Italian{4, "it", "Apparecchio Zarn"};
const TLanguageCase Spanish{6, "es", "Aparato Zarn"};

class LanguagesTest : public ::testing::Test
{
protected:
    LanguagesTest()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        for (const TLanguageCase *language : {&German, &English, &French, &Italian, &Spanish}) {
            const QHash<QString, QString> table = TranslationTable(QString::fromLatin1(language->File));
            Known.unite(QSet<QString>(table.keyBegin(), table.keyEnd()));
            for (const QString &text : table)
                Known.insert(text);
            Tables[language->Index] = table;
        }
    }

    // The window as start-up leaves it, in German; it is not shown, so
    // no search for the apparatus runs (the start-up itself is tested with
    // the simulated apparatus in the main window's tests).
    void StartWindow()
    {
        Window = std::make_unique<TMainForm>();
        Switch(German);
    }

    // The texts of another language (or of the code) that the windows still
    // show while they should speak `language`.
    QStringList StaleTexts(const TLanguageCase &language)
    {
        const QHash<QString, QString> &table = Tables[language.Index];
        const QSet<QString> allowed(table.cbegin(), table.cend());
        QStringList stale;
        for (const QString &text : VisibleTexts())
            if (Known.contains(text) && !allowed.contains(text))
                stale << text;
        stale.removeDuplicates();
        return stale;
    }

    void Switch(const TLanguageCase &language)
    {
        Window->SettingsForm()->SetLanguage(language.Index);
        QApplication::processEvents();
    }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idOk};
    QSet<QString> Known;
    std::map<int, QHash<QString, QString>> Tables;
    std::unique_ptr<TMainForm> Window;
};

} // namespace

TEST_F(LanguagesTest, SwitchingRetranslatesEveryWindowInPlaceAndBack)
{
    StartWindow();
    QList<QWidget *> windows;
    QList<QRect> places;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        windows << widget;
        places << widget->geometry();
    }
    EXPECT_EQ(StaleTexts(German), QStringList()) << "in de";
    for (const TLanguageCase *language : {&English, &French, &Spanish, &Italian, &German}) {
        Switch(*language);
        EXPECT_EQ(Window->SettingsForm()->LanguageIndex(), language->Index);
        EXPECT_EQ(Window->windowTitle(), QString::fromUtf8(language->Title)) << language->File;
        EXPECT_EQ(StaleTexts(*language), QStringList()) << "in " << language->File;
    }
    for (qsizetype i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows.at(i)->geometry(), places.at(i)) << windows.at(i)->objectName().toStdString();
}

TEST_F(LanguagesTest, NumbersFollowTheLanguagesDecimalSeparator)
{
    StartWindow();
    auto *spacing = Window->SettingsForm()->findChild<QLineEdit *>(QStringLiteral("dEdit"));
    ASSERT_TRUE(spacing);
    const struct
    {
        const TLanguageCase *Language;
        const char *Spacing;
    } cases[] = {{&German, "564,02"}, {&English, "564.02"}, {&French, "564,02"}, {&German, "564,02"}};
    for (const auto &c : cases) {
        Switch(*c.Language);
        Window->SettingsForm()->SetSpacing(564.02);
        EXPECT_EQ(spacing->text(), QString::fromLatin1(c.Spacing)) << c.Language->File;
    }
}

TEST_F(LanguagesTest, SelectingTheLanguageInUseAgainChangesNoText)
{
    StartWindow();
    Switch(French);
    int changes = 0;
    struct TCounter : QObject
    {
        int *Count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::LanguageChange)
                ++*Count;
            return false;
        }
    } counter;
    counter.Count = &changes;
    qApp->installEventFilter(&counter);
    Switch(French);
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(StaleTexts(French), QStringList());
}

TEST_F(LanguagesTest, MessageBoxesSpeakTheLanguage)
{
    StartWindow();
    const struct
    {
        const TLanguageCase *Language;
        const char *Yes, *No;
    } cases[] = {{&German, "&Ja", "&Nein"}, {&Spanish, "&Sí", "&No"}, {&English, "&Yes", "&No"}};
    for (const auto &c : cases) {
        Switch(*c.Language);
        QStringList buttons;
        // The real box, without the test's automatic answer: read its
        // buttons as it opens, then close it.
        const TMessageBoxHandler former = SetMessageBoxHandler(nullptr);
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(MessageBox(Window.get(), QStringLiteral("?"), mbYesNo), idNo);
        SetMessageBoxHandler(former);
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.Yes))) << buttons.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.No))) << buttons.join(QLatin1Char(' ')).toStdString();
    }
}

namespace {

// The keys that work anywhere in the main window, by the action they run;
// owners gets every key with whatever it belongs to.
std::map<QString, QString> WindowShortcuts(QWidget *window, std::map<QString, QStringList> &owners)
{
    auto inWindow = [window](const QObject *object) {
        const auto *widget = qobject_cast<const QWidget *>(object);
        return widget && widget->window() == window;
    };
    std::map<QString, QString> keys;
    for (QAction *action : window->findChildren<QAction *>()) {
        const QList<QObject *> places = action->associatedObjects();
        if (action->shortcuts().isEmpty() || std::none_of(places.begin(), places.end(), inWindow))
            continue;
        for (const QKeySequence &key : action->shortcuts()) {
            owners[key.toString(QKeySequence::PortableText)] << action->objectName();
            keys[action->objectName()] = key.toString(QKeySequence::PortableText);
        }
    }
    for (QShortcut *shortcut : window->findChildren<QShortcut *>())
        if (inWindow(shortcut->parent()))
            owners[shortcut->key().toString(QKeySequence::PortableText)] << QStringLiteral("shortcut");
    // Underlined letters of buttons, labels and tabs are Alt keys of the window too.
    auto mnemonic = [&](const QString &text, const QString &name) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            owners[key.toString(QKeySequence::PortableText)] << name;
    };
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (inWindow(button) && button->isVisibleTo(window))
            mnemonic(button->text(), button->objectName());
    for (QLabel *label : window->findChildren<QLabel *>())
        if (inWindow(label) && label->buddy())
            mnemonic(label->text(), label->objectName());
    for (QTabBar *tabs : window->findChildren<QTabBar *>())
        if (inWindow(tabs))
            for (int i = 0; i < tabs->count(); ++i)
                mnemonic(tabs->tabText(i), tabs->objectName());
    return keys;
}

} // namespace

TEST_F(LanguagesTest, EachLanguageHasItsShortcutsNoTwoAlikeAndTheMenuUnderlinesThem)
{
    StartWindow();
    const std::map<QString, QString> english{
        {QStringLiteral("ShowCoordinates"), QStringLiteral("Alt+C")},
        {QStringLiteral("Zoom"), QStringLiteral("Alt+Z")},
        {QStringLiteral("ZoomOff"), QStringLiteral("Alt+O")},
        {QStringLiteral("TextMark"), QStringLiteral("Alt+T")},
        {QStringLiteral("VertMark"), QStringLiteral("Alt+V")},
        {QStringLiteral("HorzMark"), QStringLiteral("Alt+H")},
        {QStringLiteral("DistMark"), QStringLiteral("Alt+D")},
        {QStringLiteral("DeleteLastEvaluation"), QStringLiteral("Alt+Backspace")},
    };
    std::map<QString, QString> german = english;
    german[QStringLiteral("ShowCoordinates")] = QStringLiteral("Alt+K");
    german[QStringLiteral("ZoomOff")] = QStringLiteral("Alt+A");
    german[QStringLiteral("VertMark")] = QStringLiteral("Alt+S");
    german[QStringLiteral("HorzMark")] = QStringLiteral("Alt+W");
    const struct
    {
        const TLanguageCase *Language;
        const std::map<QString, QString> *Keys;
        bool Underlined; // the menu item's underlined letter is its key
    } cases[] = {{&German, &german, true},  {&English, &english, true},  {&French, &english, false},
                 {&German, &german, true},  {&Spanish, &english, false}, {&Italian, &english, false},
                 {&English, &english, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Language->File);
        Switch(*c.Language);
        std::map<QString, QStringList> owners;
        const std::map<QString, QString> keys = WindowShortcuts(Window.get(), owners);
        for (const auto &[action, key] : *c.Keys) {
            EXPECT_EQ(keys.count(action) ? keys.at(action).toStdString() : std::string(), key.toStdString())
                << action.toStdString();
            if (!c.Underlined)
                continue;
            auto *item = Window->Commands()->PopupMenu()->findChild<QAction *>(action);
            ASSERT_TRUE(item) << action.toStdString();
            if (key.size() == 5) { // Alt and a letter
                EXPECT_EQ(QKeySequence::mnemonic(item->text()).toString(QKeySequence::PortableText).toStdString(),
                          key.toStdString())
                    << item->text().toStdString();
            }
        }
        for (const auto &[key, names] : owners)
            EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(QLatin1String(", ")).toStdString();
    }
}

// The diagram menu's letters partly repeat in the texts it was given (Qt then
// moves between the items sharing a letter); the Kramers fit, an item of our
// own, takes a letter no other item of that menu uses, in every language.
TEST_F(LanguagesTest, TheKramersFitHasAMenuLetterOfItsOwn)
{
    StartWindow();
    for (const TLanguageCase *language : {&German, &English, &French, &Spanish, &Italian}) {
        SCOPED_TRACE(language->File);
        Switch(*language);
        TDiagramCommands *commands = Window->Commands();
        const QKeySequence letter = QKeySequence::mnemonic(commands->KramersFit->text());
        ASSERT_FALSE(letter.isEmpty()) << commands->KramersFit->text().toStdString();
        for (QAction *item : commands->PopupMenu()->actions()) {
            if (item == commands->KramersFit || item->isSeparator())
                continue;
            EXPECT_NE(QKeySequence::mnemonic(item->text()), letter)
                << item->text().toStdString() << " and " << commands->KramersFit->text().toStdString();
        }
    }
}

// Qt's own dialogs and standard buttons take their texts from Qt's catalogue
// of the language in use: a file dialog (Qt's own, not the desktop's) and a
// button box as Open, Save As and Print show them.
TEST_F(LanguagesTest, QtsOwnDialogsSpeakTheLanguage)
{
    StartWindow();
    const struct
    {
        const TLanguageCase *Language;
        const char *Save, *Cancel, *FileName, *LookIn, *January;
    } cases[] = {{&German, "Speichern", "Abbrechen", "Datei&name:", "Suchen in:", "Januar"},
                 {&English, "Save", "Cancel", "File &name:", "Look in:", "January"},
                 {&French, "Enregistrer", "Annuler", "&Nom de fichier :", "Voir dans :", "janvier"},
                 {&German, "Speichern", "Abbrechen", "Datei&name:", "Suchen in:", "Januar"}};
    for (const auto &c : cases) {
        Switch(*c.Language);
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QString::fromUtf8(c.Save)) << c.Language->File;
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.Cancel)) << c.Language->File;
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        ASSERT_TRUE(fileName && lookIn);
        EXPECT_EQ(fileName->text(), QString::fromUtf8(c.FileName)) << c.Language->File;
        EXPECT_EQ(lookIn->text(), QString::fromUtf8(c.LookIn)) << c.Language->File;
        // The dates of its file list.
        EXPECT_EQ(dialog.locale().monthName(1), QString::fromUtf8(c.January)) << c.Language->File;
    }
}
