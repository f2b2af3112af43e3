// The view's whole-list selection work in time linear in Items and Selection: SelectAll both
// ways, the drop of the selected items, and a membership index of Selection for the tests that
// run per painted cell. Pure list logic; nothing here paints or fires events.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/lumIntegerList.h"

class TValueSet;

// Tells whether a value is in a list, answering from a set while the list is unchanged since
// the set was built and by a scan of the list otherwise. Refresh builds the set when many
// tests are to come; any change of the list makes it stale at once.
class TMembershipIndex {
public:
    TMembershipIndex();
    ~TMembershipIndex();
    // Builds the set for List unless it is current or the list is short enough to scan.
    void Refresh(const TIntList& List);
    bool Contains(const TIntList& List, Int64 Value) const;

private:
    bool Current(const TIntList& List) const
    {
        return FSet != nullptr && FIdentity == List.Identity() && FChanges == List.Changes();
    }
    std::unique_ptr<TValueSet> FSet;
    std::uint64_t FIdentity = 0;
    std::uint64_t FChanges = 0;
};

// SelectAll: for every position in turn, the value there is added to Selection when absent;
// Inverted, a present value has its first entry deleted instead. The result is that of the
// literal pass, with the capacity it would reach, in a few passes over both lists.
void SelectAllValues(const TIntList& Items, TIntList& Selection, bool Inverted);

// The drop: every item whose value is in Selection is taken out of Items, and the taken items
// go back in at Target (counted before taking out), in the order of Selection; extra copies
// of a value follow in display order. A selected value not in Items adds nothing. Target must
// lie in 0 .. Items.Count(). On a sorted Items it raises the list's sorted-insert error,
// before changing anything, when there is something to put back.
void MoveSelectedValues(TIntList& Items, const TIntList& Selection, int Target);
