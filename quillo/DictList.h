#pragma once

#include "quillo/DictEntry.h"

#include <QIODevice>
#include <functional>
#include <vector>

// A fixed number of dictionary entry slots, kept without gaps: the list ends at its first
// free slot. Every place a field can stand (the Insert Tables store, a table window, the
// query's columns) is one, and none takes more than its slots: a full list refuses.
class CDictList {
public:
    explicit CDictList(int capacity) : m_slots(static_cast<size_t>(capacity)) { }

    int Capacity() const { return static_cast<int>(m_slots.size()); }
    // The used slots, up to the first free one.
    int Count() const;
    bool IsFull() const { return Count() == Capacity(); }
    const CDictEntry& At(int i) const { return m_slots[static_cast<size_t>(i)]; }

    // Puts the entry into the first free slot. False, and nothing changed, when the list is
    // full or the entry has no group key (it would read as a free slot).
    bool Add(const CDictEntry& entry);
    // Puts the entry in order-number order: before the first slot whose order is greater,
    // or 0 (which counts as the end, even when it holds a field), or free; equal numbers keep
    // their arrival order. The index it took, or -1 (nothing changed) when the list is full
    // or the entry has no group key.
    int InsertOrdered(const CDictEntry& entry);
    // Removes slot i; the entries after it move one place forward.
    void RemoveAt(int i);
    void Clear();
    // The first used slot whose caption (or group caption) is `text`, or -1.
    int FindCaption(const QString& text) const;
    int FindGroupCaption(const QString& text, int from = 0) const;

private:
    std::vector<CDictEntry> m_slots;
};

// How many dictionary lines a read had to leave out because their place was full.
struct CDictionaryOverflow {
    int offered = 0;  // no room in the Insert Tables store
    int setAside = 0; // no room in the set-aside list
};

// Reads the whole dictionary from `file`: a field that is already one of `columns` (same
// group key, table and column) is left out; a line of kind 1 or 2 goes to `setAside`; any
// other is offered through `offer`, which says whether it found room. A field `withheld`
// names (the user's profile hides it) goes nowhere.
CDictionaryOverflow ReadDictionary(QIODevice& file, const CDictList& columns, CDictList& setAside,
                                   const std::function<bool(const CDictEntry&)>& offer,
                                   const std::function<bool(const CDictEntry&)>& withheld = {});
