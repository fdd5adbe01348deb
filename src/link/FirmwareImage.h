#pragma once
// The apparatus firmware the program carries: three runs of records, the
// bootstrap loader, the second-stage loader and the firmware itself. A record
// is the binary content of an S1 record without its type and count: address
// high byte, address low byte, 1 to 252 data bytes, checksum.
#include "common/ZarnErrors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct TSRecordRun;

// A firmware image that cannot be read or does not have the three runs.
class EFirmwareImageError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

class TFirmwareRun
{
public:
    TFirmwareRun() = default;
    // From records that begin with their count byte, one after the other.
    TFirmwareRun(QByteArray countedRecords, std::vector<qsizetype> offsets);
    explicit TFirmwareRun(const TSRecordRun &run);

    int Count() const { return static_cast<int>(FOffsets.size()); }
    // Record k, 1 to Count; EListIndexError outside.
    QByteArrayView Record(int k) const;
    // Every data byte of the run.
    int DataBytes() const;

    static quint16 Address(QByteArrayView record);
    static QByteArrayView Data(QByteArrayView record);

private:
    QByteArray FBytes;
    std::vector<qsizetype> FOffsets;
};

class TFirmwareImage
{
public:
    // The firmware version this program carries, as the identification gives it.
    static QString Version() { return QStringLiteral("2.0"); }

    // The image built into the program.
    static const TFirmwareImage &Embedded();
    // An S-record file with the three runs; EFirmwareImageError with the reason.
    static TFirmwareImage FromFile(const QString &path);

    const TFirmwareRun &Bootstrap() const { return FRuns[0]; }
    const TFirmwareRun &Loader() const { return FRuns[1]; }
    const TFirmwareRun &Firmware() const { return FRuns[2]; }

    // The file it came from, the S0 text of its firmware run, and whether it
    // is the synthetic test image (a pattern, no program for the apparatus).
    const QString &Source() const { return FSource; }
    const QString &Header() const { return FHeader; }
    bool TestPattern() const { return FTestPattern; }
    // One line for the about box and the headless tool.
    QString Description() const;

private:
    TFirmwareRun FRuns[3];
    QString FSource;
    QString FHeader;
    bool FTestPattern = false;
};
