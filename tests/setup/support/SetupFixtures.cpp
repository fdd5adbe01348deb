#include "SetupFixtures.h"

#include "ToolPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

#include <algorithm>

namespace {

void PutU16(QByteArray &data, qsizetype at, uint32_t value)
{
    data[at] = char(value & 0xFF);
    data[at + 1] = char((value >> 8) & 0xFF);
}

void PutU32(QByteArray &data, qsizetype at, uint32_t value)
{
    PutU16(data, at, value & 0xFFFF);
    PutU16(data, at + 2, value >> 16);
}

QByteArray ProgramImage(bool withVersion, uint32_t versionMs, uint32_t versionLs)
{
    QByteArray image(0x200 + 0x200, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    PutU32(image, 0x3C, 0x40);
    image.replace(0x40, 4, QByteArray("PE\0\0", 4));
    const qsizetype coff = 0x44;
    PutU16(image, coff, 0x14C);
    PutU16(image, coff + 2, 1);
    PutU16(image, coff + 16, 0xE0);
    PutU16(image, coff + 18, 0x0102);
    const qsizetype optional = coff + 20;
    PutU16(image, optional, 0x10B);
    PutU32(image, optional + 92, 16);
    const qsizetype section = optional + 0xE0;
    image.replace(section, 5, QByteArray(".rsrc"));
    PutU32(image, section + 8, 0x200);
    PutU32(image, section + 12, 0x1000);
    PutU32(image, section + 16, 0x200);
    PutU32(image, section + 20, 0x200);
    if (!withVersion)
        return image;
    PutU32(image, optional + 96 + 16, 0x1000);
    PutU32(image, optional + 96 + 20, 0x100);
    const qsizetype r = 0x200;
    // Type 16 (version) -> name 1 -> language 0x409 -> data entry.
    PutU16(image, r + 14, 1);
    PutU32(image, r + 16, 16);
    PutU32(image, r + 20, 0x80000000u | 0x18);
    PutU16(image, r + 0x18 + 14, 1);
    PutU32(image, r + 0x18 + 16, 1);
    PutU32(image, r + 0x18 + 20, 0x80000000u | 0x30);
    PutU16(image, r + 0x30 + 14, 1);
    PutU32(image, r + 0x30 + 16, 0x409);
    PutU32(image, r + 0x30 + 20, 0x48);
    PutU32(image, r + 0x48, 0x1000 + 0x58);
    PutU32(image, r + 0x48 + 4, 92);
    const qsizetype v = r + 0x58;
    PutU16(image, v, 92);
    PutU16(image, v + 2, 52);
    const char16_t key[] = u"VS_VERSION_INFO";
    for (int i = 0; i < 16; ++i)
        PutU16(image, v + 6 + 2 * i, key[i]);
    PutU32(image, v + 40, 0xFEEF04BD);
    PutU32(image, v + 44, 0x10000);
    PutU32(image, v + 48, versionMs);
    PutU32(image, v + 52, versionLs);
    return image;
}

} // namespace

QByteArray SzddCompress(const QByteArray &data, char missingCharacter)
{
    QByteArray out("SZDD\x88\xF0\x27\x33", 8);
    out += 'A';
    out += missingCharacter;
    QByteArray length(4, '\0');
    PutU32(length, 0, uint32_t(data.size()));
    out += length;
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype controlAt = out.size();
        out += '\0';
        unsigned char control = 0;
        for (int bit = 0; bit < 8 && i < n; ++bit) {
            qsizetype bestLength = 0;
            qsizetype bestFrom = 0;
            // Matches reach back at most 4096 - 18 bytes, so they never read
            // a window byte the decoder has overwritten.
            for (qsizetype from = std::max<qsizetype>(0, i - (4096 - 18)); from < i; ++from) {
                qsizetype len = 0;
                while (len < 18 && i + len < n && data.at(from + len) == data.at(i + len))
                    ++len;
                if (len > bestLength) {
                    bestLength = len;
                    bestFrom = from;
                }
            }
            if (bestLength >= 3) {
                const int position = int((4096 - 16 + bestFrom) & 4095);
                out += char(position & 0xFF);
                out += char(((position >> 4) & 0xF0) | int(bestLength - 3));
                i += bestLength;
            } else {
                control |= (1 << bit);
                out += data.at(i++);
            }
        }
        out[controlAt] = char(control);
    }
    return out;
}

QByteArray MinimalProgram(uint32_t versionMs, uint32_t versionLs)
{
    return ProgramImage(true, versionMs, versionLs);
}

QByteArray MinimalProgramWithoutVersion()
{
    return ProgramImage(false, 0, 0);
}

bool WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TSetupResult::Shown(const QString &text) const
{
    return Count(text) > 0;
}

int TSetupResult::Count(const QString &text) const
{
    return int(std::count_if(Lines.cbegin(), Lines.cend(), [&text](const QString &line) { return line.contains(text); }));
}

TSetupSandbox::TSetupSandbox()
{
    QDir().mkpath(Distribution());
    QDir().mkpath(Home());
    PlaceSetup(Distribution());
}

void TSetupSandbox::PlaceSetup(const QString &folder) const
{
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/zarn-setup");
    QFile::remove(copy);
    QFile::copy(ToolPath("ZARN_SETUP", ZARN_SETUP_PATH), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TSetupSandbox::Put(const QString &name, const QByteArray &bytes) const
{
    WriteFile(Distribution() + QLatin1Char('/') + name, bytes);
}

TSetupResult TSetupSandbox::Run(const QStringList &answers, const QStringList &arguments, const QString &folder,
                                const QMap<QString, QString> &environment) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
    env.insert(QStringLiteral("XDG_DATA_HOME"), Data());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZARN_SETUP_ANSWERS"), answers.join(QLatin1Char('\n')));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (it.value().isNull())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start((folder.isEmpty() ? Distribution() : folder) + QStringLiteral("/zarn-setup"), arguments);
    TSetupResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

void TSetupSandbox::RecordInstallation(const QString &entry, const QString &folder) const
{
    QSettings store(Config() + QStringLiteral("/Kelmar/Setup.conf"), QSettings::IniFormat);
    store.setValue(QStringLiteral("Uninstall/%1/DisplayName").arg(entry), entry);
    store.setValue(QStringLiteral("Uninstall/%1/UninstallString").arg(entry),
                   QLatin1Char('"') + folder + QStringLiteral("/zarn-setup\" u"));
}

QByteArray Script(const QStringList &lines)
{
    return (QStringLiteral("[Setup]\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray TreeFingerprint(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = info.filePath() + QLatin1Char(' ');
        if (info.isSymLink())
            line += QStringLiteral("link ") + info.symLinkTarget();
        else if (info.isDir())
            line += QStringLiteral("dir");
        else
            line += QString::fromLatin1(
                QCryptographicHash::hash(ReadFile(info.filePath()), QCryptographicHash::Sha256).toHex());
        line += QLatin1Char(' ') + QString::number(int(info.permissions()));
        entries.append(line);
    }
    entries.sort();
    return QCryptographicHash::hash(entries.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}
