#include "control/PortHint.h"

#include "link/SerialDevice.h"

#include <QFile>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

TPortAccess ProbePortAccess(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    struct stat info
    {};
    if (::stat(path.constData(), &info) != 0)
        return paMissing;
    return ::access(path.constData(), R_OK | W_OK) == 0 ? paAvailable : paDenied;
}

QString PortGroup(const QString &device)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0)
        return QString();
    const struct group *entry = ::getgrgid(info.st_gid);
    return entry && entry->gr_name ? QString::fromLocal8Bit(entry->gr_name) : QString();
}

QString TPortHint::PortLine(const QString &port)
{
    const QString device = SerialDevicePath(port);
    if (device == port)
        return tr("Port: %1").arg(device);
    return tr("Port: %1 (%2)").arg(port, device);
}

QString TPortHint::OpenFailedAdvice(const QString &device, TPortAccess access, const QString &group)
{
    switch (access) {
    case paMissing:
        return tr("There is no device %1. Connect the apparatus (a USB serial adapter appears as "
                  "/dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).")
            .arg(device);
    case paDenied: {
        const QString name = group.isEmpty() ? QStringLiteral("dialout") : group;
        return tr("You may not open %1: serial ports may be used only by members of the group '%2'. "
                  "Join it with  sudo usermod -aG %2 \"$USER\"  and log out and in again.")
            .arg(device, name);
    }
    case paAvailable: break;
    }
    return tr("Another program (a second Zarn, a terminal program) may have %1 open.").arg(device);
}

QString TPortHint::ForClosedPort(const QString &port)
{
    const QString device = SerialDevicePath(port);
    return PortLine(port) + QStringLiteral("\n\n") + OpenFailedAdvice(device, ProbePortAccess(device), PortGroup(device))
           + QStringLiteral("\n\n") + tr("To try Zarn without an apparatus, start it with  zarn --simulate");
}

QString TPortHint::Waiting(const QString &port, bool open)
{
    if (open)
        return tr("Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.").arg(SerialDevicePath(port));
    return tr("%1 cannot be opened. Close this box to go on.").arg(SerialDevicePath(port));
}
