#include "common/FileNameBytes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

TEST(FileNameBytes, ValidUtf8IsTheTextQtGivesAndTheSameBytesBack)
{
    for (const char *name : {"", "/tmp/scan 1.ovx", "/home/jürgen/Messung β.ovx", "\xF0\x9F\x93\x88.ovx",
                             "\xF4\x8F\xBF\xBF", "\xF0\x90\x82\x80"}) {
        const QByteArray bytes(name);
        EXPECT_EQ(FileNameFromBytes(bytes), QFile::decodeName(bytes)) << name;
        EXPECT_EQ(FileNameToBytes(FileNameFromBytes(bytes)), bytes) << name;
        EXPECT_FALSE(FileNameHasRawBytes(FileNameFromBytes(bytes))) << name;
    }
}

TEST(FileNameBytes, EveryByteStringComesBackUnchanged)
{
    const QByteArray cases[] = {
        "/tmp/\xFF\xFE.ovx",        // Latin-1 bytes
        "caf\xE9.ovx",              // a Latin-1 é
        "\xC0\xAF",                 // overlong '/'
        "\xED\xA0\x80\xED\xB0\x80", // surrogates written as UTF-8
        "\xF4\x90\x80\x80",         // beyond U+10FFFF
        "\xE2\x82",                 // cut short
        "\xF0\x9F\x93\x88\xFF",     // four bytes, then a stray one
        "\x80\xBF\xC2",
    };
    for (const QByteArray &bytes : cases) {
        const QString name = FileNameFromBytes(bytes);
        EXPECT_TRUE(FileNameHasRawBytes(name)) << bytes.toHex().constData();
        EXPECT_EQ(FileNameToBytes(name), bytes) << bytes.toHex().constData();
    }
    // Every string of two bytes, and random longer ones.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char pair[] = {char(a), char(b)};
            const QByteArray bytes(pair, 2);
            ASSERT_EQ(FileNameToBytes(FileNameFromBytes(bytes)), bytes) << a << ' ' << b;
        }
    }
    std::mt19937 random(9);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 24);
    for (int k = 0; k < 20000; ++k) {
        QByteArray bytes;
        for (int n = length(random); n > 0; --n)
            bytes += char(byte(random) | (n % 3 ? 0x80 : 0));
        ASSERT_EQ(FileNameToBytes(FileNameFromBytes(bytes)), bytes) << bytes.toHex().constData();
    }
}
