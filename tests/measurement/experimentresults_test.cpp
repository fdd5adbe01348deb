// The display word, the results of the experiments from evaluations, and
// the deletion of table columns, all without a window.
#include "measurement/DisplayWord.h"
#include "measurement/ExperimentResults.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"
#include "ScanPlayer.h"

#include <gtest/gtest.h>

namespace {

// The display decimal separator for one test.
struct TSeparator
{
    explicit TSeparator(QChar c) : Former(DecimalSeparator()) { SetDecimalSeparator(c); }
    ~TSeparator() { SetDecimalSeparator(Former); }
    QChar Former;
};

// A measurement with a crystal (x = nλ) and one scan per voltage.
struct TSpectra
{
    explicit TSpectra(std::initializer_list<double> voltages)
    {
        m.ApplyCrystal(564.02, 0);
        for (double u : voltages) {
            TPlayedScan scan;
            scan.U = u;
            scan.Stop = 8;
            PlayScan(m, scan);
        }
    }
    TEvaluationOutcome EdgeFit(int column, const QString &crossing) const
    {
        TEvaluationOutcome e;
        e.Number = rnXCrossing;
        e.XChannel = &m.LambdaChannel;
        e.YChannel = m.FRateChannels.Channel(column);
        e.StatusLine = QStringLiteral("A = 12.5 1/s/pm,   B = ") + crossing + QStringLiteral(" pm   (x=A*y+B)");
        e.Clipboard = crossing;
        return e;
    }
    TMeasurement m;
};

} // namespace

TEST(DisplayWord, RoundTripsEveryCombinationOfItsGroups)
{
    for (int width : {TDisplayWord::lwThin, TDisplayWord::lwMedium, TDisplayWord::lwThick})
        for (int rulers = 0; rulers < 3; ++rulers)
            for (int text = 0; text < 3; ++text)
                for (int flags = 0; flags < 32; ++flags) {
                    TDisplayWord w;
                    w.LineWidth = TDisplayWord::TLineWidth(width);
                    w.Rulers = TDisplayWord::TRulerMode(rulers);
                    w.TableText = TDisplayWord::TTableText(text);
                    w.Coordinates = flags & 1;
                    w.Values = flags & 2;
                    w.Lines = (flags & 4) || !w.Values;
                    w.Grid = flags & 8;
                    w.Logarithmic = flags & 16;
                    EXPECT_EQ(TDisplayWord::FromBits(w.Bits()), w) << std::hex << w.Bits();
                }
    EXPECT_EQ(TDisplayWord().Bits(), DefaultDisplayFlags);
    EXPECT_EQ(DefaultDisplayFlags, 0x10000 | 0x4000 | 0x2000 | 0x400 | 0x40) << "the files' default";
}

TEST(DisplayWord, WordsFromOutsideAreTakenItemByItem)
{
    TDisplayWord current;
    current.LineWidth = TDisplayWord::lwThick;
    current.Rulers = TDisplayWord::rmOff;
    // No bit of a group keeps its present choice.
    TDisplayWord w = TDisplayWord::FromBits(dfLines, current);
    EXPECT_EQ(w.LineWidth, TDisplayWord::lwThick);
    EXPECT_EQ(w.Rulers, TDisplayWord::rmOff);
    // Of several bits the last item wins.
    w = TDisplayWord::FromBits(dfThinLines | dfMediumLines | dfRulersOff | dfRulersBottomLeft | dfLines);
    EXPECT_EQ(w.LineWidth, TDisplayWord::lwMedium);
    EXPECT_EQ(w.Rulers, TDisplayWord::rmBottomLeft);
    // Neither values nor lines: values stay on.
    w = TDisplayWord::FromBits(dfThinLines);
    EXPECT_TRUE(w.Values);
    EXPECT_FALSE(w.Lines);
}

TEST(ExperimentResults, EdgeFitsOfSpectraFillThePlanckTableByVoltage)
{
    const TSeparator point(QLatin1Char('.'));
    TSpectra s{25, 30};
    TMeasurement &m = s.m;
    m.FRateChannels.Channel(0)->Setdt(25);
    m.FRateChannels.Channel(1)->Setdt(30);

    TExperimentResult r = EnterExperimentResult(m, s.EdgeFit(0, QStringLiteral("49.6")));
    EXPECT_EQ(r.Kind, TExperimentResult::erLambdaMin);
    EXPECT_EQ(r.Row, 0);
    EXPECT_EQ(m.UChannel.ValueAt(0), 25);
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(0), 49.6);
    EXPECT_DOUBLE_EQ(m.U1Channel.ValueAt(0), 1.0 / 25);
    EXPECT_EQ(r.StatusLine, QStringLiteral("&lmin = 49.6 pm   (x=A*y+B)"));

    // A second fit on the same scan overwrites its row, another voltage
    // takes the next one.
    r = EnterExperimentResult(m, s.EdgeFit(0, QStringLiteral("50,1")));
    EXPECT_EQ(r.Row, 0);
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(0), 50.1);
    r = EnterExperimentResult(m, s.EdgeFit(1, QStringLiteral("41.3")));
    EXPECT_EQ(r.Row, 1);
    EXPECT_EQ(m.UChannel.ValueAt(1), 30);
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(1), 41.3);
}

TEST(ExperimentResults, NothingIsEnteredWhenTheCaseDoesNotFit)
{
    TSpectra s{25};
    TMeasurement &m = s.m;
    m.FRateChannels.Channel(0)->Setdt(25);
    // Over the energy or the angle instead of nλ.
    for (TChannel *x : {&m.EnergyChannel, &m.ThetaChannel}) {
        TEvaluationOutcome e = s.EdgeFit(0, QStringLiteral("49.6"));
        e.XChannel = x;
        EXPECT_EQ(EnterExperimentResult(m, e).Kind, TExperimentResult::erNone);
    }
    // A scan without voltage, a clipboard without a number.
    TEvaluationOutcome e = s.EdgeFit(0, QStringLiteral("49.6"));
    m.FRateChannels.Channel(0)->Setdt(0);
    EXPECT_EQ(EnterExperimentResult(m, e).Kind, TExperimentResult::erNone);
    m.FRateChannels.Channel(0)->Setdt(25);
    e.Clipboard = QStringLiteral("none");
    const TExperimentResult r = EnterExperimentResult(m, e);
    EXPECT_EQ(r.Kind, TExperimentResult::erNone);
    EXPECT_EQ(r.StatusLine, e.StatusLine) << "the evaluation's own line stays";
    EXPECT_EQ(m.UChannel.Count(), 0);
    EXPECT_EQ(m.LambdaMinChannel.Count(), 0);
}

TEST(ExperimentResults, PlanckAndRydbergConstantsInTheLanguagesSeparator)
{
    const TSeparator comma(QLatin1Char(','));
    TMeasurement m;
    TEvaluationOutcome planck;
    planck.Number = rnSlope;
    planck.XChannel = &m.U1Channel;
    planck.YChannel = &m.LambdaMinChannel;
    planck.StatusLine = QStringLiteral("A = 1240 pm kV   (A*x)");
    planck.Clipboard = QStringLiteral("1240");
    TExperimentResult r = EnterExperimentResult(m, planck);
    EXPECT_EQ(r.Kind, TExperimentResult::erPlanck);
    EXPECT_EQ(r.StatusLine, QStringLiteral("A = 1240 pm kV   (A*x)   (h = 6,63*10^-34 Js)"));

    TEvaluationOutcome moseley;
    moseley.Number = rnXCrossing;
    moseley.XChannel = &m.Z1Channel;
    moseley.YChannel = &m.LambdaK1Channel;
    moseley.StatusLine = QStringLiteral("A = 0,0033 1/√pm,   B = 1,2   (x=A*y+B)");
    moseley.Clipboard = QStringLiteral("1,2");
    r = EnterExperimentResult(m, moseley);
    EXPECT_EQ(r.Kind, TExperimentResult::erRydberg);
    EXPECT_NEAR(r.Value, 1.089, 1e-9);
    EXPECT_EQ(r.StatusLine, QStringLiteral("R = 1,089*10^7 /m,   &s_K = 1,2   (x=A*y+B)"));
}

TEST(ExperimentResults, KEdgesOfTransmissionCurvesFillTheMoseleyTable)
{
    TSpectra s{35, 35};
    TMeasurement &m = s.m;
    m.ZChannel.SetValueAt(0, 40);
    m.LambdaKChannel.SetValueAt(0, 68.9);
    TEvaluationOutcome e;
    e.Number = rnEdge;
    e.XChannel = &m.LambdaChannel;
    e.YChannel = m.FTransChannels.Channel(0);
    e.Clipboard = QStringLiteral("61.9");
    const TExperimentResult r = EnterExperimentResult(m, e);
    EXPECT_EQ(r.Kind, TExperimentResult::erLambdaK);
    EXPECT_EQ(r.Row, 1);
    EXPECT_EQ(m.LambdaKChannel.ValueAt(1), 61.9);
    EXPECT_NEAR(m.LambdaK1Channel.ValueAt(1), 1 / std::sqrt(61.9), 1e-12);
    // On a rate column it is no K-edge of an absorber.
    e.YChannel = m.FRateChannels.Channel(0);
    EXPECT_EQ(EnterExperimentResult(m, e).Kind, TExperimentResult::erNone);
}

TEST(DeleteColumn, FirstRateColumnGoesAndTransmissionsFollowTheNewFirst)
{
    TMeasurement m;
    const TPlayedScan scan{.Stop = 6};
    PlayScan(m, scan, [](double b) { return 100 + b; });
    PlayScan(m, scan, [](double b) { return 50 + b; });
    PlayScan(m, scan, [](double b) { return 25 + b; });
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    ASSERT_EQ(m.FTransChannels.Count(), 2);
    TChannel *second = m.FRateChannels.Channel(1);
    TChannel *third = m.FRateChannels.Channel(2);
    const QList<TChannel *> freed = m.ColumnsFreedWith(m.FRateChannels.Channel(0));
    EXPECT_EQ(freed.size(), 2);

    ASSERT_TRUE(m.DeleteColumn(m.FRateChannels.Channel(0)));
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(m.FRateChannels.Channel(0), second);
    EXPECT_EQ(m.FRateChannels.Channel(1), third);
    EXPECT_EQ(second->Symbol(), QStringLiteral("R_0"));
    EXPECT_EQ(third->Symbol(), QStringLiteral("R_1"));
    ASSERT_EQ(m.FTransChannels.Count(), 1);
    TChannel *t1 = m.FTransChannels.Channel(0);
    EXPECT_EQ(t1->Symbol(), QStringLiteral("T_1"));
    for (int row = 0; row < second->Count(); ++row)
        EXPECT_NEAR(t1->ValueAt(row), third->ValueAt(row) * 100 / second->ValueAt(row), 1e-9) << row;
}

TEST(DeleteColumn, TransmissionTakesItsRateColumnAndTableColumnsAreCleared)
{
    TMeasurement m;
    const TPlayedScan scan{.Stop = 5};
    PlayScan(m, scan);
    PlayScan(m, scan);
    PlayScan(m, scan);
    TChannel *third = m.FRateChannels.Channel(2);
    ASSERT_TRUE(m.DeleteColumn(m.FTransChannels.Channel(0)));
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(m.FRateChannels.Channel(1), third);
    ASSERT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_EQ(m.FTransChannels.Channel(0)->Symbol(), QStringLiteral("T_1"));

    m.UChannel.SetValueAt(0, 25);
    m.LambdaMinChannel.SetValueAt(0, 49.6);
    ASSERT_TRUE(m.DeleteColumn(&m.UChannel));
    EXPECT_EQ(m.UChannel.Count(), 0);
    EXPECT_EQ(m.U1Channel.Count(), 0) << "1/U follows U";
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(0), 49.6);
    EXPECT_FALSE(m.DeleteColumn(&m.ThetaChannel));
}
