#include "RecordingJournal.h"

#include "Bragg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray Header = QByteArrayLiteral("ZARN-JOURNAL 1\n");
const QByteArray SnapshotTag = QByteArrayLiteral("SNAPSHOT ");
const QString JournalSuffix = QStringLiteral(".ovj");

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

QByteArray ReadingText(const TBragg &b)
{
    QByteArray text = "R " + QByteArray::number(int(static_cast<unsigned char>(b.Mode)));
    for (double v : {b.U, b.I, b.dt, b.BetaT, b.BetaS, b.Beta, b.Beta1, b.Beta2, b.dBeta})
        text += ' ' + Number(v);
    text += ' ' + QByteArray::number(b.R) + ' ' + QByteArray::number(b.N);
    return text;
}

bool ParseReading(const QByteArray &text, TBragg &b)
{
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 13 || fields[0] != "R")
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

TRecordingJournal::TRecordingJournal(const QString &fileName) : FFileName(fileName) {}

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
    return WriteSnapshot(snapshot);
}

bool TRecordingJournal::WriteSnapshot(const QByteArray &snapshot)
{
    if (FFile.isOpen())
        FFile.close();
    const QString folder = QFileInfo(FFileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        FError = TJournalTexts::tr("The folder %1 cannot be created.").arg(folder);
        return false;
    }
    // The former journal stays whole until the new one is complete.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        FError = file.errorString();
        return false;
    }
    const QByteArray head = Header + SnapshotTag + QByteArray::number(snapshot.size()) + ' ' +
                            Hex8(JournalChecksum(snapshot)) + '\n';
    file.write(head);
    file.write(snapshot);
    file.write("\n");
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
    return true;
}

bool TRecordingJournal::Append(const QByteArray &text)
{
    if (!FFile.isOpen())
        return false;
    const QByteArray line = RecordLine(text);
    // Straight to the kernel: a killed program loses nothing written here.
    if (FFile.write(line) != line.size() || !FFile.flush()) {
        FError = FFile.errorString();
        return false;
    }
    FUnsynced = true;
    return true;
}

bool TRecordingJournal::RecordingChanged(bool recording)
{
    if (!Append(recording ? QByteArrayLiteral("B") : QByteArrayLiteral("E")))
        return false;
    return recording || Sync();
}

bool TRecordingJournal::Reading(const TBragg &bragg)
{
    if (!Append(ReadingText(bragg)))
        return false;
    return SyncIfDue();
}

bool TRecordingJournal::Sync()
{
    if (!FFile.isOpen())
        return false;
    if (!FFile.flush() || ::fdatasync(FFile.handle()) != 0) {
        FError = FFile.errorString();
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

void TRecordingJournal::Remove()
{
    if (FFile.isOpen())
        FFile.close();
    QFile::remove(FFileName);
    FUnsynced = false;
}

// --- Reading ---

TJournalReport RestoreJournal(const QString &fileName, TMeasurement &measurement, TMeasurementView &view)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMeasurementFileError(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    const auto broken = [&fileName] {
        return EMeasurementFileError(fileName, TJournalTexts::tr("The recovery file is damaged."));
    };
    if (!bytes.startsWith(Header))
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
    QByteArray snapshot = bytes.mid(headEnd + 1, size);
    if (JournalChecksum(snapshot) != crc || bytes.at(headEnd + 1 + size) != '\n')
        throw broken();
    pos = headEnd + 1 + size + 1;

    const THooksOff hooksOff(measurement);
    measurement.StopMeasurement();
    measurement.ClearChannels();
    {
        QBuffer buffer(&snapshot);
        buffer.open(QIODevice::ReadOnly);
        try {
            ReadMeasurement(buffer, measurement, view, fileName);
        } catch (const EMeasurementFileError &) {
            measurement.ClearChannels();
            throw broken();
        }
    }

    TJournalReport report;
    while (pos < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', pos);
        QByteArray text;
        if (end < 0 || !CheckedRecord(bytes.mid(pos, end - pos), text)) {
            report.Torn = true;
            break;
        }
        pos = end + 1;
        if (text == "B") {
            measurement.SetRecording(true);
            ++report.Scans;
        } else if (text == "E") {
            measurement.SetRecording(false);
        } else {
            TBragg bragg;
            if (!ParseReading(text, bragg)) {
                report.Torn = true;
                break;
            }
            measurement.ReceiveBragg(bragg);
            ++report.Readings;
        }
    }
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
    const QString base = folder + QStringLiteral("/journal-") + stamp + QLatin1Char('-') +
                         QString::number(QCoreApplication::applicationPid());
    QString name = base + JournalSuffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + JournalSuffix;
    return name;
}

bool IsJournalName(const QString &fileName)
{
    return fileName.endsWith(JournalSuffix);
}

QStringList FindRecoveryFiles(const QString &folder, const QString &except)
{
    const QDir dir(folder);
    const QFileInfoList found =
        dir.entryInfoList({QStringLiteral("*.ovj"), QStringLiteral("*.ovx")}, QDir::Files, QDir::Time);
    QStringList files;
    const QString skipped = except.isEmpty() ? QString() : QFileInfo(except).absoluteFilePath();
    for (const QFileInfo &info : found) {
        if (info.absoluteFilePath() != skipped)
            files << info.absoluteFilePath();
    }
    return files;
}
