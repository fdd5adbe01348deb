// Saves that fail: a full device, a file that cannot be replaced, a save
// killed half way. The previous file stays as it was.
#include "MeasurementFileHelpers.h"
#include "SourceFolder.h"
#include "measurement/BraggParams.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "ScanPlayer.h"
#include "common/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A device that takes a given number of bytes and then refuses, as a disk
// does when it is full.
class TFailingDevice final : public QIODevice
{
public:
    explicit TFailingDevice(qint64 capacity) : FCapacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (FWritten + size > FCapacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        FWritten += size;
        return size;
    }

private:
    qint64 FCapacity;
    qint64 FWritten = 0;
};

// Many scans of many rows: a save that takes a while.
void FillLarge(TMeasurement &m, int columns, int rows)
{
    m.ClearChannels();
    m.ExtendAngleAxis(4 + rows * 0.1, 4);
    for (int c = 0; c < columns; ++c) {
        TChannel *column = m.AddRateColumn();
        column->OnOutOfRange = nullptr;
        column->BeginUpdate();
        for (int row = 0; row < rows; ++row)
            column->SetValueAt(row, (row * 7 + c * 13) % 1000 / 3.0);
        column->EndUpdate(chgValues);
    }
}

} // namespace

TEST(MeasurementFile, FailingDeviceReportsTheFailure)
{
    TMeasurement m;
    FillLarge(m, 3, 2000);
    const qint64 size = Written(m).size();
    for (qint64 capacity : {qint64(0), qint64(10), size / 2, size - 1}) {
        TFailingDevice device(capacity);
        EXPECT_THROW(WriteMeasurement(device, m, {}), EMeasurementFileError) << capacity;
    }
}

TEST(MeasurementFile, FailedSavesKeepThePreviousFileAndTheModifiedMark)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("series.ovx"));
    TMeasurement m;
    PlayTwoScans(m);
    SaveMeasurementFile(target, m, {});
    EXPECT_FALSE(m.IsModified());
    const QByteArray old = ReadAll(target);
    PlayScan(m, TPlayedScan{});
    ASSERT_TRUE(m.IsModified());

    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("plain")), "x"));
    for (const QString &path :
         {dir.filePath(QStringLiteral("plain/series.ovx")), dir.filePath(QStringLiteral("missing/series.ovx"))}) {
        EXPECT_THROW(SaveMeasurementFile(path, m, {}), EMeasurementFileError) << path.toStdString();
        EXPECT_TRUE(m.IsModified());
    }

    // A read-only folder stops everybody but root.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::copy(target, locked + QStringLiteral("/series.ovx")));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() != 0) {
        EXPECT_THROW(SaveMeasurementFile(locked + QStringLiteral("/series.ovx"), m, {}), EMeasurementFileError);
        EXPECT_EQ(ReadAll(locked + QStringLiteral("/series.ovx")), old);
        EXPECT_TRUE(m.IsModified());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A full disk, for root as well: a child process may write only a few
    // bytes per file.
    const int result = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveMeasurementFile(target, m, {});
        } catch (const EMeasurementFileError &) {
            return m.IsModified() ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0) << "1: the save succeeded, 2: the modified mark was cleared";
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("plain"), QStringLiteral("series.ovx")}))
        << "no half-written file is left behind";
}

TEST(MeasurementFile, KilledSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("series.ovx"));
    TMeasurement m;
    PlayTwoScans(m);
    SaveMeasurementFile(target, m, {});
    const QByteArray old = ReadAll(target);

    TMeasurement large;
    FillLarge(large, 100, 6000);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        for (;;) {
            const char started = 1;
            if (write(pipeFds[1], &started, 1) != 1)
                _exit(1);
            try {
                SaveMeasurementFile(target, large, {});
            } catch (...) {
                _exit(2);
            }
        }
    }
    close(pipeFds[1]);
    char started = 0;
    ASSERT_EQ(read(pipeFds[0], &started, 1), 1) << "the child began its save";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    const QByteArray now = ReadAll(target);
    const bool intact = now == old || now == Written(large);
    EXPECT_TRUE(intact) << "the file is either the previous one or the complete new one, " << now.size() << " bytes";
    TMeasurement loaded;
    TMeasurementView view;
    EXPECT_NO_THROW(LoadMeasurementFile(target, loaded, view));
}
