#include "link/FirmwareImage.h"

#include "link/FirmwareImageData.h"
#include "common/RegularFile.h"
#include "link/SRecordFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sstream>

TFirmwareRun::TFirmwareRun(QByteArray countedRecords, std::vector<qsizetype> offsets)
    : FBytes(std::move(countedRecords)), FOffsets(std::move(offsets))
{}

TFirmwareRun::TFirmwareRun(const TSRecordRun &run)
{
    for (const TSRecord &record : run.Records) {
        FOffsets.push_back(FBytes.size());
        FBytes.append(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(record.size()));
    }
}

QByteArrayView TFirmwareRun::Record(int k) const
{
    if (k < 1 || k > Count())
        throw EListIndexError(QStringLiteral("Firmware record %1 out of range 1 to %2").arg(k).arg(Count()));
    const qsizetype offset = FOffsets[static_cast<std::size_t>(k - 1)];
    const auto count = static_cast<unsigned char>(FBytes[offset]);
    return QByteArrayView(FBytes).sliced(offset + 1, count);
}

int TFirmwareRun::DataBytes() const
{
    int total = 0;
    for (int k = 1; k <= Count(); ++k)
        total += static_cast<int>(Data(Record(k)).size());
    return total;
}

quint16 TFirmwareRun::Address(QByteArrayView record)
{
    return static_cast<quint16>((static_cast<unsigned char>(record[0]) << 8) | static_cast<unsigned char>(record[1]));
}

QByteArrayView TFirmwareRun::Data(QByteArrayView record)
{
    return record.sliced(2, record.size() - 3);
}

const TFirmwareImage &TFirmwareImage::Embedded()
{
    static const TFirmwareImage image = [] {
        const TFirmwareTable &table = EmbeddedFirmwareTable;
        TFirmwareImage result;
        unsigned first = 0;
        for (int r = 0; r < 3; ++r) {
            std::vector<qsizetype> offsets;
            const unsigned begin = table.Offsets[first];
            for (unsigned k = 0; k < table.Counts[r]; ++k)
                offsets.push_back(static_cast<qsizetype>(table.Offsets[first + k] - begin));
            const unsigned last = table.Offsets[first + table.Counts[r] - 1];
            const unsigned end = last + table.Bytes[last] + 1;
            // The table is static: the run views it in place.
            result.FRuns[r] = TFirmwareRun(QByteArray::fromRawData(reinterpret_cast<const char *>(table.Bytes) + begin,
                                                                   static_cast<qsizetype>(end - begin)),
                                           std::move(offsets));
            first += table.Counts[r];
        }
        result.FSource = QString::fromUtf8(table.Source);
        result.FHeader = QString::fromLatin1(table.Headers[2]);
        result.FTestPattern = table.TestPattern;
        return result;
    }();
    return image;
}

TFirmwareImage TFirmwareImage::FromFile(const QString &path)
{
    // An image is some 40 KB of text; anything far larger is no image. A
    // FIFO or a device is refused before it is read: it may block or never end.
    constexpr qint64 MaxImageSize = 4 * 1024 * 1024;
    QFile file;
    const TRegularFileOpen opened = OpenRegularFile(file, path, MaxImageSize);
    switch (opened.Result) {
    case TRegularFileResult::Opened: break;
    case TRegularFileResult::NotRegular: throw EFirmwareImageError(QStringLiteral("%1: not a regular file").arg(path));
    case TRegularFileResult::TooLarge:
        throw EFirmwareImageError(QStringLiteral("%1: too large for a firmware image").arg(path));
    case TRegularFileResult::Failed:
        throw EFirmwareImageError(
            QStringLiteral("%1: %2").arg(path, opened.Error != 0 ? QString::fromLocal8Bit(std::strerror(opened.Error))
                                                                 : file.errorString()));
    }
    // Read no more than the bound, should the file have grown since.
    const QByteArray content = file.read(MaxImageSize + 1);
    if (content.size() > MaxImageSize)
        throw EFirmwareImageError(QStringLiteral("%1: too large for a firmware image").arg(path));
    std::istringstream in(content.toStdString());
    TSRecordImage image;
    std::string error = ReadSRecordImage(in, image);
    if (error.empty())
        error = CheckFirmwareLayout(image);
    if (!error.empty())
        throw EFirmwareImageError(QStringLiteral("%1: %2").arg(path, QString::fromStdString(error)));
    TFirmwareImage result;
    for (int r = 0; r < 3; ++r)
        result.FRuns[r] = TFirmwareRun(image.Runs[static_cast<std::size_t>(r)]);
    result.FSource = QFileInfo(path).fileName();
    result.FHeader = QString::fromLatin1(image.Runs[2].Header.c_str());
    return result;
}

QString TFirmwareImage::Description() const
{
    QString text = Header().isEmpty() ? Source() : QStringLiteral("%1 (%2)").arg(Header(), Source());
    if (TestPattern())
        text += QCoreApplication::translate("TFirmwareImage", ", a test pattern that holds no firmware");
    return text;
}
