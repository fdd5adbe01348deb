#pragma once
// The 8-bit character set of measurement files: Windows-1252, byte for byte
// as the files hold it. Inside the program every text is a QString; the
// conversion happens only where a file is read or written.
//
// Bytes 0xA0..0xFF and 0x00..0x7F are Latin-1; 0x80..0x9F hold the
// typographic extras (€, ‚, „, …, –, —, ™, Œ, ...). The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, so every byte sequence survives a
// round trip. A character that has no
// byte becomes '?'.
#include <QByteArray>
#include <QString>

QByteArray EncodeWindows1252(QStringView text);
QString DecodeWindows1252(QByteArrayView bytes);

// Whether Windows-1252 has a byte for the character (then it survives a file).
bool HasWindows1252Byte(QChar c);

// The same mapping for text that travels through a Latin-1 text stream: the
// result holds one character below 0x100 per byte, which a Latin-1 writer
// puts out as exactly that byte, respectively the text as a Latin-1 reader
// delivered it turned into what the bytes mean in Windows-1252.
QString Windows1252AsLatin1(QStringView text);
QString Windows1252FromLatin1(QStringView latin1);
