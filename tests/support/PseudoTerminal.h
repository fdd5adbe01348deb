#pragma once
// A pseudo-terminal that stands in for the apparatus's serial line in tests.
// The test holds the far (master) side and writes what the apparatus would
// send; the code under test opens PortPath(). Closing the far side looks to
// the port like an unplugged USB adapter; Reopen() makes a new terminal and,
// when the port is named by a symbolic link, re-points the link at it, so
// that the same port name leads to a device that came back.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TPseudoTerminal
{
public:
    // Opens a new terminal in raw mode; throws std::runtime_error on failure.
    TPseudoTerminal();
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal &) = delete;
    TPseudoTerminal &operator=(const TPseudoTerminal &) = delete;

    // The slave device (/dev/pts/N) of the current terminal.
    const QString &SlavePath() const { return FSlavePath; }
    // The name to open: the symbolic link when one was made, else the slave.
    QString PortPath() const { return FLinkPath.isEmpty() ? FSlavePath : FLinkPath; }

    // Names the port by a symbolic link at `linkPath` (replacing what is there).
    void CreateLink(const QString &linkPath);

    bool IsOpen() const { return FMaster >= 0; }

    // Writes every byte to the far side; throws when the terminal is closed.
    void Write(QByteArrayView bytes);
    // Waits up to `timeoutMs` until the port has taken every byte written so
    // far out of the terminal. It cannot tell one read from two, so tests of
    // split reads only make two reads likely, never rely on them.
    bool WaitUntilRead(int timeoutMs = 10000) const;
    // What the port wrote, waiting up to `timeoutMs` for the first byte.
    QByteArray Read(int timeoutMs = 0);

    // The device vanishes: the far side is closed.
    void Close();
    // The device comes back: a new terminal (a new slave path), and the
    // symbolic link, if any, re-pointed at it.
    void Reopen();

private:
    void OpenTerminal();
    void PointLink();

    int FMaster = -1;
    int FSlave = -1; // held open so that the line settings stay as set here
    QString FSlavePath;
    QString FLinkPath;
};
