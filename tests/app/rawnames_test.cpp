// File names are bytes: every zarn-cli command opens, saves and names the
// very file it is given, also when its name is no UTF-8 (a Latin-1 "café"
// from an old disk). The commands run as real processes that get the names
// as raw bytes in argv, which QProcess cannot pass.
#include "SourceFolder.h"
#include "common/FileNameBytes.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "ToolPath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include <dirent.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PatienceMs = 60000; // generous: the machine may be loaded

struct TRun
{
    int ExitCode = -1;
    QByteArray Out, Err;
};

// Runs zarn-cli with `args` exactly as these bytes.
TRun RunRaw(const std::vector<QByteArray> &args)
{
    const QByteArray program = QFile::encodeName(ToolPath("ZARN_CLI", ZARN_CLI_PATH));
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return {};
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &arg : args)
        argv.push_back(const_cast<char *>(arg.constData()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        execv(program.constData(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    TRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    QByteArray *sinks[2] = {&run.Out, &run.Err};
    const QDeadlineTimer deadline(PatienceMs);
    for (int open = 2; open > 0 && !deadline.hasExpired();) {
        if (poll(fds, 2, 100) <= 0)
            continue;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k]->append(buffer, n);
            } else {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd &fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    if (child > 0) {
        if (deadline.hasExpired())
            kill(child, SIGKILL);
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.ExitCode = WEXITSTATUS(status);
    }
    return run;
}

bool ExistsAsBytes(const QByteArray &path)
{
    struct stat info
    {};
    return stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

QByteArray ReadBytes(const QByteArray &path)
{
    QFile file;
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

// Loads the measurement file named by these bytes.
int ScansIn(const QByteArray &path)
{
    TMeasurement m;
    TMeasurementView view;
    try {
        LoadMeasurementFile(FileNameFromBytes(path), m, view);
    } catch (const EMeasurementFileError &) {
        return -1;
    }
    return m.FRateChannels.Count();
}

class RawNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = QFile::encodeName(Dir.path()) + '/';
        File = Folder + "caf\xe9.ovx";
        const QString source = SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx");
        QFile fixture(source);
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        Original = fixture.readAll();
        const int fd = open(File.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, Original.constData(), size_t(Original.size())), Original.size());
        close(fd);
        Scans = ScansIn(File);
        ASSERT_GT(Scans, 0);
    }
    // Qt cannot remove what it cannot name.
    void TearDown() override
    {
        for (const QByteArray &name : Entries())
            unlink((Folder + name).constData());
    }
    // The names in the folder, as bytes.
    std::set<QByteArray> Entries() const
    {
        std::set<QByteArray> names;
        if (DIR *folder = opendir(Folder.constData())) {
            while (const dirent *entry = readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.insert(QByteArray(entry->d_name));
            closedir(folder);
        }
        return names;
    }
    QTemporaryDir Dir;
    QByteArray Folder, File, Original;
    int Scans = 0;
};

} // namespace

TEST_F(RawNames, EveryCommandReadsAndWritesTheFileItIsGiven)
{
    const QByteArray table = Folder
                             + "t\xe4"
                               "belle.tsv",
                     picture = Folder + "bild\xe9.png";
    const struct
    {
        const char *name;
        std::vector<QByteArray> args;
        QByteArray written; // the file the command writes, empty for none
        QByteArray out;     // what standard output holds
    } cases[] = {
        {"info", {"info", File}, {}, "scans: " + QByteArray::number(Scans)},
        {"export --out", {"export", File, "--out", table}, table, {}},
        {"export --picture", {"export", File, "--picture", picture}, picture, {}},
        {"formula --save", {"formula", File, "--target", "Rc", "R_0 - 100", "--save"}, File, "saved to " + File},
        {"evaluate --save",
         {"evaluate", File, "--column", "R_0", "--kind", "kedge", "--from", "31", "--to", "28", "--save"},
         File,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunRaw(c.args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.contains(c.out)) << run.Out.toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(ExistsAsBytes(c.written));
        }
    }
    EXPECT_TRUE(ReadBytes(table).startsWith("E / keV\t")) << ReadBytes(table).left(40).toStdString();
    EXPECT_TRUE(ReadBytes(picture).startsWith("\x89PNG"));
    EXPECT_EQ(ScansIn(File), Scans + 1) << "formula --save adds its column";
    EXPECT_NE(ReadBytes(File), Original);
    // Nothing went to a name that Qt made of the bytes.
    EXPECT_EQ(Entries(), (std::set<QByteArray>{"caf\xe9.ovx",
                                               "t\xe4"
                                               "belle.tsv",
                                               "bild\xe9.png"}));
}

// What the commands say about a file names it by its bytes, and a file that
// does not exist is reported as such, not as another name.
TEST_F(RawNames, MessagesNameTheFileByItsBytes)
{
    const QByteArray gone = Folder + "fort\xe9.ovx", image = Folder
                                                             + "b\xe4"
                                                               "d.s19";
    const int fd = open(image.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray record = "S1130000000102030405060708090A0B0C0D0E0F74\n";
    ASSERT_EQ(write(fd, record.constData(), size_t(record.size())), record.size());
    close(fd);
    const struct
    {
        const char *name;
        std::vector<QByteArray> args;
        int exitCode;
        QByteArray err;
    } cases[] = {
        {"info", {"info", gone}, 1, "Unable to open file '" + gone + "'. No such file or directory"},
        {"export", {"export", gone}, 1, "Unable to open file '" + gone + "'"},
        {"export --picture", {"export", gone, "--picture", Folder + "x.png"}, 1, "Unable to open file '" + gone + "'"},
        {"formula", {"formula", gone, "--target", "Rc", "R_0"}, 1, "Unable to open file '" + gone + "'"},
        {"evaluate",
         {"evaluate", gone, "--column", "R_0", "--kind", "vline", "--from", "30"},
         1,
         "Unable to open file '" + gone + "'"},
        // The image is read (and found to hold one run) before the port is opened.
        {"firmware --image", {"firmware", "--port", "/dev/null", "--image", image}, 2, image + ": "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunRaw(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_TRUE(run.Err.contains(c.err)) << run.Err.toStdString();
    }
    const TRun run = RunRaw({"firmware", "--port", "/dev/null", "--image", image});
    EXPECT_TRUE(run.Err.contains("three runs")) << run.Err.toStdString();
}

// zarn-cli record: a port and an output file named by bytes that are no
// UTF-8 (a link to the simulator's pseudo-terminal), one scan recorded.
TEST_F(RawNames, RecordTakesItsPortAndFileByTheirBytes)
{
    QProcess simulator;
    simulator.start(ToolPath("ZARN_SIM", ZARN_SIM_PATH),
                    {QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("7"),
                     QStringLiteral("--idle"), QStringLiteral("0.3"), QStringLiteral("--scan"),
                     QStringLiteral("U=30,I=0.8,b1=4,b2=5,db=0.1,dt=1")});
    const QDeadlineTimer deadline(PatienceMs);
    while (!simulator.canReadLine() && !deadline.hasExpired() && simulator.state() != QProcess::NotRunning)
        simulator.waitForReadyRead(100);
    const QByteArray port = simulator.readLine().trimmed();
    ASSERT_FALSE(port.isEmpty());
    const QByteArray link = Folder + "p\xf6rt", out = Folder + "m\xe9sure.ovx";
    ASSERT_EQ(symlink(port.constData(), link.constData()), 0);

    const TRun run = RunRaw({"record", "--port", link, "--out", out, "--scans", "1"});
    simulator.kill();
    simulator.waitForFinished(PatienceMs);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("saved " + out)) << run.Err.toStdString();
    EXPECT_EQ(ScansIn(out), 1);

    // An existing file is refused by its name, not taken for a new one.
    const TRun again = RunRaw({"record", "--port", link, "--out", out});
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_TRUE(again.Err.contains("'" + out + "' exists")) << again.Err.toStdString();
}
