// The table as bytes for the exports: the same text as the cells joined one
// by one, for every kind of column and both decimal separators.
#include "channels/Channels.h"
#include "drawing/MathText.h"
#include "common/NumberText.h"
#include "channels/TableText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// What the exports wrote before they had TableBytes.
QByteArray JoinedCells(const QList<TChannel *> &columns, QChar fieldSeparator, bool csv, bool plain)
{
    QList<QStringList> cells = TableCells(columns);
    if (plain)
        PlainHeadings(cells);
    if (csv)
        return TableCsv(cells, fieldSeparator).toUtf8();
    QString text;
    for (const QStringList &row : cells)
        text += row.join(fieldSeparator) + QLatin1String("\r\n");
    return text.toUtf8();
}

class TableBytesTest : public ::testing::Test
{
protected:
    void TearDown() override { SetDecimalSeparator(QLatin1Char('.')); }

    // Columns of every kind: decimals 0 to 7, a millisecond and a minute
    // scale, values that round up through nines, halves, huge and tiny
    // numbers, no numbers, holes and columns of different length.
    QList<TChannel *> Columns()
    {
        const double special[] = {0.5,
                                  1.5,
                                  2.5,
                                  -0.5,
                                  9.9999999,
                                  99.95,
                                  -99.95,
                                  1e10,
                                  9999999999.4,
                                  1e11,
                                  -1e12,
                                  1e-30,
                                  -1e-9,
                                  0.0,
                                  -0.0,
                                  12.345,
                                  0.045,
                                  1e300,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
        for (int k = 0; k < 11; ++k) {
            auto c = std::make_unique<TChannel>();
            c->SetSymbol(k == 0 ? QStringLiteral("&b") : QStringLiteral("R_%1").arg(k));
            c->SetUnits(k == 0 ? QStringLiteral("°") : QStringLiteral("1/s"));
            c->SetDec(k % 8);
            if (k == 8)
                c->SetTimeScale(tscMilliSec);
            if (k == 9)
                c->SetTimeScale(tscMin);
            const int rows = 300 - 7 * k;
            for (int row = 0; row < rows; ++row) {
                if ((row + k) % 13 == 5)
                    continue; // a hole
                const double v = row < int(std::size(special))
                                     ? special[row]
                                     : std::sin(row * 0.37 + k) * std::pow(10.0, (row % 9) - 3);
                c->SetValueAt(row, v);
            }
            FColumns.push_back(std::move(c));
        }
        QList<TChannel *> list;
        for (const auto &c : FColumns)
            list << c.get();
        return list;
    }

private:
    std::vector<std::unique_ptr<TChannel>> FColumns;
};

TEST_F(TableBytesTest, AreTheCellsJoined)
{
    const QList<TChannel *> columns = Columns();
    struct Case
    {
        QChar decimal, field;
        bool csv, plain;
    };
    for (const Case c : {Case{u'.', u'\t', false, false}, Case{u'.', u',', true, false}, Case{u',', u';', true, true},
                         Case{u',', u',', true, false}, Case{u',', u'\t', false, true}, Case{u'.', u'.', true, true}}) {
        SetDecimalSeparator(c.decimal);
        const QByteArray expected = JoinedCells(columns, c.field, c.csv, c.plain);
        QList<QStringList> headings{TableHeadings(columns)};
        if (c.plain)
            PlainHeadings(headings);
        const QByteArray bytes = TableBytes(columns, headings.first(), c.field, c.csv);
        EXPECT_EQ(bytes.toStdString(), expected.toStdString())
            << "decimal " << c.decimal.toLatin1() << ", field " << c.field.toLatin1() << (c.csv ? " csv" : "");
    }
    EXPECT_TRUE(TableBytes({}, {}, u',', true).isEmpty());
}

TEST(AppendFixed, WritesWhatFormatFixedWrites)
{
    const double values[] = {0,
                             -0.0,
                             0.5,
                             1.5,
                             -2.5,
                             0.05,
                             0.15,
                             0.25,
                             9.5,
                             99.5,
                             999.95,
                             0.0049999999,
                             1e-7,
                             5e-7,
                             4.9999e-7,
                             123456789.5,
                             9999999999.5,
                             1e10,
                             1e15,
                             1e308,
                             5e-324,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    std::vector<double> all(std::begin(values), std::end(values));
    for (int i = 1; i < 3000; ++i) // spread over the magnitudes, both signs
        all.push_back((i % 2 ? -1 : 1) * std::sin(i * 12.9898) * std::pow(10.0, (i % 25) - 12));
    for (int k = 0; k < 400; ++k) { // halves in decimal and in binary, and next to them
        all.push_back(k / 1000.0 + 0.0005);
        all.push_back(-(k / 100.0 + 0.005));
        all.push_back(k / 8.0);
        all.push_back(std::nextafter(k / 8.0 + 1 / 16.0, 0.0));
        all.push_back(k * 123456.5);
    }
    for (const QChar point : {QChar(u'.'), QChar(u',')}) {
        SetDecimalSeparator(point);
        for (const int precision : {3, 10, 17})
            for (int decimals = -2; decimals <= 19; ++decimals)
                for (const double v : all) {
                    const QString expected = FormatFixed(v, decimals, precision);
                    char text[FixedNumberRoom];
                    const char *end = AppendFixed(text, v, decimals, char(point.unicode()), precision);
                    const bool fixed = std::isfinite(v) && decimals >= 0 && !expected.contains(u'E');
                    ASSERT_EQ(end != nullptr, fixed) << v << " " << decimals << " " << precision;
                    if (end) {
                        ASSERT_EQ(std::string(static_cast<const char *>(text), end), expected.toStdString())
                            << v << " " << decimals << " " << precision;
                    }
                }
    }
    SetDecimalSeparator(u'.');
}

} // namespace
