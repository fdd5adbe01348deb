#pragma once
// Files named by the byte names of FileNameBytes.h: opened, tested and saved
// under exactly the bytes a name stands for, also when they are no UTF-8
// (Qt's own file classes would encode such a name into another one). A name
// that is valid UTF-8 goes to Qt's classes unchanged, so it behaves exactly
// as with QFile and QSaveFile.
#include <QFile>
#include <QString>

#include <memory>

class QSaveFile;

// Opens `file` on the file `name` names. False when it cannot be opened;
// the reason is in `error` then.
bool OpenNamedFile(QFile &file, const QString &name, QIODevice::OpenMode mode, QString *error = nullptr);

// Whether `name` names an existing file, folder or other entry (a symbolic
// link counts by what it points to, as with QFileInfo::exists).
bool NamedFileExists(const QString &name);

// Writes a file that replaces `name` only once it is complete, as QSaveFile
// does: write into Device(), then commit(); a file that is not committed
// (cancelled, failed, or destroyed before) leaves the previous one as it was.
class TSaveFile
{
public:
    explicit TSaveFile(const QString &name);
    TSaveFile(const TSaveFile &) = delete;
    TSaveFile &operator=(const TSaveFile &) = delete;
    ~TSaveFile();

    bool open(QIODevice::OpenMode mode);
    // Where the bytes go, between open() and commit().
    QFileDevice &Device();
    qint64 write(const QByteArray &bytes) { return Device().write(bytes); }
    qint64 size() { return Device().size(); }
    // Makes the file take the place of `name`; false when anything failed
    // or writing was cancelled, and the previous file stays.
    bool commit();
    void cancelWriting();
    QString errorString() const;

private:
    class TByteNamed;
    std::unique_ptr<QSaveFile> FQtFile;
    std::unique_ptr<TByteNamed> FByteNamed;
};
