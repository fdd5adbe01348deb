#pragma once
// What the installer's tests build for themselves: SZDD-compressed files,
// minimal Windows programs with a version resource, distribution folders,
// and runs of the real zarn-setup executable with answers instead of dialogs.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

// The SZDD format that COMPRESS writes (LZSS over a 4096-byte window).
QByteArray SzddCompress(const QByteArray &data, char missingCharacter = 'E');
// A PE32 image whose version resource holds this file version; without a
// version, an image with no resource at all.
QByteArray MinimalProgram(uint32_t versionMs, uint32_t versionLs);
QByteArray MinimalProgramWithoutVersion();

bool WriteFile(const QString &fileName, const QByteArray &bytes);
QByteArray ReadFile(const QString &fileName);

struct TSetupResult
{
    int ExitCode = -1;
    QStringList Lines; // what the installer showed, one line each
    bool Shown(const QString &text) const;
    int Count(const QString &text) const;
};

// A distribution folder with a copy of zarn-setup, and a home of its own for
// settings, menu entries and file types.
class TSetupSandbox
{
public:
    TSetupSandbox();
    QString Root() const { return FDir.path(); }
    QString Distribution() const { return FDir.path() + QStringLiteral("/dist"); }
    QString Home() const { return FDir.path() + QStringLiteral("/home"); }
    QString Config() const { return Home() + QStringLiteral("/config"); }
    QString Data() const { return Home() + QStringLiteral("/data"); }
    QString Target() const { return FDir.path() + QStringLiteral("/target"); }

    // Writes a distribution file (the script or a source).
    void Put(const QString &name, const QByteArray &bytes) const;
    // Runs the installer from `folder` (the distribution by default). A null
    // value in `environment` removes that variable.
    TSetupResult Run(const QStringList &answers, const QStringList &arguments = {}, const QString &folder = QString(),
                     const QMap<QString, QString> &environment = {}) const;
    // Copies zarn-setup into a folder (an installed folder, for one).
    void PlaceSetup(const QString &folder) const;

    // Writes the record that an installation of the script whose uninstall
    // entry is `entry` lies in `folder`, as zarn-setup writes it.
    void RecordInstallation(const QString &entry, const QString &folder) const;

private:
    QTemporaryDir FDir;
};

// A script text from lines under [Setup].
QByteArray Script(const QStringList &lines);
// A fingerprint of a folder tree: every path with its kind, link target and content.
QByteArray TreeFingerprint(const QString &folder);
