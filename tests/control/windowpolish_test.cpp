// What a first-time user meets in the window: the name the first save
// offers, the title bar's mark for unsaved work, Esc in the help window, the
// tool windows' places and titles, the splitter, the mouse wheel.
#include "WindowWithoutApparatus.h"
#include "components/Curves.h"
#include "control/DiagramCommands.h"
#include "components/Diagrams.h"
#include "control/HelpViewer.h"
#include "control/MainStatusBar.h"
#include "control/Properties.h"
#include "components/Scales.h"
#include "components/Tabulars.h"
#include "control/SaveName.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "control/ToolWindowPlaces.h"
#include "control/ToolbarIcons.h"
#include "TemporarySettings.h"
#include "control/WindowUtils.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLayout>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowPolishTest : public TWindowWithoutApparatus
{};

} // namespace

TEST_F(WindowPolishTest, FirstSaveOffersTheFolderAndANameFromDateAndTab)
{
    const QString folder = Dir.filePath(QStringLiteral("class 9b"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteStringSetting(QStringLiteral("Directory"), folder);
    Window = std::make_unique<TMainForm>();
    Window->show(); // the window takes its settings when it is shown
    Window->SelectTab(etMoseley);
    Window->Measurement().ZChannel.SetValueAt(0, 40);
    QString offered;
    const QString chosen = Dir.filePath(QStringLiteral("mine.ovx"));
    Window->OnAskSaveFileName = [&](const QString &preset) {
        offered = preset;
        return chosen;
    };
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_EQ(offered,
              QDir(folder).filePath(QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" Moseley.ovx")));
    // Once saved, the file's own name is offered again.
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_EQ(offered, chosen);
}

TEST_F(WindowPolishTest, TitleBarMarksUnsavedWork)
{
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus"));
    // A value typed into a table changes the measurement without telling
    // the window; the mark follows all the same.
    Window->Measurement().UChannel.SetValueAt(0, 25);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Window->isWindowModified(); }, 10000));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus[*]"));
    Window->OnAskSaveFileName = [this](const QString &) { return Dir.filePath(QStringLiteral("scan1.ovx")); };
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - scan1"));
}

TEST(ShownTitle, DropsTheMarkAndKeepsDoubledPlaceholders)
{
    struct TCase
    {
        const char *Title, *Shown;
    };
    for (const TCase &c :
         {TCase{"Zarn", "Zarn"}, TCase{"Zarn[*]", "Zarn"}, TCase{"[*]Zarn", "Zarn"},
          TCase{"Zarn - a[*][*]b", "Zarn - a[*]b"}, TCase{"Zarn - a[*][*]b[*]", "Zarn - a[*]b"},
          TCase{"a[*][*][*]", "a[*]"}, TCase{"[*][*][*][*]", "[*][*]"}, TCase{"", ""}, TCase{"a[*", "a[*"}}) {
        EXPECT_EQ(ShownTitle(QString::fromUtf8(c.Title)), QString::fromUtf8(c.Shown)) << c.Title;
    }
    // A text put in as it stands shows as it stands.
    for (const char *text : {"run[*]1", "[*][*]", "plain"}) {
        const QString literal = LiteralTitleText(QString::fromUtf8(text));
        EXPECT_EQ(ShownTitle(literal), QString::fromUtf8(text));
        EXPECT_EQ(ShownTitle(literal + QStringLiteral("[*]")), QString::fromUtf8(text));
    }
}

TEST_F(WindowPolishTest, EscClosesTheHelpWindow)
{
    THelpViewer *viewer = ShowHelp(100, Window.get());
    ASSERT_TRUE(viewer->isVisible());
    QTest::keyClick(viewer->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
}

TEST(ToolWindowPlaces, FirstPlaceBesideTheWindowClearOfItsToolbar)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(336, 286);
    // Room on the right of the window.
    EXPECT_EQ(FirstToolWindowPlace(QRect(100, 50, 1000, 700), screen, size, 80).topLeft(), QPoint(1108, 130));
    // On the left when the right has none.
    EXPECT_EQ(FirstToolWindowPlace(QRect(800, 50, 1100, 700), screen, size, 80).topLeft(), QPoint(456, 130));
    // A maximised window: inside its right edge, below toolbar and tabs.
    const QRect place = FirstToolWindowPlace(screen, screen, size, 80);
    EXPECT_EQ(place.topLeft(), QPoint(1920 - 8 - 336, 80));
    EXPECT_TRUE(screen.contains(place));
    // Never off the screen.
    EXPECT_TRUE(screen.contains(FirstToolWindowPlace(QRect(0, 900, 1920, 180), screen, size, 80)));

    QRect kept;
    EXPECT_TRUE(PlaceFromText(PlaceText(QRect(-200, 30, 400, 300)), kept));
    EXPECT_EQ(kept, QRect(-200, 30, 400, 300));
    for (const char *bad : {"", "1,2,3", "a,b,c,d", "0,0,5,5", "0,0,100000,100"}) {
        QRect unchanged(1, 2, 3, 4);
        EXPECT_FALSE(PlaceFromText(QString::fromLatin1(bad), unchanged)) << bad;
        EXPECT_EQ(unchanged, QRect(1, 2, 3, 4));
    }
}

TEST_F(WindowPolishTest, ToolWindowsHaveTitlesOfTheirOwnAndKeepTheirPlace)
{
    Window->setWindowState(Qt::WindowNoState);
    Window->setGeometry(40, 40, 700, 500);
    Window->show();
    QTest::keyClick(Window.get(), Qt::Key_F7);
    QTest::keyClick(Window.get(), Qt::Key_F6);
    QWidget *status = reinterpret_cast<QWidget *>(Window->StatusDisplay());
    QWidget *large = reinterpret_cast<QWidget *>(Window->LargeDisplay());
    ASSERT_TRUE(status->isVisible());
    ASSERT_TRUE(large->isVisible());
    // In the window's language (German in a fresh installation).
    EXPECT_TRUE(status->windowTitle().endsWith(QStringLiteral(" - ")
                                               + QCoreApplication::translate("TMainForm", "Status and Angle Display")))
        << status->windowTitle().toStdString();
    EXPECT_TRUE(
        large->windowTitle().endsWith(QStringLiteral(" - ") + QCoreApplication::translate("TMainForm", "Large Display")))
        << large->windowTitle().toStdString();
    EXPECT_NE(status->windowTitle(), large->windowTitle());
    // Neither lies over the toolbar, and they do not lie on each other.
    const int toolbarBottom = Window->mapToGlobal(QPoint(0, 29)).y();
    EXPECT_GE(status->frameGeometry().top(), toolbarBottom);
    EXPECT_GE(large->frameGeometry().top(), toolbarBottom);
    EXPECT_FALSE(status->frameGeometry().intersects(large->frameGeometry()));

    // Where the user puts one is where it opens next time.
    status->move(300, 320);
    const QRect moved = status->geometry();
    QTest::keyClick(Window.get(), Qt::Key_F7);
    ASSERT_FALSE(status->isVisible());
    Window = std::make_unique<TMainForm>();
    Window->show();
    QTest::keyClick(Window.get(), Qt::Key_F7);
    status = reinterpret_cast<QWidget *>(Window->StatusDisplay());
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(status->geometry(), moved);
}

TEST(DiagramWheel, ScrollAndZoomArithmetic)
{
    auto near = [](const TZoomWindow &a, const TZoomWindow &b) {
        return std::abs(a.XMin - b.XMin) < 1e-9 && std::abs(a.XMax - b.XMax) < 1e-9 && std::abs(a.YMin - b.YMin) < 1e-9
               && std::abs(a.YMax - b.YMax) < 1e-9;
    };
    struct TScrollCase
    {
        TZoomWindow From;
        double Dx, Dy;
        TZoomWindow To;
    } scrolls[] = {
        {{0.2, 0.4, 0, 1}, 0.1, 0, {0.22, 0.42, 0, 1}},       // a tenth of the window
        {{0.2, 0.4, 0, 1}, -5, 0, {0.0, 0.2, 0, 1}},          // stops at the start
        {{0.7, 0.9, 0.5, 0.75}, 5, 5, {0.8, 1.0, 0.75, 1.0}}, // and at the ends
        {{0, 1, 0, 1}, 0.1, 0.1, {0, 1, 0, 1}},               // nothing to scroll
    };
    for (const TScrollCase &c : scrolls)
        EXPECT_TRUE(near(TDiagram::WheelScrolled(c.From, c.Dx, c.Dy), c.To)) << c.Dx << " " << c.Dy;

    // Zooming keeps the point under the mouse in place.
    const TZoomWindow from{0.2, 0.6, 0.0, 1.0};
    const TZoomWindow in = TDiagram::WheelZoomed(from, 0.25, 0.5, 0.5);
    EXPECT_TRUE(near(in, TZoomWindow{0.25, 0.45, 0.25, 0.75}));
    EXPECT_NEAR(from.XMin + 0.25 * (from.XMax - from.XMin), in.XMin + 0.25 * (in.XMax - in.XMin), 1e-12);
    // Out again and beyond: never more than the whole range, never outside it.
    EXPECT_TRUE(near(TDiagram::WheelZoomed(in, 0.25, 0.5, 2.0), from));
    EXPECT_TRUE(near(TDiagram::WheelZoomed(in, 0.9, 0.1, 100.0), TZoomWindow{0, 1, 0, 1}));
    const TZoomWindow edge = TDiagram::WheelZoomed(TZoomWindow{0.8, 1.0, 0, 1}, 1.0, 0.0, 1.5);
    EXPECT_GE(edge.XMin, 0.0);
    EXPECT_LE(edge.XMax, 1.0);
    EXPECT_NEAR(edge.XMax - edge.XMin, 0.3, 1e-12);
    EXPECT_TRUE(near(TDiagram::WheelZoomed(from, 0.5, 0.5, 0), from)); // no factor, no change
}

TEST_F(WindowPolishTest, WheelZoomStaysTheTabsKeptZoom)
{
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(900, 700);
    Window->show();
    TDiagram *diagram = Window->Diagram();
    QWidget *viewport = diagram->viewport();
    auto wheel = [&](QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    Window->SelectTab(etTransmission);
    wheel(QPoint(viewport->width() / 2, viewport->height() / 2), 120, Qt::ControlModifier);
    const TZoomWindow zoomed = diagram->Zoom();
    EXPECT_LT(zoomed.XMax - zoomed.XMin, 1.0);
    EXPECT_NEAR((zoomed.XMin + zoomed.XMax) / 2, 0.5, 0.02);
    EXPECT_NEAR(Window->KeptView(etTransmission).XMin, zoomed.XMin, 1e-12);
    // The plain wheel scrolls the zoomed diagram downwards, toward smaller values.
    wheel(QPoint(10, 10), -120, Qt::NoModifier);
    EXPECT_LT(diagram->Zoom().YMin, zoomed.YMin);
    EXPECT_NEAR(Window->KeptView(etTransmission).YMin, diagram->Zoom().YMin, 1e-12);
    // Another tab keeps its own.
    Window->SelectTab(etBragg);
    EXPECT_DOUBLE_EQ(diagram->Zoom().XMax - diagram->Zoom().XMin, 1.0);
    Window->SelectTab(etTransmission);
    EXPECT_NEAR(diagram->Zoom().YMin, Window->KeptView(etTransmission).YMin, 1e-12);
}

TEST_F(WindowPolishTest, ClickOnACurveShowsThePointsValues)
{
    TMeasurement &m = Window->Measurement();
    m.ZChannel.SetValueAt(0, 40);
    m.LambdaKChannel.SetValueAt(0, 100);
    Window->SelectTab(etMoseley);
    TCurves &curves = Window->Diagram()->Curves();
    Window->DiagramCurveClick(curves.Curve(curves.Count() - 1), 0);
    const QString shown = Window->MainStatusBar()->PanelText(0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Z = 40"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("1/&Ö&l_K = 0.1"))) << shown.toStdString();
}

TEST_F(WindowPolishTest, SplitterShowsItsGripAndKeepsTheTablesWidth)
{
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(900, 700);
    Window->show();
    auto *bar = Window->findChild<TBorderLine *>(QStringLiteral("BorderLine2"));
    ASSERT_TRUE(bar);
    // The grip: dark dots in the middle of the bar, not only its two lines.
    const QImage image = bar->grab().toImage();
    int dark = 0;
    for (int y = image.height() / 2 - 15; y <= image.height() / 2 + 15; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x != bar->Size() / 2 - 1 && qGray(image.pixel(x, y)) < 0x70)
                ++dark;
    EXPECT_GT(dark, 5);

    const QPoint middle(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(bar, middle + QPoint(120, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, middle + QPoint(120, 0));
    const int width = Window->Tabular()->width();
    EXPECT_GT(width, 250);
    EXPECT_EQ(StringSettingOr(QStringLiteral("TableWidth"), QString()).toInt(), bar->x());

    Window = std::make_unique<TMainForm>();
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(900, 700);
    Window->show();
    EXPECT_EQ(Window->Tabular()->width(), width);
}

TEST(ToolbarIcons, EveryButtonHasADrawingOfItsOwn)
{
    const TToolbarIcon icons[] = {TToolbarIcon::New,          TToolbarIcon::Open,          TToolbarIcon::Save,
                                  TToolbarIcon::Print,        TToolbarIcon::Start,         TToolbarIcon::Settings,
                                  TToolbarIcon::LargeDisplay, TToolbarIcon::StatusDisplay, TToolbarIcon::Help,
                                  TToolbarIcon::About,        TToolbarIcon::Undo,          TToolbarIcon::Redo};
    QList<QImage> seen;
    for (TToolbarIcon icon : icons) {
        const QImage image = DrawnToolbarIcon(icon).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(24, 24));
        int opaque = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 40) << int(icon);
        EXPECT_FALSE(seen.contains(image)) << int(icon);
        seen << image;
    }
    EXPECT_EQ(ToolbarIconThemeName(TToolbarIcon::Help), QStringLiteral("help-contents"));
    EXPECT_EQ(ToolbarIconThemeName(TToolbarIcon::Settings), QStringLiteral("preferences-system"));
    EXPECT_TRUE(ToolbarIconThemeName(TToolbarIcon::StatusDisplay).isEmpty());
    EXPECT_EQ(ToolbarIconThemeName(TToolbarIcon::Undo), QStringLiteral("edit-undo"));
    EXPECT_EQ(ToolbarIconThemeName(TToolbarIcon::Redo), QStringLiteral("edit-redo"));
}

TEST(DialogSize, ScanPropertiesShowTheirWholeTitle)
{
    TBraggProperties dialog;
    dialog.show();
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int titleText = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties of Measurement"));
    EXPECT_GE(dialog.width(), titleText + 100);
    EXPECT_GE(dialog.width(), TitleBarWidth(dialog.windowTitle()));
}

TEST_F(WindowPolishTest, LargeCharactersWidenTheTableToItsNumbers)
{
    // Laid out without being shown: showing starts the search for the apparatus.
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(1000, 700);
    Window->layout()->activate();
    Window->centralWidget()->layout()->activate();
    TMeasurement &m = Window->Measurement();
    m.ZChannel.SetValueAt(0, 40);
    m.LambdaKChannel.SetValueAt(0, 68.9);
    Window->SelectTab(etMoseley);
    TTabular *table = Window->Tabular();
    const int small = table->width();
    Window->Commands()->TabularBigTextClick();
    QCoreApplication::processEvents();
    // The quantity and the first values are in view, and the diagram keeps room.
    EXPECT_GE(table->width(), table->ColWidth(0) + table->ColWidth(1));
    EXPECT_LE(table->width(), table->parentWidget()->width() * 6 / 10);
    EXPECT_GT(table->ColWidth(1), QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("68.9")));
    Window->Commands()->TabularSmallTextClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->width(), small);
}

// On the table tabs each measured value is a marker under the fitted line,
// also with the "values" option off, so that the fit can be judged by eye.
TEST_F(WindowPolishTest, TableTabsShowEveryMeasuredValueAsAMarker)
{
    Window->resize(1000, 700);
    Window->show();
    TMeasurement &m = Window->Measurement();
    const double u[] = {20, 25, 30, 35};
    for (int i = 0; i < 4; ++i) {
        m.UChannel.SetValueAt(i, u[i]);
        m.LambdaMinChannel.SetValueAt(i, 1239.84 / u[i]);
        m.ZChannel.SetValueAt(i, 26 + 3 * i);
        m.LambdaKChannel.SetValueAt(i, 1e5 / ((26 + 3 * i) * (26 + 3 * i)));
    }
    for (const int tab : {etPlanck, etMoseley}) {
        Window->SelectTab(tab);
        TCurve *curve = nullptr;
        for (int i = 0; i < Window->Diagram()->Curves().Count(); ++i) {
            TCurve *c = Window->Diagram()->Curves().Curve(i);
            if (c && c->Visible())
                curve = c;
        }
        ASSERT_TRUE(curve) << tab;
        EXPECT_FALSE(Window->Diagram()->Style() & cstAutoMarks) << "the option is off";
        // The curve's own pixels, with its markers and with the line alone.
        const auto inked = [&] {
            const QImage image = Window->Diagram()->grab().toImage();
            const QRgb ink = curve->YAxis()->Color().rgb();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += (image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF);
            return count;
        };
        ASSERT_TRUE(curve->MarkPoints()) << tab;
        const int withMarkers = inked();
        curve->SetMarkPoints(false);
        const int lineAlone = inked();
        curve->SetMarkPoints(true);
        EXPECT_GT(withMarkers, lineAlone + 4 * 10) << tab; // four markers of some ten pixels each at least
    }
    // The rate curves of 'Bragg' keep the style the options give.
    Window->SelectTab(etBragg);
    for (int i = 0; i < Window->Diagram()->Curves().Count(); ++i) {
        TCurve *c = Window->Diagram()->Curves().Curve(i);
        if (c && c->YAxis() != &m.LambdaMinChannel && c->YAxis() != &m.LambdaK1Channel) {
            EXPECT_FALSE(c->MarkPoints());
        }
    }
}
