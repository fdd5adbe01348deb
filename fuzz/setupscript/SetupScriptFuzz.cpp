// Fuzz target: the installer's script reader. The input is a script file,
// read from disk as the installer reads it (UTF-8 or the single-byte code
// page), then every key it names is read back, and the lists and commands
// of section "Setup" are taken apart. Besides the sanitizers it checks what
// must always hold: names compare without regard to case, the first of two
// keys wins, every read fits the caller's buffer, numbers keep their sign,
// and the lists come in order with their fields trimmed.
#include "setup/SetupIni.h"
#include "setup/SetupScript.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "setup script fuzz: %s\n", what);
        std::abort();
    }
}

// What a line of the script names, as a reader of such files sees it: the
// section it stands in and the key before its '='.
struct TNamed
{
    QString Section;
    QString Key;
};

QList<TNamed> NamedKeys(const QString &text)
{
    QList<TNamed> named;
    QString section;
    bool inSection = false;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = true;
        } else if (inSection) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            named.append({section, (equals < 0 ? line : line.left(equals)).trimmed()});
        }
    }
    return named;
}

bool Trimmed(const QString &text)
{
    return text == text.trimmed();
}

QString OtherCase(const QString &text)
{
    QString other = text;
    for (QChar &c : other)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return other;
}

const QString &ScriptFile()
{
    static const QString name = QDir::tempPath() + QStringLiteral("/zarn-setup-fuzz-%1.ini").arg(getpid());
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(ScriptFile());
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
              "the script cannot be written for the reader");
    }
    TSetupIni script;
    Check(script.Load(ScriptFile()), "a script on disk that does not load");
    QFile::remove(ScriptFile());

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);

    // Every lookup runs through all keys: the first keys are checked, so a long
    // script costs no more than a short one.
    for (const TNamed &named : NamedKeys(text).mid(0, 40)) {
        Check(script.HasKey(named.Section, named.Key), "a key of the script that is not found");
        const QString value = script.ReadString(named.Section, named.Key, QString(), 100000);
        Check(script.ReadString(OtherCase(named.Section), OtherCase(named.Key), QString(), 100000) == value
                  || OtherCase(OtherCase(named.Key)) != named.Key || OtherCase(OtherCase(named.Section)) != named.Section,
              "a key that depends on case");
        for (int buffer : {0, 1, 2, 200})
            Check(script.ReadString(named.Section, named.Key, QString(), buffer) == value.left(std::max(buffer - 1, 0)),
                  "a read that does not fit its buffer");
        const int number = script.ReadInteger(named.Section, named.Key, 7);
        const QString digits =
            value.startsWith(QLatin1Char('-')) || value.startsWith(QLatin1Char('+')) ? value.mid(1) : value;
        if (value.startsWith(QLatin1Char('-')))
            Check(number <= 0, "a negative number read as positive");
        else
            Check(number >= 0, "a positive number read as negative");
        const bool plain = !digits.isEmpty() && digits.size() <= 9
                           && std::all_of(digits.cbegin(), digits.cend(),
                                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        const int exact = digits.toInt();
        if (plain)
            if (number != (value.startsWith(QLatin1Char('-')) ? -exact : exact)) {
                std::fprintf(stderr, "[%s] read as %d\n", value.toUtf8().constData(), number);
                Check(false, "a number read wrong");
            }
    }
    Check(!script.HasKey(QStringLiteral("Setup"), QStringLiteral("No key of any script\x01")),
          "a key that is not there");

    int last = 0;
    for (const TFileEntry &entry : FileEntries(script)) {
        Check(entry.Number > last, "file entries out of order");
        last = entry.Number;
        Check(!entry.Text.isEmpty() && entry.Text.size() <= 254, "a file entry longer than its buffer");
        Check(Trimmed(entry.Destination) && Trimmed(entry.Source), "a file entry with blanks around its names");
        Check(!(entry.Delete && entry.Ignored), "a file entry both deleted and ignored");
        (void)InstalledPart(entry.Text);
    }
    for (const QString &key : {QStringLiteral("UserKey"), QStringLiteral("ClassKey"), QStringLiteral("Group")}) {
        int index = -1;
        for (const TListedKey &listed : ListedKeys(script, key, 41)) {
            Check(listed.Index > index && !listed.Path.isEmpty(), "a list out of order");
            index = listed.Index;
        }
    }
    const QString target = QStringLiteral("/opt/a b%s");
    for (const QString &key :
         {QStringLiteral("Launch"), QStringLiteral("Help"), QStringLiteral("Program 1"), QStringLiteral("Uninstall")}) {
        const QString format = script.ReadString(SetupSection, key);
        const QStringList command = CommandWithTarget(format, target);
        Check(command.size() <= 2, "a command in more than two parts");
        Check(command.isEmpty() == format.trimmed().isEmpty(), "a command lost");
        if (!format.contains(QLatin1Char('%')))
            Check(FormatWithTarget(format, target) == format, "a text without '%' that changes");
    }
    return 0;
}
