#include "common/Windows1252.h"

#include <array>

namespace {

// Unicode of the bytes 0x80..0x9F.
constexpr std::array<char16_t, 32> HighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

char16_t CharOfByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlBlock[byte - 0x80];
    return byte;
}

// The byte of a character, or '?' when Windows-1252 has none.
unsigned char ByteOfChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (size_t i = 0; i < HighControlBlock.size(); ++i)
        if (HighControlBlock[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

// Calls `put` with the byte of every character of `text`. A character
// beyond the 16-bit range (a surrogate pair) is one character without a
// byte, so one '?'.
template<typename Put>
void ForEachByte(QStringView text, Put put)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            put('?');
            ++i;
            continue;
        }
        put(ByteOfChar(text[i].unicode()));
    }
}

} // namespace

bool HasWindows1252Byte(QChar c)
{
    return c == u'?' || ByteOfChar(c.unicode()) != '?';
}

QByteArray EncodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    ForEachByte(text, [&bytes](unsigned char byte) { bytes.append(static_cast<char>(byte)); });
    return bytes;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(CharOfByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString Windows1252AsLatin1(QStringView text)
{
    QString latin1;
    latin1.reserve(text.size());
    ForEachByte(text, [&latin1](unsigned char byte) { latin1.append(QChar(static_cast<char16_t>(byte))); });
    return latin1;
}

QString Windows1252FromLatin1(QStringView latin1)
{
    QString text(latin1.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < latin1.size(); ++i) {
        const char16_t c = latin1[i].unicode();
        // A Latin-1 reader never delivers more than a byte; anything else
        // did not come from a file and stays as it is.
        text[i] = QChar(c <= 0xFF ? CharOfByte(static_cast<unsigned char>(c)) : c);
    }
    return text;
}
