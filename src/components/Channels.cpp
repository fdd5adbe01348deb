#include "Channels.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "CurvePalette.h"
#include "NumberText.h"
#include "UnitStrings.h"

// ---------------------------------------------------------------------------
// TChangedList

TChangedList::~TChangedList()
{
    NotifyDestroyed();
    if (FDestroyedMark)
        *FDestroyedMark = true;
}

void TChangedList::SetListener(TObject *Key, TChangedEvent Handler)
{
    if (!Key)
        return;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        TChanged &entry = FEntries[i];
        if (entry.Key != Key)
            continue;
        if (Handler) {
            if (!FDestroying)
                entry.Handler = std::make_shared<const TChangedEvent>(std::move(Handler));
            return;
        }
        UntrackKey(Key);
        if (FDispatching > 0 || FDestroying) {
            // Indices must stay put while handlers run; the entry goes when
            // the outermost Notify returns.
            entry.Key = nullptr;
            entry.Handler.reset();
        } else {
            FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
    if (!Handler || FDestroying)
        return;
    FEntries.push_back({Key, std::make_shared<const TChangedEvent>(std::move(Handler))});
    TrackKey(Key);
}

bool TChangedList::HasListener(const TObject *Key) const
{
    for (const TChanged &entry : FEntries)
        if (entry.Key && entry.Key == Key)
            return true;
    return false;
}

int TChangedList::Count() const
{
    int n = 0;
    for (const TChanged &entry : FEntries)
        if (entry.Key)
            ++n;
    return n;
}

bool TChangedList::Notify(TChangedFlag Kind)
{
    if (FDestroying)
        return true;
    // Puts the dispatch state back on every way out, a throwing handler
    // included, unless a handler destroyed the list.
    struct TDispatch {
        TChangedList *List;
        bool *OuterMark;
        bool Destroyed = false;
        explicit TDispatch(TChangedList *L) : List(L), OuterMark(L->FDestroyedMark)
        {
            List->FDestroyedMark = &Destroyed;
            ++List->FDispatching;
        }
        ~TDispatch()
        {
            if (Destroyed) {
                // Tell a Notify further out on the stack that the list is gone.
                if (OuterMark)
                    *OuterMark = true;
                return;
            }
            List->FDestroyedMark = OuterMark;
            if (--List->FDispatching == 0)
                List->RemoveDeadEntries();
        }
    } dispatch(this);

    // Entries registered by a handler are appended behind the start index and
    // wait for the next change; removed ones stay as empty entries meanwhile.
    for (size_t i = FEntries.size(); i-- > 0;) {
        if (i >= FEntries.size() || !FEntries[i].Handler)
            continue;
        const std::shared_ptr<const TChangedEvent> handler = FEntries[i].Handler;
        (*handler)(FOwner, Kind);
        if (dispatch.Destroyed)
            return false;
    }
    return true;
}

void TChangedList::NotifyDestroyed()
{
    if (FDestroying)
        return;
    FDestroying = true;
    for (size_t i = FEntries.size(); i-- > 0;) {
        if (!FEntries[i].Handler)
            continue;
        const std::shared_ptr<const TChangedEvent> handler = FEntries[i].Handler;
        // This runs from destructors: a failing listener must not stop the
        // others from dropping their references.
        try {
            (*handler)(FOwner, chgDestroyed);
        } catch (...) {
        }
    }
    for (const TChanged &entry : FEntries)
        if (entry.Key)
            UntrackKey(entry.Key);
    FEntries.clear();
}

void TChangedList::KeyDestroyed(TObject *Key)
{
    for (TChanged &entry : FEntries) {
        if (entry.Key == Key) {
            entry.Key = nullptr;
            entry.Handler.reset();
        }
    }
    if (FDispatching == 0 && !FDestroying)
        RemoveDeadEntries();
}

void TChangedList::RemoveDeadEntries()
{
    std::erase_if(FEntries, [](const TChanged &entry) { return !entry.Key; });
}

// ---------------------------------------------------------------------------
// Value blocks (TValueBlock is in the header, for FindValueAt)

namespace {

constexpr double Tolerance = 1e-10;

int BlockOf(int I)
{
    return I / TChannel::BlockSize;
}

int SlotOf(int I)
{
    return I % TChannel::BlockSize;
}

QString IndexErrorText(int I)
{
    return QCoreApplication::translate("Channels", "List index out of bounds (%1)").arg(I);
}

void ScanBlock(TValueBlock &Block)
{
    Block.All = {};
    Block.Positive = {};
    for (int s = 0; s < TChannel::BlockSize; ++s) {
        if (!Block.Valid[static_cast<size_t>(s)])
            continue;
        const double x = Block.Values[static_cast<size_t>(s)];
        if (!std::isfinite(x))
            continue;
        Block.All.Add(x);
        if (x > 0)
            Block.Positive.Add(x);
    }
    Block.Dirty = false;
}

// Integer division and remainder of whole seconds, for the clock texts.
QString TwoDigits(qint64 N)
{
    return QStringLiteral("%1").arg(N, 2, 10, QLatin1Char('0'));
}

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
        classes[size_t(c)] = ccSeparator;
    for (char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-', 'e', 'E'})
        classes[size_t(c)] = ccPlain;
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
template <typename Char>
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

// The digits and the decimal exponent of to_chars' scientific form: the
// value is 0.d1d2...dn x 10^Exponent.
struct TBlockDigits
{
    char Digits[24];
    int Count = 0;
    int Exponent = 0;
};

TBlockDigits ScientificDigits(const char *Begin, const char *End)
{
    TBlockDigits d;
    const char *p = Begin;
    if (p < End && *p == '-')
        ++p;
    for (; p < End && *p != 'e'; ++p)
        if (*p != '.' && d.Count < int(sizeof d.Digits))
            d.Digits[d.Count++] = *p;
    bool negative = false;
    if (p < End)
        ++p;
    if (p < End && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int exponent = 0;
    for (; p < End; ++p)
        exponent = exponent * 10 + (*p - '0');
    d.Exponent = (negative ? -exponent : exponent) + 1;
    return d;
}

// Keeps `Keep` digits, halves rounded away from zero, trailing zeros dropped.
void RoundBlockDigits(TBlockDigits &d, int Keep)
{
    if (d.Count > Keep) {
        const bool up = d.Digits[Keep] >= '5';
        d.Count = Keep;
        if (up) {
            int i = Keep - 1;
            while (i >= 0 && d.Digits[i] == '9')
                d.Digits[i--] = '0';
            if (i >= 0) {
                ++d.Digits[i];
            } else {
                d.Digits[0] = '1';
                ++d.Exponent;
            }
        }
    }
    while (d.Count > 1 && d.Digits[d.Count - 1] == '0')
        --d.Count;
}

// Powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = 22;

// "00" ... "99", for writing two digits at a time.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// Five digits of N < 100000 at Out.
void FiveDigits(char *Out, unsigned N)
{
    Out[0] = char('0' + N / 10000);
    N %= 10000;
    std::memcpy(Out + 1, &DigitPairs[size_t(2 * (N / 100))], 2);
    std::memcpy(Out + 3, &DigitPairs[size_t(2 * (N % 100))], 2);
}

// The ten digits of Magnitude (> 0, finite) as the rounding of its 17 digits
// gives them, without to_chars. Scaled to ten digits before the point by an
// exact power of ten, the value is off by at most 1.2e-6 (one rounding at
// below 1e10, plus the 17 digits' own half unit of 1e-7 there); so unless the
// fraction lies within 1e-5 of a half, rounding it rounds the 17 digits the
// same way. False where that does not hold or the power is not exact.
bool TenDigits(double Magnitude, TBlockDigits &d)
{
    // floor(log10(Magnitude)), or one less, from the binary exponent.
    const int binary = int((std::bit_cast<std::uint64_t>(Magnitude) >> 52) & 0x7ff) - 1023;
    int e = (binary * 78913) >> 18;
    double scaled = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = 9 - e;
        if (k > MaxExactPower || k < -MaxExactPower)
            return false;
        scaled = k >= 0 ? Magnitude * ExactPowersOfTen[k] : Magnitude / ExactPowersOfTen[-k];
        if (scaled < 1e10)
            break;
        ++e;
    }
    if (!(scaled >= 1e9 && scaled < 1e10))
        return false;
    std::uint64_t n = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - double(n);
    if (std::fabs(fraction - 0.5) < 1e-5)
        return false;
    n += fraction > 0.5 ? 1 : 0;
    d.Exponent = e + 1;
    if (n == 10000000000u) {
        n = 1000000000u;
        ++d.Exponent;
    }
    d.Count = 10;
    FiveDigits(d.Digits, unsigned(n / 100000));
    FiveDigits(d.Digits + 5, unsigned(n % 100000));
    return true;
}

// The longest text AppendBlockNumber writes ("-1.234567891E-308").
constexpr int BlockNumberRoom = 32;

// FormatGeneral(X) written as Latin-1 bytes at Out (room for BlockNumberRoom
// bytes), without its string building: a data block of a large measurement
// holds a million values. FormatGeneral rounds the 17 digits that identify a
// value to 10. Most values take TenDigits; for the rest, the shortest form of
// the value gives the same 10 digits unless its 11th digit is 4 or 5 (where
// the two could fall on different sides of the half), so only then the 17 are
// taken. Returns the end of the text.
char *AppendBlockNumber(char *Out, double X)
{
    constexpr int Precision = 10;
    if (!std::isfinite(X)) {
        const QByteArray text = FormatGeneral(X, Precision).toLatin1();
        std::memcpy(Out, text.constData(), size_t(text.size()));
        return Out + text.size();
    }
    if (X == 0) {
        *Out = '0';
        return Out + 1;
    }
    TBlockDigits d;
    if (!TenDigits(std::fabs(X), d)) {
        char text[40];
        auto result = std::to_chars(text, text + sizeof text, X, std::chars_format::scientific);
        d = ScientificDigits(text, result.ptr);
        // The shortest form of a subnormal value is no rounding of its 17
        // digits (5e-324 has "4.9406564584124654" there).
        const bool subnormal = std::fabs(X) < std::numeric_limits<double>::min();
        if (subnormal || (d.Count > Precision && (d.Digits[Precision] == '4' || d.Digits[Precision] == '5'))) {
            result = std::to_chars(text, text + sizeof text, X, std::chars_format::scientific, 16);
            d = ScientificDigits(text, result.ptr);
        }
    }
    RoundBlockDigits(d, Precision);
    const int n = d.Count, E = d.Exponent;
    char *p = Out;
    if (X < 0)
        *p++ = '-';
    auto digits = [&p](const char *from, int count) {
        std::memcpy(p, from, size_t(count));
        p += count;
    };
    if (E > Precision || E < -3) {
        *p++ = d.Digits[0];
        if (n > 1) {
            *p++ = '.';
            digits(d.Digits + 1, n - 1);
        }
        *p++ = 'E';
        p = std::to_chars(p, p + 8, E - 1).ptr;
    } else if (E <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -E; ++i)
            *p++ = '0';
        digits(d.Digits, n);
    } else if (n <= E) {
        digits(d.Digits, n);
        for (int i = n; i < E; ++i)
            *p++ = '0';
    } else {
        digits(d.Digits, E);
        *p++ = '.';
        digits(d.Digits + E, n - E);
    }
    return p;
}

QLatin1String Flag(bool B)
{
    return B ? QLatin1String("1") : QLatin1String("0");
}

} // namespace

// ---------------------------------------------------------------------------
// TChannel

TChannel::TChannel(QObject *Owner) : QObject(Owner), FPen(Qt::black, 1, Qt::SolidLine)
{
    // A new channel counts as modified; its owner clears the mark.
    FModified = true;
}

TChannel::~TChannel()
{
    // Listeners hear of the end while the channel is still whole.
    FListeners.NotifyDestroyed();
}

TValueBlock &TChannel::BlockFor(int I)
{
    const size_t block = static_cast<size_t>(BlockOf(I));
    while (FBlocks.size() <= block)
        FBlocks.push_back(std::make_unique<TValueBlock>());
    return *FBlocks[block];
}

void TChannel::Vacate(TValueBlock &Block, size_t Slot)
{
    // Taking away a value at an edge of the extent may shrink it: the block
    // is scanned again when the range is next asked for.
    if (!Block.Valid[Slot])
        return;
    const double old = Block.Values[Slot];
    if (Block.All.IsEdge(old) || Block.Positive.IsEdge(old)) {
        Block.Dirty = true;
        FExtentsValid = false;
    }
}

// Inline: every stored value passes here.
inline void TChannel::Put(TValueBlock &Block, size_t Slot, int I, double X)
{
    Block.Values[Slot] = X;
    Block.Valid[Slot] = true;
    if (std::isfinite(X) && !Block.Dirty) {
        Block.All.Add(X);
        if (X > 0)
            Block.Positive.Add(X);
        if (FExtentsValid) {
            FAll.Add(X);
            if (X > 0)
                FPositive.Add(X);
        }
    }
    if (I >= FCount)
        FCount = I + 1;
}

void TChannel::StoreAt(int I, double X)
{
    TValueBlock &block = BlockFor(I);
    const size_t slot = static_cast<size_t>(SlotOf(I));
    Vacate(block, slot);
    Put(block, slot, I, X);
}

void TChannel::ClearAt(int I)
{
    TValueBlock &block = *FBlocks[static_cast<size_t>(BlockOf(I))];
    const size_t slot = static_cast<size_t>(SlotOf(I));
    Vacate(block, slot);
    block.Valid[slot] = false;
    block.Values[slot] = 0;
}

void TChannel::InvalidateExtents()
{
    for (auto &block : FBlocks)
        block->Dirty = true;
    FExtentsValid = false;
}

void TChannel::RefreshExtents()
{
    if (FExtentsValid)
        return;
    FAll = {};
    FPositive = {};
    for (auto &block : FBlocks) {
        if (block->Dirty)
            ScanBlock(*block);
        FAll.Add(block->All);
        FPositive.Add(block->Positive);
    }
    FExtentsValid = true;
}

void TChannel::SetValueAt(int I, double X)
{
    if (I < 0)
        throw EListIndexError(IndexErrorText(I));
    const TChangedFlag kind = I >= FCount ? chgAppended : chgValues;
    // A block exists wherever a value does, so taking it first creates
    // nothing that the tolerance check below would not store anyway.
    const size_t index = static_cast<size_t>(BlockOf(I));
    TValueBlock &block = index < FBlocks.size() ? *FBlocks[index] : BlockFor(I);
    const size_t slot = static_cast<size_t>(SlotOf(I));
    if (block.Valid[slot]) {
        const double old = block.Values[slot];
        if (std::fabs(old - X) < std::fabs(old) * Tolerance + Tolerance)
            return;
        Vacate(block, slot);
    }
    Put(block, slot, I, X);
    // All that Changed does while an update is open; a file of a million
    // values is read this way.
    if (FUpdateCount > 0) {
        FModified = true;
        return;
    }
    Changed(kind);
}


double TChannel::ValueAt(int I) const
{
    if (!HasValueAt(I))
        throw EListIndexError(IndexErrorText(I));
    return FBlocks[static_cast<size_t>(BlockOf(I))]->Values[static_cast<size_t>(SlotOf(I))];
}

bool TChannel::HasValueAt(int I) const
{
    if (I < 0 || BlockOf(I) >= BlockCount())
        return false;
    return FBlocks[static_cast<size_t>(BlockOf(I))]->Valid[static_cast<size_t>(SlotOf(I))];
}

void TChannel::ClearValueAt(int I)
{
    if (I < 0 || BlockOf(I) >= BlockCount())
        return;
    ClearAt(I);
    Changed(chgValues);
}

void TChannel::ClearValues()
{
    BeginUpdate();
    FBlocks.clear();
    FCount = 0;
    FDt = 0;
    FAll = {};
    FPositive = {};
    FExtentsValid = true;
    EndUpdate(chgValues);
}

void TChannel::Shift(int N)
{
    if (N == 0)
        return;
    if (N > 0 && FCount > std::numeric_limits<int>::max() - N)
        throw EListIndexError(IndexErrorText(N));
    const int count = FCount;
    BeginUpdate();
    if (N > 0) {
        BlockFor(count - 1 + N);
        for (int p = count - 1; p >= 0; --p) {
            if (HasValueAt(p))
                StoreAt(p + N, ValueAt(p));
            else
                ClearAt(p + N);
        }
        for (int p = 0; p < N; ++p)
            ClearAt(p);
        FCount = count + N;
    } else {
        const int m = -N;
        for (int p = m; p < count; ++p) {
            if (HasValueAt(p))
                StoreAt(p - m, ValueAt(p));
            else
                ClearAt(p - m);
        }
        for (int p = std::max(0, count - m); p < count; ++p)
            ClearAt(p);
    }
    InvalidateExtents();
    EndUpdate(chgValues);
}

QString TChannel::CellText(int I) const
{
    if (!HasValueAt(I))
        return {};
    return GetValueString(true, ValueAt(I)).left(20);
}

void TChannel::PushHistory(bool Valid, double X)
{
    for (int k = HistoryLength - 1; k > 0; --k)
        FHistory[static_cast<size_t>(k)] = FHistory[static_cast<size_t>(k - 1)];
    FHistory[0] = {Valid, X};
    Changed(chgLiveValue);
}

void TChannel::SetValue(double X)
{
    PushHistory(true, X);
}

void TChannel::SetNoValue()
{
    PushHistory(false, FHistory[0].Value);
}

void TChannel::ClearHistory()
{
    for (THistoryEntry &entry : FHistory)
        entry.Valid = false;
    Changed(chgLiveValue);
}

double TChannel::HistoryValue(int K) const
{
    if (K < 0 || K >= HistoryLength || !FHistory[static_cast<size_t>(K)].Valid)
        throw EListIndexError(IndexErrorText(K));
    return FHistory[static_cast<size_t>(K)].Value;
}

void TChannel::SetOverload(bool Value)
{
    if (Value == FOverload)
        return;
    FOverload = Value;
    Changed(chgLiveValue);
}

void TChannel::EndUpdate(TChangedFlag Kind)
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (Kind != chgSilent)
        Changed(Kind);
}

void TChannel::Changed(TChangedFlag Kind)
{
    if (Kind != chgLiveValue)
        FModified = true;
    // Nothing is announced any more once the end has been announced.
    if (FUpdateCount > 0 || FListeners.Destroying())
        return;
    RunAutoRange();
    if (!FListeners.Notify(Kind))
        return; // a listener destroyed this channel
    if (OnChange) {
        const TChangedEvent handler = OnChange;
        handler(this, Kind);
    }
}

void TChannel::RunAutoRange()
{
    // The range setters notify, and their notification would run the
    // automatic range again from inside; once per change is enough.
    if (FInAutoRange || (!FAutoRange && !OnOutOfRange))
        return;
    RefreshExtents();
    const TExtent &extent = FLogScale ? FPositive : FAll;
    if (!extent.Any())
        return;
    double lo = FLogScale ? 1 : 0;
    double hi = lo;
    lo = std::min(lo, extent.Lo);
    hi = std::max(hi, extent.Hi);
    if (FLogScale) {
        lo = std::log10(lo);
        hi = std::log10(hi);
    }
    const double newMin = lo * 1.05 - 0.0001;
    const double newMax = hi * 1.05 + 0.0001;
    const bool outOfRange = FMin > newMin || FMax < newMax;
    FInAutoRange = true;
    try {
        if (FAutoRange) {
            SetMin(newMin);
            SetMax(newMax);
        }
        if (outOfRange && OnOutOfRange) {
            const TOutOfRangeEvent handler = OnOutOfRange;
            handler(this, newMin, newMax);
        }
    } catch (...) {
        FInAutoRange = false;
        throw;
    }
    FInAutoRange = false;
}

double TChannel::RangeWidth() const
{
    return std::fabs(FMax - FMin);
}

void TChannel::SetMin(double Value)
{
    SetBound(FMin, std::isnan(Value) ? -RangeLimit : Value);
}

void TChannel::SetMax(double Value)
{
    SetBound(FMax, std::isnan(Value) ? RangeLimit : Value);
}

void TChannel::SetBound(double &Bound, double Value)
{
    Value = std::clamp(Value, -RangeLimit, RangeLimit);
    if (Value == Bound)
        return;
    Bound = Value;
    // The scale step and the decimals follow the range; one notification.
    BeginUpdate();
    if (FAutoScale)
        DoAutoScale();
    DoAutoDec(FAutoDec);
    EndUpdate(chgFormat);
}

void TChannel::SetScale(double Value)
{
    Value = std::fabs(Value);
    if (Value == 0 || !std::isfinite(Value) || Value == FScale)
        return;
    FScale = Value;
    Changed(chgFormat);
}

void TChannel::SetDec(int Value)
{
    Value = std::clamp(Value, 0, 9);
    if (Value == FDec)
        return;
    FDec = Value;
    Changed(chgFormat);
}

void TChannel::SetTimeScale(TTimeScale Value)
{
    if (Value == FTimeScale)
        return;
    FTimeScale = Value;
    switch (Value) {
    case tscMilliSec:
        FTimeUnitFactor = 0.001;
        break;
    case tscMin:
        FTimeUnitFactor = 60;
        break;
    case tscHour:
        FTimeUnitFactor = 3600;
        break;
    default:
        FTimeUnitFactor = 1;
        break;
    }
    Changed(chgFormat);
}

void TChannel::SetLogScale(bool Value)
{
    if (Value == FLogScale)
        return;
    FLogScale = Value;
    BeginUpdate();
    if (Value) {
        SetAutoScale(true);
        DoAutoScale();
    }
    EndUpdate(chgFormat);
}

void TChannel::SetAutoRange(bool Value)
{
    FAutoRange = Value;
    RunAutoRange();
}

void TChannel::SetAutoScale(bool Value)
{
    if (Value == FAutoScale)
        return;
    FAutoScale = Value;
    if (Value)
        DoAutoScale();
}

void TChannel::SetAutoDec(double Value)
{
    if (!(Value >= 0) || Value == FAutoDec)
        return;
    FAutoDec = Value;
    DoAutoDec(Value);
}

void TChannel::SetSymbol(const QString &Value)
{
    if (Value == FSymbol)
        return;
    FSymbol = Value;
    Changed(chgText);
}

void TChannel::SetUnits(const QString &Value)
{
    if (Value == FUnits)
        return;
    if (FAutoUnitFactor && FCount > 0) {
        const double r = UnitRatio(FUnits, Value);
        if (r != 1) {
            BeginUpdate();
            for (int i = 0; i < FCount; ++i)
                if (HasValueAt(i))
                    StoreAt(i, ValueAt(i) * r);
            InvalidateExtents();
            FModified = true;
            EndUpdate(chgSilent);
        }
    }
    FUnits = Value;
    Changed(chgText);
}

QString TChannel::SymbolUnit() const
{
    QString text = FSymbol;
    if (!FSymbol.isEmpty() && !FUnits.isEmpty())
        text += QLatin1Char(' ');
    if (!FUnits.isEmpty())
        text += QLatin1String("/ ") + FUnits;
    return text;
}

void TChannel::SetPen(const QPen &Value)
{
    if (Value == FPen)
        return;
    FPen = Value;
    Changed(chgFormat);
}

void TChannel::SetColor(const QColor &Value)
{
    QPen pen = FPen;
    pen.setColor(Value);
    SetPen(pen);
}

void TChannel::DoAutoScale()
{
    const double f = FTimeUnitFactor;
    SetScale(ScaleStep(std::fabs(FMax - FMin) / f, FMax / f, FMin / f) * f);
}

void TChannel::DoAutoDec(double Steps)
{
    if (Steps == 0)
        return;
    const double a = std::fabs((FMax - FMin) / Steps);
    int dec = 0;
    if (a > 0) {
        const double d = -std::nearbyint(std::log10(a) - 0.3);
        if (std::isfinite(d))
            dec = static_cast<int>(std::clamp(d, -1.0, 10.0));
    }
    SetDec(dec);
}

QString TChannel::GetValueString(bool Formatted, double X) const
{
    if (FTimeScale == tscNone || FTimeScale == tscMilliSec) {
        const double shown = FTimeScale == tscMilliSec ? X * 1000 : X;
        if (Formatted)
            return FormatFixed(shown, FTimeScale == tscMilliSec ? FDec - 3 : FDec);
        if (std::fabs(X) < Tolerance)
            return QStringLiteral("0");
        QString text = FormatGeneralLocal(shown);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }

    // Whole seconds, rounded half to even like the clock the values came from.
    // Beyond 2e9 s, and for what is no number, the clock shows 0.
    qint64 s = !(std::fabs(X) <= 2e9) ? 0 : static_cast<qint64>(std::nearbyint(X));
    // The sign stands once in front, not in every field.
    const bool negative = s < 0;
    if (negative)
        s = -s;
    QString text;
    if (FTimeScale == tscMin) {
        text = QString::number(s / 60);
        if (Formatted)
            text += QLatin1Char(':') + TwoDigits(s % 60);
    } else {
        qint64 h = s / 3600;
        if (h > 23) {
            text = QString::number(h / 24) + QLatin1Char('+');
            h %= 24;
        }
        text += QString::number(h) + QLatin1Char(':') + TwoDigits(s % 3600 / 60);
        if (Formatted)
            text += QLatin1Char(':') + TwoDigits(s % 60);
    }
    // No "-0": the sign goes only in front of something that is not zero.
    if (negative && (Formatted ? s : s / 60) != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

double TChannel::GetStringValue(const QString &Text) const
{
    QString text = Text.trimmed();
    if (FTimeScale == tscNone || FTimeScale == tscMilliSec) {
        const double x = ParseNumber(text);
        return FTimeScale == tscMilliSec ? x * 0.001 : x;
    }

    double sign = 1;
    if (text.startsWith(QLatin1Char('-'))) {
        sign = -1;
        text = text.mid(1).trimmed();
    }
    // "m:s", or just minutes.
    auto minutesSeconds = [](const QString &part) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return ParseNumber(part) * 60;
        return ParseNumber(part.left(colon)) * 60
               + ParseNumber(part.mid(colon + 1));
    };
    if (FTimeScale == tscMin)
        return sign * minutesSeconds(text);

    double seconds = 0;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        seconds += ParseNumber(text.left(plus)) * 86400;
        text = text.mid(plus + 1);
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        seconds += minutesSeconds(text.mid(colon + 1));
        text = text.left(colon);
    }
    seconds += ParseNumber(text) * 3600;
    return sign * seconds;
}

QString TChannel::GetValueUnitString(double X) const
{
    QString text = GetValueString(true, X);
    if (!FUnits.isEmpty()) {
        text += QLatin1Char(' ');
        text += FUnits.startsWith(QLatin1String("1/")) ? FUnits.mid(1) : FUnits;
    }
    return text;
}

QString TChannel::GetSymbolValueUnitString(double X) const
{
    if (FSymbol.isEmpty())
        return GetValueUnitString(X);
    // One more blank before a value without sign lines it up with negative ones.
    return FSymbol + (X >= 0 ? QLatin1String(" =  ") : QLatin1String(" = ")) + GetValueUnitString(X);
}

void TChannel::AssignFormat(const TChannel &Other)
{
    if (&Other == this)
        return;
    SetTabularEdit(Other.FTabularEdit);
    SetAutoRange(Other.FAutoRange);
    SetAutoScale(Other.FAutoScale);
    SetAutoDec(Other.FAutoDec);
    SetMin(Other.FMin);
    SetMax(Other.FMax);
    SetScale(Other.FScale);
    SetDec(Other.FDec);
    SetTimeScale(Other.FTimeScale);
    SetLogScale(Other.FLogScale);
    FQuantity = Other.FQuantity;
    SetSymbol(Other.FSymbol);
    SetUnits(Other.FUnits);
}

void TChannel::Assign(const TChannel &Other)
{
    if (&Other == this)
        return;
    AssignFormat(Other);
    if (FHistory != Other.FHistory) {
        FHistory = Other.FHistory;
        Changed(chgLiveValue);
    }
    SetPen(Other.FPen);
}

void TChannel::WriteHeader(QTextStream &Stream) const
{
    Stream << OneLine(FQuantity) << '\n' << OneLine(FSymbol) << '\n' << OneLine(FUnits) << '\n';
    const QChar sp = QLatin1Char(' ');
    Stream << FormatGeneral(FMin) << sp << FormatGeneral(FMax) << sp << FormatGeneral(FScale) << sp
           << FormatGeneral(FDt) << sp << FDec << sp << Flag(FAutoRange) << sp
           << static_cast<int>(FTimeScale) << sp << Flag(FAutoScale) << sp << FormatGeneral(FAutoDec)
           << sp << Flag(FAutoUnitFactor) << sp << Flag(FTabularEdit) << sp << Flag(FLogScale)
           << '\n';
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
            } catch (const EConvertError &) {
            }
        }
        readable = false;
        return fallback;
    };
    auto integer = [&](int fallback, int lo = std::numeric_limits<int>::min(),
                       int hi = std::numeric_limits<int>::max()) {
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

TChannels::TChannels(bool OwnsObjects) : TDynaArray<TChannel>(OwnsObjects) {}

TChannels::~TChannels()
{
    // No OnChange from a list being destroyed: its owner is usually going
    // too. The channels that stay alive get their update counts back.
    Release();
}

void TChannels::Release()
{
    for (TChannel *channel : *this)
        if (channel) {
            channel->FUpdateCount = std::max(0, channel->FUpdateCount - FUpdateCount);
            channel->SetListener(this, nullptr);
        }
}

void TChannels::Attach(TChannel *Channel)
{
    Channel->FUpdateCount += FUpdateCount;
    Channel->SetListener(this, [this](TObject *Sender, TChangedFlag Kind) { ChannelChanged(Sender, Kind); });
}

void TChannels::Detach(TChannel *Channel)
{
    Channel->FUpdateCount = std::max(0, Channel->FUpdateCount - FUpdateCount);
    // A channel that sits in another slot as well is still listened to.
    int uses = 0;
    for (TChannel *item : *this)
        if (item == Channel)
            ++uses;
    if (uses <= 1)
        Channel->SetListener(this, nullptr);
}

void TChannels::Announce(TChangedFlag Kind)
{
    if (OnChange) {
        const TChangedEvent handler = OnChange;
        handler(this, Kind);
    }
}

void TChannels::SetChannel(int I, TChannel *Channel)
{
    if (I < 0)
        RaiseListIndexError(I);
    if (I < Count() && Items(I))
        Detach(Items(I));
    TDynaArray<TChannel>::SetItem(I, Channel);
    if (Channel)
        Attach(Channel);
    Announce(chgFormat);
}

void TChannels::Insert(int I, TChannel *Channel)
{
    TDynaArray<TChannel>::Insert(I, Channel);
    if (Channel)
        Attach(Channel);
    Announce(chgFormat);
}

void TChannels::Clear()
{
    Release();
    TDynaArray<TChannel>::Clear();
    Announce(chgFormat);
}

void TChannels::ChannelChanged(TObject *Sender, TChangedFlag Kind)
{
    if (Kind == chgDestroyed) {
        // The channel is on its way out already: take its slots, never free it.
        for (int i = Count() - 1; i >= 0; --i)
            if (static_cast<TObject *>(Items(i)) == Sender)
                Extract(i);
        Announce(chgFormat);
        return;
    }
    Announce(Kind);
}

int TChannels::MaxCount() const
{
    int n = 0;
    for (TChannel *channel : *this)
        if (channel)
            n = std::max(n, channel->Count());
    return n;
}

void TChannels::ClearAllValues()
{
    BeginUpdate();
    for (TChannel *channel : *this)
        if (channel)
            channel->ClearValues();
    EndUpdate(chgValues);
}

void TChannels::ShiftAll(int N)
{
    for (TChannel *channel : *this)
        if (channel)
            channel->Shift(N);
}

void TChannels::SetDefaultColors()
{
    for (int i = 0; i < Count(); ++i)
        if (TChannel *channel = Items(i))
            channel->SetColor(QColor::fromRgba(CurvePaletteColor(i)));
}

bool TChannels::AnyModified() const
{
    for (TChannel *channel : *this)
        if (channel && channel->Modified())
            return true;
    return false;
}

void TChannels::SetModified(bool Value)
{
    for (TChannel *channel : *this)
        if (channel)
            channel->SetModified(Value);
}

void TChannels::BeginUpdate()
{
    ++FUpdateCount;
    for (TChannel *channel : *this)
        if (channel)
            channel->BeginUpdate();
}

void TChannels::EndUpdate(TChangedFlag Kind)
{
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    // A channel's notification may change the list (a listener frees a
    // channel); walk a copy and skip what has left meanwhile.
    const std::vector<TChannel *> channels(begin(), end());
    for (TChannel *channel : channels)
        if (channel && IndexOf(channel) >= 0)
            channel->EndUpdate(Kind);
}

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
        const size_t block = size_t(BlockOf(k)), slot = size_t(SlotOf(k));
        for (const TChannel *channel : channels) {
            const TValueBlock *values = channel && block < channel->FBlocks.size() ? channel->FBlocks[block].get() : nullptr;
            if (values && values->Valid[slot]) {
                p = AppendBlockNumber(p, values->Values[slot]);
            } else {
                std::memcpy(p, "NAN", 3);
                p += 3;
            }
            *p++ = '\t';
        }
        *p++ = '\n';
        Out.resize(at + (p - row));
    }
}

template <typename NextRow>
void TChannels::ReadRows(const QString &Head, NextRow Next, int First, bool Create, int Start, int Step)
{
    const QStringList head = SplitFields(Head);
    bool okC = false, okR = false;
    const int c = head.size() >= 2 ? head[0].toInt(&okC) : 0;
    const int r = head.size() >= 2 ? head[1].toInt(&okR) : 0;
    if (!okC || !okR || c < 0 || r < 0)
        throw EConvertError(QCoreApplication::translate("Channels", "Invalid data block header '%1'")
                                .arg(head.join(QLatin1Char(' '))));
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
