#pragma once
// The root of the component library's objects and the one generic object list
// under channel lists, curve lists and evaluation lists.
#include <algorithm>
#include <functional>
#include <vector>

#include "common/ZarnErrors.h"

// Implemented by lists that remember objects as keys (the listener lists of
// channels, scales and curves): they must hear when such an object dies, so
// that nothing ever calls a listener that no longer exists.
class TObject;
class TKeyedList
{
public:
    virtual void KeyDestroyed(TObject *Key) = 0;

protected:
    ~TKeyedList() = default;
    // Remember in Key that this list holds it, respectively forget it again.
    void TrackKey(TObject *Key);
    void UntrackKey(TObject *Key);
};

// Every object that announces changes (channel, channel list, curve, scale,
// diagram) names itself as a TObject, and every listener is keyed by one.
// A TObject that dies while still registered somewhere unregisters itself, so
// a listener never has to outlive what it listens to, nor the other way round.
// Widgets take it as a second base class after QWidget; any other class may
// derive from it or hold one as a member and use that member's address as key.
class TObject
{
public:
    TObject() = default;
    // A copy is a new identity: it is registered nowhere.
    TObject(const TObject &) {}
    TObject &operator=(const TObject &) { return *this; }
    virtual ~TObject();

private:
    friend class TKeyedList;
    // The lists in which this object is a key; almost always zero to three.
    std::vector<TKeyedList *> FKeyedIn;
};

inline void TKeyedList::TrackKey(TObject *Key)
{
    Key->FKeyedIn.push_back(this);
}

inline void TKeyedList::UntrackKey(TObject *Key)
{
    auto &lists = Key->FKeyedIn;
    auto it = std::find(lists.begin(), lists.end(), this);
    if (it != lists.end())
        lists.erase(it);
}

// Thrown for an index outside a list.
[[noreturn]] void RaiseListIndexError(int Index);

// An ordered list of objects. OwnsObjects is fixed at construction: an owning
// list frees what it removes. Items may be null (Insert accepts null).
template<class T>
class TDynaArray : public TObject
{
public:
    using TItemEvent = std::function<void(T *Item)>;

    explicit TDynaArray(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
    TDynaArray(const TDynaArray &) = delete;
    TDynaArray &operator=(const TDynaArray &) = delete;
    // Destroying the list frees its items when owning, but calls no OnDelete:
    // whoever set the events is usually being destroyed itself at that moment.
    ~TDynaArray() override
    {
        while (!FItems.empty()) {
            T *item = FItems.back();
            FItems.pop_back();
            Free(item);
        }
    }

    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return static_cast<int>(FItems.size()); }
    T *Items(int Index) const
    {
        if (Index < 0 || Index >= Count())
            RaiseListIndexError(Index);
        return FItems[static_cast<size_t>(Index)];
    }
    int IndexOf(const T *Item) const
    {
        auto it = std::find(FItems.begin(), FItems.end(), Item);
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }

    // Inserts Item before slot Index (0 ... Count), then OnInsert(Item) for
    // a non-null one.
    virtual void Insert(int Index, T *Item)
    {
        if (Index < 0 || Index > Count())
            RaiseListIndexError(Index);
        FItems.insert(FItems.begin() + Index, Item);
        if (OnInsert && Item)
            OnInsert(Item);
    }

    // Nothing happens when slot Index already holds Item. A non-null Item
    // replaces the slot's item (which gets OnDelete and is freed when owning),
    // or is appended when Index >= Count; then it gets OnInsert. A null Item
    // removes slot Index and the list closes up.
    virtual void SetItem(int Index, T *Item)
    {
        if (Index < 0)
            RaiseListIndexError(Index);
        if (Index < Count() && FItems[static_cast<size_t>(Index)] == Item)
            return;
        if (!Item) {
            if (Index < Count())
                Remove(Index);
            return;
        }
        if (Index < Count()) {
            T *old = FItems[static_cast<size_t>(Index)];
            FItems[static_cast<size_t>(Index)] = Item;
            Release(old);
        } else {
            FItems.push_back(Item);
        }
        if (OnInsert)
            OnInsert(Item);
    }

    // Removes slot Index (OnDelete, freeing when owning). Goes through
    // SetItem, so that a derived list does its own bookkeeping for the item
    // that leaves (a channel list stops listening to the channel).
    void Delete(int Index)
    {
        if (Index < 0 || Index >= Count())
            RaiseListIndexError(Index);
        if (FItems[static_cast<size_t>(Index)])
            SetItem(Index, nullptr);
        else
            Extract(Index); // an empty slot: nothing to tell or free
    }

    // Removes the items from the last to the first, each non-null one with
    // OnDelete and freeing when owning.
    virtual void Clear()
    {
        while (!FItems.empty()) {
            T *item = FItems.back();
            FItems.pop_back();
            Release(item);
        }
    }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate()
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    int UpdateCount() const { return FUpdateCount; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    TItemEvent OnInsert;
    TItemEvent OnDelete;

protected:
    // Takes slot Index out of the list without OnDelete and without freeing.
    T *Extract(int Index)
    {
        T *item = FItems[static_cast<size_t>(Index)];
        FItems.erase(FItems.begin() + Index);
        return item;
    }

private:
    void Remove(int Index) { Release(Extract(Index)); }

    // The item has left its slot already, so that whatever OnDelete or the
    // item's destructor set off sees the list without it.
    void Release(T *Item)
    {
        if (!Item)
            return;
        if (OnDelete)
            OnDelete(Item);
        Free(Item);
    }

    // An owning list frees an item only when it sits in no other slot: an
    // item inserted twice must not be freed twice.
    void Free(T *Item)
    {
        if (FOwnsObjects && Item && IndexOf(Item) < 0)
            delete Item;
    }

    std::vector<T *> FItems;
    const bool FOwnsObjects;
    int FUpdateCount = 0;
};
