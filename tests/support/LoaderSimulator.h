#pragma once
// zarn-sim --loader for tests of the firmware transfer: started on its own
// pseudo-terminal, it writes what it was programmed with into a file of the
// test's, read back here as a map from address to byte; when it is stopped
// it dumps its memory into another, also after a transfer that failed.
// Started with TMode::Apparatus it is a plain zarn-sim that only sends its
// status lines, an apparatus whose keys were not held at RESET.
#include "link/SRecordFile.h"
#include "ToolPath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <sstream>

class TLoaderSimulator
{
public:
    static constexpr int PatienceMs = 60000; // generous: the machine may be loaded

    enum class TMode { Loader, Apparatus };

    explicit TLoaderSimulator(const QStringList &args, TMode mode = TMode::Loader)
    {
        FProcess.setProgram(ToolPath("ZARN_SIM", ZARN_SIM_PATH));
        if (mode == TMode::Loader)
            FProcess.setArguments(QStringList{QStringLiteral("--loader"), QStringLiteral("--image-out"), ImagePath(),
                                              QStringLiteral("--dump-out"), DumpPath()}
                                  + args);
        else
            FProcess.setArguments(args);
        // ZARN_TEST_SIM_LOG=1 shows the simulator's log while a test runs.
        FProcess.setProcessChannelMode(qEnvironmentVariableIsSet("ZARN_TEST_SIM_LOG") ? QProcess::ForwardedErrorChannel
                                                                                      : QProcess::SeparateChannels);
        FProcess.start();
        const QDeadlineTimer deadline(PatienceMs);
        while (!FProcess.canReadLine() && !deadline.hasExpired() && FProcess.state() != QProcess::NotRunning)
            FProcess.waitForReadyRead(100);
        Port = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    ~TLoaderSimulator() { Stop(); }

    // Ends the simulator (which then writes its dump) and waits for it.
    void Stop()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000)) {
                FProcess.kill();
                FProcess.waitForFinished(PatienceMs);
            }
        }
    }
    TLoaderSimulator(const TLoaderSimulator &) = delete;
    TLoaderSimulator &operator=(const TLoaderSimulator &) = delete;

    QString ImagePath() const { return FFolder.filePath(QStringLiteral("memory.s19")); }
    QString DumpPath() const { return FFolder.filePath(QStringLiteral("dump.s19")); }
    bool ImageWritten() const { return QFile::exists(ImagePath()); }
    qint64 ProcessId() const { return FProcess.processId(); }

    // Stops the simulator and reads the memory it dumped; empty when none came.
    std::map<unsigned, unsigned char> Dump()
    {
        Stop();
        return ReadMemory(DumpPath());
    }

    // Waits for the memory file (the simulator writes it once the loader's
    // closing writes have arrived) and reads it; empty when none came.
    std::map<unsigned, unsigned char> Memory(int timeoutMs = PatienceMs) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!ImageWritten() && !deadline.hasExpired())
            QThread::msleep(20);
        return ReadMemory(ImagePath());
    }

    QString Log() { return QString::fromLocal8Bit(FProcess.readAllStandardError()); }

    QString Port;

private:
    static std::map<unsigned, unsigned char> ReadMemory(const QString &path)
    {
        std::map<unsigned, unsigned char> memory;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return memory;
        std::istringstream in(file.readAll().toStdString());
        TSRecordImage image;
        if (!ReadSRecordImage(in, image).empty())
            return memory;
        for (const TSRecordRun &run : image.Runs)
            for (const TSRecord &record : run.Records) {
                const unsigned address = (unsigned(record[1]) << 8) | record[2];
                for (std::size_t k = 3; k + 1 < record.size(); ++k)
                    memory[address + unsigned(k - 3)] = record[k];
            }
        return memory;
    }

    QTemporaryDir FFolder;
    QProcess FProcess;
};
