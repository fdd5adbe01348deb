#include "channels/Channels.h"

#include <QCoreApplication>
#include <QStringList>

#include <bitset>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "common/CurvePalette.h"
#include "common/NumberText.h"
#include "common/UnitStrings.h"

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
    struct TDispatch
    {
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
        } catch (...) {}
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

} // namespace

// ---------------------------------------------------------------------------
// TChannel

namespace {

// Every new channel starts with this pen and shares it until its own pen
// changes: a file of many columns need not pay for a pen per column.
const QPen &DefaultPen()
{
    static const QPen pen(Qt::black, 1, Qt::SolidLine);
    return pen;
}

} // namespace

TChannel::TChannel(QObject *Owner) : QObject(Owner), FPen(DefaultPen())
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
    Block.Reserve(Slot);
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
    if (slot < block.Room)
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
    case tscMilliSec: FTimeUnitFactor = 0.001; break;
    case tscMin: FTimeUnitFactor = 60; break;
    case tscHour: FTimeUnitFactor = 3600; break;
    default: FTimeUnitFactor = 1; break;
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
        return ParseNumber(part.left(colon)) * 60 + ParseNumber(part.mid(colon + 1));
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
