#pragma once
// Paths that a setup script names, and the only ways the installer touches
// the target directory. A script path is relative and stays inside its
// folder: no leading separator, no drive letter, no empty, "." or ".." level.
// The folder is opened once and held: every operation below walks the levels
// from that descriptor without following a symbolic link, so nothing the
// script names can reach outside it, not even by a link placed there earlier
// or by the folder itself being moved away and replaced while the installer
// works.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The levels of a relative script path ("\" and "/" both separate); none when
// the path would leave its folder or names no file.
std::optional<QStringList> ScriptPathLevels(const QString &path);

// The target directory the user typed, in its usable form: an absolute path
// without trailing separators ("~/" stands for the home folder). None when it
// is no absolute path or has a doubled separator or a "." or ".." level.
std::optional<QString> CheckedTargetDirectory(const QString &text);
// Creates every missing level of an absolute directory path.
bool CreateDirectoryLevels(const QString &directory);

// A descriptor closed on every path.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
    ~TFileDescriptor() { Reset(); }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    TFileDescriptor(TFileDescriptor &&other) noexcept : FFd(other.FFd) { other.FFd = -1; }
    TFileDescriptor &operator=(TFileDescriptor &&other) noexcept;
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    void Reset();
    // Gives the descriptor up to the caller, who closes it.
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};

enum class TDeleteResult { Deleted, Missing, Failed };

// A folder the installer works in (the target, or the installed folder),
// held open from the moment it is chosen.
class TSetupFolder
{
public:
    // Opens the directory at `path`; the path is resolved once, here.
    bool Open(const QString &path);
    bool IsOpen() const { return FDir.Valid(); }
    const QString &Path() const { return FPath; }
    // Whether the path it was opened by still names this very folder, and
    // not one put in its place (a link, or another folder).
    bool StillAtPath() const;
    // Whether `path` names this very folder.
    bool IsAt(const QString &path) const;

    // Whether the levels below the folder can be written without passing a
    // symbolic link or a non-directory: checked before anything is changed.
    bool LevelsStayInside(const QStringList &levels) const;
    // Whether one of the levels is a symbolic link (the last one included).
    bool PassesLink(const QStringList &levels) const;

    // Copies the file open at `sourceFd` (see OpenFile) to levels, expanding
    // it when it is SZDD-compressed;
    // missing directory levels are created. The file appears complete or not
    // at all (written beside it, then renamed). `readFailed` tells a source
    // that could not be read from a destination that could not be written.
    // The file written beside it goes when SIGINT, SIGTERM or SIGHUP ends the
    // installer during the copy; one that an installer killed otherwise left
    // there is removed by the next one that installs the same file.
    // `copying` is called once the copy has begun.
    bool InstallFile(int sourceFd, const QStringList &levels, bool *readFailed,
                     const std::function<void()> &copying = {}) const;
    // The regular file at levels opened for reading; invalid for anything
    // else, and for a file reached by a symbolic link on the way.
    TFileDescriptor OpenFile(const QStringList &levels) const;

    TDeleteResult DeleteFile(const QStringList &levels) const;
    // Removes the directory levels of `levels` (without its last) that are
    // empty, deepest first.
    void RemoveEmptyLevels(const QStringList &levels) const;
    // Removes the folder itself when it is empty, and then its empty parents
    // as long as their paths lie below `base` + "/". Each goes only while its
    // parent still holds it under its name.
    void RemoveWithParents(const QString &base) const;

private:
    TFileDescriptor OpenParent(const QStringList &levels, bool create) const;

    TFileDescriptor FDir;
    QString FPath;
};
