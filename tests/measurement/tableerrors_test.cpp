// The standard errors of λ_min and λ_K: the fits of the Planck and Moseley
// lines that weigh the points by them, and their way through files and the
// recording journal.
#include "measurement/ExperimentErrors.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "measurement/RecordingJournal.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

QByteArray Written(const TMeasurement &m)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, {});
    return buffer.data();
}

void Read(const QByteArray &bytes, TMeasurement &m)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TMeasurementView view;
    ReadMeasurement(buffer, m, view);
}

// Four λ_min with errors, as four Kramers fits enter them.
const double Voltages[] = {20, 25, 30, 35};
const double Lambdas[] = {62.1, 49.5, 41.4, 35.4};
const double Sigmas[] = {0.40, 0.25, 0.15, 0.10};

void FillPlanck(TMeasurement &m, bool errors)
{
    for (int i = 0; i < 4; ++i) {
        m.UChannel.SetValueAt(i, Voltages[i]);
        m.LambdaMinChannel.SetValueAt(i, Lambdas[i]);
        if (errors)
            m.LambdaMinErrors.Set(i, Lambdas[i], Sigmas[i]);
    }
}

TExperimentResult Planck()
{
    TExperimentResult r;
    r.Kind = TExperimentResult::erPlanck;
    return r;
}

TEST(TableErrors, TheWeightedLineFollowsTheTextbookAndWidensForAScatterBeyondTheErrors)
{
    struct TCase
    {
        const char *Name;
        std::vector<TTablePoint> Points;
        bool Origin;
        TTableLine::TBasis Basis;
        double A, SigmaA;
    };
    // y = 2x through the origin with errors 1, 1, 2: Σw·x² = 1 + 4 + 9/4.
    const double sxx = 1 + 4 + 9.0 / 4;
    // The same with a point off by 6 (χ² = w·r² about the fitted line).
    const double a2 = (1 * 2 + 2 * 4 + 3 * 12 / 4.0) / sxx;
    const double chi2 = std::pow(2 - a2, 2) + std::pow(4 - 2 * a2, 2) + std::pow(12 - 3 * a2, 2) / 4;
    const TCase cases[] = {
        {"on the line", {{1, 2, 1}, {2, 4, 1}, {3, 6, 2}}, true, TTableLine::tbWeighted, 2, std::sqrt(1 / sxx)},
        {"scattered beyond",
         {{1, 2, 1}, {2, 4, 1}, {3, 12, 2}},
         true,
         TTableLine::tbWidened,
         a2,
         std::sqrt(1 / sxx * chi2 / 2)},
        // y = x + 1 with equal errors 0.5: σ_A² = σ²/Σ(x - x̄)².
        {"with intercept", {{0, 1, 0.5}, {1, 2, 0.5}, {2, 3, 0.5}}, false, TTableLine::tbWeighted, 1, std::sqrt(0.25 / 2)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TTableLine line = FitTableLine(c.Points, c.Origin);
        EXPECT_EQ(line.Basis, c.Basis);
        EXPECT_NEAR(line.A, c.A, 1e-12);
        EXPECT_NEAR(line.SigmaA, c.SigmaA, 1e-12);
    }
}

TEST(TableErrors, WithoutErrorsTheScatterTellsTheErrorWithStudentsT)
{
    EXPECT_NEAR(StudentFactor(1), 1.8373, 2e-4);
    EXPECT_NEAR(StudentFactor(2), 1.3213, 2e-4);
    EXPECT_NEAR(StudentFactor(3), 1.1969, 2e-4);
    EXPECT_NEAR(StudentFactor(100), 1.005, 2e-3);
    // One point without an error: the scatter of all, times t for ν = 2.
    const std::vector<TTablePoint> points{{1, 2.1, 0.1}, {2, 3.9, Nan}, {3, 6.2, 0.1}, {4, 7.8, 0.1}};
    const TTableLine line = FitTableLine(points, true);
    EXPECT_EQ(line.Basis, TTableLine::tbScatter);
    double sxx = 0, sxy = 0;
    for (const TTablePoint &p : points) {
        sxx += p.X * p.X;
        sxy += p.X * p.Y;
    }
    const double a = sxy / sxx;
    double squares = 0;
    for (const TTablePoint &p : points)
        squares += std::pow(p.Y - a * p.X, 2);
    EXPECT_NEAR(line.SigmaA, std::sqrt(squares / 3 / sxx) * StudentFactor(3), 1e-12);
    EXPECT_EQ(FitTableLine({{1, 2, Nan}}, true).Basis, TTableLine::tbNone) << "no scatter from one point";
}

TEST(TableErrors, ThePlanckResultTellsTheWeightedHOrTheScatterAndSaysWhich)
{
    SetDecimalSeparator(QLatin1Char('.'));
    TMeasurement m;
    FillPlanck(m, true);
    const QString weighted = TableResultErrorText(Planck(), 21, m, 0, 3);
    EXPECT_TRUE(weighted.startsWith(QStringLiteral("   (weighted by the errors of &l_min"))) << weighted.toStdString();
    EXPECT_TRUE(weighted.contains(QStringLiteral(": h = 6.6"))) << weighted.toStdString();
    EXPECT_TRUE(weighted.endsWith(QStringLiteral("*10^-34 Js)"))) << weighted.toStdString();
    // Typed over, a λ_min has no error any more: the scatter speaks.
    m.LambdaMinChannel.SetValueAt(2, 41.5);
    EXPECT_TRUE(TableResultErrorText(Planck(), 21, m, 0, 3)
                    .startsWith(QStringLiteral("   (from the scatter of 4 points with Student's t: &Dh = ")));
    TExperimentResult other;
    other.Kind = TExperimentResult::erLambdaMin;
    EXPECT_EQ(TableResultErrorText(other, 21, m, 0, 3), QString());
}

// Many classes of four λ_min on the Duane-Hunt line of the true h, each with
// a normal error of its stated size, as sharp as long gate times give them:
// the weighted h and its error, as the text states them, hold the true h as
// often as a normal error claims, at every size of the errors, and the
// stated value is neither shifted nor rounded off beside its error.
TEST(TableErrors, TheWeightedHHoldsTheTrueHAsOftenAsItsErrorClaims)
{
    SetDecimalSeparator(QLatin1Char('.'));
    constexpr double TrueH = 6.62607015; // 10^-34 Js
    // hc/e in pm·kV for that h, with the exact e and c.
    const double slope = TrueH * 1e-34 * 299792458 / 1.602176634e-19 * 1e9;
    const double relative[] = {2e-4, 1e-3};
    std::mt19937_64 rng(31);
    for (const double r : relative) {
        SCOPED_TRACE(testing::Message() << "relative error of λ_min " << r);
        constexpr int Classes = 2000;
        int within1 = 0, within2 = 0;
        double pulls = 0;
        for (int c = 0; c < Classes; ++c) {
            TMeasurement m;
            for (int i = 0; i < 4; ++i) {
                const double truth = slope / Voltages[i], sigma = r * truth * (1 + 0.5 * i);
                const double lambda = truth + sigma * std::normal_distribution<double>()(rng);
                m.UChannel.SetValueAt(i, Voltages[i]);
                m.LambdaMinChannel.SetValueAt(i, lambda);
                m.LambdaMinErrors.Set(i, lambda, sigma);
            }
            // The value and error as the text states them.
            const QString text = TableResultErrorText(Planck(), 21, m, 0, 3);
            const qsizetype h = text.indexOf(QStringLiteral(": h = ")), dh = text.indexOf(QStringLiteral("&Dh = "));
            ASSERT_TRUE(h > 0 && dh > h) << text.toStdString();
            const double value = ParseNumber(text.mid(h + 6, text.indexOf(QLatin1Char(','), h) - h - 6));
            const double error = ParseNumber(text.mid(dh + 6, text.indexOf(QLatin1Char('*'), dh) - dh - 6));
            ASSERT_GT(error, 0) << text.toStdString();
            within1 += std::fabs(value - TrueH) <= error;
            within2 += std::fabs(value - TrueH) <= 2 * error;
            pulls += (value - TrueH) / error / Classes;
        }
        EXPECT_NEAR(pulls, 0, 0.1);
        EXPECT_GE(within1, Classes * 60 / 100);
        EXPECT_LE(within1, Classes * 76 / 100);
        EXPECT_GE(within2, Classes * 92 / 100);
    }
}

TEST(TableErrors, TheErrorsTravelThroughTheFileAndAFileWithoutThemLoadsAsBefore)
{
    TMeasurement with, without;
    FillPlanck(with, true);
    FillPlanck(without, false);
    with.ZChannel.SetValueAt(0, 40);
    with.LambdaKChannel.SetValueAt(0, 68.9);
    with.LambdaKErrors.Set(0, 68.9, 0.3);
    const QByteArray bytes = Written(with);
    const QByteArray plain = Written(without);
    // The errors are a third column of the table's block; without any, the
    // block keeps its two.
    EXPECT_TRUE(bytes.contains("\r\n3 4\r\n20\t62.1\t0.4\t\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\n3 1\r\n40\t68.9\t0.3\t\r\n")) << bytes.toStdString();
    EXPECT_TRUE(plain.contains("\r\n2 4\r\n20\t62.1\t\r\n")) << plain.toStdString();

    TMeasurement loaded;
    Read(bytes, loaded);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.LambdaMinChannel.ValueAt(i), Lambdas[i]);
        EXPECT_EQ(loaded.LambdaMinErrors.At(loaded.LambdaMinChannel, i), Sigmas[i]) << i;
    }
    EXPECT_EQ(loaded.LambdaKErrors.At(loaded.LambdaKChannel, 0), 0.3);
    // Saved again it is the same file.
    EXPECT_EQ(Written(loaded), bytes);

    // A file without errors loads without any; one with errors read as two
    // columns (the table's own) gives the very values of the plain file.
    TMeasurement old;
    Read(plain, old);
    EXPECT_FALSE(old.LambdaMinErrors.Any(old.LambdaMinChannel));
    EXPECT_EQ(Written(old), plain);
    // Clearing the measurement forgets them.
    loaded.ClearChannels();
    loaded.LambdaMinChannel.SetValueAt(0, Lambdas[0]);
    EXPECT_FALSE(loaded.LambdaMinErrors.At(loaded.LambdaMinChannel, 0));
}

TEST(TableErrors, TheJournalKeepsThemForTheRecovery)
{
    QTemporaryDir dir;
    TMeasurement m;
    FillPlanck(m, true);
    const QString name = NewJournalName(dir.path());
    {
        TRecordingJournal journal(name);
        ASSERT_TRUE(journal.WriteSnapshot(m, {}));
    }
    TMeasurement restored;
    TMeasurementView view;
    RestoreJournal(name, restored, view);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(restored.LambdaMinErrors.At(restored.LambdaMinChannel, i), Sigmas[i]) << i;
}

} // namespace
