#pragma once
// Channels: every measured or derived quantity of the program, its display
// format, its stored series and its live value; the channel list; and the one
// change-notification scheme that channels, channel lists, curves, scales and
// the diagram use to announce their changes.
#include <QByteArrayView>
#include <QObject>
#include <QPen>
#include <QString>

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "channels/DynaArray.h"

class QTextStream;

// The kinds of change. The codes are fixed: they travel through channels,
// channel lists, scales, curves and the diagram alike.
enum TChangedFlag {
    chgDestroyed = 0, // the sender is being destroyed (sent to listeners only)
    chgFormat = 1,    // range, scale step, decimals, time scale, log scale or pen
    chgText = 2,      // symbol or unit
    chgValues = 3,    // stored values changed, were cleared or shifted
    chgAppended = 4,  // a value was stored at or beyond the former Count
    chgLiveValue = 5, // the live value, its history or the overload mark
    chgSilent = 6     // only for EndUpdate: end the update without notification
};

// Sender is the announcing object: compare it with the channel, scale or curve
// you hold, or dynamic_cast it.
using TChangedEvent = std::function<void(TObject *Sender, TChangedFlag Kind)>;

// The listeners of one announcing object, one entry per key. The owner holds
// the list as a member, constructed with the owner itself, and calls Notify on
// every change.
//
// Safe against everything a listener may do while it is being called: it may
// unregister itself or others, register new keys (they are first called on the
// next change), destroy itself (a TObject key unregisters itself on
// destruction), or destroy the announcing object (Notify then returns false and
// the owner must not touch itself any more).
//
// An owner should call NotifyDestroyed() first thing in its destructor, while it
// is still whole; the list's own destructor does it otherwise.
class TChangedList final : public TKeyedList
{
public:
    explicit TChangedList(TObject *Owner) : FOwner(Owner) {}
    TChangedList(const TChangedList &) = delete;
    TChangedList &operator=(const TChangedList &) = delete;
    ~TChangedList();

    // If Key is registered its handler is replaced, and an empty handler
    // unregisters it. Otherwise a new entry is appended, but only for a
    // non-empty handler. Ignored once the owner is being destroyed, except
    // for unregistering.
    void SetListener(TObject *Key, TChangedEvent Handler);
    bool HasListener(const TObject *Key) const;
    int Count() const;

    // Calls every handler, from the last registered to the first, with
    // (Owner, Kind). Returns false when a handler destroyed the owner. An
    // exception of a handler ends the round and reaches the caller; the list
    // stays usable.
    bool Notify(TChangedFlag Kind);
    // Calls every remaining handler once with chgDestroyed, from the last to
    // the first (exceptions are swallowed: this runs from destructors), and
    // empties the list for good.
    void NotifyDestroyed();
    bool Destroying() const { return FDestroying; }
    TObject *Owner() const { return FOwner; }

private:
    void KeyDestroyed(TObject *Key) override;
    void RemoveDeadEntries();

    struct TChanged
    {
        TObject *Key;
        // Shared, so that a handler replaced or removed while it runs stays
        // alive until it returns.
        std::shared_ptr<const TChangedEvent> Handler;
    };
    std::vector<TChanged> FEntries;
    TObject *FOwner;
    int FDispatching = 0;
    bool FDestroying = false;
    // Points at a flag on the stack of the innermost running Notify, which the
    // destructor sets when a handler destroys the owner.
    bool *FDestroyedMark = nullptr;
};

enum TTimeScale { tscNone = 0, tscMilliSec = 1, tscMin = 2, tscHour = 3 };

// Sender is the channel that re-ranged itself, or whatever the caller passes
// when it calls a handler itself (null when that is no TObject).
using TOutOfRangeEvent = std::function<void(TObject *Sender, double Min, double Max)>;

struct TValueBlock;

// One measured or derived quantity. Stored values sit at positions 0, 1, ...
// (rows of the table, points of the diagram); a position may hold no value.
// Register a listener with SetListener(this, handler) from any TObject; it is
// called after every notified change, and with chgDestroyed when the channel
// dies. Main thread only.
class TChannel : public QObject, public TObject
{
    Q_OBJECT

public:
    static constexpr int BlockSize = 256;
    static constexpr int HistoryLength = 9;
    static constexpr double RangeLimit = 1e8;

    explicit TChannel(QObject *Owner = nullptr);
    ~TChannel() override;

    // --- Stored values ---
    // Highest position ever stored + 1; 0 when empty.
    int Count() const { return FCount; }
    int BlockCount() const { return static_cast<int>(FBlocks.size()); }
    // Stores X at position I >= 0 (EListIndexError otherwise). A value within
    // the relative tolerance 1e-10 (plus 1e-10 absolute) of the stored one
    // changes and notifies nothing. Notifies chgAppended when I >= Count,
    // else chgValues.
    void SetValueAt(int I, double X);
    // EListIndexError when position I holds no value.
    double ValueAt(int I) const;
    bool HasValueAt(int I) const;
    // The value at position I, or null when it holds none: one look-up for
    // loops over a whole series.
    const double *FindValueAt(int I) const;
    // The values of block B (positions B * BlockSize ...): the slots that
    // hold one are set in Valid, and only they may be read. A whole block
    // (Valid.all()) is BlockSize values in a row. For loops over whole series
    // that go block by block instead of position by position.
    const double *BlockValues(int B) const;
    const std::bitset<BlockSize> &BlockValid(int B) const;
    // Leaves position I without a value; Count stays.
    void ClearValueAt(int I);
    virtual void ClearValues();
    // Moves every stored value N positions up (N > 0, Count grows by N) or
    // -N positions down (N < 0, the lowest -N values drop out, Count stays).
    void Shift(int N);
    // The table's cell text: empty for no value, else the formatted value cut
    // to at most 20 characters.
    QString CellText(int I) const;

    // --- Live value and its history (entry 0 is the live value) ---
    double Value() const { return FHistory[0].Value; }
    void SetValue(double X);
    void SetNoValue();
    bool HasValue() const { return FHistory[0].Valid; }
    void ClearHistory();
    // EListIndexError when entry K (0 ... 8) is invalid.
    double HistoryValue(int K) const;
    bool Overload() const { return FOverload; }
    void SetOverload(bool Value);

    // --- Notification ---
    void BeginUpdate() { ++FUpdateCount; }
    // Notifies Kind unless it is chgSilent, also without a matching
    // BeginUpdate (the count never drops below 0).
    void EndUpdate(TChangedFlag Kind);
    int UpdateCount() const { return FUpdateCount; }
    // Marks the channel modified (except for chgLiveValue) and, unless an
    // update is open, runs the automatic range and notifies the listeners,
    // then OnChange.
    void Changed(TChangedFlag Kind);
    void SetListener(TObject *Key, TChangedEvent Handler) { FListeners.SetListener(Key, std::move(Handler)); }
    bool HasListener(const TObject *Key) const { return FListeners.HasListener(Key); }
    int ListenerCount() const { return FListeners.Count(); }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // The table's bookkeeping of how many positions it has drawn; the
    // channel only keeps it.
    int ShownCount() const { return FShownCount; }
    void SetShownCount(int Value) { FShownCount = Value; }

    TChangedEvent OnChange;
    // Fired by the automatic range when the data leave Min ... Max, with the
    // range that would hold them, whether AutoRange is on or not.
    TOutOfRangeEvent OnOutOfRange;

    // --- Display format ---
    // With LogScale, Min and Max are decimal exponents.
    double Min() const { return FMin; }
    void SetMin(double Value);
    double Max() const { return FMax; }
    void SetMax(double Value);
    double RangeWidth() const;
    // Distance between labelled ticks, always > 0.
    double Scale() const { return FScale; }
    void SetScale(double Value);
    // Decimals shown, 0 ... 9.
    int Dec() const { return FDec; }
    void SetDec(int Value);
    TTimeScale TimeScale() const { return FTimeScale; }
    void SetTimeScale(TTimeScale Value);
    // Seconds per display unit of the time scale.
    double TimeUnitFactor() const { return FTimeUnitFactor; }
    bool LogScale() const { return FLogScale; }
    void SetLogScale(bool Value);
    bool TabularEdit() const { return FTabularEdit; }
    void SetTabularEdit(bool Value) { FTabularEdit = Value; }
    bool AutoRange() const { return FAutoRange; }
    void SetAutoRange(bool Value);
    bool AutoScale() const { return FAutoScale; }
    void SetAutoScale(bool Value);
    bool AutoUnitFactor() const { return FAutoUnitFactor; }
    void SetAutoUnitFactor(bool Value) { FAutoUnitFactor = Value; }
    // 0 = off; otherwise the number of steps that must stay distinguishable
    // across the range.
    double AutoDec() const { return FAutoDec; }
    void SetAutoDec(double Value);
    // A number the user of the channel keeps here (the scan voltage of a rate
    // column); written with the header and reset by ClearValues.
    double dt() const { return FDt; }
    void Setdt(double Value) { FDt = Value; }
    bool ConstValue() const { return FConstValue; }
    void SetConstValue(bool Value) { FConstValue = Value; }

    // --- Texts (symbol and unit in formula markup) ---
    const QString &Quantity() const { return FQuantity; }
    void SetQuantity(const QString &Value) { FQuantity = Value; }
    const QString &Symbol() const { return FSymbol; }
    void SetSymbol(const QString &Value);
    const QString &Units() const { return FUnits; }
    // With AutoUnitFactor, a change between units that differ by an SI prefix
    // converts the stored values (not Min and Max).
    void SetUnits(const QString &Value);
    // "Symbol / Units", the axis and column caption.
    QString SymbolUnit() const;

    // --- Pen ---
    const QPen &Pen() const { return FPen; }
    void SetPen(const QPen &Value);
    QColor Color() const { return FPen.color(); }
    void SetColor(const QColor &Value);

    // --- Attached object, owned by the channel ---
    TObject *AttachedObject() const { return FAttachedObject.get(); }
    void SetAttachedObject(std::unique_ptr<TObject> Object) { FAttachedObject = std::move(Object); }
    std::unique_ptr<TObject> TakeAttachedObject() { return std::move(FAttachedObject); }

    // --- Ranges, decimals and texts ---
    void DoAutoScale();
    void DoAutoDec(double Steps);
    // The value as text in the program's decimal separator and the time
    // scale; Formatted uses Dec decimals (and seconds with the time scales).
    QString GetValueString(bool Formatted, double X) const;
    // The inverse for the table's editor; EConvertError on text that is no
    // number.
    double GetStringValue(const QString &Text) const;
    QString GetValueUnitString(double X) const;
    QString GetSymbolValueUnitString(double X) const;

    void AssignFormat(const TChannel &Other);
    // Format, live history and pen; neither values nor dt, AutoUnitFactor,
    // ConstValue, the events or the attached object.
    void Assign(const TChannel &Other);

    // The four description lines of a measurement file: quantity, symbol,
    // unit and the record of the format fields.
    virtual void WriteHeader(QTextStream &Stream) const;
    virtual void ReadHeader(QTextStream &Stream);

private:
    friend class TChannels;
    friend struct TValueBlock;

    // Extent of the finite values of a block or of the whole series, both
    // over all values and over the positive ones (for LogScale).
    struct TExtent
    {
        // Empty while Lo > Hi; only finite values are added. Written as
        // min and max so that the million values of a file pass without a
        // branch.
        double Lo = std::numeric_limits<double>::infinity();
        double Hi = -std::numeric_limits<double>::infinity();
        bool Any() const { return Lo <= Hi; }
        void Add(double X)
        {
            Lo = X < Lo ? X : Lo;
            Hi = X > Hi ? X : Hi;
        }
        void Add(const TExtent &Other)
        {
            Lo = Other.Lo < Lo ? Other.Lo : Lo;
            Hi = Other.Hi > Hi ? Other.Hi : Hi;
        }
        bool IsEdge(double X) const { return Any() && (X == Lo || X == Hi); }
    };

    TValueBlock &BlockFor(int I);
    void StoreAt(int I, double X);
    // Stores X in an empty (or vacated) slot of its block.
    void Put(TValueBlock &Block, size_t Slot, int I, double X);
    void ClearAt(int I);
    void Vacate(TValueBlock &Block, size_t Slot);
    void InvalidateExtents();
    void RefreshExtents();
    void RunAutoRange();
    void SetBound(double &Bound, double Value);
    void PushHistory(bool Valid, double X);

    TChangedList FListeners{this};
    std::vector<std::unique_ptr<TValueBlock>> FBlocks;
    int FUpdateCount = 0;
    bool FModified = false;
    bool FOverload = false;
    int FCount = 0;
    int FShownCount = 0;
    double FMin = 0;
    double FMax = 100;
    double FScale = 25;
    int FDec = 1;
    TTimeScale FTimeScale = tscNone;
    bool FLogScale = false;
    bool FTabularEdit = true;
    bool FAutoRange = false;
    bool FAutoScale = false;
    bool FAutoUnitFactor = false;
    double FAutoDec = 0;
    double FTimeUnitFactor = 1;
    double FDt = 0;
    struct THistoryEntry
    {
        bool Valid = false;
        double Value = 0;
        bool operator==(const THistoryEntry &) const = default;
    };
    std::array<THistoryEntry, HistoryLength> FHistory{};
    QString FQuantity;
    QString FSymbol;
    QString FUnits;
    std::unique_ptr<TObject> FAttachedObject;
    QPen FPen;
    bool FConstValue = false;

    // The automatic range needs the extent of all stored values on every
    // notification; it is kept up to date per block and for the whole series,
    // so a value appended during a scan costs O(1) instead of a rescan.
    TExtent FAll, FPositive;
    bool FExtentsValid = true;
    bool FInAutoRange = false;
};

// The values of BlockSize positions of a channel. The numbers take room as
// they arrive: room for the slots up to the highest one stored so far,
// growing fourfold (4, 16, 64, 256 slots), so that a series of a few values
// costs a few values and a full block moves its values three times at most.
// A slot that is Valid always lies in the room.
struct TValueBlock
{
    static constexpr size_t FirstRoom = 4;
    std::unique_ptr<double[]> Values;
    size_t Room = 0;
    std::bitset<TChannel::BlockSize> Valid;
    // Extents of the block's finite values; Dirty when a value at an edge was
    // overwritten or removed and the block must be scanned again.
    TChannel::TExtent All, Positive;
    bool Dirty = false;

    // Makes room for Slot.
    void Reserve(size_t Slot)
    {
        if (Slot < Room)
            return;
        size_t room = Room ? Room : FirstRoom;
        while (room <= Slot)
            room *= 4;
        room = std::min<size_t>(room, TChannel::BlockSize);
        auto values = std::make_unique<double[]>(room);
        if (Room > 0)
            std::copy_n(Values.get(), Room, values.get());
        Values = std::move(values);
        Room = room;
    }
};

// Inline: loops over whole series call it for every position.
inline const double *TChannel::FindValueAt(int I) const
{
    const size_t block = static_cast<size_t>(I / BlockSize);
    if (I < 0 || block >= FBlocks.size())
        return nullptr;
    const TValueBlock &values = *FBlocks[block];
    const size_t slot = static_cast<size_t>(I % BlockSize);
    return values.Valid[slot] ? &values.Values[slot] : nullptr;
}

inline const double *TChannel::BlockValues(int B) const
{
    return FBlocks[static_cast<size_t>(B)]->Values.get();
}

inline const std::bitset<TChannel::BlockSize> &TChannel::BlockValid(int B) const
{
    return FBlocks[static_cast<size_t>(B)]->Valid;
}

// An ordered list of channels, owning them or not, that listens to every
// channel in it and forwards their changes as OnChange(list, kind):
// chgDestroyed of a channel removes it from the list and is forwarded as
// chgFormat; every other kind is forwarded as it is.
class TChannels : public TDynaArray<TChannel>
{
public:
    explicit TChannels(bool OwnsObjects);
    ~TChannels() override;

    TChannel *Channel(int I) const { return Items(I); }
    // Replaces slot I, appends when I >= Count, removes the slot for null.
    void SetChannel(int I, TChannel *Channel);
    void Add(TChannel *Channel) { SetChannel(Count(), Channel); }
    void SetItem(int I, TChannel *Channel) override { SetChannel(I, Channel); }
    void Insert(int I, TChannel *Channel) override;
    void Clear() override;

    int MaxCount() const;
    void ClearAllValues();
    void ShiftAll(int N);
    // Channel i gets colour i mod 8 of the curve palette.
    void SetDefaultColors();
    bool AnyModified() const;
    void SetModified(bool Value);

    // The list's own update nesting, passed on to every channel in it (also
    // to channels added while an update is open).
    void BeginUpdate();
    void EndUpdate(TChangedFlag Kind);
    int UpdateCount() const { return FUpdateCount; }

    // A data block: the line "c r", then r rows, each value followed by a
    // tab, "NAN" for a position without value. r is MaxCount of the list.
    void WriteValues(QTextStream &Stream, int First, int N) const;
    // The same appended to Out as Latin-1 bytes.
    void WriteValues(QByteArray &Out, int First, int N) const;
    // Reads a data block into channels First, First + 1, ...; row r goes to
    // position Start + max(Step, 1) * r. Missing channels are created when
    // Create is set and the list owns its channels. A token that is no number
    // leaves its position without value. EConvertError when the "c r" line
    // cannot be read.
    void ReadValues(QTextStream &Stream, int First, bool Create, int Start, int Step);
    // The same from Latin-1 bytes (a file read whole), read where they stand.
    void ReadValues(QByteArrayView Text, int First, bool Create, int Start, int Step);

    TChangedEvent OnChange;

private:
    void Attach(TChannel *Channel);
    void Detach(TChannel *Channel);
    void Release();
    void ChannelChanged(TObject *Sender, TChangedFlag Kind);
    void Announce(TChangedFlag Kind);
    // The rows of a data block after its "c r" line Head; Next() gives the
    // next row, or nothing at the end.
    template<typename NextRow>
    void ReadRows(const QString &Head, NextRow Next, int First, bool Create, int Start, int Step);

    int FUpdateCount = 0;
};
