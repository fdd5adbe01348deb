#include "setup/SetupIni.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

bool TSetupIni::Load(const QString &fileName)
{
    FEntries.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Scripts come in UTF-8 or in the single-byte code page of older editors.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    LoadText(text);
    return true;
}

void TSetupIni::LoadText(const QString &text)
{
    FEntries.clear();
    QString section;
    bool inSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = true;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        TEntry entry;
        entry.Section = section;
        entry.Key = (equals < 0 ? line : line.left(equals)).trimmed();
        QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        entry.Value = value;
        FEntries.append(entry);
    }
}

const TSetupIni::TEntry *TSetupIni::Find(const QString &section, const QString &key) const
{
    for (const TEntry &entry : FEntries) {
        if (entry.Section.compare(section, Qt::CaseInsensitive) == 0 && entry.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool TSetupIni::HasKey(const QString &section, const QString &key) const
{
    return Find(section, key) != nullptr;
}

QString TSetupIni::ReadString(const QString &section, const QString &key, const QString &fallback, int bufferSize) const
{
    const TEntry *entry = Find(section, key);
    const QString value = entry ? entry->Value : fallback;
    return bufferSize > 0 ? value.left(bufferSize - 1) : QString();
}

int TSetupIni::ReadInteger(const QString &section, const QString &key, int fallback) const
{
    const TEntry *entry = Find(section, key);
    if (!entry)
        return fallback;
    const QString &value = entry->Value;
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+')))
        negative = value.at(i++) == QLatin1Char('-');
    // A number beyond the range of int is read as the nearest one it holds,
    // not wrapped around into another (a language 4294967297 is no 1).
    constexpr long long limit = 1LL << 31;
    long long number = 0;
    while (i < value.size() && value.at(i).isDigit())
        number = std::min(number * 10 + value.at(i++).digitValue(), limit);
    return int(negative ? -number : std::min(number, limit - 1));
}
