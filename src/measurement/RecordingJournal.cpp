#include "measurement/RecordingJournal.h"

#include "link/Bragg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Header = QByteArrayLiteral("ZARN-JOURNAL 2\n");
// The first format: records without numbers, a damaged one ended the reading.
const QByteArray HeaderVersion1 = QByteArrayLiteral("ZARN-JOURNAL 1\n");
const QByteArray SnapshotTag = QByteArrayLiteral("SNAPSHOT ");
const QString JournalSuffix = QStringLiteral(".ovj");
// The lock file beside a journal that a process writes.
const QString LockSuffix = QStringLiteral(".lock");

// A snapshot larger than this is no snapshot but a damaged length.
constexpr qint64 MaxSnapshotBytes = qint64(1) << 31;

struct TJournalTexts
{
    Q_DECLARE_TR_FUNCTIONS(RecordingJournal)
};

constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> CrcTable = MakeCrcTable();

QByteArray Hex8(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(8, '0');
}

// A record line: its text, a blank, '*' and the CRC of the text.
QByteArray RecordLine(const QByteArray &text)
{
    return text + " *" + Hex8(JournalChecksum(text)) + '\n';
}

QByteArray Number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

// The fields of a reading: mode, U, I, dt, βT, βS, β, β1, β2, Δβ, R, N.
QByteArray ReadingFields(const TBragg &b)
{
    QByteArray text = QByteArray::number(int(static_cast<unsigned char>(b.Mode)));
    for (double v : {b.U, b.I, b.dt, b.BetaT, b.BetaS, b.Beta, b.Beta1, b.Beta2, b.dBeta})
        text += ' ' + Number(v);
    text += ' ' + QByteArray::number(b.R) + ' ' + QByteArray::number(b.N);
    return text;
}

// `fields` begins with one field before the reading's own (the kind).
bool ParseReading(const QList<QByteArray> &fields, TBragg &b)
{
    if (fields.size() != 13)
        return false;
    bool ok = true;
    auto number = [&ok](const QByteArray &field) {
        bool good = false;
        const double v = field.toDouble(&good);
        ok = ok && good;
        return v;
    };
    auto integer = [&ok](const QByteArray &field) {
        bool good = false;
        const int v = field.toInt(&good);
        ok = ok && good;
        return v;
    };
    const int mode = integer(fields[1]);
    b.Mode = char(mode);
    b.U = number(fields[2]);
    b.I = number(fields[3]);
    b.dt = number(fields[4]);
    b.BetaT = number(fields[5]);
    b.BetaS = number(fields[6]);
    b.Beta = number(fields[7]);
    b.Beta1 = number(fields[8]);
    b.Beta2 = number(fields[9]);
    b.dBeta = number(fields[10]);
    b.R = integer(fields[11]);
    b.N = integer(fields[12]);
    return ok && mode >= 0 && mode < 256;
}

// The text of a record line when it is whole and its CRC matches.
bool CheckedRecord(const QByteArray &line, QByteArray &text)
{
    const qsizetype star = line.lastIndexOf(" *");
    if (star < 0 || line.size() - star - 2 != 8)
        return false;
    bool ok = false;
    const quint32 crc = line.mid(star + 2).toUInt(&ok, 16);
    if (!ok)
        return false;
    text = line.left(star);
    return JournalChecksum(text) == crc;
}

void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Hooks off while the journal is replayed: the window rebuilds once after,
// and nothing may go to the apparatus.
class THooksOff
{
public:
    explicit THooksOff(TMeasurement &m)
        : FMeasurement(m), FLayout(std::move(m.OnLayoutChange)), FSend(std::move(m.OnSend))
    {
        m.OnLayoutChange = nullptr;
        m.OnSend = nullptr;
    }
    ~THooksOff()
    {
        FMeasurement.OnLayoutChange = std::move(FLayout);
        FMeasurement.OnSend = std::move(FSend);
    }
    THooksOff(const THooksOff &) = delete;
    THooksOff &operator=(const THooksOff &) = delete;

private:
    TMeasurement &FMeasurement;
    std::function<void()> FLayout;
    std::function<void(const QString &)> FSend;
};

} // namespace

quint32 JournalChecksum(QByteArrayView data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = CrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// --- Writing ---

TRecordingJournal::TRecordingJournal(const QString &fileName) : FFileName(fileName), FLock(fileName + LockSuffix)
{
    // Only the process's life tells: a long recording is no stale lock.
    FLock.setStaleLockTime(0);
}

TRecordingJournal::~TRecordingJournal()
{
    if (FFile.isOpen()) {
        FFile.flush();
        FFile.close();
    }
}

bool TRecordingJournal::WriteSnapshot(const TMeasurement &measurement, const TMeasurementView &view)
{
    QByteArray snapshot;
    QBuffer buffer(&snapshot);
    buffer.open(QIODevice::WriteOnly);
    try {
        WriteMeasurement(buffer, measurement, view);
    } catch (const EMeasurementFileError &e) {
        FError = e.Reason();
        return false;
    }
    return WriteSnapshot(snapshot, measurement.Recording());
}

bool TRecordingJournal::WriteSnapshot(const QByteArray &snapshot, bool scanRunning)
{
    if (FFile.isOpen())
        FFile.close();
    const QString folder = QFileInfo(FFileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        FError = TJournalTexts::tr("The folder %1 cannot be created.").arg(folder);
        return false;
    }
    // Without the lock the journal is still written (it is what keeps the
    // readings); another program may then offer it while this one runs.
    if (!FLock.isLocked())
        FLock.tryLock(0);
    // The former journal stays whole until the new one is complete.
    // Unbuffered: a short write of a full disk is seen, not committed.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        FError = file.errorString();
        return false;
    }
    QByteArray content =
        Header + SnapshotTag + QByteArray::number(snapshot.size()) + ' ' + Hex8(JournalChecksum(snapshot)) + '\n';
    content += snapshot;
    content += '\n';
    // The scan that records goes on in the snapshot's last rate column:
    // scan 0 of this journal.
    qint64 records = 0;
    if (scanRunning)
        content += RecordLine(QByteArray::number(++records) + " C 0");
    if (file.write(content) != content.size()) {
        FError = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        FError = file.errorString();
        return false;
    }
    SyncFolder(folder);
    FFile.setFileName(FFileName);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        FError = FFile.errorString();
        return false;
    }
    FError.clear();
    FUnsynced = false;
    FSinceSync.start();
    FRecords = records;
    FScan = 0;
    return true;
}

bool TRecordingJournal::Append(const QByteArray &text)
{
    if (!FFile.isOpen())
        return false;
    const QByteArray line = RecordLine(QByteArray::number(FRecords + 1) + ' ' + text);
    // Straight to the kernel: a killed program loses nothing written here.
    if (FFile.write(line) != line.size() || !FFile.flush()) {
        const int error = errno;
        FError = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : FFile.errorString();
        // Whatever part of the line reached the file ends in a line end, so
        // the next record starts a line of its own.
        FFile.write("\n");
        FFile.flush();
        return false;
    }
    ++FRecords;
    FUnsynced = true;
    return true;
}

bool TRecordingJournal::RecordingChanged(bool recording)
{
    if (recording)
        ++FScan;
    if (!Append((recording ? QByteArrayLiteral("B ") : QByteArrayLiteral("E ")) + QByteArray::number(FScan)))
        return false;
    return recording || Sync();
}

bool TRecordingJournal::Reading(const TBragg &bragg)
{
    if (!Append("R " + QByteArray::number(FScan) + ' ' + ReadingFields(bragg)))
        return false;
    return SyncIfDue();
}

bool TRecordingJournal::Sync()
{
    if (!FFile.isOpen())
        return false;
    if (!FFile.flush() || ::fdatasync(FFile.handle()) != 0) {
        const int error = errno;
        FError = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : FFile.errorString();
        return false;
    }
    FUnsynced = false;
    FSinceSync.start();
    return true;
}

bool TRecordingJournal::SyncIfDue()
{
    if (!FUnsynced || (FSinceSync.isValid() && FSinceSync.elapsed() < SyncIntervalMs))
        return true;
    return Sync();
}

bool TRecordingJournal::InPlace()
{
    if (!FFile.isOpen())
        return false;
    struct stat open
    {
    }, named{};
    if (::fstat(FFile.handle(), &open) != 0 || ::stat(QFile::encodeName(FFileName).constData(), &named) != 0
        || open.st_dev != named.st_dev || open.st_ino != named.st_ino) {
        FError = TJournalTexts::tr("The recovery file %1 was removed.").arg(QDir::toNativeSeparators(FFileName));
        return false;
    }
    return true;
}

void TRecordingJournal::Remove()
{
    if (FFile.isOpen())
        FFile.close();
    QFile::remove(FFileName);
    if (FLock.isLocked())
        FLock.unlock();
    FUnsynced = false;
}

// --- Reading ---

namespace {

// One record as the journal holds it.
struct TJournalRecord
{
    char Kind = 0; // 'C', 'B', 'R' or 'E'
    int Scan = -1; // the scan it belongs to; -1 in the first format
    TBragg Bragg;  // for 'R'
};

// A record line's text read as a record: "<n> <kind> <scan> [fields]" in
// the present format, "<kind> [fields]" in the first.
bool ParseRecord(const QByteArray &text, bool numbered, qint64 &number, TJournalRecord &record)
{
    QList<QByteArray> fields = text.split(' ');
    if (numbered) {
        if (fields.size() < 3)
            return false;
        bool ok = false;
        number = fields[0].toLongLong(&ok);
        if (!ok || number < 1)
            return false;
        record.Scan = fields[2].toInt(&ok);
        if (!ok || record.Scan < 0)
            return false;
        fields.remove(2);
        fields.remove(0);
    }
    if (fields.isEmpty() || fields[0].size() != 1)
        return false;
    record.Kind = fields[0].at(0);
    switch (record.Kind) {
    case 'C': return numbered && fields.size() == 1;
    case 'B':
    case 'E': return fields.size() == 1;
    case 'R': return ParseReading(fields, record.Bragg);
    default: return false;
    }
}

// The journal's bytes checked up to its records: the snapshot and where the
// records begin; whether they are numbered (the present format).
struct TJournalHead
{
    QByteArray Snapshot;
    qsizetype Records = 0;
    bool Numbered = true;
};

TJournalHead ReadHead(const QString &fileName, const QByteArray &bytes)
{
    const auto broken = [&fileName] {
        return EMeasurementFileError(fileName, TJournalTexts::tr("The recovery file is damaged."));
    };
    TJournalHead result;
    if (bytes.startsWith(HeaderVersion1))
        result.Numbered = false;
    else if (!bytes.startsWith(Header))
        throw broken();
    qsizetype pos = Header.size();
    const qsizetype headEnd = bytes.indexOf('\n', pos);
    if (headEnd < 0 || !bytes.mid(pos).startsWith(SnapshotTag))
        throw broken();
    const QList<QByteArray> head = bytes.mid(pos + SnapshotTag.size(), headEnd - pos - SnapshotTag.size()).split(' ');
    bool sizeOk = false, crcOk = false;
    const qint64 size = head.size() == 2 ? head[0].toLongLong(&sizeOk) : -1;
    const quint32 crc = head.size() == 2 ? head[1].toUInt(&crcOk, 16) : 0;
    if (!sizeOk || !crcOk || size < 0 || size > MaxSnapshotBytes || headEnd + 1 + size + 1 > bytes.size())
        throw broken();
    result.Snapshot = bytes.mid(headEnd + 1, size);
    if (JournalChecksum(result.Snapshot) != crc || bytes.at(headEnd + 1 + size) != '\n')
        throw broken();
    result.Records = headEnd + 1 + size + 1;
    return result;
}

// Hands every record that can be read to `apply`, in order, and counts
// those that cannot: in the present format the gaps in the numbers (exact
// also when damage joined or split lines) and the damaged lines behind the
// last good record; in the first format every damaged line.
void ReadRecords(const QByteArray &bytes, const TJournalHead &head, TJournalReport &report,
                 const std::function<void(const TJournalRecord &)> &apply)
{
    qsizetype pos = head.Records;
    qint64 next = 1; // the number the next record should have
    int damaged = 0; // damaged lines since the last good record
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        // A record is whole only with its line end.
        const bool cut = end < 0;
        if (cut)
            end = bytes.size();
        const QByteArray line = bytes.mid(pos, end - pos);
        pos = end + 1;
        QByteArray text;
        qint64 number = next;
        TJournalRecord record;
        if (cut || !CheckedRecord(line, text) || !ParseRecord(text, head.Numbered, number, record) || number < next) {
            ++damaged;
            continue;
        }
        report.Unreadable += head.Numbered ? int(std::min<qint64>(number - next, INT_MAX / 2)) : damaged;
        damaged = 0;
        next = number + 1;
        apply(record);
    }
    report.Unreadable += damaged;
    report.Torn = damaged > 0;
}

} // namespace

TJournalReport InspectJournal(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMeasurementFileError(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    const TJournalHead head = ReadHead(fileName, bytes);
    TJournalReport report;
    bool recording = false;
    ReadRecords(bytes, head, report, [&](const TJournalRecord &record) {
        switch (record.Kind) {
        case 'C': recording = true; break;
        case 'B':
            recording = true;
            ++report.Scans;
            break;
        case 'E': recording = false; break;
        default: ++report.Readings; break;
        }
    });
    report.ScanOpen = recording;
    return report;
}

TJournalReport RestoreJournal(const QString &fileName, TMeasurement &measurement, TMeasurementView &view)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMeasurementFileError(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    TJournalHead head = ReadHead(fileName, bytes);

    const THooksOff hooksOff(measurement);
    measurement.StopMeasurement();
    measurement.ClearChannels();
    {
        QBuffer buffer(&head.Snapshot);
        buffer.open(QIODevice::ReadOnly);
        try {
            ReadMeasurement(buffer, measurement, view, fileName);
        } catch (const EMeasurementFileError &) {
            measurement.ClearChannels();
            throw EMeasurementFileError(fileName, TJournalTexts::tr("The recovery file is damaged."));
        }
    }

    TJournalReport report;
    int scan = 0; // the scan of this journal the measurement records
    const auto startScan = [&](int number) {
        // A scan whose end was lost ends where the next one starts.
        measurement.StopMeasurement();
        measurement.SetRecording(true);
        scan = number;
        ++report.Scans;
    };
    ReadRecords(bytes, head, report, [&](const TJournalRecord &record) {
        switch (record.Kind) {
        case 'C':
            measurement.ResumeRecording();
            scan = 0;
            break;
        case 'B': startScan(record.Scan); break;
        case 'E': measurement.StopMeasurement(); break;
        default:
            // A reading of a scan whose start was lost: its own column all
            // the same; one of the scan the snapshot was taken in, whose note
            // was lost: that scan's column.
            if (record.Scan > scan)
                startScan(record.Scan);
            else if (record.Scan == 0 && scan == 0 && !measurement.Recording())
                measurement.ResumeRecording();
            else if (record.Scan >= 0 && record.Scan < scan)
                return;
            measurement.ReceiveBragg(record.Bragg);
            ++report.Readings;
            break;
        }
    });
    report.ScanOpen = measurement.Recording();
    measurement.StopMeasurement();
    measurement.SetModified(true);
    return report;
}

// --- Where the files are ---

QString RecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovered");
}

QString NewJournalName(const QString &folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString base = folder + QStringLiteral("/journal-") + stamp + QLatin1Char('-')
                         + QString::number(QCoreApplication::applicationPid());
    QString name = base + JournalSuffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + JournalSuffix;
    return name;
}

bool IsJournalName(const QString &fileName)
{
    return fileName.endsWith(JournalSuffix);
}

bool JournalInUse(const QString &fileName)
{
    QLockFile lock(fileName + LockSuffix);
    lock.setStaleLockTime(0);
    // A lock whose process is gone is stale: taken over and given up again.
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    qint64 owner = 0;
    return lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&owner, nullptr, nullptr)
           && owner != QCoreApplication::applicationPid();
}

QStringList FindRecoveryFiles(const QString &folder, const QString &except)
{
    const QDir dir(folder);
    const QFileInfoList found =
        dir.entryInfoList({QStringLiteral("*.ovj"), QStringLiteral("*.ovx")}, QDir::Files, QDir::Time);
    QStringList files;
    const QString skipped = except.isEmpty() ? QString() : QFileInfo(except).absoluteFilePath();
    for (const QFileInfo &info : found) {
        const QString path = info.absoluteFilePath();
        if (path != skipped && !(IsJournalName(path) && JournalInUse(path)))
            files << path;
    }
    return files;
}
