#pragma once
// The setup script: an INI file read with the semantics of the classic
// profile functions, so that scripts written for them mean the same here.
// Section and key names compare without regard to case, the first of two
// equal keys wins, values are trimmed and lose one pair of enclosing quotes,
// and every read is cut to the caller's buffer (size - 1 characters).
#include <QList>
#include <QPair>
#include <QString>

class TSetupIni
{
public:
    TSetupIni() = default;
    // Reads the file; false (and no keys) when it cannot be read.
    bool Load(const QString &fileName);
    void LoadText(const QString &text);

    bool HasKey(const QString &section, const QString &key) const;
    // The value, or `fallback` when the key is missing, cut to bufferSize - 1 characters.
    QString ReadString(const QString &section, const QString &key, const QString &fallback = QString(),
                       int bufferSize = 200) const;
    // The number the value begins with; `fallback` when the key is missing, 0 when it is no number.
    int ReadInteger(const QString &section, const QString &key, int fallback) const;

private:
    struct TEntry
    {
        QString Section;
        QString Key;
        QString Value;
    };
    const TEntry *Find(const QString &section, const QString &key) const;
    QList<TEntry> FEntries;
};
