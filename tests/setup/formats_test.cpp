// The two file formats the installer reads: SZDD-compressed sources are
// expanded (plain ones copied unchanged), and the version of a Windows
// program comes from its version resource.
#include "setup/FileVersion.h"
#include "setup/LzCopy.h"
#include "support/SetupFixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray Expanded(const QByteArray &source, TLzResult *result)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("in")), source);
    const int in = ::open(QFile::encodeName(dir.filePath(QStringLiteral("in"))).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(dir.filePath(QStringLiteral("out"))).constData(), O_WRONLY | O_CREAT, 0644);
    *result = LzCopy(in, out);
    ::close(in);
    ::close(out);
    return ReadFile(dir.filePath(QStringLiteral("out")));
}

} // namespace

TEST(LzCopy, ExpandsSzddAndCopiesPlainFiles)
{
    QByteArray random(20000, '\0');
    for (char &c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray samples[] = {
        QByteArray(),
        QByteArray("x"),
        QByteArray("abcabcabcabcabcabcabcabcabcabcabcabc"),
        QByteArray(10000, 'z') + QByteArray("tail"),
        MinimalProgram(0x00020000, 1).repeated(30),
        random,
    };
    for (const QByteArray &sample : samples) {
        TLzResult result;
        EXPECT_EQ(Expanded(SzddCompress(sample), &result), sample) << sample.size();
        EXPECT_EQ(result, TLzResult::Ok);
        EXPECT_EQ(Expanded(sample, &result), sample) << "plain " << sample.size();
        EXPECT_EQ(result, TLzResult::Ok);
    }
    // The compressor really compresses, so the expansion above used matches.
    EXPECT_LT(SzddCompress(QByteArray(10000, 'z')).size(), 2000);
}

TEST(FileVersion, ReadsTheFixedVersionOfAProgram)
{
    const auto version = FileVersionOfImage(MinimalProgram(0x00030001, 0x00040002));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->Ms, 0x00030001u);
    EXPECT_EQ(version->Ls, 0x00040002u);
    EXPECT_FALSE(FileVersionOfImage(MinimalProgramWithoutVersion()).has_value());
    EXPECT_FALSE(FileVersionOfImage(QByteArray("#!/bin/sh\n")).has_value());
    // Cut anywhere before the end of its version data (0x200 + 0x58 + 92), a
    // program has no version instead of a read past its end.
    const QByteArray image = MinimalProgram(1, 2);
    for (qsizetype size = 0; size < 0x200 + 0x58 + 92; size += 7)
        EXPECT_FALSE(FileVersionOfImage(image.left(size)).has_value()) << size;
}

TEST(FileVersion, OlderMeansASmallerHighPartOrNoVersionAgainstOne)
{
    const TFileVersion v1{0x00010000, 9};
    const TFileVersion v2{0x00020000, 0};
    EXPECT_TRUE(IsOlderVersion(v1, v2));
    EXPECT_FALSE(IsOlderVersion(v2, v1));
    EXPECT_FALSE(IsOlderVersion(TFileVersion{0x00020000, 0}, TFileVersion{0x00020000, 5}));
    EXPECT_TRUE(IsOlderVersion(std::nullopt, v1));
    EXPECT_FALSE(IsOlderVersion(v1, std::nullopt));
    EXPECT_FALSE(IsOlderVersion(std::nullopt, std::nullopt));
}
