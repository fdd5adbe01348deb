// What one Kramers edge fit costs: 200 rows of a spectrum at 35 kV with
// counting noise (fixed seed), from 0.75 to 2.5 λ_min, fitted as the diagram
// fits a range. Goal: under 5 ms.
#include "channels/Channels.h"
#include "evaluation_core/KramersFit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int Rows = 200;
constexpr double Lambda0 = 35.424, GateTime = 2, Spacing = 564.02;

struct TSpectrum
{
    TChannel X, R;
    explicit TSpectrum(bool angle)
    {
        X.SetUnits(angle ? QStringLiteral("°") : QStringLiteral("pm"));
        std::mt19937 random(200);
        for (int i = 0; i < Rows; ++i) {
            const double lambda = Lambda0 * (0.75 + 1.75 * i / (Rows - 1));
            const double rate = KramersRate({Lambda0, 2.0e5, 4}, lambda);
            std::poisson_distribution<int> counts(rate * GateTime);
            X.SetValueAt(i, angle ? std::asin(lambda / Spacing) * 180 / std::numbers::pi : lambda);
            R.SetValueAt(i, counts(random) / GateTime);
        }
    }
};

void Fit(benchmark::State &state, bool angle)
{
    TSpectrum s(angle);
    for (auto _ : state) {
        const TKramersEdge e = KramersEdgeFit(s.X, s.R, 0, Rows - 1, GateTime);
        benchmark::DoNotOptimize(e.Edge);
    }
    state.counters["iterations_of_fit"] = KramersEdgeFit(s.X, s.R, 0, Rows - 1, GateTime).Fit.Iterations;
}

void BM_KramersFitWavelength(benchmark::State &state)
{
    Fit(state, false);
}
void BM_KramersFitAngle(benchmark::State &state)
{
    Fit(state, true);
}

BENCHMARK(BM_KramersFitWavelength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KramersFitAngle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
