// The channel file records: a channel's header (quantity, symbol, units and
// format) and the data blocks of a channel list, written and read.
#include "channels/Channels.h"

#include "common/DecimalPrinter.h"
#include "common/NumberText.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

QString ReadLine(QTextStream &Stream)
{
    QString line = Stream.readLine();
    // A file written on another system may end its lines with CR LF.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// Texts of a header record are single lines; a line break inside one would
// shift every following record of the file.
QString OneLine(const QString &Text)
{
    QString line = Text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// The fields of a record line, separated by blanks or tabs.
QStringList SplitFields(const QString &Line)
{
    QStringList fields;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= Line.size(); ++i) {
        const bool separator = i == Line.size() || Line[i] == QLatin1Char(' ') || Line[i] == QLatin1Char('\t');
        if (separator && start >= 0) {
            fields.append(Line.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return fields;
}

// What a character of a data block row is: a field separator, a character
// of a plain number, or anything else.
enum TCharClass : unsigned char { ccOther, ccSeparator, ccPlain };

constexpr auto AsciiClasses = [] {
    std::array<TCharClass, 128> classes{};
    for (char c : {' ', '\t', '\r'})
        classes[static_cast<unsigned char>(c)] = ccSeparator;
    for (char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-', 'e', 'E'})
        classes[static_cast<unsigned char>(c)] = ccPlain;
    return classes;
}();

TCharClass ClassOf(char16_t C)
{
    return C < 128 ? AsciiClasses[C] : ccOther;
}

TCharClass ClassOf(QChar C)
{
    return ClassOf(C.unicode());
}

TCharClass ClassOf(char C)
{
    return ClassOf(char16_t(static_cast<unsigned char>(C)));
}

// The short way of the plain numbers that blocks hold.
bool ReadPlainNumber(const char *Begin, const char *End, double &Value)
{
    const auto result = std::from_chars(Begin, End, Value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == End && std::isfinite(Value);
}

// No number is written with that many characters; reading a longer token
// as text would cost several times its size.
constexpr std::ptrdiff_t MaxNumberLength = 1024;

// A value of a data block: ParseNumber, with a short way for the plain
// numbers that blocks hold (a data block of a large measurement has a
// million of them) and without an exception for the "NAN" of a hole or
// anything else that is no number. Plain: the token has only characters of
// plain numbers.
bool ReadBlockNumber(const char *Begin, const char *End, bool Plain, double &Value)
{
    if (End - Begin > MaxNumberLength)
        return false;
    if (Plain && End - Begin < 64 && ReadPlainNumber(Begin, End, Value))
        return true;
    const QLatin1String token(Begin, End - Begin);
    if (token == QLatin1String("NAN"))
        return false;
    try {
        Value = ParseNumber(QString(token));
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

bool ReadBlockNumber(const QChar *Begin, const QChar *End, bool Plain, double &Value)
{
    // A plain token is Latin-1 and converted as bytes; others go whole to
    // ParseNumber.
    char buffer[64];
    const qsizetype n = End - Begin;
    if (n > MaxNumberLength)
        return false;
    if (Plain && n < qsizetype(sizeof buffer)) {
        for (qsizetype i = 0; i < n; ++i)
            buffer[i] = static_cast<char>(Begin[i].unicode());
        return ReadBlockNumber(buffer, buffer + n, true, Value);
    }
    const QStringView token(Begin, End);
    if (token == QLatin1String("NAN"))
        return false;
    try {
        Value = ParseNumber(token.toString());
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// One row of a data block: its fields, separated by blanks or tabs, into
// channels First, First + 1, ... at Position.
template<typename Char>
void ReadBlockRow(TChannels &List, const Char *At, const Char *End, int First, int C, int Position)
{
    for (int j = 0; j < C; ++j) {
        while (At < End && ClassOf(*At) == ccSeparator)
            ++At;
        if (At == End)
            break;
        const Char *start = At;
        bool plain = true;
        for (TCharClass c; At < End && (c = ClassOf(*At)) != ccSeparator; ++At)
            plain = plain && c == ccPlain;
        if (First + j >= List.Count())
            break;
        TChannel *channel = List.Channel(First + j);
        double value;
        if (channel && ReadBlockNumber(start, At, plain, value))
            channel->SetValueAt(Position, value);
    }
}

QLatin1String Flag(bool B)
{
    return B ? QLatin1String("1") : QLatin1String("0");
}

} // namespace

// ---------------------------------------------------------------------------
// TChannel

void TChannel::WriteHeader(QTextStream &Stream) const
{
    Stream << OneLine(FQuantity) << '\n' << OneLine(FSymbol) << '\n' << OneLine(FUnits) << '\n';
    const QChar sp = QLatin1Char(' ');
    Stream << FormatGeneral(FMin) << sp << FormatGeneral(FMax) << sp << FormatGeneral(FScale) << sp
           << FormatGeneral(FDt) << sp << FDec << sp << Flag(FAutoRange) << sp << static_cast<int>(FTimeScale) << sp
           << Flag(FAutoScale) << sp << FormatGeneral(FAutoDec) << sp << Flag(FAutoUnitFactor) << sp
           << Flag(FTabularEdit) << sp << Flag(FLogScale) << '\n';
}

void TChannel::ReadHeader(QTextStream &Stream)
{
    SetLogScale(false);
    SetQuantity(ReadLine(Stream));
    SetSymbol(ReadLine(Stream));
    SetUnits(ReadLine(Stream));
    const QStringList fields = SplitFields(ReadLine(Stream));

    // The record grew in four generations: seven fields, then AutoScale and
    // AutoDec, then AutoUnitFactor and TabularEdit, then LogScale. A field
    // that cannot be read ends the record: it and the fields after it take
    // the defaults of a broken record, and no later group is applied.
    qsizetype next = 0;
    bool readable = true;
    auto real = [&](double fallback) {
        if (readable && next < fields.size()) {
            try {
                return ParseNumber(fields[next++]);
            } catch (const EConvertError &) {}
        }
        readable = false;
        return fallback;
    };
    auto integer = [&](int fallback, int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) {
        if (readable && next < fields.size()) {
            bool ok = false;
            const int value = fields[next++].toInt(&ok);
            if (ok && value >= lo && value <= hi)
                return value;
        }
        readable = false;
        return fallback;
    };
    auto groupFollows = [&] { return readable && next < fields.size(); };

    const double min = real(0);
    const double max = real(1);
    const double scale = real(0.5);
    const double dt = real(0);
    const int dec = integer(1);
    const bool autoRange = integer(0) != 0;
    const int timeScale = integer(tscNone, tscNone, tscHour);
    SetMin(min);
    SetMax(max);
    SetScale(scale);
    Setdt(dt);
    SetDec(dec);
    SetAutoRange(autoRange);
    SetTimeScale(static_cast<TTimeScale>(timeScale));

    if (groupFollows()) {
        const bool autoScale = integer(0) != 0;
        const double autoDec = real(0);
        if (readable) {
            SetAutoScale(autoScale);
            SetAutoDec(autoDec);
        }
    }
    if (groupFollows()) {
        const bool autoUnitFactor = integer(0) != 0;
        const bool tabularEdit = integer(1) != 0;
        if (readable) {
            SetAutoUnitFactor(autoUnitFactor);
            SetTabularEdit(tabularEdit);
        }
    }
    if (groupFollows()) {
        const bool logScale = integer(0) != 0;
        if (readable)
            SetLogScale(logScale);
    }
    ClearHistory();
}

// ---------------------------------------------------------------------------
// TChannels

void TChannels::WriteValues(QTextStream &Stream, int First, int N) const
{
    QByteArray block;
    WriteValues(block, First, N);
    Stream << QLatin1String(block);
}

void TChannels::WriteValues(QByteArray &Out, int First, int N) const
{
    First = std::max(First, 0);
    const int c = std::clamp(N, 0, std::max(0, Count() - First));
    const int r = MaxCount();
    Out += QByteArray::number(c) + ' ' + QByteArray::number(r) + '\n';
    std::vector<const TChannel *> channels;
    for (int j = 0; j < c; ++j)
        channels.push_back(Items(First + j));
    // Each row written in place with room for every value, read straight
    // from the blocks.
    const qsizetype room = qsizetype(c) * (BlockNumberRoom + 1) + 1;
    for (int k = 0; k < r; ++k) {
        const qsizetype at = Out.size();
        if (Out.capacity() < at + room)
            Out.reserve(std::max(at + room, 2 * Out.capacity()));
        Out.resize(at + room);
        char *const row = Out.data() + at;
        char *p = row;
        const size_t block = size_t(k / TChannel::BlockSize), slot = size_t(k % TChannel::BlockSize);
        for (const TChannel *channel : channels) {
            const TValueBlock *values =
                channel && block < channel->FBlocks.size() ? channel->FBlocks[block].get() : nullptr;
            if (values && values->Valid[slot]) {
                p = AppendBlockNumber(p, values->Values[slot]);
            } else {
                p = std::copy_n("NAN", 3, p);
            }
            *p++ = '\t';
        }
        *p++ = '\n';
        Out.resize(at + (p - row));
    }
}

template<typename NextRow>
void TChannels::ReadRows(const QString &Head, NextRow Next, int First, bool Create, int Start, int Step)
{
    const QStringList head = SplitFields(Head);
    bool okC = false, okR = false;
    const int c = head.size() >= 2 ? head[0].toInt(&okC) : 0;
    const int r = head.size() >= 2 ? head[1].toInt(&okR) : 0;
    if (!okC || !okR || c < 0 || r < 0)
        throw EConvertError(
            QCoreApplication::translate("Channels", "Invalid data block header '%1'").arg(head.join(QLatin1Char(' '))));
    First = std::max(First, 0);
    if (Create && OwnsObjects())
        while (Count() < First + c)
            Add(new TChannel);
    Step = std::max(Step, 1);

    BeginUpdate();
    try {
        for (int k = 0; k < r; ++k) {
            const auto row = Next();
            if (!row)
                break;
            const qint64 position = qint64(Start) + qint64(Step) * k;
            if (position < 0 || position > std::numeric_limits<int>::max())
                continue;
            ReadBlockRow(*this, row->data(), row->data() + row->size(), First, c, static_cast<int>(position));
        }
    } catch (...) {
        EndUpdate(chgValues);
        throw;
    }
    EndUpdate(chgValues);
}

void TChannels::ReadValues(QTextStream &Stream, int First, bool Create, int Start, int Step)
{
    const QString head = ReadLine(Stream);
    QString line;
    auto next = [&]() -> std::optional<QStringView> {
        if (!Stream.readLineInto(&line))
            return std::nullopt;
        return QStringView(line);
    };
    ReadRows(head, next, First, Create, Start, Step);
}

void TChannels::ReadValues(QByteArrayView Text, int First, bool Create, int Start, int Step)
{
    const char *at = Text.data(), *const end = at + Text.size();
    // Lines end with LF; the CR of a CR LF is a field separator anyway.
    auto next = [&]() -> std::optional<QLatin1String> {
        if (at >= end)
            return std::nullopt;
        const char *lf = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        const char *stop = lf ? lf : end;
        const QLatin1String line(at, stop - at);
        at = lf ? lf + 1 : end;
        return line;
    };
    const std::optional<QLatin1String> head = next();
    QString headText = head ? QString(*head) : QString();
    if (headText.endsWith(QLatin1Char('\r')))
        headText.chop(1);
    ReadRows(headText, next, First, Create, Start, Step);
}
