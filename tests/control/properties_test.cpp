#include "control/Properties.h"

#include "measurement/BraggParams.h"
#include "channels/Channels.h"
#include "common/NumberText.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct TDecimalSeparator
{
    explicit TDecimalSeparator(QChar separator) : FFormer(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~TDecimalSeparator() { SetDecimalSeparator(FFormer); }
    QChar FFormer;
};

TEST(BraggProperties, TextsOfARateColumn)
{
    const struct
    {
        double U, I, Dt, DBeta;
        QChar Separator;
        const char *Expected[4];
    } cases[] = {
        {35, 1, 2, 0.1, QLatin1Char('.'), {"35.0 kV", "1.00 mA", "2 s", "0.1 \u00B0"}},
        {25.04, 0.456, 10, 0.2, QLatin1Char(','), {"25,0 kV", "0,46 mA", "10 s", "0,2 \u00B0"}},
        {12.5, 0.05, 0.5, 1, QLatin1Char('.'), {"12.5 kV", "0.05 mA", "1 s", "1.0 \u00B0"}},
    };
    TBraggProperties dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("BraggProperties"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties of Measurement"));
    for (const auto &c : cases) {
        TDecimalSeparator separator(c.Separator);
        TChannel column;
        column.SetSymbol(QStringLiteral("R_1"));
        column.SetAttachedObject(std::make_unique<TBraggParams>(c.U, c.I, c.Dt, c.DBeta));
        dialog.Fill(column);
        EXPECT_EQ(dialog.QuantityText(), QStringLiteral("R_1"));
        EXPECT_EQ(dialog.VoltageText(), QString::fromUtf8(c.Expected[0]));
        EXPECT_EQ(dialog.CurrentText(), QString::fromUtf8(c.Expected[1]));
        EXPECT_EQ(dialog.GateTimeText(), QString::fromUtf8(c.Expected[2]));
        EXPECT_EQ(dialog.AngleStepText(), QString::fromUtf8(c.Expected[3]));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("PropU"))->text(), dialog.VoltageText());
    }
}

TEST(BraggProperties, ColumnWithoutScanParametersShowsOnlyItsSymbol)
{
    TBraggProperties dialog;
    TChannel column;
    column.SetSymbol(QStringLiteral("R_0"));
    column.SetAttachedObject(std::make_unique<TBraggParams>(35, 1, 2, 0.1));
    dialog.Fill(column);
    TChannel loaded;
    loaded.SetSymbol(QStringLiteral("R_2"));
    dialog.Fill(loaded);
    EXPECT_EQ(dialog.QuantityText(), QStringLiteral("R_2"));
    for (const QString &text :
         {dialog.VoltageText(), dialog.CurrentText(), dialog.GateTimeText(), dialog.AngleStepText()})
        EXPECT_TRUE(text.isEmpty());
}

} // namespace

namespace {

TEST(BraggProperties, ShownModallyAtTheGivenPlaceUntilOk)
{
    TDecimalSeparator separator(QLatin1Char('.'));
    TBraggProperties dialog;
    TChannel column;
    column.SetSymbol(QStringLiteral("R_0"));
    column.SetAttachedObject(std::make_unique<TBraggParams>(35, 1, 2, 0.1));
    QPoint shownAt;
    bool wasModal = false;
    QTimer::singleShot(0, &dialog, [&] {
        shownAt = dialog.pos();
        wasModal = dialog.isModal() && dialog.isVisible();
        dialog.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    EXPECT_EQ(dialog.ShowFor(column, QPoint(140, 120)), QDialog::Accepted);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(shownAt, QPoint(140, 120));
    EXPECT_EQ(dialog.VoltageText(), QStringLiteral("35.0 kV"));
}

} // namespace
