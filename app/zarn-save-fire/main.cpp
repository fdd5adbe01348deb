// zarn-save-fire: the measurement-file save under fire, for
// scripts/save-under-fire.sh. It builds a measurement of a chosen size from
// a seed and saves it the way the window does, then says what is on disk:
//   make FILE KB SEED     writes the file (the "old" one of a test)
//   save FILE KB SEED     saves over FILE and reports whether the save was
//                         refused (exit 1) and the work still marked unsaved
//   kill FILE COUNT SEED  COUNT times: a save of a second measurement over
//                         FILE in a child process killed with SIGKILL at a
//                         random moment; counts how often FILE is the whole
//                         old file, the whole new one, or anything else
#include "link/Bragg.h"
#include "measurement/MeasurementFile.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Scans of 261 angle steps each until the file is about `kilobytes` long.
void Build(TMeasurement &m, int kilobytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> counts(0, 99999);
    TBragg b;
    b.Mode = 'C';
    b.U = 35;
    b.I = 1;
    b.dt = 1;
    b.Beta1 = 4;
    b.Beta2 = 30;
    b.dBeta = 0.1;
    // One scan row with its transmission column takes about 6 bytes.
    const int scans = std::max(1, kilobytes * 1024 / (261 * 6));
    for (int s = 0; s < scans; ++s) {
        m.SetRecording(true);
        for (int i = 0; i <= 260; ++i) {
            b.Beta = b.BetaT = 4 + i * 0.1;
            b.N = counts(random) + 1;
            m.ReceiveBragg(b);
        }
        m.SetRecording(false);
    }
}

QByteArray Bytes(TMeasurement &m)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, TMeasurementView{});
    return bytes;
}

QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Usage()
{
    std::fprintf(stderr, "usage: zarn-save-fire make|save FILE KB SEED\n"
                         "       zarn-save-fire kill FILE COUNT SEED\n");
    return 3;
}

int Make(const QString &fileName, int kilobytes, unsigned seed)
{
    TMeasurement m;
    Build(m, kilobytes, seed);
    try {
        SaveMeasurementFile(fileName, m, TMeasurementView{});
    } catch (const EMeasurementFileError &e) {
        std::fprintf(stderr, "zarn-save-fire: %s\n", qPrintable(e.Reason()));
        return 1;
    }
    return 0;
}

int Save(const QString &fileName, int kilobytes, unsigned seed)
{
    TMeasurement m;
    Build(m, kilobytes, seed);
    if (!m.IsModified())
        m.SetModified(true);
    try {
        SaveMeasurementFile(fileName, m, TMeasurementView{});
    } catch (const EMeasurementFileError &e) {
        // What the window shows, and whether closing would still ask.
        std::printf("refused: %s; still unsaved: %s\n", qPrintable(e.Reason()), m.IsModified() ? "yes" : "NO");
        return m.IsModified() ? 1 : 2;
    }
    std::printf("saved; still unsaved: %s\n", m.IsModified() ? "YES" : "no");
    return m.IsModified() ? 2 : 0;
}

int Kill(const QString &fileName, int count, unsigned seed)
{
    TMeasurement older, newer;
    Build(older, 6 * 1024, seed);
    Build(newer, 6 * 1024, seed + 1);
    const QByteArray oldBytes = Bytes(older), newBytes = Bytes(newer);
    SaveMeasurementFile(fileName, older, TMeasurementView{});

    // How long a whole save takes here: the kills fall anywhere in it.
    QElapsedTimer clock;
    clock.start();
    SaveMeasurementFile(fileName, newer, TMeasurementView{});
    const qint64 saveUs = std::max<qint64>(1000, clock.nsecsElapsed() / 1000);
    std::mt19937 random(seed);
    // Now and then a little after the save's end as well, so that both outcomes occur.
    std::uniform_int_distribution<qint64> delay(0, saveUs * 6 / 5);

    int olds = 0, news = 0, torn = 0;
    QDir folder = QFileInfo(fileName).absoluteDir();
    const QString name = QFileInfo(fileName).fileName();
    for (int k = 0; k < count; ++k) {
        // Every kill starts from the old file.
        if (FileBytes(fileName) != oldBytes)
            SaveMeasurementFile(fileName, older, TMeasurementView{});
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            try {
                SaveMeasurementFile(fileName, newer, TMeasurementView{});
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray now = FileBytes(fileName);
        if (now == oldBytes)
            ++olds;
        else if (now == newBytes)
            ++news;
        else
            ++torn;
    }
    // A killed save leaves its unfinished copy beside the file; it is never
    // the file itself.
    const QStringList leftovers = folder.entryList({name + QStringLiteral(".*")}, QDir::Files);
    for (const QString &leftover : leftovers)
        folder.remove(leftover);
    std::printf("file %lld bytes, whole save %.1f ms, kills %d: old %d, new %d, torn %d; "
                "unfinished copies left beside it %lld (removed)\n",
                static_cast<long long>(newBytes.size()), saveUs / 1000.0, count, olds, news, torn,
                static_cast<long long>(leftovers.size()));
    return torn == 0 && olds + news == count ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A size limit (ulimit -f) makes writes fail instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 5)
        return Usage();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    const int number = std::atoi(argv[3]);
    const unsigned seed = unsigned(std::strtoul(argv[4], nullptr, 10));
    if (number <= 0)
        return Usage();
    if (mode == QLatin1String("make"))
        return Make(fileName, number, seed);
    if (mode == QLatin1String("save"))
        return Save(fileName, number, seed);
    if (mode == QLatin1String("kill"))
        return Kill(fileName, number, seed);
    return Usage();
}
