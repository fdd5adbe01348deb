#pragma once
// Measurement files (.ovx): a line-oriented Windows-1252 text beginning with
// "OV01" that holds the rate columns with the parameters of their scans, the
// crystal, the Planck and Moseley tables and what the window showed (zoom
// windows, tab, display options, the diagram's status line, evaluations).
//
// Saving never damages the previous file: the new one is written beside it
// and replaces it only once it is complete. Loading never costs the user a
// measurement: the whole file is read and checked before anything in the
// measurement changes, so a file that cannot be read leaves the measurement
// exactly as it was.
#include "measurement/DisplayWord.h"
#include "measurement/Measurement.h"
#include "common/ZarnErrors.h"
#include "common/ZoomWindow.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QIODevice;


// What a file keeps of the window besides the measurement. The window fills
// it before saving and applies it after a fresh load; a load in addition
// leaves it alone.
struct TMeasurementView
{
    // Kept zoom windows of the tabs 'Bragg', 'Planck', 'Transmission', 'Moseley'.
    std::array<TZoomWindow, ExperimentTabCount> Zoom{};
    int Tab = etBragg;
    int DisplayFlags = DefaultDisplayFlags;
    QString StatusLine;
    // The evaluation records (one line each) exactly as they stand in the
    // file, for the evaluations' own reader; saved as they are given.
    QStringList EvaluationRecords;
    bool operator==(const TMeasurementView &) const = default;
};

// A file that could not be written or read. Reason says why ("Invalid File
// Format.", a truncated file, a disk that is full); the window shows its own
// message naming FileName.
class EMeasurementFileError : public EZarnError
{
public:
    EMeasurementFileError(const QString &fileName, const QString &reason);
    const QString &FileName() const { return FFileName; }
    const QString &Reason() const { return FReason; }

private:
    QString FFileName;
    QString FReason;
};

// An evaluation record that a fresh load left out because its line is
// longer than any record: its place in the file's evaluation block (from 0)
// and the length of its line in bytes.
struct TLongEvaluation
{
    int Position = 0;
    qsizetype Bytes = 0;
    bool operator==(const TLongEvaluation &) const = default;
};

// What a successful load did.
struct TLoadReport
{
    bool InAddition = false; // the file's columns joined columns already present
    int FirstNewColumn = 0;  // index of the first rate column from the file
    int NewColumns = 0;      // rate columns taken from the file
    int RowOffset = 0;       // grid row of the file's first angle row
    // Fresh loads: the evaluation records left out for their length (the
    // view holds the others, in their order).
    std::vector<TLongEvaluation> LongEvaluations;
};

// Writes the whole file and replaces FileName only when every byte is
// written; afterwards the measurement is no longer modified. Raises
// EMeasurementFileError and leaves the previous file and the modified state
// as they were when anything fails.
void SaveMeasurementFile(const QString &fileName, TMeasurement &measurement, const TMeasurementView &view);

// The records of a file onto any device; the number of bytes written.
// Raises EMeasurementFileError when the device refuses bytes.
qint64 WriteMeasurement(QIODevice &device, const TMeasurement &measurement, const TMeasurementView &view);

// Reads a file into the measurement. Without rate columns present this is a
// fresh load: the measurement becomes what the file holds, and `view` takes
// the file's window state. With rate columns present the file's columns are
// added behind them on the common angle grid (the present rows move down
// when the file starts at a smaller angle) and crystal, Planck and Moseley
// tables and `view` stay as they are.
//
// Raises EMeasurementFileError when the file cannot be opened, does not begin
// with "OV01" or ends or breaks before its records are complete; then
// neither the measurement nor `view` has changed (after a failed fresh load
// the window clears as it does for F4). After a fresh load the measurement
// is not modified; after a load in addition it stays modified when it was,
// so that unsaved series still ask before they are cleared. The caller
// applies `view` and rebuilds its table and diagram.
// The recording should be stopped before (StopMeasurement).
TLoadReport LoadMeasurementFile(const QString &fileName, TMeasurement &measurement, TMeasurementView &view);

// The same from a device open for reading that allows seeking (a file, a buffer).
TLoadReport ReadMeasurement(QIODevice &device, TMeasurement &measurement, TMeasurementView &view,
                            const QString &fileName = QString());
