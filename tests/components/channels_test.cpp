// Channels: defaults and clamps, stored values with holes, the live history,
// update nesting, the automatic range, texts and time scales, unit factor.
#include "channels/Channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records every notification a channel sends to a listener.
struct TRecorder : TObject
{
    std::vector<TChangedFlag> Kinds;
    TObject *LastSender = nullptr;
    void Listen(TChannel &Channel)
    {
        Channel.SetListener(this, [this](TObject *Sender, TChangedFlag Kind) {
            LastSender = Sender;
            Kinds.push_back(Kind);
        });
    }
    int CountOf(TChangedFlag Kind) const { return static_cast<int>(std::count(Kinds.begin(), Kinds.end(), Kind)); }
};

} // namespace

TEST(Channel, NewChannelHasTheDefaults)
{
    TChannel c;
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Min(), 0);
    EXPECT_EQ(c.Max(), 100);
    EXPECT_EQ(c.Scale(), 25);
    EXPECT_EQ(c.Dec(), 1);
    EXPECT_EQ(c.TimeScale(), tscNone);
    EXPECT_EQ(c.TimeUnitFactor(), 1);
    EXPECT_FALSE(c.LogScale());
    EXPECT_TRUE(c.TabularEdit());
    EXPECT_FALSE(c.AutoRange());
    EXPECT_FALSE(c.AutoScale());
    EXPECT_EQ(c.AutoDec(), 0);
    EXPECT_FALSE(c.AutoUnitFactor());
    EXPECT_EQ(c.dt(), 0);
    EXPECT_FALSE(c.Overload());
    EXPECT_FALSE(c.ConstValue());
    EXPECT_TRUE(c.Modified());
    EXPECT_TRUE(c.Symbol().isEmpty());
    EXPECT_FALSE(c.HasValue());
    EXPECT_EQ(c.AttachedObject(), nullptr);
    EXPECT_EQ(c.Pen().color(), QColor(Qt::black));
    EXPECT_EQ(c.RangeWidth(), 100);
    for (int k = 0; k < TChannel::HistoryLength; ++k)
        EXPECT_THROW(c.HistoryValue(k), EListIndexError);
}

TEST(Channel, SettersClampAndIgnoreWhatTheyMust)
{
    struct Case
    {
        const char *what;
        void (*set)(TChannel &);
        double (*get)(const TChannel &);
        double expected;
    };
    const Case cases[] = {
        {"Dec 12", [](TChannel &c) { c.SetDec(12); }, [](const TChannel &c) { return double(c.Dec()); }, 9},
        {"Dec -3", [](TChannel &c) { c.SetDec(-3); }, [](const TChannel &c) { return double(c.Dec()); }, 0},
        {"Min -5e8", [](TChannel &c) { c.SetMin(-5e8); }, [](const TChannel &c) { return c.Min(); }, -1e8},
        {"Min NaN", [](TChannel &c) { c.SetMin(NAN); }, [](const TChannel &c) { return c.Min(); }, -1e8},
        {"Min 5e8", [](TChannel &c) { c.SetMin(5e8); }, [](const TChannel &c) { return c.Min(); }, 1e8},
        {"Max 5e8", [](TChannel &c) { c.SetMax(5e8); }, [](const TChannel &c) { return c.Max(); }, 1e8},
        {"Max NaN", [](TChannel &c) { c.SetMax(NAN); }, [](const TChannel &c) { return c.Max(); }, 1e8},
        {"Scale -10", [](TChannel &c) { c.SetScale(-10); }, [](const TChannel &c) { return c.Scale(); }, 10},
        {"Scale 0", [](TChannel &c) { c.SetScale(0); }, [](const TChannel &c) { return c.Scale(); }, 25},
        {"Scale inf", [](TChannel &c) { c.SetScale(INFINITY); }, [](const TChannel &c) { return c.Scale(); }, 25},
        {"AutoDec -1", [](TChannel &c) { c.SetAutoDec(-1); }, [](const TChannel &c) { return c.AutoDec(); }, 0},
    };
    for (const Case &k : cases) {
        TChannel c;
        k.set(c);
        EXPECT_EQ(k.get(c), k.expected) << k.what;
    }
}

TEST(Channel, FormatChangesNotifyOnlyRealChanges)
{
    TChannel c;
    TRecorder r;
    r.Listen(c);
    c.SetMin(0);
    c.SetMax(100);
    c.SetScale(25);
    c.SetDec(1);
    c.SetTimeScale(tscNone);
    c.SetSymbol(QString());
    c.SetOverload(false);
    c.SetPen(c.Pen());
    EXPECT_TRUE(r.Kinds.empty());

    c.SetMin(-5);
    c.SetDec(3);
    c.SetColor(Qt::red);
    c.SetSymbol(QStringLiteral("U"));
    c.SetOverload(true);
    EXPECT_EQ(r.Kinds, (std::vector<TChangedFlag>{chgFormat, chgFormat, chgFormat, chgText, chgLiveValue}));
    EXPECT_EQ(r.LastSender, static_cast<TObject *>(&c));
}

TEST(Channel, ValuesLiveInBlocksWithHoles)
{
    TChannel c;
    TRecorder r;
    r.Listen(c);
    c.SetValueAt(300, 1.5);
    EXPECT_EQ(c.Count(), 301);
    EXPECT_EQ(c.BlockCount(), 2);
    EXPECT_EQ(r.Kinds, std::vector<TChangedFlag>{chgAppended});
    EXPECT_EQ(c.ValueAt(300), 1.5);
    for (int i : {0, 5, 255, 256, 299}) {
        EXPECT_FALSE(c.HasValueAt(i)) << i;
        EXPECT_THROW(c.ValueAt(i), EListIndexError) << i;
    }
    // Beyond the blocks and below 0.
    for (int i : {-1, 512, 100000}) {
        EXPECT_FALSE(c.HasValueAt(i)) << i;
        EXPECT_THROW(c.ValueAt(i), EListIndexError) << i;
    }
    EXPECT_THROW(c.SetValueAt(-1, 2), EListIndexError);

    c.SetValueAt(5, 2);
    EXPECT_EQ(r.Kinds.back(), chgValues);
    EXPECT_EQ(c.Count(), 301);
    EXPECT_EQ(c.CellText(5), QStringLiteral("2.0"));
    EXPECT_EQ(c.CellText(6), QString());

    c.ClearValueAt(300);
    EXPECT_FALSE(c.HasValueAt(300));
    EXPECT_EQ(c.Count(), 301);
    EXPECT_EQ(r.Kinds.back(), chgValues);
    const size_t before = r.Kinds.size();
    c.ClearValueAt(5000); // no block there: nothing at all
    EXPECT_EQ(r.Kinds.size(), before);

    c.Setdt(25);
    c.ClearValues();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.BlockCount(), 0);
    EXPECT_EQ(c.dt(), 0);
    EXPECT_EQ(r.Kinds.back(), chgValues);
}

TEST(Channel, ReStoringWithinTheToleranceNotifiesNothing)
{
    struct Case
    {
        double old, x;
        bool notifies;
    };
    const Case cases[] = {
        {1.0, 1.0, false},  {1.0, 1.0000000001, false}, {1.0, 1.000000001, true}, {0.0, 5e-11, false},
        {0.0, 2e-10, true}, {1e6, 1e6 + 1e-5, false},   {1e6, 1e6 + 1e-3, true},
    };
    for (const Case &k : cases) {
        TChannel c;
        c.SetValueAt(0, k.old);
        TRecorder r;
        r.Listen(c);
        c.SetValueAt(0, k.x);
        EXPECT_EQ(!r.Kinds.empty(), k.notifies) << k.old << " -> " << k.x;
    }
}

TEST(Channel, LiveValueKeepsNineEntries)
{
    TChannel c;
    TRecorder r;
    r.Listen(c);
    c.SetModified(false);
    for (int v = 1; v <= 10; ++v)
        c.SetValue(v);
    EXPECT_EQ(c.Value(), 10);
    EXPECT_EQ(c.HistoryValue(0), 10);
    EXPECT_EQ(c.HistoryValue(8), 2);
    EXPECT_THROW(c.HistoryValue(9), EListIndexError);
    EXPECT_THROW(c.HistoryValue(-1), EListIndexError);
    EXPECT_EQ(r.CountOf(chgLiveValue), 10);
    EXPECT_FALSE(c.Modified()); // the live value is no change of the measurement

    c.SetNoValue();
    EXPECT_FALSE(c.HasValue());
    EXPECT_EQ(c.Value(), 10); // the number stays
    EXPECT_THROW(c.HistoryValue(0), EListIndexError);
    EXPECT_EQ(c.HistoryValue(1), 10);

    c.ClearHistory();
    for (int k = 0; k < TChannel::HistoryLength; ++k)
        EXPECT_THROW(c.HistoryValue(k), EListIndexError);
    EXPECT_EQ(r.CountOf(chgLiveValue), 12);
}

TEST(Channel, UpdatesNestAndEndWithOneNotification)
{
    TChannel c;
    TRecorder r;
    r.Listen(c);
    c.BeginUpdate();
    c.BeginUpdate();
    for (int i = 0; i < 10; ++i)
        c.SetValueAt(i, i);
    c.SetMin(-3);
    c.EndUpdate(chgValues);
    EXPECT_TRUE(r.Kinds.empty());
    c.EndUpdate(chgValues);
    EXPECT_EQ(r.Kinds, std::vector<TChangedFlag>{chgValues});

    c.BeginUpdate();
    c.SetValueAt(20, 1);
    c.EndUpdate(chgSilent);
    EXPECT_EQ(r.Kinds.size(), 1u);

    // Without a matching BeginUpdate the count stays 0 and it still notifies.
    c.EndUpdate(chgFormat);
    EXPECT_EQ(c.UpdateCount(), 0);
    EXPECT_EQ(r.Kinds.back(), chgFormat);
}

TEST(Channel, AutomaticRangeFollowsTheData)
{
    struct Case
    {
        const char *what;
        bool log;
        std::vector<double> values;
        double min, max;
    };
    const Case cases[] = {
        {"linear positive", false, {2, 5, 8}, -0.0001, 8.4001},
        {"linear negative", false, {-3, -1}, -3.1501, 0.0001},
        {"log", true, {10, 1000}, -0.0001, 3.1501},
        {"log ignores <= 0", true, {-50, 0, 10, 1000}, -0.0001, 3.1501},
        {"non-finite ignored", false, {2, NAN, INFINITY, 8}, -0.0001, 8.4001},
    };
    for (const Case &k : cases) {
        TChannel c;
        c.SetLogScale(k.log);
        c.SetAutoRange(true);
        for (size_t i = 0; i < k.values.size(); ++i)
            c.SetValueAt(static_cast<int>(i), k.values[i]);
        EXPECT_NEAR(c.Min(), k.min, 1e-12) << k.what;
        EXPECT_NEAR(c.Max(), k.max, 1e-12) << k.what;
    }
}

TEST(Channel, AutomaticRangeShrinksWhenAnEdgeValueGoes)
{
    TChannel c;
    c.SetAutoRange(true);
    for (int i = 0; i < 1000; ++i)
        c.SetValueAt(i, i % 10);
    c.SetValueAt(600, 50);
    EXPECT_NEAR(c.Max(), 50 * 1.05 + 0.0001, 1e-9);
    c.SetValueAt(600, 3); // the maximum is overwritten
    EXPECT_NEAR(c.Max(), 9 * 1.05 + 0.0001, 1e-9);
    c.SetValueAt(601, -20);
    EXPECT_NEAR(c.Min(), -20 * 1.05 - 0.0001, 1e-9);
    c.ClearValueAt(601); // the minimum is removed
    EXPECT_NEAR(c.Min(), -0.0001, 1e-9);
    c.Shift(-995); // only 5 ... 9 of the last row remain: 5, 6, 7, 8, 9
    EXPECT_NEAR(c.Max(), 9 * 1.05 + 0.0001, 1e-9);
}

TEST(Channel, OutOfRangeReportsTheNewBoundsOnlyWhenExceeded)
{
    TChannel c; // AutoRange off: the event still reports
    std::vector<std::pair<double, double>> reports;
    TObject *sender = nullptr;
    c.OnOutOfRange = [&](TObject *Sender, double Min, double Max) {
        sender = Sender;
        reports.emplace_back(Min, Max);
    };
    c.SetValueAt(0, 50); // inside 0 ... 100, but Min 0 > -0.0001
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(sender, static_cast<TObject *>(&c));
    EXPECT_NEAR(reports[0].first, -0.0001, 1e-12);
    EXPECT_NEAR(reports[0].second, 52.5001, 1e-12);
    c.SetMin(-1);
    reports.clear();
    c.SetValueAt(1, 90); // 94.5001 fits
    EXPECT_TRUE(reports.empty());
    c.SetValueAt(2, 200);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].second, 210.0001, 1e-9);
    EXPECT_EQ(c.Max(), 100); // AutoRange off: the range stays
}

TEST(Channel, AutoRangeAnnouncesTheNewRangeBeforeTheValue)
{
    TChannel c;
    c.SetAutoRange(true);
    int reports = 0;
    c.OnOutOfRange = [&](TObject *, double, double) { ++reports; };
    TRecorder r;
    r.Listen(c);
    c.SetValueAt(0, 50);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(r.Kinds, (std::vector<TChangedFlag>{chgFormat, chgFormat, chgAppended}));
    r.Kinds.clear();
    c.SetValueAt(1, 20); // inside the range: no range change, no report
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(r.Kinds, std::vector<TChangedFlag>{chgAppended});

    // Switching AutoRange on computes the range from the values present.
    TChannel d;
    d.SetValueAt(0, -10);
    d.SetAutoRange(true);
    EXPECT_NEAR(d.Min(), -10.5001, 1e-12);
    EXPECT_NEAR(d.Max(), 0.0001, 1e-12);
}

TEST(Channel, ShiftMovesValuesBothWays)
{
    TChannel c;
    for (int i = 0; i < 5; ++i)
        c.SetValueAt(i, 10 + i);
    c.ClearValueAt(2);
    TRecorder r;
    r.Listen(c);
    c.Shift(3);
    EXPECT_EQ(c.Count(), 8);
    EXPECT_EQ(r.Kinds, std::vector<TChangedFlag>{chgValues});
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(c.HasValueAt(i));
    EXPECT_EQ(c.ValueAt(3), 10);
    EXPECT_EQ(c.ValueAt(4), 11);
    EXPECT_FALSE(c.HasValueAt(5));
    EXPECT_EQ(c.ValueAt(7), 14);

    c.Shift(-4);
    EXPECT_EQ(c.Count(), 8);
    EXPECT_FALSE(c.HasValueAt(1));
    EXPECT_EQ(c.ValueAt(0), 11);
    EXPECT_EQ(c.ValueAt(3), 14);
    for (int i = 4; i < 8; ++i)
        EXPECT_FALSE(c.HasValueAt(i));

    c.Shift(-100); // everything drops out
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(c.HasValueAt(i));

    TChannel big; // across block boundaries
    for (int i = 0; i < 600; ++i)
        big.SetValueAt(i, i);
    big.Shift(300);
    EXPECT_EQ(big.Count(), 900);
    EXPECT_EQ(big.ValueAt(899), 599);
    EXPECT_EQ(big.ValueAt(300), 0);
    EXPECT_FALSE(big.HasValueAt(299));
    big.Shift(-300);
    EXPECT_EQ(big.ValueAt(599), 599);
    EXPECT_EQ(big.ValueAt(0), 0);
    EXPECT_FALSE(big.HasValueAt(600));
}

TEST(Channel, TimeScaleTextsBothWays)
{
    struct Case
    {
        TTimeScale scale;
        int dec;
        double seconds;
        const char *formatted, *plain;
    };
    const Case cases[] = {
        {tscMin, 1, 187, "3:07", "3"},
        {tscHour, 1, 93909, "1+2:05:09", "1+2:05"},
        {tscHour, 1, 3600, "1:00:00", "1:00"},
        {tscMin, 1, -187, "-3:07", "-3"},
        {tscMin, 1, -30, "-0:30", "0"},
        {tscMin, 1, 90.5, "1:30", "1"}, // half to even
        {tscMin, 1, NAN, "0:00", "0"},
        {tscHour, 1, 3e9, "0:00:00", "0:00"},
        {tscMilliSec, 4, 0.25, "250.0", "250"},
        {tscMilliSec, 2, 0.1234, "120", "123.4"},
        {tscNone, 2, 12.345678, "12.35", "12.345678"},
        {tscNone, 2, -1e-12, "0.00", "0"},
    };
    for (const Case &k : cases) {
        TChannel c;
        c.SetTimeScale(k.scale);
        c.SetDec(k.dec);
        EXPECT_EQ(c.GetValueString(true, k.seconds), QLatin1String(k.formatted)) << k.formatted;
        EXPECT_EQ(c.GetValueString(false, k.seconds), QLatin1String(k.plain)) << k.plain;
    }

    struct Parse
    {
        TTimeScale scale;
        const char *text;
        double seconds;
    };
    const Parse parses[] = {
        {tscHour, "1+2:05:09", 93909}, {tscHour, "2", 7200},      {tscHour, "2:05", 7500}, {tscHour, "1+2", 93600},
        {tscMin, "3:07", 187},         {tscMin, "3", 180},        {tscMin, "-3:07", -187}, {tscMilliSec, "250", 0.25},
        {tscNone, "12,5", 12.5},       {tscNone, " 12.5 ", 12.5},
    };
    for (const Parse &p : parses) {
        TChannel c;
        c.SetTimeScale(p.scale);
        EXPECT_DOUBLE_EQ(c.GetStringValue(QLatin1String(p.text)), p.seconds) << p.text;
    }
    for (TTimeScale scale : {tscNone, tscMilliSec, tscMin, tscHour}) {
        TChannel c;
        c.SetTimeScale(scale);
        for (const char *bad : {"", "abc", "1:x", "x+1"})
            EXPECT_THROW(c.GetStringValue(QLatin1String(bad)), EConvertError) << scale << " " << bad;
    }
}

TEST(Channel, SymbolAndUnitTexts)
{
    struct Case
    {
        const char *symbol, *units;
        double x;
        const char *symbolUnit, *valueUnit, *symbolValueUnit;
    };
    const Case cases[] = {
        {"U", "kV", 25, "U / kV", "25.0 kV", "U =  25.0 kV"},
        {"U", "kV", -2, "U / kV", "-2.0 kV", "U = -2.0 kV"},
        {"Z", "", 29, "Z", "29.0", "Z =  29.0"},
        {"R", "1/s", 12.5, "R / 1/s", "12.5 /s", "R =  12.5 /s"},
        {"", "s", 1, "/ s", "1.0 s", "1.0 s"},
        {"&b", "\xC2\xB0", 1, "&b / \xC2\xB0", "1.0 \xC2\xB0", "&b =  1.0 \xC2\xB0"},
    };
    for (const Case &k : cases) {
        TChannel c;
        c.SetSymbol(QString::fromUtf8(k.symbol));
        c.SetUnits(QString::fromUtf8(k.units));
        EXPECT_EQ(c.SymbolUnit(), QString::fromUtf8(k.symbolUnit));
        EXPECT_EQ(c.GetValueUnitString(k.x), QString::fromUtf8(k.valueUnit));
        EXPECT_EQ(c.GetSymbolValueUnitString(k.x), QString::fromUtf8(k.symbolValueUnit));
    }
}

TEST(Channel, UnitFactorConvertsStoredValuesOnly)
{
    TChannel c;
    c.SetUnits(QStringLiteral("mA"));
    c.SetAutoUnitFactor(true);
    c.SetValueAt(0, 1500);
    c.SetValueAt(2, 20);
    TRecorder r;
    r.Listen(c);
    c.SetUnits(QStringLiteral("A"));
    EXPECT_EQ(r.Kinds, std::vector<TChangedFlag>{chgText});
    EXPECT_DOUBLE_EQ(c.ValueAt(0), 1.5);
    EXPECT_DOUBLE_EQ(c.ValueAt(2), 0.02);
    EXPECT_FALSE(c.HasValueAt(1));
    EXPECT_EQ(c.Max(), 100); // the range is not converted

    c.SetUnits(QStringLiteral("kV")); // no prefix relation: values stay
    EXPECT_DOUBLE_EQ(c.ValueAt(0), 1.5);

    TChannel off; // without AutoUnitFactor nothing is converted
    off.SetUnits(QStringLiteral("mA"));
    off.SetValueAt(0, 1500);
    off.SetUnits(QStringLiteral("A"));
    EXPECT_EQ(off.ValueAt(0), 1500);
}

TEST(Channel, AutoScaleAndAutoDec)
{
    TChannel c;
    c.SetAutoScale(true); // range 0 ... 100: ticks every 50
    EXPECT_EQ(c.Scale(), 50);
    c.SetMax(3);
    EXPECT_EQ(c.Scale(), 1);
    c.SetMax(1.5);
    EXPECT_EQ(c.Scale(), 0.5);

    TChannel d;
    d.SetAutoDec(1000); // range 100 / 1000 steps: 1 decimal
    EXPECT_EQ(d.Dec(), 1);
    d.SetMax(1);
    EXPECT_EQ(d.Dec(), 3);
    d.SetMax(1e6);
    EXPECT_EQ(d.Dec(), 0);

    TChannel t; // ticks in whole minutes of a minute time scale
    t.SetTimeScale(tscMin);
    t.SetMax(600);
    t.SetAutoScale(true);
    EXPECT_EQ(t.Scale(), 300);

    TChannel l;
    l.SetLogScale(true);
    EXPECT_TRUE(l.AutoScale());
}

TEST(Channel, AssignCopiesFormatHistoryAndPen)
{
    TChannel a;
    a.SetMin(-2);
    a.SetMax(8);
    a.SetScale(2);
    a.SetDec(3);
    a.SetTimeScale(tscMin);
    a.SetTabularEdit(false);
    a.SetQuantity(QStringLiteral("Rate"));
    a.SetSymbol(QStringLiteral("R"));
    a.SetUnits(QStringLiteral("1/s"));
    a.SetColor(Qt::red);
    a.SetValue(7);
    a.SetValueAt(0, 1);
    a.Setdt(30);
    a.SetConstValue(true);

    TChannel b;
    b.AssignFormat(a);
    EXPECT_EQ(b.Min(), -2);
    EXPECT_EQ(b.Max(), 8);
    EXPECT_EQ(b.Scale(), 2);
    EXPECT_EQ(b.Dec(), 3);
    EXPECT_EQ(b.TimeScale(), tscMin);
    EXPECT_FALSE(b.TabularEdit());
    EXPECT_EQ(b.Quantity(), QStringLiteral("Rate"));
    EXPECT_EQ(b.Units(), QStringLiteral("1/s"));
    EXPECT_FALSE(b.HasValue());
    EXPECT_EQ(b.Pen().color(), QColor(Qt::black));

    b.Assign(a);
    EXPECT_EQ(b.Value(), 7);
    EXPECT_EQ(b.Pen().color(), QColor(Qt::red));
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.dt(), 0);
    EXPECT_FALSE(b.ConstValue());
}

namespace {
struct TParams : TObject
{
    explicit TParams(bool *Freed) : FFreed(Freed) {}
    ~TParams() override { *FFreed = true; }
    bool *FFreed;
};
} // namespace

TEST(Channel, OwnsItsAttachedObject)
{
    bool freed = false;
    {
        TChannel c;
        c.SetAttachedObject(std::make_unique<TParams>(&freed));
        EXPECT_NE(c.AttachedObject(), nullptr);
    }
    EXPECT_TRUE(freed);
}
