// The formula parser against hand-written C++: a 200-character formula over
// three channels is compiled, and computed into a formula column over
// 100 000 rows, once by the parser and once by a loop that reads the same
// channels, computes the same expression and stores into the same kind of
// column. The goal: the parser within 10 times the loop.
#include "parser/Parser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int Rows = 100000;

const char Formula[] = "(R_1 - 0.5*R_0) * EXP(-0.01*b) + SQR(ABS(R_0)) / (1 + b^2) - LN(1 + ABS(R_1)) * COS(10*b)"
                       " + ARCTAN(R_0/100) + INT(b/5)*FRAC(b) + SIN(b)^2 - (R_0 > R_1)*3 + LOG(1 + b*b)"
                       " + SGN(R_1 - R_0) / (2 + ABS(b - 30))";
static_assert(sizeof(Formula) - 1 >= 200);

// An angle grid, a spectrum-like rate and a second rate with a gap.
struct TSeries
{
    TChannel B, R0, R1;
    TChannels List{false};
    TSeries()
    {
        B.SetSymbol(QStringLiteral("b"));
        R0.SetSymbol(QStringLiteral("R_0"));
        R1.SetSymbol(QStringLiteral("R_1"));
        for (TChannel *c : {&B, &R0, &R1}) {
            c->BeginUpdate();
            List.Add(c);
        }
        for (int i = 0; i < Rows; ++i) {
            B.SetValueAt(i, 4 + 0.1 * i);
            R0.SetValueAt(i, 100 + 50 * std::sin(i * 0.01));
            if (i % 100 != 7)
                R1.SetValueAt(i, 80 + i % 7);
        }
        for (TChannel *c : {&B, &R0, &R1})
            c->EndUpdate(chgValues);
    }
};

// The expression as one would write it by hand, with the checks a formula
// column needs: a row without one of its values stays empty.
void HandWritten(const TSeries &s, TChannel &target)
{
    constexpr double rad = std::numbers::pi / 180;
    target.BeginUpdate();
    for (int i = 0; i < Rows; ++i) {
        const double *pb = s.B.FindValueAt(i), *p0 = s.R0.FindValueAt(i), *p1 = s.R1.FindValueAt(i);
        if (!pb || !p0 || !p1) {
            if (target.HasValueAt(i))
                target.ClearValueAt(i);
            continue;
        }
        const double b = *pb, r0 = *p0, r1 = *p1;
        const double sinb = std::sin(b * rad);
        const double sgn = r1 > r0 ? 1 : r1 < r0 ? -1 : 0;
        const double v = (r1 - 0.5 * r0) * std::exp(-0.01 * b) + std::sqrt(std::abs(r0)) / (1 + b * b)
                         - std::log(1 + std::abs(r1)) * std::cos(10 * b * rad) + std::atan(r0 / 100) / rad
                         + std::floor(b / 5) * (b - std::floor(b)) + sinb * sinb - (r0 > r1) * 3 + std::log10(1 + b * b)
                         + sgn / (2 + std::abs(b - 30));
        target.SetValueAt(i, v);
    }
    target.EndUpdate(chgValues);
}

void BM_CompileFormula(benchmark::State &state)
{
    TSeries series;
    TParser parser;
    parser.SetChannels(&series.List);
    const QString formula = QString::fromLatin1(Formula);
    for (auto _ : state) {
        parser.SetFormula(formula);
        benchmark::DoNotOptimize(parser.Nodes().data());
    }
    state.counters["chars"] = static_cast<double>(formula.size());
    state.counters["nodes"] = static_cast<double>(parser.Nodes().size());
}

// A full recompute of the formula column (every row evaluated and stored).
void BM_FormulaColumn(benchmark::State &state)
{
    TSeries series;
    TChannel target;
    TParser parser;
    parser.SetChannels(&series.List);
    parser.SetFormula(QString::fromLatin1(Formula));
    parser.SetTarget(&target);
    for (auto _ : state) {
        target.ClearValues(); // so that every row is stored again, as in the loop
        parser.Recompute();
    }
    state.counters["rows"] = Rows;
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_HandWrittenColumn(benchmark::State &state)
{
    TSeries series;
    TChannel target;
    for (auto _ : state) {
        target.ClearValues();
        HandWritten(series, target);
    }
    state.counters["rows"] = Rows;
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Evaluation alone, without storing: the parser's share of the cost.
void BM_FormulaEvaluate(benchmark::State &state)
{
    TSeries series;
    TParser parser;
    parser.SetChannels(&series.List);
    parser.SetFormula(QString::fromLatin1(Formula));
    for (auto _ : state) {
        double sum = 0, v;
        for (int i = 0; i < Rows; ++i)
            if (parser.Evaluate(i, v))
                sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Both compute the same column.
void CheckSameResults()
{
    TSeries series;
    TChannel byParser, byHand;
    TParser parser;
    parser.SetChannels(&series.List);
    parser.SetFormula(QString::fromLatin1(Formula));
    parser.SetTarget(&byParser);
    HandWritten(series, byHand);
    for (int i = 0; i < Rows; ++i) {
        const double *a = byParser.FindValueAt(i), *b = byHand.FindValueAt(i);
        if (!a != !b || (a && std::abs(*a - *b) > 1e-9 * std::max(1.0, std::abs(*b)))) {
            std::fprintf(stderr, "row %d: the parser and the loop disagree\n", i);
            std::exit(1);
        }
    }
}

} // namespace

BENCHMARK(BM_CompileFormula);
BENCHMARK(BM_FormulaColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaEvaluate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    CheckSameResults();
    std::printf("Goal: BM_FormulaColumn within 10 x BM_HandWrittenColumn (100 000 rows).\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
