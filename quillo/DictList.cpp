/*
 * Keeps dictionary fields packed at the front of a fixed row of slots and sorts a dictionary's
 * lines into such lists. The used length is not stored but counted afresh up to the first free
 * slot, so inserting and removing must leave no gap. The reading loop drops query columns and
 * withheld fields before it chooses between the set-aside list and the caller's store.
 */
#include "DictList.h"

#include <functional>

int CDictList::Count() const
{
    int n = 0;
    while (n < Capacity() && !m_slots[static_cast<size_t>(n)].IsFree())
        ++n;
    return n;
}

bool CDictList::Add(const CDictEntry& entry)
{
    const int n = Count();
    if (entry.IsFree() || n == Capacity())
        return false;
    m_slots[static_cast<size_t>(n)] = entry;
    return true;
}

int CDictList::InsertOrdered(const CDictEntry& entry)
{
    const int n = Count();
    if (entry.IsFree() || n == Capacity())
        return -1;
    // With orders 1, 3, 3 and a free slot, a new 3 passes all three and lands at index 3.
    int at = 0;
    while (at < n && m_slots[static_cast<size_t>(at)].m_nOrder != 0
           && m_slots[static_cast<size_t>(at)].m_nOrder <= entry.m_nOrder)
        ++at;
    m_slots.insert(m_slots.begin() + at, entry);
    m_slots.pop_back(); // the free slot at the end makes room
    return at;
}

void CDictList::RemoveAt(int i)
{
    if (i < 0 || i >= Capacity())
        return;
    m_slots.erase(m_slots.begin() + i);
    // Capacity is the vector's size, so without this new free slot each removal would shrink the
    // list.
    m_slots.emplace_back();
}

void CDictList::Clear()
{
    for (CDictEntry& slot : m_slots)
        slot = CDictEntry();
}

int CDictList::FindCaption(const QString& text) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (m_slots[static_cast<size_t>(i)].m_strCaption == text)
            return i;
    return -1;
}

int CDictList::FindGroupCaption(const QString& text, int from) const
{
    const int n = Count();
    for (int i = qMax(0, from); i < n; ++i)
        if (m_slots[static_cast<size_t>(i)].m_strGroupCaption == text)
            return i;
    return -1;
}

CDictionaryOverflow ReadDictionary(QIODevice& file, const CDictList& columns, CDictList& setAside,
                                   const std::function<bool(const CDictEntry&)>& offer,
                                   const std::function<bool(const CDictEntry&)>& withheld)
{
    CDictionaryOverflow overflow;
    CDictEntry entry;
    for (;;) {
        const int read = entry.ReadLine(file);
        if (read == CDictEntry::EndOfDictionary)
            break;
        // A skipped line leaves the previous field in the entry, which would otherwise be filed
        // twice.
        if (read == CDictEntry::Skipped)
            continue;
        bool isColumn = false;
        for (int i = 0; i < columns.Count() && !isColumn; ++i)
            isColumn = columns.At(i).IsSameField(entry);
        if (isColumn || (withheld && withheld(entry)))
            continue;
        if (entry.m_nKind == 1 || entry.m_nKind == 2) {
            if (!setAside.Add(entry))
                ++overflow.setAside;
        } else if (!offer(entry)) {
            // Reading goes on after a refusal, so the count covers the whole dictionary.
            ++overflow.offered;
        }
    }
    return overflow;
}
