// The Kramers edge fit in the diagram and in files: made from a range, drawn
// as its curve, stored and read back, and still read by a reader that knows
// only the classical kinds.
#include "SourceFolder.h"
#include "DiagramFixture.h"

#include "channels/Channels.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double Lambda0 = 35.424;
const TKramersParameters Truth{Lambda0, 2.0e5, 3};

QString CaseFile(const char *name)
{
    return SourceFolderOf(__FILE__) + QStringLiteral("/files/") + QLatin1String(name);
}

// What a reader without the Kramers fit makes of a record: a free fit it
// offers no command for, kept as it stands.
QString ThroughClassicReader(const QString &line, const TChannels *channels, TDiagram *diagram)
{
    const TEvaluationRecord r = ParseEvaluationRecord(line);
    EXPECT_TRUE(IsKnownEvaluationKind(r.Head.Kind));
    EXPECT_FALSE(IsMadeEvaluationKind(r.Head.Kind));
    return TInertEvaluation(r, channels, diagram).Store(channels);
}

class KramersFilesTest : public DiagramFixture
{
protected:
    // The gate time of the scan behind the rates.
    static constexpr double GateTime = 1.0;
    void SetUp() override
    {
        SetDecimalSeparator(QLatin1Char('.'));
        DiagramFixture::SetUp();
        X.SetUnits(QStringLiteral("pm"));
        Y.SetUnits(QStringLiteral("1/s"));
        // λ = 20 ... 90 pm, exact rates.
        for (int i = 0; i <= 70; ++i) {
            X.SetValueAt(i, 20 + i);
            Y.SetValueAt(i, KramersRate(Truth, 20 + i));
        }
        Channels.Add(&X);
        Channels.Add(&Y);
    }
    TChannels Channels{false};
};

TEST_F(KramersFilesTest, TheFitIsMadeFromARangeShowsItsResultAndIsDrawnAsTheFittedCurve)
{
    D->Redraw();
    const QImage before = D->PlotImage().copy();
    std::unique_ptr<TEvaluation> made(MakeRangeEvaluation(ekKramersFit, D, 60, 0, Curve, GateTime));
    auto *fit = dynamic_cast<TKramersFit *>(made.get());
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->Edge(), Lambda0, 1e-6 * Lambda0);
    EXPECT_TRUE(D->StatusLine().startsWith(QLatin1String("&l_min = 35.4"))) << D->StatusLine().toStdString();
    EXPECT_TRUE(D->StatusLine().endsWith(QLatin1String(" pm")));
    EXPECT_EQ(fit->StatusLine(), D->StatusLine());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fit->ClipboardText());
    EXPECT_NEAR(ParseNumber(fit->ClipboardText()), Lambda0, 0.01);

    // Hit on the curve above the edge and on the background below it, not beside it.
    std::function<void()> action;
    EXPECT_TRUE(fit->HitTest(Pixel(60, KramersRate(Truth, 60)), action));
    EXPECT_TRUE(fit->HitTest(Pixel(25, Truth.B), action));
    EXPECT_FALSE(fit->HitTest(Pixel(60, KramersRate(Truth, 60) + 10), action));
    // Outside the range there is no curve.
    EXPECT_FALSE(fit->HitTest(Pixel(85, KramersRate(Truth, 85)), action));

    D->Evaluations().Add(made.release());
    D->Redraw();
    EXPECT_NE(D->PlotImage(), before);
}

TEST_F(KramersFilesTest, ARangeWithoutAnEdgeAddsNothing)
{
    for (int i = 0; i <= 70; ++i)
        Y.SetValueAt(i, 40);
    try {
        delete MakeRangeEvaluation(ekKramersFit, D, 0, 70, Curve, GateTime);
        ADD_FAILURE() << "made";
    } catch (const EEvaluationError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Evaluation not valid."));
    }
}

TEST_F(KramersFilesTest, TheRecordRoundTripsAndAClassicReaderKeepsItUnchanged)
{
    std::unique_ptr<TEvaluation> made(MakeRangeEvaluation(ekKramersFit, D, 0, 60, Curve, GateTime));
    const QString line = made->Store(&Channels);
    EXPECT_TRUE(line.startsWith(QLatin1String("46 0 C"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QLatin1String(" Kramers 0 20 80"))) << line.toStdString();

    // Read back: the same fit, written back the same.
    std::unique_ptr<TEvaluation> loaded(LoadEvaluation(line, &Channels, *D));
    auto *fit = dynamic_cast<TKramersFit *>(loaded.get());
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->Edge(), Lambda0, 1e-6 * Lambda0);
    EXPECT_NEAR(fit->Parameters().A, Truth.A, 1e-4 * Truth.A);
    EXPECT_EQ(fit->Curve(), Curve);
    EXPECT_EQ(fit->Store(&Channels), line);
    std::function<void()> action;
    EXPECT_TRUE(fit->HitTest(Pixel(60, KramersRate(Truth, 60)), action));

    // A reader that knows only the classical kinds takes it for a free fit
    // and writes it back unchanged.
    EXPECT_EQ(ThroughClassicReader(line, &Channels, D), line);
    // A genuine free fit stays one.
    const QString freeFit = QStringLiteral("46 0 C0 0 1 1 2 3 4 a*x+b");
    std::unique_ptr<TEvaluation> other(LoadEvaluation(freeFit, &Channels, *D));
    EXPECT_TRUE(dynamic_cast<TInertEvaluation *>(other.get()));
    EXPECT_EQ(other->Store(&Channels), freeFit);
    // A damaged Kramers text drops only that record.
    TEvaluations list(*D);
    const auto dropped = list.LoadEvaluations({QStringLiteral("46 0 C0 0 1 35 0.1 2 3 Kramers 7 20 80"), line,
                                               QStringLiteral("1 0 C0 0 1 30")},
                                              &Channels);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].Index, 0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(dynamic_cast<TKramersFit *>(list.Item(0)));
    EXPECT_TRUE(dynamic_cast<TVertMark *>(list.Item(1)));
}

TEST_F(KramersFilesTest, AMeasurementFileWithTheFitLoadsAndSavesItAgainInBothReaders)
{
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(CaseFile("every-kind.ovx"), m, view);
    const int before = int(view.EvaluationRecords.size());
    TKramersRecord k;
    k.Head = {ekKramersFit, 0, 1, 1, 3};
    k.Edge = 35.41;
    k.EdgeError = 0.12;
    k.A = 2.0e5;
    k.B = 3.5;
    k.XFrom = 28;
    k.XTo = 44.5;
    const QString line = EvaluationRecordText(KramersEvaluationRecord(k));
    EXPECT_EQ(line, QStringLiteral("46 0 C1 1 3 35.41 0.12 200000 3.5 Kramers 0 28 44.5"));
    view.EvaluationRecords << line << QStringLiteral("1 0 C0 2 3 30.1");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kramers.ovx"));
    SaveMeasurementFile(path, m, view);
    TMeasurement again;
    TMeasurementView read;
    LoadMeasurementFile(path, again, read);
    ASSERT_EQ(read.EvaluationRecords.size(), before + 2);
    EXPECT_EQ(read.EvaluationRecords[before], line);

    // This reader: a Kramers fit among the others, nothing dropped.
    TEvaluations list(*D);
    EXPECT_TRUE(list.LoadEvaluations(read.EvaluationRecords, &again.FAllChannels).empty());
    auto *fit = dynamic_cast<TKramersFit *>(list.Item(before));
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->Edge(), 35.41);
    EXPECT_EQ(list.StoreEvaluations(&again.FAllChannels)[before], line);
    EXPECT_TRUE(dynamic_cast<TVertMark *>(list.Item(before + 1)));
    // The classic reader: the file loads, the record is kept.
    EXPECT_EQ(ThroughClassicReader(read.EvaluationRecords[before], &again.FAllChannels, D), line);
}

} // namespace
