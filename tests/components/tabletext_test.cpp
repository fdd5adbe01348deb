#include "Channels.h"
#include "NumberText.h"
#include "TableText.h"
#include "Tabulars.h"

#include <gtest/gtest.h>

// The widget-free text is the one the table copies to the clipboard.
TEST(TableText, MatchesTheTablesCopyAsText)
{
    TChannel angle, rate;
    angle.SetSymbol(QStringLiteral("&b"));
    angle.SetUnits(QStringLiteral("°"));
    angle.SetDec(1);
    rate.SetSymbol(QStringLiteral("R_0"));
    rate.SetUnits(QStringLiteral("1/s"));
    rate.SetDec(1);
    angle.SetValueAt(0, 4);
    angle.SetValueAt(1, 4.1);
    angle.SetValueAt(2, 4.2);
    rate.SetValueAt(0, 1.5);
    rate.SetValueAt(2, 2);

    TTabular table;
    table.Channels().Add(&angle);
    table.Channels().Add(&rate);
    const QList<TChannel *> columns{&angle, &rate};
    const QChar program = DecimalSeparator();
    for (QChar system : {QChar(u'.'), QChar(u',')}) {
        SetDecimalSeparator(QLatin1Char('.'));
        EXPECT_EQ(TableText(columns, system), table.AsText(system));
    }
    EXPECT_EQ(TableText(columns, QLatin1Char('.')),
              QStringLiteral("&b / °\tR_0 / 1/s\r\n4.0\t1.5\r\n4.1\t\r\n4.2\t2.0\r\n"));
    EXPECT_EQ(TableText({}, QLatin1Char('.')), QString());
    SetDecimalSeparator(program);
}
