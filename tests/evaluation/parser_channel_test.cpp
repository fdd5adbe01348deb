// The formula channel: the target follows the formula and its channels (all
// rows anew, or only appended rows), announces each recompute once, and
// survives channels that are renamed or destroyed.
#include "parser/Parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct TRecorder : TObject
{
    std::vector<TChangedFlag> Kinds;
    void Listen(TChannel &channel)
    {
        channel.SetListener(this, [this](TObject *, TChangedFlag kind) { Kinds.push_back(kind); });
    }
};

// R holds 1 2 3 4, B holds 10 20 (30 missing) 40, Z is not used.
class FormulaChannelTest : public ::testing::Test
{
protected:
    FormulaChannelTest()
    {
        R.SetSymbol(QStringLiteral("R"));
        B.SetSymbol(QStringLiteral("B"));
        Z.SetSymbol(QStringLiteral("Z"));
        for (int i = 0; i < 4; ++i) {
            R.SetValueAt(i, i + 1);
            if (i != 2)
                B.SetValueAt(i, 10 * (i + 1));
        }
        Z.SetValueAt(0, 5);
        Channels.Add(&R);
        Channels.Add(&B);
        Channels.Add(&Z);
        Parser.SetChannels(&Channels);
        Parser.SetTarget(&Target);
        Parser.OnUsedChannelsChange = [this] { ++Announced; };
        Events.Listen(Target);
    }

    // The target's rows, NaN for a row without value.
    std::vector<double> Rows() const
    {
        std::vector<double> rows;
        for (int i = 0; i < Target.Count(); ++i)
            rows.push_back(Target.HasValueAt(i) ? Target.ValueAt(i) : -999);
        return rows;
    }

    TChannel R, B, Z, Target;
    TChannels Channels{false};
    TParser Parser;
    TRecorder Events;
    int Announced = 0;
};

using TRows = std::vector<double>;

} // namespace

TEST_F(FormulaChannelTest, SettingTheFormulaComputesEveryRowWithOneNotification)
{
    // The default formula "0" filled the target when it was set.
    EXPECT_EQ(Rows(), (TRows{0, 0, 0, 0}));
    Parser.SetFormula(QStringLiteral("B - R"));
    EXPECT_EQ(Rows(), (TRows{9, 18, -999, 36}));
    EXPECT_EQ(Events.Kinds, (std::vector<TChangedFlag>{chgValues}));
    EXPECT_EQ(Announced, 1);
    EXPECT_EQ(Parser.UsedChannels(), (std::vector<TChannel *>{&B, &R}));

    // A formula over fewer rows leaves nothing of the former one behind.
    Z.SetValueAt(1, 6);
    Events.Kinds.clear();
    Parser.SetFormula(QStringLiteral("Z*2"));
    EXPECT_EQ(Rows(), (TRows{10, 12, -999, -999}));
    EXPECT_EQ(Events.Kinds, (std::vector<TChangedFlag>{chgValues}));
}

TEST_F(FormulaChannelTest, AppendedValuesComputeOnlyTheNewRows)
{
    TChannel fresh;
    TRecorder freshEvents;
    freshEvents.Listen(fresh);
    Parser.SetTarget(&fresh); // an empty target: every row is appended
    EXPECT_EQ(freshEvents.Kinds, (std::vector<TChangedFlag>{chgAppended}));
    EXPECT_EQ(fresh.Count(), 4);
    Parser.SetTarget(&Target);

    Parser.SetFormula(QStringLiteral("R * 2"));
    // An edit of the target's own row is kept until everything is computed anew.
    Target.SetValueAt(0, 100);
    Events.Kinds.clear();
    Announced = 0;
    R.SetValueAt(4, 5);
    R.SetValueAt(5, 6);
    EXPECT_EQ(Rows(), (TRows{100, 4, 6, 8, 10, 12}));
    EXPECT_EQ(Events.Kinds, (std::vector<TChangedFlag>{chgAppended, chgAppended}));
    EXPECT_EQ(Announced, 2);

    // A changed value recomputes every row.
    Events.Kinds.clear();
    R.SetValueAt(1, 20);
    EXPECT_EQ(Rows(), (TRows{2, 40, 6, 8, 10, 12}));
    EXPECT_EQ(Events.Kinds, (std::vector<TChangedFlag>{chgValues}));
}

TEST_F(FormulaChannelTest, ARowIsComputedWhenItsLastChannelGetsItsValue)
{
    // Two scans recording side by side: R gets row 4 first, B later. The row
    // computed without B's value is computed again once B has it.
    Parser.SetFormula(QStringLiteral("B - R"));
    R.SetValueAt(4, 5);
    EXPECT_EQ(Rows(), (TRows{9, 18, -999, 36}));
    B.SetValueAt(4, 50);
    EXPECT_EQ(Rows(), (TRows{9, 18, -999, 36, 45}));
    // And in the other order, several rows at a time.
    B.BeginUpdate();
    B.SetValueAt(5, 60);
    B.SetValueAt(6, 70);
    B.EndUpdate(chgAppended);
    R.SetValueAt(5, 6);
    R.SetValueAt(6, 7);
    EXPECT_EQ(Rows(), (TRows{9, 18, -999, 36, 45, 54, 63}));
}

TEST_F(FormulaChannelTest, ChannelsTheFormulaDoesNotUseChangeNothing)
{
    Parser.SetFormula(QStringLiteral("R + 1"));
    Events.Kinds.clear();
    Announced = 0;
    Z.SetValueAt(0, 50);
    Z.SetValueAt(9, 1);
    EXPECT_TRUE(Events.Kinds.empty());
    EXPECT_EQ(Announced, 0);
    EXPECT_EQ(Target.Count(), 4);
}

TEST_F(FormulaChannelTest, WithoutUsedChannelsEveryAvailableRowIsComputed)
{
    Parser.SetFormula(QStringLiteral("7"));
    EXPECT_EQ(Rows(), (TRows{7, 7, 7, 7}));
    Z.SetValueAt(5, 1); // an available channel grows
    EXPECT_EQ(Rows(), (TRows{7, 7, 7, 7, 7, 7}));
}

TEST_F(FormulaChannelTest, OldIsThePreviousRowOfTheTarget)
{
    Parser.SetFormula(QStringLiteral("DEFINED(old)*old + R")); // a running sum
    EXPECT_EQ(Rows(), (TRows{1, 3, 6, 10}));
    R.SetValueAt(4, 5);
    EXPECT_EQ(Rows(), (TRows{1, 3, 6, 10, 15}));
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,B,Z,old)"));
}

// Under NEXT, "old" is the row being computed itself: a value that would be
// whatever the target held before. It is not valid, whatever the target
// holds, and what is stored is what each row evaluates to; a look back from
// NEXT reads the row before, as "old" does.
TEST_F(FormulaChannelTest, OldUnderNextIsTheRowItselfAndNotValid)
{
    const struct
    {
        const char *Formula;
        TRows Rows;
    } cases[] = {
        {"NEXT(old) + R", {-999, -999, -999, -999}},
        {"NEXT(NEXT(old))", {-999, -999, -999, -999}},
        {"DEFINED(NEXT(LAST(old))) * NEXT(LAST(old)) + R", {1, 3, 6, 10}}, // a running sum
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Formula);
        Parser.SetFormula(QStringLiteral("R * 5")); // the target holds values first
        Parser.SetFormula(QString::fromLatin1(c.Formula));
        EXPECT_EQ(Rows(), c.Rows);
        for (int row = 0; row < 4; ++row) {
            double value = 0;
            const bool valid = Parser.Evaluate(row, value);
            ASSERT_EQ(valid, Target.HasValueAt(row)) << row;
            if (valid) {
                EXPECT_EQ(value, Target.ValueAt(row)) << row;
            }
        }
    }
}

TEST_F(FormulaChannelTest, AppendingRecomputesTheRowsThatLookAhead)
{
    Parser.SetFormula(QStringLiteral("NEXT(R) - R"));
    EXPECT_EQ(Rows(), (TRows{1, 1, 1, -999}));
    R.SetValueAt(4, 10);
    EXPECT_EQ(Rows(), (TRows{1, 1, 1, 6})); // row 4 has no next row yet
}

TEST_F(FormulaChannelTest, ACompileErrorClearsTheTarget)
{
    Parser.SetFormula(QStringLiteral("R"));
    Announced = 0;
    EXPECT_THROW(Parser.SetFormula(QStringLiteral("R +")), ESyntaxError);
    EXPECT_EQ(Parser.ErrorPosition(), 4);
    EXPECT_EQ(Target.Count(), 0);
    EXPECT_TRUE(Parser.UsedChannels().empty());
    EXPECT_EQ(Announced, 1);
    // Nothing follows the channels while the formula does not compile.
    R.SetValueAt(4, 5);
    EXPECT_EQ(Target.Count(), 0);
    Parser.SetFormula(QStringLiteral("R"));
    EXPECT_EQ(Target.Count(), 5);
}

TEST_F(FormulaChannelTest, ARenamedSymbolRecompiles)
{
    EXPECT_THROW(Parser.SetFormula(QStringLiteral("Q * 10")), ESyntaxError);
    Z.SetSymbol(QStringLiteral("Q"));
    EXPECT_EQ(Parser.ErrorPosition(), 0);
    EXPECT_EQ(Parser.UsedChannels(), (std::vector<TChannel *>{&Z}));
    EXPECT_EQ(Rows(), (TRows{50}));
    Z.SetSymbol(QStringLiteral("Z"));
    EXPECT_EQ(Parser.ErrorPosition(), 1);
    EXPECT_EQ(Target.Count(), 0);
}

TEST_F(FormulaChannelTest, ABulkChangeRecomputesOnce)
{
    Parser.SetFormula(QStringLiteral("R + B"));
    Announced = 0;
    Events.Kinds.clear();
    Channels.BeginUpdate();
    for (int i = 0; i < 4; ++i)
        R.SetValueAt(i, 0);
    B.SetValueAt(2, 1);
    Channels.EndUpdate(chgValues);
    EXPECT_EQ(Rows(), (TRows{10, 20, 1, 40}));
    EXPECT_EQ(Events.Kinds, (std::vector<TChangedFlag>{chgValues}));
    // Once per channel that ended its update.
    EXPECT_LE(Announced, 3);
}

TEST_F(FormulaChannelTest, AConstantFollowsItsLiveValue)
{
    TChannel k;
    k.SetSymbol(QStringLiteral("k"));
    k.SetConstValue(true);
    k.SetValue(2);
    Channels.Add(&k);
    Parser.ChannelsChanged();
    Parser.SetFormula(QStringLiteral("R*k"));
    EXPECT_EQ(Rows(), (TRows{2, 4, 6, 8}));
    k.SetValue(3);
    EXPECT_EQ(Rows(), (TRows{3, 6, 9, 12}));
    Channels.Delete(Channels.IndexOf(&k));
}

TEST_F(FormulaChannelTest, ADestroyedChannelLeavesTheFormula)
{
    auto extra = std::make_unique<TChannel>();
    extra->SetSymbol(QStringLiteral("X"));
    extra->SetValueAt(0, 1);
    Channels.Add(extra.get());
    Parser.ChannelsChanged();
    Parser.SetFormula(QStringLiteral("X + R"));
    EXPECT_EQ(Rows(), (TRows{2, -999, -999, -999}));
    extra.reset(); // the list drops it as well
    EXPECT_EQ(Channels.Count(), 3);
    EXPECT_EQ(Parser.ErrorPosition(), 1);
    EXPECT_EQ(Target.Count(), 0);
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,B,Z,old)"));
    // Still listening to the others.
    Parser.SetFormula(QStringLiteral("R"));
    R.SetValueAt(4, 5);
    EXPECT_EQ(Target.Count(), 5);
}

TEST_F(FormulaChannelTest, ADestroyedTargetIsDropped)
{
    auto target = std::make_unique<TChannel>();
    Parser.SetTarget(target.get());
    Parser.SetFormula(QStringLiteral("R + 0*old"));
    EXPECT_EQ(target->Count(), 4);
    target.reset();
    EXPECT_EQ(Parser.Target(), nullptr);
    EXPECT_EQ(Parser.ErrorPosition(), 7); // "old" needs a target
    R.SetValueAt(4, 5);                   // nothing to write to, nothing breaks
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,B,Z)"));
}

TEST_F(FormulaChannelTest, TheTargetIsNoVariableOfItsOwnFormula)
{
    Target.SetSymbol(QStringLiteral("T"));
    Channels.Add(&Target);
    Parser.ChannelsChanged();
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,B,Z,old)"));
    EXPECT_THROW(Parser.SetFormula(QStringLiteral("T + 1")), ESyntaxError);
    Parser.SetFormula(QStringLiteral("R + 1"));
    EXPECT_EQ(Rows(), (TRows{2, 3, 4, 5}));
    Channels.Delete(Channels.IndexOf(&Target));
}

TEST(FormulaChannelLifetime, AListDestroyedBeforeTheParserIsLetGo)
{
    TChannel r, target;
    r.SetSymbol(QStringLiteral("R"));
    r.SetValueAt(0, 2);
    TParser parser;
    {
        TChannels list(false);
        list.Add(&r);
        parser.SetChannels(&list);
        parser.SetTarget(&target);
        parser.SetFormula(QStringLiteral("R*3"));
        EXPECT_EQ(target.ValueAt(0), 6);
    }
    EXPECT_EQ(parser.Channels(), nullptr);
    EXPECT_EQ(parser.ErrorPosition(), 1);
    EXPECT_EQ(parser.ParameterList(), QStringLiteral("(time,date,old)"));
    r.SetSymbol(QStringLiteral("S")); // nothing refers to the dead list
    r.SetValueAt(1, 1);
    EXPECT_EQ(target.Count(), 0);
}
