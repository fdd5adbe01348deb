#pragma once
// What the program tells a user whose apparatus does not answer: the device
// file it tried and, on Linux, what most often stands in the way (the device
// is missing, it belongs to a group the user is not in, another program
// holds it), with the way to try the program without an apparatus.
#include <QCoreApplication>
#include <QString>

// What stands in the way of opening a device file.
enum TPortAccess {
    paMissing,   // no such file
    paDenied,    // the file is there, the user may not read and write it
    paAvailable, // the user may open it (so something else holds it, or it is no serial port)
};

// Looks at the device file itself (thin platform code, no opening).
TPortAccess ProbePortAccess(const QString &device);

// The group a device file belongs to ("dialout"), empty when unknown.
QString PortGroup(const QString &device);

class TPortHint
{
    Q_DECLARE_TR_FUNCTIONS(TPortHint)

public:
    // "Port: COM2 (/dev/ttyS1)", or the device path alone when the port is one.
    static QString PortLine(const QString &port);
    // The lines under the port line for a port that could not be opened;
    // `group` names the group the device belongs to.
    static QString OpenFailedAdvice(const QString &device, TPortAccess access, const QString &group);
    // The whole hint for a port that cannot be opened: port line, advice and
    // the way to try the program without an apparatus.
    static QString ForClosedPort(const QString &port);
    // What the splash box says while it waits for the apparatus.
    static QString Waiting(const QString &port, bool open);
};
