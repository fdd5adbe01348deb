// The folder and the name the file dialogs offer.
#include "control/SaveName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SaveName, FolderIsTheLastUsedElseTheDocuments)
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString documents = root.filePath(QStringLiteral("Documents"));
    const QString last = root.filePath(QStringLiteral("class 9b"));
    for (const QString &folder : {program, documents, last})
        ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(FileDialogFolder(last, program, documents), last);
    // The program's own folder is where a fresh installation points; nobody keeps files there.
    EXPECT_EQ(FileDialogFolder(program, program, documents), documents);
    EXPECT_EQ(FileDialogFolder(program + QStringLiteral("/."), program, documents), documents);
    EXPECT_EQ(FileDialogFolder(QString(), program, documents), documents);
    EXPECT_EQ(FileDialogFolder(root.filePath(QStringLiteral("gone")), program, documents), documents);
    EXPECT_EQ(FileDialogFolder(QString(), program, root.filePath(QStringLiteral("none"))), QDir::homePath());
}

TEST(SaveName, NameFromDateAndExperiment)
{
    QTemporaryDir folder;
    const QDate day(2026, 12, 25);
    EXPECT_EQ(SuggestedSaveName(folder.path(), QStringLiteral("Bragg"), day),
              folder.filePath(QStringLiteral("2026-12-25 Bragg.ovx")));
    EXPECT_EQ(SuggestedSaveName(folder.path(), QStringLiteral("&Moseley"), day),
              folder.filePath(QStringLiteral("2026-12-25 Moseley.ovx")));
    EXPECT_EQ(SuggestedSaveName(folder.path(), QStringLiteral("A/B:C"), day),
              folder.filePath(QStringLiteral("2026-12-25 A-B-C.ovx")));
    EXPECT_EQ(SuggestedSaveName(folder.path(), QString(), day), folder.filePath(QStringLiteral("2026-12-25.ovx")));
    // A second save that day does not offer to overwrite the first.
    for (const char *name : {"2026-12-25 Planck.ovx", "2026-12-25 Planck (2).ovx"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(SuggestedSaveName(folder.path(), QStringLiteral("Planck"), day),
              folder.filePath(QStringLiteral("2026-12-25 Planck (3).ovx")));
}
