// Saving and loading a large measurement file, measured against what the
// bytes cost at the least: reading the file and converting every number in
// it with std::from_chars. Goals: load within 2 times that floor, save within
// 3 times, the loaded measurement within 2 times the raw size of its values
// (8 bytes per value), and refusing a file that is one long line within 2
// times its size.
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "channels/TableText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Columns = 100;
constexpr int Rows = 6000;
constexpr double LoadGoal = 2, SaveGoal = 3, MemoryGoal = 2;
// A file that is one long line costs no more than twice its size to refuse.
constexpr int LongLineMegabytes = 256;
constexpr double RefusalGoal = 2;

// Rates as a scan gives them: counts per gate time, some gate times not a
// whole divisor, so that values carry all ten digits.
void Fill(TMeasurement &m)
{
    m.ClearChannels();
    m.ExtendAngleAxis(4 + Rows * 0.1, 4);
    for (int c = 0; c < Columns; ++c) {
        if (c > 0)
            m.AddTransColumn()->OnOutOfRange = nullptr;
        TChannel *column = m.AddRateColumn();
        column->OnOutOfRange = nullptr;
        const double gate = c % 10 == 0 ? 1 : 3;
        column->BeginUpdate();
        for (int row = 0; row < Rows; ++row)
            column->SetValueAt(row, double((row * 7919 + c * 104729) % 20000) / gate);
        column->EndUpdate(chgValues);
        m.ComputeTransColumn(c);
    }
    m.RecomputeAngleRows();
}

struct TFixture
{
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("large.ovx"));
    TMeasurement Source;
    TFixture()
    {
        Fill(Source);
        SaveMeasurementFile(Path, Source, {});
    }
};

TFixture &Fixture()
{
    static TFixture fixture;
    return fixture;
}

// Reads the file and converts every number token; returns how many there were.
long Floor(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const char *p = bytes.constData(), *end = p + bytes.size();
    long numbers = 0;
    double sum = 0;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        const char *start = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        double value;
        const auto result = std::from_chars(start, p, value);
        if (result.ec == std::errc() && result.ptr == p) {
            sum += value;
            ++numbers;
        }
    }
    benchmark::DoNotOptimize(sum);
    return numbers;
}

void Load(const QString &path)
{
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(path, m, view);
    benchmark::DoNotOptimize(m.FRateChannels.Count());
}

void BM_Floor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Floor(Fixture().Path));
}

void BM_Load(benchmark::State &state)
{
    for (auto _ : state)
        Load(Fixture().Path);
}

long SavedValues(const TMeasurement &m);

void BM_Save(benchmark::State &state)
{
    const QString path = Fixture().Dir.filePath(QStringLiteral("saved.ovx"));
    for (auto _ : state)
        SaveMeasurementFile(path, Fixture().Source, {});
    state.counters["values"] = double(SavedValues(Fixture().Source));
}

// The Bragg table exported as CSV, as zarn-cli export --format csv writes it:
// the bytes built and written to a file.
void ExportCsv(const TMeasurement &m, const QString &path)
{
    const QList<TChannel *> columns = const_cast<TMeasurement &>(m).TableColumns(0);
    const QByteArray bytes = TableBytes(columns, TableHeadings(columns), QLatin1Char(','), true);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The values the save writes: every channel once.
long SavedValues(const TMeasurement &m)
{
    long values = 0;
    std::vector<const TChannel *> seen;
    for (const TChannels *set : {&m.FAllChannels, &m.FRateChannels, &m.FTransChannels})
        for (int i = 0; i < set->Count(); ++i) {
            const TChannel *c = set->Channel(i);
            if (std::find(seen.begin(), seen.end(), c) != seen.end())
                continue;
            seen.push_back(c);
            for (int row = 0; row < c->Count(); ++row)
                values += c->HasValueAt(row);
        }
    return values;
}

// The values in the Bragg table.
long TableValues(const TMeasurement &m)
{
    long values = 0;
    for (const TChannel *column : const_cast<TMeasurement &>(m).TableColumns(0))
        for (int row = 0; row < column->Count(); ++row)
            values += column->HasValueAt(row);
    return values;
}

void BM_ExportCsv(benchmark::State &state)
{
    const QString path = Fixture().Dir.filePath(QStringLiteral("table.csv"));
    for (auto _ : state)
        ExportCsv(Fixture().Source, path);
    state.counters["values"] = double(TableValues(Fixture().Source));
}

template<class F>
double BestSeconds(F f, int runs = 5)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Every value the measurement holds: the rates, the transmissions computed
// from them and the angle, wavelength and energy rows.
long StoredValues(const TMeasurement &m)
{
    long n = 0;
    for (const TChannels *set : {&m.FAllChannels, &m.FRateChannels, &m.FTransChannels})
        for (int i = 0; i < set->Count(); ++i)
            for (int row = 0; row < set->Channel(i)->Count(); ++row)
                n += set->Channel(i)->HasValueAt(row);
    return n;
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The peak memory that refusing a file of "OV01" and a long line of NUL
// bytes costs, in bytes: measured in a child process, whose peak starts at
// what it inherits. -1 when the child failed.
long RefusalPeak(const QString &path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long before = usage.ru_maxrss;
        bool refused = false;
        try {
            Load(path);
        } catch (const EMeasurementFileError &) {
            refused = true;
        }
        getrusage(RUSAGE_SELF, &usage);
        const long grown = refused ? (usage.ru_maxrss - before) * 1024 : -1;
        _exit(write(fds[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
    }
    close(fds[1]);
    long grown = -1;
    if (child < 0 || read(fds[0], &grown, sizeof grown) != sizeof grown)
        grown = -1;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return grown;
}

int Summary()
{
    TFixture &f = Fixture();
    const double floor = BestSeconds([&] { Floor(f.Path); });
    const double load = BestSeconds([&] { Load(f.Path); });
    const QString saved = f.Dir.filePath(QStringLiteral("saved.ovx"));
    const double save = BestSeconds([&] { SaveMeasurementFile(saved, f.Source, {}); });
    // The same records into memory: what the safe replacement of the file
    // (a new file, synced to the disk, renamed over the old) adds.
    const double write = BestSeconds([&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteMeasurement(buffer, f.Source, {});
    });

    malloc_trim(0);
    const size_t before = HeapInUse();
    size_t held = 0;
    double raw = 0;
    {
        TMeasurement m;
        TMeasurementView view;
        LoadMeasurementFile(f.Path, m, view);
        held = HeapInUse() - before;
        raw = double(StoredValues(m)) * sizeof(double);
    }
    malloc_trim(0);
    const size_t beforeFill = HeapInUse();
    size_t filled = 0;
    {
        TMeasurement m;
        Fill(m);
        filled = HeapInUse() - beforeFill;
    }
    std::printf("memory of the same measurement filled in place: %.1f MB\n", filled / 1e6);

    std::printf("\nfile: %.1f MB, %d scans of %d rows\n", QFile(f.Path).size() / 1e6, Columns, Rows);
    std::printf("floor (read + from_chars): %7.1f ms\n", floor * 1e3);
    std::printf("load:  %7.1f ms = %5.2f x floor, goal <= %.0f -> %s\n", load * 1e3, load / floor, LoadGoal,
                load / floor <= LoadGoal ? "met" : "NOT MET");
    std::printf("save:  %7.1f ms = %5.2f x floor, goal <= %.0f -> %s\n", save * 1e3, save / floor, SaveGoal,
                save / floor <= SaveGoal ? "met" : "NOT MET");
    std::printf("       %7.1f ms of it writing the records into memory (%.2f x floor)\n", write * 1e3, write / floor);
    const QString csv = f.Dir.filePath(QStringLiteral("table.csv"));
    const long exported = TableValues(f.Source);
    const double exportTime = BestSeconds([&] { ExportCsv(f.Source, csv); });
    const long saved_values = SavedValues(f.Source);
    const double perExported = exportTime / double(exported), perSaved = save / double(saved_values);
    std::printf("CSV export of the Bragg table: %7.1f ms for %ld values = %.1f ns per value, the save %.1f ns per "
                "value (%ld values): ratio %.2f, goal <= 1 -> %s\n",
                exportTime * 1e3, exported, perExported * 1e9, perSaved * 1e9, saved_values, perExported / perSaved,
                perExported <= perSaved ? "met" : "NOT MET");
    std::printf(
        "memory of the loaded measurement: %.1f MB = %.2f x its values' raw size (%.1f MB), goal <= %.0f -> %s\n",
        held / 1e6, held / raw, raw / 1e6, MemoryGoal, held / raw <= MemoryGoal ? "met" : "NOT MET");

    const QString nul = f.Dir.filePath(QStringLiteral("nul.ovx"));
    {
        QFile file(nul);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("OV01\n");
            const QByteArray chunk(1 << 20, '\0');
            for (int i = 0; i < LongLineMegabytes; ++i)
                file.write(chunk);
        }
    }
    const double size = double(QFile(nul).size());
    const long peak = RefusalPeak(nul);
    QFile::remove(nul);
    std::printf("refusing \"OV01\" and %d MB of NUL bytes: peak memory %.1f MB = %.2f x the file, goal <= %.0f -> %s\n",
                LongLineMegabytes, peak / 1e6, peak / size, RefusalGoal,
                peak >= 0 && peak / size <= RefusalGoal ? "met" : "NOT MET");
    return 0;
}

} // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("goals: load <= %.0f x floor, save <= %.0f x floor, memory <= %.0f x raw values\n", LoadGoal, SaveGoal,
                MemoryGoal);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Summary();
}
