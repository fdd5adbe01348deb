// The splitter between table and diagram: neighbour search, live line, and
// the resize of the neighbours.
#include "components/Scales.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BorderLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(600, 300);
        header = new QWidget(&parent);
        header->setGeometry(0, 0, 600, 20);
        left = new QWidget(&parent);
        left->setGeometry(0, 20, 180, 280);
        bar = new TBorderLine(&parent);
        bar->setGeometry(180, 20, 8, 280);
        right = new QWidget(&parent);
        right->setGeometry(188, 20, 412, 280);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // Press on the bar's middle, move to `offset` (bar coordinates), release.
    void Drag(TBorderLine *line, int offset)
    {
        const int y = line->height() / 2;
        QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, y));
        QTest::mouseMove(line, QPoint(offset, y));
        QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, QPoint(offset, y));
    }

    QWidget parent;
    QWidget *header = nullptr;
    QWidget *left = nullptr;
    TBorderLine *bar = nullptr;
    QWidget *right = nullptr;
};

TEST_F(BorderLineTest, FindsTheControlsBesideIt)
{
    EXPECT_EQ(bar->Before(), left);
    EXPECT_EQ(bar->After(), right);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    bar->SetMouseEnabled(false);
    EXPECT_FALSE(bar->testAttribute(Qt::WA_SetCursor));
}

struct DragCase
{
    const char *name;
    int margin;
    int offset; // release point in bar coordinates
    int barX, leftWidth, rightX, rightWidth;
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

class BorderLineDragTest : public BorderLineTest, public ::testing::WithParamInterface<DragCase>
{};

TEST_P(BorderLineDragTest, ResizesTheNeighbours)
{
    const DragCase &c = GetParam();
    bar->SetMargin(c.margin);
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(4, y));
    ASSERT_TRUE(bar->Tracking());
    QTest::mouseMove(bar, QPoint(c.offset, y));
    // The live line follows the mouse along the bar's axis only.
    auto *line = parent.findChild<QWidget *>(QStringLiteral("BorderLineTrack"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geometry(), QRect(180 + c.offset - 1, 20, 3, 280));
    EXPECT_EQ(left->width(), 180); // nothing moves before the release
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(c.offset, y));
    EXPECT_FALSE(bar->Tracking());
    EXPECT_EQ(parent.findChild<QWidget *>(QStringLiteral("BorderLineTrack")), nullptr);

    EXPECT_EQ(bar->geometry(), QRect(c.barX, 20, 8, 280));
    EXPECT_EQ(left->geometry(), QRect(0, 20, c.leftWidth, 280));
    EXPECT_EQ(right->geometry(), QRect(c.rightX, 20, c.rightWidth, 280));
}

INSTANTIATE_TEST_SUITE_P(Splitter, BorderLineDragTest,
                         ::testing::Values(
                             // The bar's middle goes where the mouse was released.
                             DragCase{"Right", 0, 54, 230, 230, 238, 362}, DragCase{"Left", 0, -96, 80, 80, 88, 512},
                             DragCase{"PastTheNearEdge", 0, -400, 0, 0, 8, 592},
                             DragCase{"KeepsTheMargin", 20, 1000, 572, 572, 580, 20},
                             DragCase{"KeepsTheNearMargin", 20, -400, 20, 20, 28, 572}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(BorderLineTest, PushesTheOtherBars)
{
    // left | bar | middle | second | right
    right->setGeometry(188, 20, 200, 280);
    auto *second = new TBorderLine(&parent);
    second->setGeometry(388, 20, 8, 280);
    auto *last = new QWidget(&parent);
    last->setGeometry(396, 20, 204, 280);
    second->show();
    last->show();
    EXPECT_EQ(second->Before(), right);
    EXPECT_EQ(second->After(), last);

    Drag(second, -1000);
    // The second bar stops one bar width from the edge and pushes the first.
    EXPECT_EQ(bar->x(), 0);
    EXPECT_EQ(second->x(), 8);
    EXPECT_EQ(left->width(), 0);
    EXPECT_EQ(right->geometry(), QRect(8, 20, 0, 280));
    EXPECT_EQ(last->geometry(), QRect(16, 20, 584, 280));

    Drag(bar, 304);
    EXPECT_EQ(bar->x(), 300);
    EXPECT_EQ(second->x(), 308);
    EXPECT_EQ(left->width(), 300);
    EXPECT_EQ(last->geometry(), QRect(316, 20, 284, 280));
}

TEST_F(BorderLineTest, NeedsBothNeighbours)
{
    delete right;
    right = nullptr;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(4, 100));
    EXPECT_FALSE(bar->Tracking());
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
    EXPECT_EQ(bar->x(), 180);

    bar->SetMouseEnabled(false);
    EXPECT_EQ(bar->Before(), left);
}

TEST_F(BorderLineTest, HorizontalBarSplitsRows)
{
    delete header;
    header = nullptr;
    left->setGeometry(0, 0, 600, 100);
    bar->SetKind(borHorizontal);
    bar->setGeometry(0, 100, 600, 8);
    right->setGeometry(0, 108, 600, 192);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(bar->Before(), left);
    EXPECT_EQ(bar->After(), right);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 4));
    QTest::mouseMove(bar, QPoint(300, 54));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 54));
    EXPECT_EQ(bar->y(), 150);
    EXPECT_EQ(left->height(), 150);
    EXPECT_EQ(right->geometry(), QRect(0, 158, 600, 142));
}

TEST(BorderLine, WorksUnderALayout)
{
    QWidget parent;
    parent.resize(600, 300);
    auto *layout = new QHBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *left = new QWidget;
    auto *bar = new TBorderLine;
    bar->setFixedWidth(8);
    auto *right = new QWidget;
    left->setFixedWidth(180);
    layout->addWidget(left);
    layout->addWidget(bar);
    layout->addWidget(right, 1);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_EQ(bar->x(), 180);
    bar->MoveTo(250);
    layout->activate();
    EXPECT_EQ(left->width(), 250);
    EXPECT_EQ(bar->x(), 250);
    EXPECT_EQ(right->geometry(), QRect(258, 0, 342, 300));
}

TEST(BorderLine, PaintsAGrooveInTheMiddle)
{
    TBorderLine bar;
    bar.SetColor(QColor(0xC0, 0xC0, 0xC0));
    bar.resize(8, 50);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(3, 25)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(image.pixel(4, 25)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(0, 25)), QColor(0xC0, 0xC0, 0xC0));
    bar.SetSize(12);
    EXPECT_EQ(bar.width(), 12);
}

} // namespace

TEST(BorderLineGrip, DotsInTheMiddleOnlyWhenAsked)
{
    TBorderLine bar;
    bar.SetColor(QColor(0xC0, 0xC0, 0xC0));
    bar.resize(8, 60);
    auto darkPixels = [&bar] {
        const QImage image = bar.grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 0x70;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    bar.SetGrip(true);
    EXPECT_GT(darkPixels(), 5);
}
