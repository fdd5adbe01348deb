// Evaluation records in measurement files: every kind read into the diagram,
// drawn and written back byte for byte; the record forms; broken records.
#include "SourceFolder.h"
#include "DiagramFixture.h"

#include "common/CurvePalette.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

QString CaseFile(const char *name)
{
    return SourceFolderOf(__FILE__) + QStringLiteral("/files/") + QLatin1String(name);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The diagram of a measurement's tab, built as the main window builds it.
void ShowTab(TDiagram &diagram, TScale &xs, TScale &ys, TMeasurement &m, int tab)
{
    xs.SetChannel(m.DiagramXChannel(tab));
    ys.SetChannel(m.DiagramYChannel(tab));
    diagram.SetXScale(&xs);
    diagram.SetYScale(&ys);
    m.AssignColumnColors();
    for (const TCurveSlot &slot : m.CurveTable(tab)) {
        auto *curve = new TCurve(&diagram, slot.YChannel, slot.XChannel);
        curve->SetVisible(slot.Visible);
        diagram.Curves().Add(curve);
    }
}

class EvaluationFilesTest : public DiagramFixture
{
protected:
    void SetUp() override
    {
        SetDecimalSeparator(QLatin1Char(','));
        DiagramFixture::SetUp();
    }
    void TearDown() override
    {
        DiagramFixture::TearDown();
        SetDecimalSeparator(QLatin1Char('.'));
    }
};

TEST_F(EvaluationFilesTest, AFileWithEveryKindLoadsDrawsAndSavesTheSameBytes)
{
    const QByteArray input = ReadAll(CaseFile("every-kind.ovx"));
    ASSERT_FALSE(input.isEmpty());
    TMeasurement m;
    TMeasurementView view;
    QBuffer in;
    in.setData(input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ReadMeasurement(in, m, view);
    ASSERT_EQ(view.EvaluationRecords.size(), 30);

    D->Curves().Clear();
    ShowTab(*D, *XS, *YS, m, view.Tab);
    int added = 0;
    D->OnEvaluationAdded() = [&](TDiagramEvaluation *) { ++added; };
    TEvaluations list(*D);
    const auto dropped = list.LoadEvaluations(view.EvaluationRecords, &m.FAllChannels);
    EXPECT_TRUE(dropped.empty()) << (dropped.empty() ? "" : dropped.front().Reason.toStdString());
    EXPECT_EQ(added, 0) << "loading is no new result";
    ASSERT_EQ(list.Count(), 30);

    // Every kind made here comes back as its class; the others are kept.
    EXPECT_TRUE(dynamic_cast<TTextMark *>(list.Item(0)));
    EXPECT_TRUE(dynamic_cast<TVertMark *>(list.Item(3)));
    EXPECT_TRUE(dynamic_cast<THorzMark *>(list.Item(4)));
    EXPECT_TRUE(dynamic_cast<TDistMark *>(list.Item(5)));
    EXPECT_TRUE(dynamic_cast<TInertEvaluation *>(list.Item(6)));
    EXPECT_TRUE(dynamic_cast<TXMeanValue *>(list.Item(7)));
    EXPECT_TRUE(dynamic_cast<TPeakMeanValue *>(list.Item(9)));
    EXPECT_TRUE(dynamic_cast<TLineFit *>(list.Item(12)));
    EXPECT_TRUE(dynamic_cast<TLineFitOrigin *>(list.Item(13)));
    EXPECT_TRUE(dynamic_cast<TXLineFit *>(list.Item(14)));
    EXPECT_TRUE(dynamic_cast<TPeakSum *>(list.Item(26)));
    auto *text = dynamic_cast<TTextMark *>(list.Item(0));
    EXPECT_EQ(text->FontSize(), 20);
    EXPECT_EQ(text->Orientation(), -1);
    EXPECT_EQ(text->Text(), QStringLiteral("Peak &l_K"));
    EXPECT_EQ(list.Item(0)->Curve(), D->Curves().Curve(0));
    EXPECT_EQ(list.Item(4)->Curve(), nullptr);
    EXPECT_EQ(list.Item(0)->XChannel(), m.FAllChannels.Channel(2));
    EXPECT_EQ(list.Item(14)->Color(), QColor::fromRgb(CurvePaletteColor(1)));

    // Drawn: the plot differs from the same plot without them.
    const QImage with = (D->Redraw(), D->PlotImage().copy());
    D->Evaluations().OnDelete = nullptr;
    const QStringList stored = list.StoreEvaluations(&m.FAllChannels);
    D->Evaluations().Clear();
    D->Redraw();
    EXPECT_NE(with, D->PlotImage());

    TMeasurementView again = view;
    again.EvaluationRecords = stored;
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    WriteMeasurement(out, m, again);
    EXPECT_EQ(out.data().toStdString(), input.toStdString());
}

TEST_F(EvaluationFilesTest, ABrokenRecordDropsOnlyItself)
{
    const QStringList records = {
        QStringLiteral("1 0 C0 0 1 30"),
        QStringLiteral("11 0 C0 0 1 forty"), // no number
        QStringLiteral("99 0 C0 0 1 1 2"),   // no such kind
        QStringLiteral("3 0 C0 0 1 1 2 3"),  // a field missing
        QStringLiteral("13 0 C2 0 1 42.5 1.25"),
    };
    TChannels channels(false);
    channels.Add(&X);
    channels.Add(&Y);
    TEvaluations list(*D);
    const auto dropped = list.LoadEvaluations(records, &channels);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(dynamic_cast<TVertMark *>(list.Item(0)));
    EXPECT_TRUE(dynamic_cast<TPeakMeanValue *>(list.Item(1)));
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[0].Index, 1);
    EXPECT_EQ(dropped[1].Index, 2);
    EXPECT_EQ(dropped[2].Index, 3);
    for (const TDroppedEvaluation &d : dropped)
        EXPECT_FALSE(d.Reason.isEmpty());
}

TEST_F(EvaluationFilesTest, TextMarksWriteSizeAndOrientationOnlyWhenNotTheDefault)
{
    struct TCase
    {
        int Size, Orientation;
        const char *Record;
    } cases[] = {
        {9, 0, "0 0 C0 0 1 25 50 a text"},
        {20, 0, "0 0 C0 0 1 S20 25 50 a text"},
        {14, -1, "0 0 C0 0 1 S14 O-1 25 50 a text"},
        {9, 1, "0 0 C0 0 1 O1 25 50 a text"},
    };
    TChannels channels(false);
    channels.Add(&X);
    channels.Add(&Y);
    Y.SetColor(Qt::black);
    for (const TCase &c : cases) {
        TTextMarkData data;
        data.Text = QStringLiteral("a text");
        data.Size = c.Size;
        data.Orientation = c.Orientation;
        TTextMark mark(D, Curve, Pixel(25, 50), data, nullptr);
        EXPECT_EQ(mark.Store(&channels), QLatin1String(c.Record));
        const TEvaluationRecord r = ParseEvaluationRecord(QLatin1String(c.Record));
        EXPECT_EQ(r.FontSize, c.Size);
        EXPECT_EQ(r.Orientation, c.Orientation);
        EXPECT_EQ(r.Text, QStringLiteral("a text"));
    }
    // Without a channel list both channel indices are -1.
    TTextMarkData data;
    data.Text = QStringLiteral("t");
    EXPECT_EQ(TTextMark(D, nullptr, Pixel(25, 50), data, nullptr).Store(nullptr),
              QStringLiteral("0 -1 C0 -1 -1 25 50 t"));
}

TEST_F(EvaluationFilesTest, RecordHeadsOfBothGenerationsAreRead)
{
    struct TCase
    {
        const char *Record;
        TEvaluationHead Head;
        double First;
    } cases[] = {
        {"13 0 C2 5 6 4.25 141", {13, 0, 2, 5, 6}, 4.25},
        {"11 1 4 3 29,6", {11, 1, -1, 4, 3}, 29.6}, // the older record without colour
        {"11 1 4. 3 7.", {11, 1, -1, 4, 3}, 7},     // trailing points
        {"1\t2  C7 0\t1 5 extra", {1, 2, 7, 0, 1}, 5},
    };
    for (const TCase &c : cases) {
        const TEvaluationRecord r = ParseEvaluationRecord(QLatin1String(c.Record));
        EXPECT_EQ(r.Head, c.Head) << c.Record;
        EXPECT_DOUBLE_EQ(r.Numbers.value(0), c.First) << c.Record;
    }
}

TEST_F(EvaluationFilesTest, AColourOutsideThePaletteFallsBackToTheCurvePen)
{
    TChannels channels(false);
    channels.Add(&X);
    channels.Add(&Y);
    Y.SetColor(QColor(10, 20, 30));
    std::unique_ptr<TEvaluation> older(LoadEvaluation(QStringLiteral("1 0 0 1 30"), &channels, *D));
    EXPECT_EQ(older->Color(), QColor(10, 20, 30));
    std::unique_ptr<TEvaluation> none(LoadEvaluation(QStringLiteral("1 -1 C9 -1 -1 30"), nullptr, *D));
    EXPECT_EQ(none->Color(), QColor(Qt::black));
    EXPECT_EQ(none->Curve(), nullptr);
    std::unique_ptr<TEvaluation> badCurve(LoadEvaluation(QStringLiteral("1 17 C1 0 1 30"), &channels, *D));
    EXPECT_EQ(badCurve->Curve(), nullptr);
    EXPECT_EQ(badCurve->Store(&channels), QStringLiteral("1 -1 C1 0 1 30"));
}

} // namespace
