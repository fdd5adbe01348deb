#include "components/Tabulars.h"

#include <QClipboard>
#include <algorithm>
#include <functional>
#include <memory>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

#include "components/MathCtrls.h"
#include "common/NumberText.h"
#include "PdfText.h"
#include "components/Printouts.h"
#include "components/ValueDrag.h"

namespace {

QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// Records which cells the paint handler draws.
class TCountingTabular : public TTabular
{
public:
    std::vector<std::pair<int, int>> Drawn;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool focused) override
    {
        Drawn.emplace_back(col, row);
        TTabular::DrawCell(painter, col, row, rect, focused);
    }
};

// Keeps the program's decimal separator as it was.
class TSeparatorGuard
{
public:
    explicit TSeparatorGuard(QChar separator) : FSaved(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~TSeparatorGuard() { SetDecimalSeparator(FSaved); }

private:
    QChar FSaved;
};

class TabularTest : public ::testing::Test
{
protected:
    TabularTest()
    {
        A.SetSymbol(S("&b"));
        A.SetUnits(QString::fromUtf8("°"));
        B.SetSymbol(S("R"));
        B.SetUnits(S("1/s"));
        Table.resize(300, 200);
    }

    void Fill(TChannel &channel, std::initializer_list<double> values)
    {
        int i = channel.Count();
        for (double v : values)
            channel.SetValueAt(i++, v);
    }

    void SetUp() override
    {
        Table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Table, 10000));
    }

    // Lets the paint of the current state happen, then starts counting.
    void ShowAndSettle()
    {
        QCoreApplication::processEvents();
        Table.Drawn.clear();
    }

    QLineEdit *Editor() { return Table.findChild<QLineEdit *>(QStringLiteral("TabularEditor")); }

    // The viewport point in the middle of a cell.
    QPoint CellCentre(int col, int row) { return Table.CellRect(col, row).center(); }

    TChannel A, B;
    TCountingTabular Table;
};

} // namespace

TEST_F(TabularTest, RowsFollowTheLongestChannelPlusHeaderAndTwoEmptyRows)
{
    EXPECT_EQ(Table.ColCount(), 1);
    EXPECT_EQ(Table.RowCount(), 3);
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    EXPECT_EQ(Table.ColCount(), 2);
    EXPECT_EQ(Table.RowCount(), 3);
    Fill(A, {1, 2, 3});
    Fill(B, {1, 2, 3, 4, 5});
    EXPECT_EQ(Table.RowCount(), 8);
    A.ClearValues();
    EXPECT_EQ(Table.RowCount(), 8);
    B.ClearValues();
    EXPECT_EQ(Table.RowCount(), 3);
    Table.Channels().SetChannel(0, nullptr);
    EXPECT_EQ(Table.ColCount(), 1);
}

TEST_F(TabularTest, RowHeightAndColumnWidthFollowTheFont)
{
    QFont font = Table.font();
    font.setPixelSize(12);
    Table.setFont(font);
    EXPECT_EQ(Table.DefaultRowHeight(), 17);
    font.setPixelSize(24);
    Table.setFont(font);
    EXPECT_EQ(Table.DefaultRowHeight(), 32);
    TTabular fresh;
    const QFont &small = fresh.font();
    EXPECT_EQ(fresh.DefaultColWidth(), 5 * QFontInfo(small).pixelSize());
}

TEST_F(TabularTest, CellsUnderPoints)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Table.SetDefaultColWidth(50);
    Table.SetDefaultRowHeight(16);
    Fill(A, {1, 2, 3});
    const struct
    {
        int X, Y, Col, Row;
    } cases[] = {
        {0, 0, 0, 0},    {50, 16, 0, 0},     {51, 17, 1, 1},   {101, 34, 1, 2},
        {102, 0, -1, 0}, {0, 17 * 6, 0, -1}, {-1, -1, -1, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Table.ColumnAt(c.X), c.Col) << c.X;
        EXPECT_EQ(Table.RowAt(c.Y), c.Row) << c.Y;
    }
}

struct EditCase
{
    const char *Name;
    const char *Typed; // keys after the first one, which opens the editor
    bool ExpectValue;
    double Expected;
};

class TabularEditTest : public TabularTest, public ::testing::WithParamInterface<EditCase>
{};

TEST_P(TabularEditTest, CommitStoresTheNumberOrDeletesTheValue)
{
    const EditCase c = GetParam();
    Table.Channels().Add(&A);
    Fill(A, {1, 2, 3});
    int edits = 0;
    Table.OnEdit = [&](TTabular *) { ++edits; };
    ShowAndSettle();
    Table.SetCurrentCell(0, 2); // position 1

    const QString typed = S(c.Typed);
    if (typed.isEmpty()) {
        QTest::keyClick(&Table, Qt::Key_F2); // open with the cell's text, all selected
        ASSERT_NE(Editor(), nullptr);
        QTest::keyClick(Editor(), Qt::Key_Backspace);
    } else {
        QTest::keyClicks(&Table, typed.left(1));
        ASSERT_TRUE(Table.EditorMode());
        QTest::keyClicks(Editor(), typed.mid(1));
    }
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_FALSE(Table.EditorMode());
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(A.HasValueAt(1), c.ExpectValue);
    if (c.ExpectValue) {
        EXPECT_DOUBLE_EQ(A.ValueAt(1), c.Expected);
    }
    EXPECT_EQ(Table.Row(), 3); // Return moves on to the next row
}

INSTANTIATE_TEST_SUITE_P(Texts, TabularEditTest,
                         ::testing::Values(EditCase{"comma", "12,5", true, 12.5}, EditCase{"point", "12.5", true, 12.5},
                                           EditCase{"exponent", "1E3", true, 1000}, EditCase{"text", "abc", false, 0},
                                           EditCase{"erased", "", false, 0}),
                         [](const auto &tested) { return std::string(tested.param.Name); });

TEST_F(TabularTest, TypingBelowTheDataAppendsAValue)
{
    Table.Channels().Add(&A);
    Fill(A, {1});
    ShowAndSettle();
    Table.SetCurrentCell(0, 3); // the second empty row, position 2
    QTest::keyClicks(&Table, S("7"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(A.Count(), 3);
    EXPECT_DOUBLE_EQ(A.ValueAt(2), 7);
    EXPECT_FALSE(A.HasValueAt(1));
    EXPECT_EQ(Table.RowCount(), 3 + 3);
}

TEST_F(TabularTest, ReadOnlyColumnsOpenNoEditor)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    B.SetTabularEdit(false);
    Fill(A, {1, 2});
    Fill(B, {5, 6});
    ShowAndSettle();
    Table.SetCurrentCell(1, 1);
    for (int key : {int(Qt::Key_F2), int(Qt::Key_Return), int(Qt::Key_9), int(Qt::Key_Delete)})
        QTest::keyClick(&Table, Qt::Key(key));
    Table.SetEditorMode(true);
    EXPECT_FALSE(Table.EditorMode());
    EXPECT_DOUBLE_EQ(B.ValueAt(0), 5);
    // the header row is no value either
    Table.SetCurrentCell(0, 0);
    EXPECT_EQ(Table.Row(), 1);
}

TEST_F(TabularTest, KeysWithAltCtrlOrMetaNeverStartEditing)
{
    Table.Channels().Add(&A);
    Fill(A, {307});
    int edits = 0;
    Table.OnEdit = [&](TTabular *) { ++edits; };
    ShowAndSettle();
    Table.SetCurrentCell(0, 1);
    // The key's text comes along, as the window system sends it with Alt held.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::MetaModifier), Qt::AltModifier | Qt::ShiftModifier}) {
        QTest::keyClick(&Table, 'o', modifiers);
        QTest::keyClick(&Table, '7', modifiers);
        EXPECT_FALSE(Table.EditorMode()) << modifiers;
    }
    EXPECT_DOUBLE_EQ(A.ValueAt(0), 307);
    EXPECT_EQ(edits, 0);
    // Plain typing still edits, Shift included.
    QTest::keyClick(&Table, 'E', Qt::ShiftModifier);
    ASSERT_TRUE(Table.EditorMode());
    EXPECT_EQ(Editor()->text(), S("E"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
}

TEST_F(TabularTest, ClosingTheEditorUntouchedKeepsTheUnroundedValue)
{
    Table.Channels().Add(&A);
    A.SetDec(1);
    Fill(A, {1.53});
    int edits = 0;
    Table.OnEdit = [&](TTabular *) { ++edits; };
    ShowAndSettle();
    Table.SetCurrentCell(0, 1);
    Table.SetEditorMode(true);
    ASSERT_TRUE(Table.EditorMode());
    EXPECT_EQ(Editor()->text(), A.CellText(0));
    Table.SetEditorMode(false);
    EXPECT_DOUBLE_EQ(A.ValueAt(0), 1.53);
    EXPECT_EQ(edits, 0);
}

TEST_F(TabularTest, EscapeCancelsAndMovingCommits)
{
    Table.Channels().Add(&A);
    Fill(A, {1, 2, 3});
    ShowAndSettle();
    Table.SetCurrentCell(0, 1);
    QTest::keyClicks(&Table, S("9"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(A.ValueAt(0), 1);

    QTest::keyClicks(&Table, S("8"));
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(A.ValueAt(0), 8);
    EXPECT_EQ(Table.Row(), 2);

    QTest::keyClick(&Table, Qt::Key_Delete);
    EXPECT_FALSE(A.HasValueAt(1));
}

TEST_F(TabularTest, EditorClosesUnsavedWhenItsColumnShowsAnotherChannel)
{
    // What the user typed belongs to the channel the editor was opened on;
    // it must never land in the channel that moves into that column.
    struct TCase
    {
        const char *Name;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"removed", [this] { Table.Channels().SetChannel(0, nullptr); }},
        {"replaced", [this] { Table.Channels().SetChannel(0, &B); }},
        {"inserted before", [this] { Table.Channels().Insert(0, &B); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Table.Channels().Clear();
        A.ClearValues();
        B.ClearValues();
        Table.Channels().Add(&A);
        Table.Channels().Add(&B);
        Fill(A, {1, 2});
        Fill(B, {4, 5});
        ShowAndSettle();
        Table.SetCurrentCell(0, 1);
        QTest::keyClicks(&Table, S("9"));
        ASSERT_TRUE(Table.EditorMode());
        c.Change();
        EXPECT_FALSE(Table.EditorMode());
        Table.SetEditorMode(false);
        EXPECT_DOUBLE_EQ(A.ValueAt(0), 1);
        EXPECT_DOUBLE_EQ(B.ValueAt(0), 4);
    }

    // A channel that is destroyed while its cell is edited takes the edit with it.
    Table.Channels().Clear();
    auto gone = std::make_unique<TChannel>();
    Table.Channels().Add(gone.get());
    Table.Channels().Add(&B);
    gone->SetValueAt(0, 1);
    ShowAndSettle();
    Table.SetCurrentCell(0, 1);
    QTest::keyClicks(&Table, S("9"));
    ASSERT_TRUE(Table.EditorMode());
    gone.reset();
    EXPECT_FALSE(Table.EditorMode());
    EXPECT_DOUBLE_EQ(B.ValueAt(0), 4);

    // Changes that leave the column's channel in place keep the edit going.
    Table.SetCurrentCell(0, 1);
    QTest::keyClicks(&Table, S("7"));
    B.SetSymbol(S("R_0"));
    Table.Channels().Add(&A);
    ASSERT_TRUE(Table.EditorMode());
    Table.SetEditorMode(false);
    EXPECT_DOUBLE_EQ(B.ValueAt(0), 7);
}

TEST_F(TabularTest, ChannelClickReportsTheCurrentCell)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Fill(A, {1, 2, 3});
    Fill(B, {4, 5, 6});
    std::vector<std::pair<TChannel *, int>> clicks;
    Table.OnChannelClick = [&](TChannel *channel, int index) { clicks.emplace_back(channel, index); };
    ShowAndSettle();

    Table.SelectCell(&B, 2);
    EXPECT_EQ(Table.Col(), 1);
    EXPECT_EQ(Table.Row(), 3);
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.back(), std::make_pair(&B, 2));

    // not shown, or beyond the rows: nothing moves
    TChannel stranger;
    Table.SelectCell(&stranger, 0);
    Table.SelectCell(&A, 99);
    Table.SelectCell(&A, -1);
    EXPECT_EQ(Table.Col(), 1);
    EXPECT_EQ(Table.Row(), 3);
    Table.SelectCell(nullptr, 0);
    EXPECT_EQ(Table.Col(), 0);
    EXPECT_EQ(Table.Row(), 1);

    // a click on the cell the user is on still reports it
    clicks.clear();
    QTest::mouseClick(Table.viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.back(), std::make_pair(&A, 0));

    // a value arriving in the current row of the current column is reported
    clicks.clear();
    Table.SetCurrentCell(1, 4); // position 3, still empty
    clicks.clear();
    B.SetValueAt(3, 7);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.back(), std::make_pair(&B, 3));
}

TEST_F(TabularTest, FitColWidthsWidensToTheHeaderButNeverShrinks)
{
    Table.SetDefaultColWidth(20);
    A.SetSymbol(S("&l_min"));
    A.SetUnits(S("pm"));
    Table.Channels().Add(&A);
    const int needed = MathTextWidth(Table.font(), A.SymbolUnit()) + 20 / 10;
    EXPECT_EQ(Table.ColWidth(0), std::max(20, needed));
    Table.SetColWidth(0, needed + 40);
    Table.FitColWidths();
    EXPECT_EQ(Table.ColWidth(0), needed + 40);
}

// The width a column gets when the table fits it once, from scratch.
int FittedFromScratch(const QFont &font, int defaultWidth, const TChannel &channel)
{
    return std::max(defaultWidth, MathTextWidth(font, channel.SymbolUnit()) + defaultWidth / 10);
}

// Columns fitted along the way (channels coming one by one, every column
// recoloured after each, a header text changed, the font changed) are as
// wide as fitting the same channels once from scratch gives them, both at
// once and after the event loop came round.
TEST_F(TabularTest, ColumnsFittedAlongTheWayAreAsWideAsFittedOnceFromScratch)
{
    std::vector<std::unique_ptr<TChannel>> channels;
    const char *const symbols[] = {"&b", "R_0", "R_12", "T_1", "&l_min", "1/U", "n&l", "&D&b_S"};
    const char *const units[] = {"\xC2\xB0", "1/s", "1/s", "%", "pm", "1/kV", "pm", ""};
    for (int i = 0; i < 24; ++i) {
        auto channel = std::make_unique<TChannel>();
        channel->SetSymbol(S(symbols[i % 8]) + (i >= 8 ? QString::number(i) : QString()));
        channel->SetUnits(QString::fromUtf8(units[i % 8]));
        channels.push_back(std::move(channel));
    }
    Table.SetDefaultColWidth(20);
    auto expectFitted = [&](const char *when) {
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(std::string(when) + (pass == 0 ? ", at once" : ", after the event loop"));
            ASSERT_EQ(Table.ColCount(), int(channels.size()));
            for (int c = 0; c < Table.ColCount(); ++c)
                EXPECT_EQ(Table.ColWidth(c), FittedFromScratch(Table.font(), Table.DefaultColWidth(), *channels[c]))
                    << "column " << c;
            QCoreApplication::processEvents();
        }
    };
    for (size_t i = 0; i < channels.size(); ++i) {
        Table.Channels().Add(channels[i].get());
        for (size_t j = 0; j <= i; ++j)
            channels[j]->SetColor(QColor::fromRgb(int(40 * j % 256), int(i), 0));
    }
    expectFitted("channels added and recoloured");

    channels[3]->SetSymbol(S("T_{1, recomputed}"));
    channels[9]->SetUnits(S("counts per second"));
    expectFitted("header texts changed");

    QFont larger = Table.font();
    larger.setPixelSize(2 * QFontInfo(Table.font()).pixelSize());
    Table.setFont(larger);
    channels[0]->SetColor(Qt::red);
    expectFitted("font grown, default width kept");

    QFont big = Table.font();
    big.setPixelSize(40);
    Table.setFont(big);
    Table.SetDefaultColWidth(155);
    for (auto &channel : channels)
        channel->SetColor(Qt::blue);
    expectFitted("character size changed");
    Table.Channels().Clear();
}

// A new character size alone (a new font, a new default width, or both, as
// the table text sizes set them) fits the columns again: the header is never
// narrower than its text in the new font, also when nothing else changes.
TEST_F(TabularTest, NewFontOrDefaultWidthAloneFitsTheHeadersAgain)
{
    const struct
    {
        const char *Name;
        int PixelSize; // 0: the font stays
        int DefaultWidth;
    } cases[] = {{"font grown", 30, 20}, {"default width changed", 0, 25}, {"both, as a table text size", 40, 65}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Table.setFont(QFont());
        Table.SetDefaultColWidth(20);
        A.SetSymbol(S("&l_min"));
        A.SetUnits(S("pm"));
        Table.Channels().Add(&A);
        Fill(A, {48.2, 41.3});
        QCoreApplication::processEvents();
        if (c.PixelSize > 0) {
            QFont font = Table.font();
            font.setPixelSize(c.PixelSize);
            Table.setFont(font);
        }
        Table.SetDefaultColWidth(c.DefaultWidth);
        Fill(A, {35.4}); // values arriving during a scan
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_GE(Table.ColWidth(0), MathTextWidth(Table.font(), A.SymbolUnit()) + c.DefaultWidth / 10)
                << (pass == 0 ? "at once" : "after the event loop");
            QCoreApplication::processEvents();
        }
        Table.Channels().Clear();
        A.ClearValues();
    }
}

struct DropCase
{
    const char *Name;
    int Col, Row;
    bool FromStatusBar, Accepted;
};

class TabularDropTest : public TabularTest, public ::testing::WithParamInterface<DropCase>
{};

TEST_P(TabularDropTest, OnlyValuesOntoEditableValueCells)
{
    const DropCase c = GetParam();
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    B.SetTabularEdit(false);
    Fill(A, {1, 2});
    Fill(B, {3, 4});
    QStatusBar statusBar;
    QWidget panel(&statusBar);
    SetValueDragPayload(42.5, S("42.5 kV"));
    std::unique_ptr<QMimeData> value(NewValueMimeData(vdkValue, S("42.5 kV")));
    const QObject *source = c.FromStatusBar ? static_cast<QObject *>(&panel) : &Table;
    // below the last row: the point under the rows
    const QPoint pos = c.Row < Table.RowCount() ? CellCentre(c.Col, c.Row)
                                                : QPoint(CellCentre(c.Col, 1).x(), Table.viewport()->height() - 2);
    EXPECT_EQ(Table.AcceptsValueDrop(source, value.get(), pos), c.Accepted);
    EXPECT_EQ(Table.DropValue(source, value.get(), pos), c.Accepted);
    if (c.Accepted) {
        EXPECT_DOUBLE_EQ(Table.Channels().Items(c.Col)->ValueAt(c.Row - 1), 42.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TabularDropTest,
                         ::testing::Values(DropCase{"valueCell", 0, 1, false, true},
                                           DropCase{"emptyRowBelowData", 0, 4, true, true},
                                           DropCase{"header", 0, 0, false, false},
                                           DropCase{"readOnlyColumn", 1, 1, true, false},
                                           DropCase{"belowTheLastRow", 0, 99, false, false}),
                         [](const auto &tested) { return std::string(tested.param.Name); });

TEST_F(TabularTest, DropRefusesForeignSourcesChannelsAndWhenSwitchedOff)
{
    Table.Channels().Add(&A);
    Fill(A, {1});
    std::unique_ptr<QMimeData> value(NewValueMimeData(vdkValue, S("1")));
    std::unique_ptr<QMimeData> channel(NewValueMimeData(vdkChannel, QString()));
    QMimeData plain;
    plain.setText(S("3.5"));
    QWidget stranger;
    TTabular otherTable;
    const QPoint pos = CellCentre(0, 1);
    EXPECT_TRUE(Table.AcceptsValueDrop(&Table, value.get(), pos));
    EXPECT_FALSE(Table.AcceptsValueDrop(&stranger, value.get(), pos));
    EXPECT_FALSE(Table.AcceptsValueDrop(nullptr, value.get(), pos));
    EXPECT_FALSE(Table.AcceptsValueDrop(&otherTable, value.get(), pos));
    EXPECT_FALSE(Table.AcceptsValueDrop(&Table, channel.get(), pos));
    EXPECT_FALSE(Table.AcceptsValueDrop(&Table, &plain, pos));
    Table.SetAllowDropValue(false);
    EXPECT_FALSE(Table.AcceptsValueDrop(&Table, value.get(), pos));
}

TEST_F(TabularTest, CopyAsTextSwapsTheSeparatorForTheSystem)
{
    Table.Channels().Add(&A);
    A.SetSymbol(S("x"));
    A.SetUnits(S("u"));
    A.SetDec(1);
    Fill(A, {1.5, 2});
    {
        TSeparatorGuard program(u',');
        EXPECT_EQ(Table.AsText(u'.'), S("x / u\r\n1.5\r\n2.0\r\n"));
        EXPECT_EQ(Table.AsText(u','), S("x / u\r\n1,5\r\n2,0\r\n"));
    }
    {
        TSeparatorGuard program(u'.');
        EXPECT_EQ(Table.AsText(u','), S("x / u\r\n1,5\r\n2,0\r\n"));
        EXPECT_EQ(Table.AsText(u'.'), S("x / u\r\n1.5\r\n2.0\r\n"));
    }
}

TEST_F(TabularTest, CopyAsTextKeepsHolesAndShortColumnsInLine)
{
    TSeparatorGuard program(u'.');
    EXPECT_EQ(Table.AsText(u'.'), QString());
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    A.SetSymbol(S("a"));
    A.SetUnits(QString());
    B.SetSymbol(S("b"));
    B.SetUnits(QString());
    A.SetValueAt(0, 1);
    A.SetValueAt(2, 3);
    Fill(B, {4, 5, 6, 7});
    EXPECT_EQ(Table.AsText(u'.'), S("a\tb\r\n1.0\t4.0\r\n\t5.0\r\n3.0\t6.0\r\n\t7.0\r\n"));
    Table.CopyAsText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Table.AsText());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TabularTest, AnAppendedValueRepaintsOnlyItsCell)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Fill(A, {1, 2, 3});
    Fill(B, {1, 2});
    ShowAndSettle();

    B.SetValueAt(2, 10); // B's third position: row 3
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Table.Drawn.empty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Table.Drawn, (std::vector<std::pair<int, int>>{{1, 3}}));

    Table.Drawn.clear();
    A.SetValueAt(3, 10); // a new row at the end of the table
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Table.Drawn.empty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Table.Drawn, (std::vector<std::pair<int, int>>{{0, 4}}));

    // a changed value in the middle is no append: everything is redrawn
    Table.Drawn.clear();
    A.SetValueAt(0, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Table.Drawn.empty(); }, 10000));
    EXPECT_GT(Table.Drawn.size(), 4u);
}

TEST_F(TabularTest, AutoScrollFollowsTheEndOnlyWhileTheViewIsThere)
{
    Table.SetAutoScroll(true);
    Table.Channels().Add(&A);
    ShowAndSettle();
    const int v = Table.viewport()->height() / (Table.DefaultRowHeight() + 1);
    for (int i = 0; i < v; ++i)
        A.SetValueAt(i, i);
    EXPECT_EQ(Table.TopRow(), 2); // the v-th value has pushed the view by one row
    A.SetValueAt(v, v);
    EXPECT_EQ(Table.TopRow(), 3);
    // the last value is the last row in full view
    const QRect last = Table.CellRect(0, A.Count());
    EXPECT_LE(last.bottom(), Table.viewport()->height() - 1);

    Table.SetTopRow(1); // the user looks at the start
    A.SetValueAt(v + 1, 0);
    A.SetValueAt(v + 2, 0);
    EXPECT_EQ(Table.TopRow(), 1);

    Table.SetAutoScroll(false);
    Table.SetTopRow(A.Count() - v + 2);
    const int top = Table.TopRow();
    A.SetValueAt(A.Count(), 0);
    EXPECT_EQ(Table.TopRow(), top);
}

TEST_F(TabularTest, HeaderIsDrawnInThePenColour)
{
    A.SetSymbol(S("WWWW"));
    A.SetColor(QColor(255, 0, 0));
    Table.Channels().Add(&A);
    Table.SetDefaultColWidth(120);
    auto redPixels = [&] {
        const QImage image = Table.viewport()->grab(QRect(0, 0, 120, Table.DefaultRowHeight())).toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return red;
    };
    EXPECT_EQ(redPixels(), 0);
    Table.SetChannelColor(true);
    EXPECT_GT(redPixels(), 10);
}

TEST_F(TabularTest, PrintPagePutsColumnsAtTheirPitch)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Fill(A, {1, 2, 3, 4, 5});
    Fill(B, {6, 7});
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = 20;
    Table.PrintPage(painter, 1, 700, 3, S("Title"), lineHeight, 3);
    painter.end();

    const int w = QFontMetrics(font, &image).horizontalAdvance(S("MMM.MMMMMMM"));
    auto ink = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(ink(QRect(0, 0, 40, lineHeight)));   // title
    EXPECT_TRUE(ink(QRect(680, 0, 20, lineHeight))); // page number ends at 700
    EXPECT_FALSE(ink(QRect(701, 0, 99, lineHeight)));
    EXPECT_TRUE(ink(QRect(w - 30, 3 * lineHeight, 30, lineHeight))); // A at position 1, right edge w
    EXPECT_FALSE(ink(QRect(w + 1, 3 * lineHeight, 10, lineHeight)));
    EXPECT_TRUE(ink(QRect(2 * w - 30, 3 * lineHeight, 30, lineHeight)));    // B at position 1
    EXPECT_FALSE(ink(QRect(2 * w - 30, 4 * lineHeight, 30, lineHeight)));   // B has no position 2
    EXPECT_TRUE(ink(QRect(w - 30, 5 * lineHeight, 30, lineHeight)));        // A at position 3
    EXPECT_FALSE(ink(QRect(0, 6 * lineHeight, 800, 400 - 6 * lineHeight))); // three rows only
}

TEST_F(TabularTest, PrintPageIntoAPdf)
{
    Table.Channels().Add(&A);
    Fill(A, {1, 2, 3});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(S("table.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        const int lineHeight = QFontMetrics(painter.font(), &printer).height() * 3 / 2;
        Table.PrintPage(painter, 0, printer.width(), 1, S("Bragg"), lineHeight, 40);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_GT(pdf.size(), 500);
}

TEST(TablePrintout, ColumnBandsHoldEveryColumnOnce)
{
    using TBands = QList<QList<int>>;
    struct TCase
    {
        int Columns, Pitch, PageWidth;
        TBands Bands;
    };
    const TCase cases[] = {
        {3, 100, 300, {{0, 1, 2}}},                    // fits exactly
        {8, 86, 540, {{0, 1, 2, 3, 4, 5}, {0, 6, 7}}}, // x column again on the second band
        {4, 100, 250, {{0, 1}, {0, 2}, {0, 3}}},
        {3, 100, 150, {{0}, {1}, {2}}}, // only one column fits
        {3, 100, 40, {{0}, {1}, {2}}},  // a column wider than the page
        {1, 100, 40, {{0}}},
        {0, 100, 300, {}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TableColumnBands(c.Columns, c.Pitch, c.PageWidth), c.Bands)
            << c.Columns << " columns of " << c.Pitch << " on " << c.PageWidth;
}

TEST_F(TabularTest, ColumnsWiderThanThePagePrintOnPagesOfTheirOwn)
{
    TChannel C;
    C.SetSymbol(S("N"));
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Table.Channels().Add(&C);
    Fill(A, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Fill(B, {301, 302, 303, 304, 305, 306, 307, 308, 309, 310});
    Fill(C, {71, 72, 73});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(S("narrow.pdf"));
    int printed = 0, rowPages = 0, lineHeight = 0;
    {
        QPdfWriter pdf(path);
        pdf.setResolution(72);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(50, 150), QPageSize::Point));
        QPainter canvas(&pdf);
        UsePrintFont(canvas);
        ASSERT_GT(TTabular::PrintPitch(canvas), canvas.viewport().width());
        const TTablePages layout = TablePageLayout(canvas, canvas.viewport().height(), 10);
        rowPages = layout.Pages;
        lineHeight = layout.LineHeight; // at 72 dpi in points
        printed = PrintTablePages(Table, canvas, pdf, S("T"));
    }
    ASSERT_GE(rowPages, 2);
    EXPECT_EQ(printed, 3 * rowPages);
    QString error;
    const QList<TPdfPage> pages = ReadPdfPages(path, &error);
    ASSERT_EQ(pages.size(), 3 * rowPages) << error.toStdString();
    // Band by band, each column's values (below the headings) on its row
    // pages, inside the page.
    const TChannel *channels[] = {&A, &B, &C};
    for (int band = 0; band < 3; ++band) {
        QStringList shown;
        for (int i = 0; i < rowPages; ++i) {
            const TPdfPage &page = pages[band * rowPages + i];
            for (const TPdfWord &word : page.Words)
                if (word.Box.top() >= 3 * lineHeight - 1) {
                    // A point of slack: the screen font's advances are rounded at 72 dpi.
                    EXPECT_TRUE(QRectF(QPointF(-1, -1), page.Size + QSizeF(2, 2)).contains(word.Box))
                        << word.Text.toStdString() << " at " << word.Box.left() << ".." << word.Box.right();
                    shown << word.Text;
                }
        }
        QStringList expected;
        for (int p = 0; p < channels[band]->Count(); ++p)
            expected << channels[band]->CellText(p);
        for (const QString &text : expected)
            EXPECT_TRUE(shown.contains(text)) << "band " << band << ": " << text.toStdString();
        for (const QString &text : shown)
            EXPECT_TRUE(expected.contains(text)) << "band " << band << " shows " << text.toStdString();
    }
}

TEST_F(TabularTest, DestroyedChannelLeavesTheTable)
{
    auto *temporary = new TChannel;
    Table.Channels().Add(&A);
    Table.Channels().Add(temporary);
    Fill(*temporary, {1, 2, 3, 4});
    EXPECT_EQ(Table.RowCount(), 7);
    delete temporary;
    EXPECT_EQ(Table.Channels().Count(), 1);
    EXPECT_EQ(Table.RowCount(), 3);
    EXPECT_EQ(Table.ColCount(), 1);
}

TEST(ValueDrag, MimeDataNameTheirKindAndOnlyOurs)
{
    for (TValueDragKind kind : {vdkValue, vdkChannel}) {
        std::unique_ptr<QMimeData> data(NewValueMimeData(kind, S("12.5 /s")));
        EXPECT_EQ(ValueDragKind(data.get()), kind);
        EXPECT_EQ(data->text(), S("12.5 /s"));
    }
    QMimeData foreign;
    foreign.setText(S("12.5"));
    EXPECT_EQ(ValueDragKind(&foreign), vdkNone);
    EXPECT_EQ(ValueDragKind(nullptr), vdkNone);

    SetValueDragPayload(3.25, S("3.25 kV"));
    EXPECT_DOUBLE_EQ(ValueDragPayload().Value, 3.25);
    EXPECT_EQ(ValueDragPayload().Text, S("3.25 kV"));

    QStatusBar bar;
    QWidget panel(&bar), stray;
    EXPECT_TRUE(IsInStatusBar(&bar));
    EXPECT_TRUE(IsInStatusBar(&panel));
    EXPECT_FALSE(IsInStatusBar(&stray));
    EXPECT_FALSE(IsInStatusBar(nullptr));
}

TEST_F(TabularTest, HeaderBordersSizeTheColumns)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Table.SetDefaultColWidth(60);
    const int y = Table.DefaultRowHeight() / 2;
    QTest::mousePress(Table.viewport(), Qt::LeftButton, {}, QPoint(60, y));
    QTest::mouseMove(Table.viewport(), QPoint(90, y));
    QTest::mouseRelease(Table.viewport(), Qt::LeftButton, {}, QPoint(90, y));
    EXPECT_EQ(Table.ColWidth(0), 90);
    EXPECT_EQ(Table.ColWidth(1), 60);
    EXPECT_EQ(Table.ColumnAt(91), 1);
}

// The offscreen platform ends every drag at once, so this follows the drag as
// far as the payload; the drop side is the drop rules above.
TEST_F(TabularTest, DragsStartFromValuesAndOptionallyFromHeaders)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Fill(A, {1.25, 2});
    Fill(B, {3});
    const struct
    {
        const char *Name;
        int Col, Row;
        bool AllowValue, AllowChannel;
        double Value; // the payload afterwards; -1: no drag started
        QString Text;
    } cases[] = {
        {"value", 0, 1, true, false, 1.25, A.GetValueUnitString(1.25)},
        {"valueSwitchedOff", 0, 1, false, false, -1, QString()},
        {"emptyCell", 1, 2, true, true, -1, QString()},
        {"header", 1, 0, true, true, 1, QString()},
        {"headerSwitchedOff", 1, 0, true, false, -1, QString()},
        {"firstHeader", 0, 0, true, true, -1, QString()},
    };
    for (const auto &c : cases) {
        Table.SetAllowDragValue(c.AllowValue);
        Table.SetAllowDragYChannel(c.AllowChannel);
        SetValueDragPayload(-1, QString());
        const QPoint from = CellCentre(c.Col, c.Row) + QPoint(-10, 0);
        QTest::mousePress(Table.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Table.viewport(), from + QPoint(QApplication::startDragDistance() + 5, 0));
        QTest::mouseRelease(Table.viewport(), Qt::LeftButton, {}, from);
        EXPECT_EQ(ValueDragPayload().Value, c.Value) << c.Name;
        EXPECT_EQ(ValueDragPayload().Text, c.Text) << c.Name;
    }
}

TEST_F(TabularTest, MouseDownTellsTheOwnerWhereAndWhichButton)
{
    Table.Channels().Add(&A);
    Table.Channels().Add(&B);
    Fill(A, {1, 2});
    std::vector<std::pair<Qt::MouseButton, int>> downs;
    Table.OnMouseDown = [&](TTabular *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int) {
        EXPECT_EQ(sender, &Table);
        downs.emplace_back(button, Table.ColumnAt(x));
    };
    QTest::mousePress(Table.viewport(), Qt::RightButton, {}, CellCentre(1, 2));
    QTest::mouseRelease(Table.viewport(), Qt::RightButton, {}, CellCentre(1, 2));
    EXPECT_EQ(Table.Col(), 0); // the right button does not move the current cell
    EXPECT_EQ(Table.Row(), 1);
    QTest::mousePress(Table.viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
    QTest::mouseRelease(Table.viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
    const std::vector<std::pair<Qt::MouseButton, int>> expected{{Qt::RightButton, 1}, {Qt::LeftButton, 0}};
    EXPECT_EQ(downs, expected);
}
