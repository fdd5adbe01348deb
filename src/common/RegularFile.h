#pragma once
// Opening a file for reading only when it is a regular file: opening a FIFO
// blocks until somebody writes into it, and a device (/dev/zero, a terminal)
// may never end. The name is checked, the descriptor is opened without
// blocking and checked again (in case the name was replaced in between),
// and its size is bounded before a byte is read.
#include <QFile>
#include <QString>

enum class TRegularFileResult {
    Opened,
    Failed,     // the system refused: Error holds errno, or 0 with the reason in the file's errorString
    NotRegular, // a directory, FIFO, device or socket
    TooLarge,   // larger than the bound
};

struct TRegularFileOpen
{
    TRegularFileResult Result = TRegularFileResult::Failed;
    int Error = 0;
};

// Opens `fileName` (a name passed through FileNameFromBytes reaches the very
// bytes) read-only into `file`. With `maxSize` >= 0 a larger file is refused.
TRegularFileOpen OpenRegularFile(QFile &file, const QString &fileName, qint64 maxSize = -1);
