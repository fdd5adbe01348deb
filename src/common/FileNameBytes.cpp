#include "common/FileNameBytes.h"

namespace {

constexpr char16_t RawByteBase = 0xDC00; // raw byte b (0x80..0xFF) is RawByteBase + b

bool IsRawByte(char16_t c)
{
    return c >= RawByteBase + 0x80 && c <= RawByteBase + 0xFF;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none.
qsizetype SequenceLength(QByteArrayView bytes, qsizetype at, char32_t &code)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[at + k]); };
    const unsigned char lead = byte(0);
    qsizetype length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(k) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString FileNameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        const qsizetype length = SequenceLength(bytes, at, code);
        if (length == 0) {
            name += QChar(char16_t(RawByteBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            name += QChar(QChar::highSurrogate(code));
            name += QChar(QChar::lowSurrogate(code));
        } else {
            name += QChar(char16_t(code));
        }
        at += length;
    }
    return name;
}

QByteArray FileNameToBytes(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0; // the text since the last raw byte, converted in one go
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t c = name[at].unicode();
        const bool pairedLow = at > 0 && QChar::isHighSurrogate(name[at - 1].unicode());
        if (IsRawByte(c) && !pairedLow) {
            bytes += name.mid(start, at - start).toUtf8();
            bytes += static_cast<char>(c - RawByteBase);
            start = at + 1;
        }
    }
    bytes += name.mid(start).toUtf8();
    return bytes;
}

bool FileNameHasRawBytes(QStringView name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        const bool pairedLow = at > 0 && QChar::isHighSurrogate(name[at - 1].unicode());
        if (IsRawByte(name[at].unicode()) && !pairedLow)
            return true;
    }
    return false;
}
