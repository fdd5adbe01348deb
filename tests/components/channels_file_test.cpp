// The records channels write into measurement files: the four header lines
// with their four generations, and the data block of a channel list.
#include "channels/Channels.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <QTextStream>

namespace {

QString HeaderOf(const TChannel &Channel)
{
    QString text;
    QTextStream out(&text);
    Channel.WriteHeader(out);
    out.flush();
    return text;
}

void ReadHeaderFrom(TChannel &Channel, QString Text)
{
    QTextStream in(&Text);
    Channel.ReadHeader(in);
}

// A channel whose optional fields differ from what any record sets, so that
// a test sees which of them a record kept.
void MarkOptionalFields(TChannel &C)
{
    C.SetAutoScale(true);
    C.SetAutoDec(7);
    C.SetAutoUnitFactor(true);
    C.SetTabularEdit(false);
}

// Keeps the display separator of a test from leaking into the next.
struct TSeparatorGuard
{
    QChar Saved = DecimalSeparator();
    ~TSeparatorGuard() { SetDecimalSeparator(Saved); }
};

} // namespace

TEST(ChannelHeader, RoundTripThroughText)
{
    TSeparatorGuard guard;
    SetDecimalSeparator(QLatin1Char(',')); // files use "." all the same
    TChannel a;
    a.SetQuantity(QStringLiteral("Counting rate"));
    a.SetSymbol(QStringLiteral("R_1"));
    a.SetUnits(QStringLiteral("1/s"));
    a.SetMin(-0.25);
    a.SetMax(1234.5);
    a.SetScale(250);
    a.Setdt(35);
    a.SetTimeScale(tscMin);
    a.SetAutoDec(100000); // 2 decimals on this range
    a.SetAutoUnitFactor(true);
    a.SetTabularEdit(false);
    const QString text = HeaderOf(a);
    EXPECT_EQ(text, QStringLiteral("Counting rate\nR_1\n1/s\n-0.25 1234.5 250 35 2 0 2 0 100000 1 0 0\n"));

    TChannel b;
    b.SetValue(3);
    ReadHeaderFrom(b, text);
    EXPECT_EQ(b.Quantity(), a.Quantity());
    EXPECT_EQ(b.Symbol(), a.Symbol());
    EXPECT_EQ(b.Units(), a.Units());
    EXPECT_EQ(b.Min(), -0.25);
    EXPECT_EQ(b.Max(), 1234.5);
    EXPECT_EQ(b.Scale(), 250);
    EXPECT_EQ(b.dt(), 35);
    EXPECT_EQ(b.TimeScale(), tscMin);
    EXPECT_EQ(b.AutoDec(), 100000);
    EXPECT_EQ(b.Dec(), 2);
    EXPECT_TRUE(b.AutoUnitFactor());
    EXPECT_FALSE(b.TabularEdit());
    EXPECT_FALSE(b.HasValue()); // the history is cleared
    EXPECT_EQ(HeaderOf(b), text);
}

TEST(ChannelHeader, ReadsEveryGenerationOfTheRecord)
{
    struct Case
    {
        const char *what, *record;
        double min, max, scale, dt;
        int dec;
        bool autoRange;
        TTimeScale timeScale;
        bool autoScale;
        double autoDec;
        bool autoUnitFactor, tabularEdit, logScale;
    };
    // Fields a record does not hold keep the marks of MarkOptionalFields:
    // AutoScale on, AutoDec 7, AutoUnitFactor on, TabularEdit off; LogScale
    // is always cleared first.
    const Case cases[] = {
        {"seven fields keep AutoScale", "1 2 0.5 25 3 0 2", 1, 2, 0.5, 25, 3, false, tscMin, true, 7, true, false, false},
        {"nine fields", "1 2 0.5 25 3 0 2 0 0", 1, 2, 0.5, 25, 3, false, tscMin, false, 0, true, false, false},
        {"eleven fields", "1 2 0.5 25 3 0 2 0 0 0 1", 1, 2, 0.5, 25, 3, false, tscMin, false, 0, false, true, false},
        {"twelve fields", "0 1 0.5 0 3 0 0 1 0 0 1 1", 0, 1, 0.5, 0, 3, false, tscNone, true, 0, false, true, true},
        {"tabs and extra blanks", "1\t2  0.5 25 3 0 2 ", 1, 2, 0.5, 25, 3, false, tscMin, true, 7, true, false, false},
        {"comma as decimal point", "1,5 2 0.5 25 3 0 2", 1.5, 2, 0.5, 25, 3, false, tscMin, true, 7, true, false, false},
        {"broken Max", "4 x 9 25 3 1 2 0 0", 4, 1, 0.5, 0, 1, false, tscNone, true, 7, true, false, false},
        {"unknown time scale", "4 5 9 25 3 1 7 0 0", 4, 5, 9, 25, 3, true, tscNone, true, 7, true, false, false},
        {"broken group", "1 2 0.5 25 3 0 2 0 x 0 1", 1, 2, 0.5, 25, 3, false, tscMin, true, 7, true, false, false},
        {"empty record", "", 0, 1, 0.5, 0, 1, false, tscNone, true, 7, true, false, false},
    };
    for (const Case &k : cases) {
        TChannel c;
        MarkOptionalFields(c);
        c.SetLogScale(true);
        ReadHeaderFrom(c, QStringLiteral("q\ns\nu\n") + QLatin1String(k.record) + QLatin1Char('\n'));
        EXPECT_EQ(c.Min(), k.min) << k.what;
        EXPECT_EQ(c.Max(), k.max) << k.what;
        if (!k.logScale) { // switching LogScale on computes the scale step again
            EXPECT_EQ(c.Scale(), k.scale) << k.what;
        }
        EXPECT_EQ(c.dt(), k.dt) << k.what;
        EXPECT_EQ(c.Dec(), k.dec) << k.what;
        EXPECT_EQ(c.AutoRange(), k.autoRange) << k.what;
        EXPECT_EQ(c.TimeScale(), k.timeScale) << k.what;
        EXPECT_EQ(c.AutoScale(), k.autoScale) << k.what;
        EXPECT_EQ(c.AutoDec(), k.autoDec) << k.what;
        EXPECT_EQ(c.AutoUnitFactor(), k.autoUnitFactor) << k.what;
        EXPECT_EQ(c.TabularEdit(), k.tabularEdit) << k.what;
        EXPECT_EQ(c.LogScale(), k.logScale) << k.what;
        EXPECT_EQ(c.Units(), QStringLiteral("u")) << k.what;
    }
}

TEST(ChannelHeader, TextsStayOnTheirLinesAndAMissingLineReadsEmpty)
{
    TChannel a;
    a.SetQuantity(QStringLiteral("two\nlines"));
    const QString text = HeaderOf(a);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 4);

    TChannel b;
    b.SetSymbol(QStringLiteral("old"));
    ReadHeaderFrom(b, QStringLiteral("only a name"));
    EXPECT_EQ(b.Quantity(), QStringLiteral("only a name"));
    EXPECT_EQ(b.Symbol(), QString());
    EXPECT_EQ(b.Max(), 1); // the record of a broken header
}

namespace {

struct TDataBlock : ::testing::Test
{
    TChannels List{true};
    TChannel *A = new TChannel, *B = new TChannel, *C = new TChannel;
    void SetUp() override
    {
        List.Add(A);
        List.Add(B);
        List.Add(C);
        A->SetValueAt(0, 1.5);
        A->SetValueAt(2, -2e-7);
        B->SetValueAt(1, 2.5e12);
        C->SetValueAt(3, 4); // not written below, but counts for the rows
    }
    QString Write(int First, int N)
    {
        QString text;
        QTextStream out(&text);
        List.WriteValues(out, First, N);
        out.flush();
        return text;
    }
};

} // namespace

TEST_F(TDataBlock, WritesATabAfterEveryValueAndNanForHoles)
{
    TSeparatorGuard guard;
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(Write(0, 2), QStringLiteral("2 4\n"
                                          "1.5\tNAN\t\n"
                                          "NAN\t2.5E12\t\n"
                                          "-2E-7\tNAN\t\n"
                                          "NAN\tNAN\t\n"));
    EXPECT_EQ(Write(1, 5), QStringLiteral("2 4\nNAN\tNAN\t\n2.5E12\tNAN\t\nNAN\tNAN\t\nNAN\t4\t\n"));
    TChannels empty(false);
    QString text;
    QTextStream out(&text);
    empty.WriteValues(out, 0, 2);
    out.flush();
    EXPECT_EQ(text, QStringLiteral("0 0\n"));
}

TEST_F(TDataBlock, ReadsBackWithHolesAndCreatesColumns)
{
    QString text = Write(0, 3);
    TChannels read(true);
    std::vector<TChangedFlag> kinds;
    read.OnChange = [&](TObject *, TChangedFlag Kind) { kinds.push_back(Kind); };
    QTextStream in(&text);
    read.ReadValues(in, 0, true, 0, 1);
    ASSERT_EQ(read.Count(), 3);
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 4; ++r) {
            ASSERT_EQ(read.Channel(j)->HasValueAt(r), List.Channel(j)->HasValueAt(r)) << j << " " << r;
            if (List.Channel(j)->HasValueAt(r)) {
                EXPECT_EQ(read.Channel(j)->ValueAt(r), List.Channel(j)->ValueAt(r));
            }
        }
    // Three new channels, then one notification of each at the end of the update.
    EXPECT_EQ(kinds, (std::vector<TChangedFlag>{chgFormat, chgFormat, chgFormat, chgValues, chgValues, chgValues}));
}

TEST_F(TDataBlock, ReadPlacesRowsAndSkipsWhatIsNoNumber)
{
    QString text = QStringLiteral("2 3\n1\tabc\t\n\n3\t4\t5\t\n");
    TChannels target(false);
    TChannel x, y;
    target.Add(&x);
    target.Add(&y);
    QTextStream in(&text);
    target.ReadValues(in, 0, true, 10, 2); // not owning: creates nothing
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(x.ValueAt(10), 1);
    EXPECT_FALSE(y.HasValueAt(10));
    EXPECT_FALSE(x.HasValueAt(12)); // the empty row line
    EXPECT_EQ(x.ValueAt(14), 3);
    EXPECT_EQ(y.ValueAt(14), 4);
    EXPECT_EQ(x.Count(), 15);

    QString two = QStringLiteral("1 2\n7\t\n8\t\n") + QStringLiteral("after\n");
    QTextStream in2(&two);
    target.ReadValues(in2, 1, false, 0, 0); // step 0 counts as 1
    EXPECT_EQ(y.ValueAt(0), 7);
    EXPECT_EQ(y.ValueAt(1), 8);
    EXPECT_EQ(in2.readLine(), QStringLiteral("after")); // exactly the block was read
    target.Clear();
}

TEST_F(TDataBlock, UnreadableBlockHeaderFails)
{
    for (const char *head : {"", "x 2", "2", "-1 3", "2 -3"}) {
        QString text = QLatin1String(head) + QStringLiteral("\n1\t2\t\n");
        QTextStream in(&text);
        EXPECT_THROW(List.ReadValues(in, 0, true, 0, 1), EConvertError) << head;
    }
    EXPECT_EQ(List.Count(), 3);
}
