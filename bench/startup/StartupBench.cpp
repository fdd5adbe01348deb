// Start-up: from the start of the process to the first painted main window,
// without an apparatus (the port names no device), as `zarn --startup-time`
// reports it by its own clocks over repeated starts. Goal: under 0.5 s.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<double> Starts; // ms from process start to first paint

void BM_StartToFirstPaint(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    const QRegularExpression report(QStringLiteral("first paint of the main window ([0-9.]+) ms after the process"));
    for (auto _ : state) {
        QProcess zarn;
        zarn.setProcessEnvironment(environment);
        zarn.start(QStringLiteral(ZARN_PATH),
                   {QStringLiteral("--startup-time"), QStringLiteral("--port"), home.filePath(QStringLiteral("none"))});
        if (!zarn.waitForFinished(60000)) {
            zarn.kill();
            zarn.waitForFinished();
            state.SkipWithError("zarn did not end after its first paint");
            return;
        }
        const QRegularExpressionMatch match = report.match(QString::fromLocal8Bit(zarn.readAllStandardOutput()));
        if (!match.hasMatch()) {
            state.SkipWithError("zarn --startup-time reported nothing");
            return;
        }
        const double ms = match.captured(1).toDouble();
        Starts.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
}

} // namespace

BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!Starts.empty()) {
        std::sort(Starts.begin(), Starts.end());
        std::printf("\nProcess start to first painted window over %zu starts: median %.1f ms, slowest %.1f ms "
                    "(goal: under 500 ms)\n",
                    Starts.size(), Starts[Starts.size() / 2], Starts.back());
    }
    return 0;
}
