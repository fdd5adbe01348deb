#pragma once
// File names on Linux are bytes, not text. These two carry any byte string
// through a QString and back unchanged: valid UTF-8 is decoded as usual, and
// each byte that is not part of a valid UTF-8 sequence becomes one lone low
// surrogate U+DC80..U+DCFF (never the result of decoding valid UTF-8), which
// the way back turns into that byte again. A name that is valid UTF-8 is
// the same text as QFile::decodeName gives, and the same bytes on the way back.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameToBytes(QStringView name);

// Whether `name` holds a byte that is no UTF-8, which Qt's own file
// functions would turn into another name: only FileNameToBytes reaches it.
bool FileNameHasRawBytes(QStringView name);
