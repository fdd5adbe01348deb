#include "link/Bragg.h"
#include "measurement/BraggParams.h"
#include "measurement/Measurement.h"
#include "ScanPlayer.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// One status record of a 4°..30° scan with a 1 s gate.
TBragg Reading(double beta, qint32 counts)
{
    TBragg bragg;
    bragg.Beta1 = 4;
    bragg.Beta2 = 30;
    bragg.Beta = beta;
    bragg.dt = 1;
    bragg.N = counts;
    return bragg;
}

int ValuesIn(const TChannel &channel)
{
    int n = 0;
    for (int row = 0; row < channel.Count(); ++row)
        n += channel.HasValueAt(row);
    return n;
}

} // namespace

TEST(Measurement, FirstScanFillsRowsOfTheAngleGrid)
{
    TMeasurement m;
    QStringList sent;
    m.OnSend = [&](const QString &line) { sent << line; };
    PlayScan(m, TPlayedScan{});

    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(m.FTransChannels.Count(), 0);
    TChannel *r0 = m.FRateChannels.Channel(0);
    EXPECT_EQ(r0->Symbol(), QStringLiteral("R_0"));
    EXPECT_EQ(r0->Count(), 261);
    EXPECT_EQ(ValuesIn(*r0), 261);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 4.0);
    EXPECT_NEAR(m.ThetaChannel.ValueAt(260), 30.0, 1e-9);
    EXPECT_EQ(m.ThetaChannel.Min(), 0);
    EXPECT_EQ(m.ThetaChannel.Max(), 30);
    EXPECT_DOUBLE_EQ(r0->ValueAt(10), 150); // 150 counts at 5.0° in 1 s
    EXPECT_EQ(sent, QStringList{QStringLiteral("S")});

    auto *params = dynamic_cast<TBraggParams *>(r0->AttachedObject());
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->U, 35);
    EXPECT_EQ(params->dBeta, 0.1);
    EXPECT_EQ(r0->dt(), 35);
    EXPECT_FALSE(r0->OnOutOfRange) << "a finished scan no longer re-ranges the columns";
}

TEST(Measurement, ScanStartingLowerShiftsEveryColumnAndAddsTransmission)
{
    TMeasurement m;
    PlayScan(m, TPlayedScan{});
    const double atFive = m.FRateChannels.Channel(0)->ValueAt(10);
    TPlayedScan second;
    second.Start = 2.5;
    PlayScan(m, second, [](double beta) { return 50 + beta; });

    ASSERT_EQ(m.FRateChannels.Count(), 2);
    ASSERT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_EQ(m.FTransChannels.Channel(0)->Symbol(), QStringLiteral("T_1"));
    TChannel *r0 = m.FRateChannels.Channel(0);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 2.5);
    EXPECT_FALSE(r0->HasValueAt(14));
    EXPECT_DOUBLE_EQ(r0->ValueAt(25), atFive) << "the first scan keeps its angles";
    EXPECT_NEAR(m.ThetaChannel.ValueAt(25), 5.0, 1e-9);
    // T_1 only where R_0 measured: 4.0° .. 30.0°.
    TChannel *t1 = m.FTransChannels.Channel(0);
    EXPECT_FALSE(t1->HasValueAt(10));
    EXPECT_NEAR(t1->ValueAt(25), (50 + 5.0) * 100 / 150, 1e-9);
}

TEST(Measurement, NegativeStartRoundsTheAxisDownToTenDegrees)
{
    TMeasurement m;
    TPlayedScan scan;
    scan.Start = -5.3;
    scan.Stop = 5;
    PlayScan(m, scan);
    EXPECT_EQ(m.ThetaChannel.Min(), -10);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), -5.3);
}

TEST(Measurement, CoarseStepLeavesRowsEmptyAndTransmissionOnlyWhereTheReferenceIsNonzero)
{
    TMeasurement m;
    PlayScan(m, TPlayedScan{}, [](double beta) { return std::fabs(beta - 5.0) < 0.01 ? 0.0 : 100.0; });
    TPlayedScan coarse;
    coarse.Step = 0.2;
    PlayScan(m, coarse);
    TChannel *r1 = m.FRateChannels.Channel(1);
    EXPECT_TRUE(r1->HasValueAt(0));
    EXPECT_FALSE(r1->HasValueAt(1));
    EXPECT_TRUE(r1->HasValueAt(2));
    TChannel *t1 = m.FTransChannels.Channel(0);
    EXPECT_FALSE(t1->HasValueAt(1));
    EXPECT_FALSE(t1->HasValueAt(10)) << "R_0 is 0 at 5.0°";
    EXPECT_TRUE(t1->HasValueAt(12));
}

TEST(Measurement, ReadingsWithoutCountsOrOutsideARecordingAreNotStored)
{
    TMeasurement m;
    TBragg bragg = Reading(5, 10);
    m.ReceiveBragg(bragg); // not recording
    EXPECT_EQ(m.ThetaChannel.Count(), 0);

    m.SetRecording(true);
    bragg.N = -1;
    m.ReceiveBragg(bragg);
    EXPECT_EQ(m.FRateChannels.Channel(0)->Count(), 0);
    bragg.N = 10;
    bragg.dt = 0;
    m.ReceiveBragg(bragg);
    EXPECT_EQ(m.FRateChannels.Channel(0)->Count(), 0) << "no rate without a gate time";
}

TEST(Measurement, GarbledAnglesAreNotRecorded)
{
    TMeasurement m;
    m.SetRecording(true);
    TBragg bragg = Reading(5, 10);
    for (double *angle : {&bragg.Beta1, &bragg.Beta2, &bragg.Beta}) {
        const double kept = *angle;
        *angle = -1e8;
        m.ReceiveBragg(bragg);
        *angle = kept;
    }
    EXPECT_EQ(m.ThetaChannel.Count(), 0);
    EXPECT_EQ(m.FRateChannels.Channel(0)->Count(), 0);
    m.ReceiveBragg(bragg);
    EXPECT_EQ(m.FRateChannels.Channel(0)->Count(), 11) << "the next good line is recorded";
}

TEST(Measurement, GateTimeSetsTheDecimalsOfTheRateColumn)
{
    for (auto [gate, decimals] : {std::pair{1.0, 0}, {10.0, 1}, {100.0, 2}, {300.0, 3}}) {
        TMeasurement m;
        TPlayedScan scan;
        scan.GateTime = gate;
        scan.Stop = 4.5;
        PlayScan(m, scan);
        EXPECT_EQ(m.FRateChannels.Channel(0)->Dec(), decimals) << gate;
    }
}

TEST(Measurement, StartsWithoutReadingsReuseTheEmptyColumn)
{
    TMeasurement m;
    int layouts = 0;
    m.OnLayoutChange = [&] { ++layouts; };
    m.SetRecording(true);
    m.SetRecording(false);
    m.SetRecording(true);
    m.SetRecording(false);
    EXPECT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(m.FTransChannels.Count(), 0);
    EXPECT_EQ(layouts, 2);
}

TEST(Measurement, AReusedColumnFollowsItsValuesWithTheRange)
{
    for (const int scansBefore : {0, 1}) {
        SCOPED_TRACE(scansBefore);
        TMeasurement m;
        for (int i = 0; i < scansBefore; ++i)
            PlayScan(m, TPlayedScan{}, [](double) { return 5.0; });
        // A start and a stop without a reading, then the scan itself.
        m.SetRecording(true);
        m.SetRecording(false);
        PlayScan(m, TPlayedScan{}, [](double beta) { return 100 + 100 * beta; });
        ASSERT_EQ(m.FRateChannels.Count(), scansBefore + 1);
        TChannel *rate = m.FRateChannels.Channel(scansBefore);
        EXPECT_GE(rate->Max(), 3100) << "the column kept its empty range";
        EXPECT_GE(m.RateTemplateChannel.Max(), 3100) << "the diagram's axis kept its empty range";
        if (scansBefore > 0) {
            EXPECT_GE(m.FTransChannels.Channel(0)->Max(), (100 + 100 * 30.0) * 100 / 5 - 1);
        }
    }
}

TEST(Measurement, ARefusedReadingLeavesTheScanParametersToTheNextScan)
{
    TMeasurement m;
    // A scan whose only reading has no gate time records nothing ...
    m.SetRecording(true);
    TBragg refused = Reading(5, 10);
    refused.U = 20, refused.I = 0.5, refused.dt = 0, refused.dBeta = 0.2;
    m.ReceiveBragg(refused);
    m.SetRecording(false);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(m.FRateChannels.Channel(0)->AttachedObject(), nullptr);

    // ... so the next scan reuses the column and it carries that scan's parameters.
    TPlayedScan scan;
    scan.U = 30, scan.I = 0.8, scan.GateTime = 10, scan.Stop = 5;
    PlayScan(m, scan);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    TChannel *r0 = m.FRateChannels.Channel(0);
    auto *params = dynamic_cast<TBraggParams *>(r0->AttachedObject());
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->U, 30);
    EXPECT_EQ(params->I, 0.8);
    EXPECT_EQ(params->dt, 10);
    EXPECT_EQ(params->dBeta, 0.1);
    EXPECT_EQ(r0->dt(), 30);
    EXPECT_EQ(r0->Dec(), 1);
}

TEST(Measurement, AnEmptyColumnIsReusedAlsoAfterARowShift)
{
    TMeasurement m;
    PlayScan(m, TPlayedScan{});
    // A second scan starts and records nothing, while the rows move down
    // beneath its empty column (a lower start, as a refused reading or a
    // file loaded in addition makes it).
    m.SetRecording(true);
    m.ExtendAngleAxis(30, 2.5);
    m.SetRecording(false);
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    ASSERT_GT(m.FRateChannels.Channel(1)->Count(), 0) << "the shift gave the empty column rows";

    PlayScan(m, TPlayedScan{});
    EXPECT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_EQ(ValuesIn(*m.FRateChannels.Channel(1)), 261);
}

TEST(Measurement, WavelengthAndEnergyFollowTheCrystal)
{
    TMeasurement m;
    m.ApplyCrystal(NaClSpacing, emAngular);
    TPlayedScan scan;
    scan.Start = 4;
    scan.Stop = 25;
    PlayScan(m, scan);
    const int at10 = m.RowOfAngle(10);
    const int at20 = m.RowOfAngle(20);
    EXPECT_EQ(m.XChannel(), &m.LambdaChannel);
    EXPECT_NEAR(m.LambdaChannel.ValueAt(at10), 97.94, 0.005);
    EXPECT_EQ(m.EnergyChannel.Count(), 0);
    // The crystal was known before the scan: every row has its wavelength as
    // it arrives, the first one too.
    EXPECT_EQ(ValuesIn(m.LambdaChannel), m.ThetaChannel.Count());
    EXPECT_NEAR(m.LambdaChannel.ValueAt(0), NaClSpacing * std::sin(4 * M_PI / 180), 1e-9);
    {
        TMeasurement e;
        e.ApplyCrystal(NaClSpacing, emMolybdenum);
        PlayScan(e, scan);
        EXPECT_TRUE(e.EnergyChannel.HasValueAt(0));
        EXPECT_NEAR(e.EnergyChannel.ValueAt(0), 1240 / e.LambdaChannel.ValueAt(0), 1e-9);
    }

    m.ApplyCrystal(NaClSpacing, emMolybdenum);
    EXPECT_EQ(m.XChannel(), &m.EnergyChannel);
    EXPECT_NEAR(m.EnergyChannel.ValueAt(at10), 12.66, 0.005);
    EXPECT_FALSE(m.EnergyChannel.HasValueAt(at20)) << "192.9 pm lies beyond the Mo limit";
    EXPECT_EQ(m.EnergyChannel.Min(), 10);

    m.ApplyCrystal(NaClSpacing, emCopper);
    EXPECT_TRUE(m.EnergyChannel.HasValueAt(at20));
    EXPECT_EQ(m.EnergyChannel.Min(), 0);

    m.ApplyCrystal(0, emMolybdenum);
    EXPECT_EQ(m.XChannel(), &m.ThetaChannel);
    EXPECT_EQ(m.LambdaChannel.Count(), 0);
    EXPECT_EQ(m.EnergyChannel.Count(), 0);
    EXPECT_EQ(m.Crystal.EnergyMode(), emAngular);
}

TEST(Measurement, DerivedPlanckAndMoseleyQuantities)
{
    TMeasurement m;
    m.UChannel.SetValueAt(0, 25);
    m.UChannel.SetValueAt(1, 0);
    EXPECT_DOUBLE_EQ(m.U1Channel.ValueAt(0), 0.04);
    EXPECT_FALSE(m.U1Channel.HasValueAt(1));

    m.LambdaKChannel.SetValueAt(0, 100);
    m.LambdaKChannel.SetValueAt(1, -4);
    EXPECT_DOUBLE_EQ(m.LambdaK1Channel.ValueAt(0), 0.1);
    EXPECT_FALSE(m.LambdaK1Channel.HasValueAt(1));

    m.ZChannel.SetValueAt(2, 42);
    EXPECT_EQ(m.Z1Channel.ValueAt(2), 42);
    m.ZChannel.ClearValueAt(2);
    EXPECT_FALSE(m.Z1Channel.HasValueAt(2));
}

TEST(Measurement, CurveTableOfThreeScans)
{
    TMeasurement m;
    for (int i = 0; i < 3; ++i)
        PlayScan(m, TPlayedScan{});
    const auto table = m.CurveTable(etTransmission);
    ASSERT_EQ(table.size(), 10u);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].Visible, i == 7 || i == 8) << i;
    EXPECT_EQ(table[7].YChannel, m.FTransChannels.Channel(0));
    EXPECT_EQ(table[9].YChannel, &m.LambdaK1Channel);
    EXPECT_EQ(table[6].XChannel, &m.U1Channel);

    const auto bragg = m.CurveTable(etBragg);
    for (size_t i = 0; i < bragg.size(); ++i)
        EXPECT_EQ(bragg[i].Visible, i < 3) << i;

    m.AssignColumnColors();
    EXPECT_EQ(m.FTransChannels.Channel(0)->Color(), m.FRateChannels.Channel(1)->Color());
    EXPECT_NE(m.FRateChannels.Channel(0)->Color(), m.FRateChannels.Channel(1)->Color());
}

TEST(Measurement, TablesPerTab)
{
    TMeasurement m;
    PlayScan(m, TPlayedScan{});
    PlayScan(m, TPlayedScan{});
    EXPECT_EQ(m.TableColumns(etBragg),
              (QList<TChannel *>{&m.ThetaChannel, m.FRateChannels.Channel(0), m.FRateChannels.Channel(1)}));
    EXPECT_EQ(m.TableColumns(etTransmission), (QList<TChannel *>{&m.ThetaChannel, m.FTransChannels.Channel(0)}));
    EXPECT_EQ(m.TableColumns(etPlanck), (QList<TChannel *>{&m.UChannel, &m.LambdaMinChannel}));
    EXPECT_EQ(m.DiagramYChannel(etMoseley), &m.LambdaK1Channel);
}

TEST(Measurement, ClearingFreesColumnsAndResetsRanges)
{
    TMeasurement m;
    PlayScan(m, TPlayedScan{});
    PlayScan(m, TPlayedScan{});
    EXPECT_TRUE(m.IsModified());
    m.ClearChannels();
    EXPECT_EQ(m.FRateChannels.Count(), 0);
    EXPECT_EQ(m.FTransChannels.Count(), 0);
    EXPECT_EQ(m.ThetaChannel.Count(), 0);
    EXPECT_EQ(m.ThetaChannel.Max(), 61.5);
    EXPECT_EQ(m.RateTemplateChannel.Max(), 10);
    EXPECT_FALSE(m.AnyFixedValues());
    m.SetModified(false);
    EXPECT_FALSE(m.IsModified());
}

TEST(Measurement, RateColumnsFollowOneAnotherOutOfRange)
{
    TMeasurement m;
    PlayScan(m, TPlayedScan{}, [](double) { return 20.0; });
    m.SetRecording(true);
    TBragg bragg = Reading(4, 5000);
    m.ReceiveBragg(bragg);
    TChannel *r0 = m.FRateChannels.Channel(0);
    TChannel *r1 = m.FRateChannels.Channel(1);
    EXPECT_GE(r1->Max(), 5000);
    EXPECT_EQ(r0->Max(), r1->Max());
    EXPECT_EQ(m.RateTemplateChannel.Max(), r1->Max());
    EXPECT_EQ(m.RateTemplateChannel.Symbol(), QStringLiteral("R"));
    m.SetRecording(false);

    m.ResetRateChannels();
    EXPECT_EQ(r0->Symbol(), QStringLiteral("R_0"));
    EXPECT_EQ(r0->Max(), r1->Max());
    EXPECT_GE(r1->Max(), 5000);
}
