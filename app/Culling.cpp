/*
 * Keeps the order of the pictures, which of them are shown, and their ticks, ratings and names,
 * with a history to undo and redo changes. FOrder and FShown hold catalogue indices, FShown being
 * the shown part of FOrder in the same sequence. A change builds a step, runs its Redo and hands
 * it to Push; Sync instead records an order the view already has. The first FDone entries of
 * FSteps are in force and the rest can be redone. Removal renumbers the catalogue, so steps are
 * valid only when run strictly in sequence.
 */
#include "app/Culling.h"

#include <algorithm>

// One reversible change. Redo also makes the change the first time, so doing and redoing share one
// path. Undo expects the state that Redo left, and Redo the state before it.
class TCulling::TStep {
public:
    virtual ~TStep() = default;
    virtual void Undo(TCulling& C) = 0;
    virtual void Redo(TCulling& C) = 0;
};

// One click on a check box across a selection: the pictures, what each was, what all became.
class TCulling::TTicksStep : public TCulling::TStep {
public:
    std::vector<std::int32_t> Indices;
    // Parallel to Indices, so undoing a click on a mixed selection brings the mixture back.
    std::vector<bool> Was;
    bool Checked = false;
    void Undo(TCulling& C) override
    {
        for (std::size_t K = 0; K < Indices.size(); ++K)
            C.Rec(Indices[K]).Checked = Was[K];
    }
    void Redo(TCulling& C) override
    {
        for (std::int32_t Index : Indices)
            C.Rec(Index).Checked = Checked;
    }
};

class TCulling::TRatingStep : public TCulling::TStep {
public:
    std::int32_t Index = 0;
    std::uint8_t Was = 0, Now = 0;
    void Undo(TCulling& C) override { C.Rec(Index).Rating = Was; }
    void Redo(TCulling& C) override { C.Rec(Index).Rating = Now; }
};

class TCulling::TNameStep : public TCulling::TStep {
public:
    std::int32_t Index = 0;
    std::string Was, Now;
    // FileName stays as it is, so the record still leads to its file.
    void Undo(TCulling& C) override { C.Rec(Index).Name = Was; }
    void Redo(TCulling& C) override { C.Rec(Index).Name = Now; }
};

class TCulling::TOrderStep : public TCulling::TStep {
public:
    TOrderChange Change;
    void Undo(TCulling& C) override { C.Reorder(Change, false); }
    void Redo(TCulling& C) override { C.Reorder(Change, true); }
};

// The filter, and which pictures it hid and showed: only the difference is kept.
class TCulling::TFilterStep : public TCulling::TStep {
public:
    TFilter Was, Now;
    std::vector<Int64> Hidden, Revealed;
    // The same two lists with their roles exchanged: what the filter revealed is hidden again and
    // what it hid is shown.
    void Undo(TCulling& C) override { Switch(C, Was, Revealed, Hidden); }
    void Redo(TCulling& C) override { Switch(C, Now, Hidden, Revealed); }

private:
    static void Switch(TCulling& C, const TFilter& F, const std::vector<Int64>& Hide, const std::vector<Int64>& Show)
    {
        // Starts from the present marks and does not ask the filter again, so exactly the recorded
        // pictures change even if others no longer match.
        std::vector<char> Mark = C.ShownMark();
        for (Int64 V : Hide)
            Mark[static_cast<std::size_t>(V)] = 0;
        for (Int64 V : Show)
            Mark[static_cast<std::size_t>(V)] = 1;
        C.FFilter = F;
        C.ShowMarked(Mark);
    }
};

// The removed records, owned by the step while they are out of the catalogue.
class TCulling::TRemoveStep : public TCulling::TStep {
public:
    std::vector<Int64> Indices;                          // ascending
    TTaken Taken;                                        // empty while the pictures are in the catalogue
    std::vector<std::pair<std::uint32_t, Int64>> Places; // order position, catalogue index
    // PutBack empties Taken and Redo fills it again, so ownership passes back and forth between
    // step and catalogue.
    void Undo(TCulling& C) override { C.PutBack(Indices, Taken, Places); }
    void Redo(TCulling& C) override { Taken = C.TakeOut(Indices, Places); }
};

// Records already in the catalogue start in catalogue order, all shown.
TCulling::TCulling(TCatalogue& Catalogue) : FCatalogue(Catalogue)
{
    for (std::size_t I = 0; I < Count(); ++I)
        FOrder.push_back(static_cast<Int64>(I));
    FShown = FOrder;
}

// The steps go first, newest first, so that no record is freed while a later step names it.
TCulling::~TCulling()
{
    while (!FSteps.empty())
        FSteps.pop_back();
}

// Takes a step whose change has already been made. With five steps and FDone at 3, the two undone
// ones are dropped and the new one becomes the fourth.
void TCulling::Push(std::unique_ptr<TStep> Step)
{
    // A new change ends what could be redone; the oldest step goes past the limit.
    while (FSteps.size() > FDone)
        FSteps.pop_back();
    FSteps.push_back(std::move(Step));
    ++FDone;
    // Dropping the front moves every later step down one place, so FDone must follow. If the
    // dropped step is a removal, its records are freed with it.
    while (FSteps.size() > HistoryLimit) {
        FSteps.pop_front();
        --FDone;
    }
}

// Counts the records kept alive only by the history. A removal that has been undone adds nothing,
// its Taken being empty.
std::size_t TCulling::HeldRecords() const
{
    std::size_t Held = 0;
    for (const auto& Step : FSteps)
        if (const auto* Removal = dynamic_cast<const TRemoveStep*>(Step.get()))
            Held += Removal->Taken.size();
    return Held;
}

bool TCulling::Undo()
{
    if (FDone == 0)
        return false;
    // FDone goes down first, so it is the index of the last step in force; the step stays in
    // FSteps for Redo.
    FSteps[--FDone]->Undo(*this);
    return true;
}

bool TCulling::Redo()
{
    if (FDone == FSteps.size())
        return false;
    FSteps[FDone++]->Redo(*this);
    return true;
}

// The marks go by catalogue index, not by position, so they survive a new order but must be
// translated when records are renumbered.
std::vector<char> TCulling::ShownMark() const
{
    std::vector<char> Mark(Count(), 0);
    for (Int64 V : FShown)
        Mark[static_cast<std::size_t>(V)] = 1;
    return Mark;
}

// Walking FOrder gives FShown its sequence, so call this after FOrder has been changed.
void TCulling::ShowMarked(const std::vector<char>& Mark)
{
    FShown.clear();
    for (Int64 V : FOrder)
        if (Mark[static_cast<std::size_t>(V)])
            FShown.push_back(V);
}

// Takes over the order of the view, whose ViewCount entries are distinct catalogue indices. With
// the order 0 1 2 3, picture 2 hidden and the view at 3 0 1, the result is 3 0 2 1.
void TCulling::Sync(const Int64* View, int ViewCount)
{
    const auto N = static_cast<std::size_t>(ViewCount);
    if (N == FShown.size() && std::equal(View, View + N, FShown.begin()))
        return;
    // Pictures in the view but not yet in FOrder are new to it and join at the end.
    std::vector<char> InOrder(Count(), 0);
    for (Int64 V : FOrder)
        InOrder[static_cast<std::size_t>(V)] = 1;
    std::vector<char> Shown(Count(), 0);
    std::vector<Int64> Before = FOrder;
    for (std::size_t K = 0; K < N; ++K) {
        const auto V = static_cast<std::size_t>(View[K]);
        Shown[V] = 1;
        if (!InOrder[V])
            Before.push_back(View[K]);
    }
    // The shown pictures take the places shown pictures had, in the view's order; hidden ones
    // keep theirs.
    std::vector<Int64> After = Before;
    std::size_t Next = 0;
    for (Int64& V : After)
        if (Shown[static_cast<std::size_t>(V)])
            V = View[Next++];
    auto Step = std::make_unique<TOrderStep>();
    // Before already includes the new pictures, so undoing this step can move them but does not
    // drop them from the order.
    Step->Change = DiffOrder(Before, After, Count());
    // The lists are set directly, without Redo, and also when there is no change of order to
    // record.
    FOrder.swap(After);
    FShown.assign(View, View + N);
    if (!Step->Change.Empty())
        Push(std::move(Step));
}

void TCulling::Reorder(const TOrderChange& Change, bool Forward)
{
    // Read before the order changes; the same pictures are then shown in their new sequence.
    const std::vector<char> Mark = ShownMark();
    ApplyOrderChange(FOrder, Change, Forward, Count());
    ShowMarked(Mark);
}

void TCulling::Sort(TSortKey Key, bool Descending)
{
    // Hidden pictures are sorted as well, so they appear in the right places when a filter reveals
    // them.
    std::vector<Int64> Sorted = FOrder;
    SortOrder(Sorted, FCatalogue, Key, Descending);
    auto Step = std::make_unique<TOrderStep>();
    Step->Change = DiffOrder(FOrder, Sorted, Count(), false);
    // Nothing is pushed when the order stands, which also keeps the steps that could be redone.
    if (Step->Change.Empty())
        return;
    Step->Redo(*this);
    Push(std::move(Step));
}

void TCulling::ApplyFilter(const TFilter& F)
{
    auto Step = std::make_unique<TFilterStep>();
    Step->Was = FFilter;
    Step->Now = F;
    const std::vector<char> Mark = ShownMark();
    for (Int64 V : FOrder) {
        const bool Match = F.Matches(Rec(V));
        if (Mark[static_cast<std::size_t>(V)] && !Match)
            Step->Hidden.push_back(V);
        else if (!Mark[static_cast<std::size_t>(V)] && Match)
            Step->Revealed.push_back(V);
    }
    // The same filter can still have work to do, because records may have changed since it was
    // last applied. A different filter is recorded even if it hides and reveals nothing.
    if (F == FFilter && Step->Hidden.empty() && Step->Revealed.empty())
        return;
    Step->Redo(*this);
    Push(std::move(Step));
}

void TCulling::SetTicks(const std::vector<Int64>& Indices, bool Checked)
{
    auto Step = std::make_unique<TTicksStep>();
    Step->Checked = Checked;
    Step->Indices.reserve(Indices.size());
    Step->Was.reserve(Indices.size());
    bool Changes = false;
    for (Int64 Index : Indices) {
        const bool Was = Rec(Index).Checked;
        Changes = Changes || Was != Checked;
        Step->Indices.push_back(static_cast<std::int32_t>(Index));
        Step->Was.push_back(Was);
    }
    // One differing picture is enough to record the whole selection; with none, the history is
    // left alone.
    if (!Changes)
        return;
    Step->Redo(*this);
    Push(std::move(Step));
}

void TCulling::SetRating(Int64 Index, int Rating)
{
    auto Step = std::make_unique<TRatingStep>();
    Step->Index = static_cast<std::int32_t>(Index);
    Step->Was = Rec(Index).Rating;
    Step->Now = static_cast<std::uint8_t>(Rating);
    if (Step->Was == Step->Now)
        return;
    Step->Redo(*this);
    Push(std::move(Step));
}

void TCulling::SetName(Int64 Index, const std::string& Name)
{
    auto Step = std::make_unique<TNameStep>();
    Step->Index = static_cast<std::int32_t>(Index);
    Step->Was = Rec(Index).Name;
    Step->Now = Name;
    if (Step->Was == Step->Now)
        return;
    Step->Redo(*this);
    Push(std::move(Step));
}

void TCulling::Remove(std::vector<Int64> Indices)
{
    // TakeOut passes through the indices once with a single cursor, so they must be ascending and
    // distinct: 4 1 4 becomes 1 4. A repeated index would stop the cursor and leave later pictures
    // in place.
    std::sort(Indices.begin(), Indices.end());
    Indices.erase(std::unique(Indices.begin(), Indices.end()), Indices.end());
    if (Indices.empty())
        return;
    auto Step = std::make_unique<TRemoveStep>();
    Step->Indices = std::move(Indices);
    Step->Redo(*this);
    Push(std::move(Step));
}

// Moves the records out and closes the gaps. Map leads from old index to new, with -1 for a
// removed record: taking 1 and 3 from five records gives 0 -1 1 -1 2.
TCulling::TTaken TCulling::TakeOut(const std::vector<Int64>& Indices,
                                   std::vector<std::pair<std::uint32_t, Int64>>& Places)
{
    auto& Items = FCatalogue.Items;
    std::vector<Int64> Map(Items.size(), 0);
    TTaken Taken;
    Taken.reserve(Indices.size());
    std::size_t K = 0, Kept = 0;
    for (std::size_t I = 0; I < Items.size(); ++I) {
        if (K < Indices.size() && static_cast<std::size_t>(Indices[K]) == I) {
            Taken.push_back(std::move(Items[I]));
            Map[I] = -1;
            ++K;
        } else {
            Map[I] = static_cast<Int64>(Kept);
            // Kept never passes I, so no record still to be visited is overwritten; while the two
            // are equal the pointer moves onto itself, which unique_ptr allows.
            Items[Kept++] = std::move(Items[I]);
        }
    }
    Items.resize(Kept);
    Places.clear();
    std::vector<Int64> Order;
    Order.reserve(FOrder.size());
    for (std::size_t P = 0; P < FOrder.size(); ++P) {
        const Int64 New = Map[static_cast<std::size_t>(FOrder[P])];
        // Positions and indices are those from before the removal, and the positions ascend, as
        // the merge in PutBack needs.
        if (New < 0)
            Places.emplace_back(static_cast<std::uint32_t>(P), FOrder[P]);
        else
            Order.push_back(New);
    }
    FOrder.swap(Order);
    std::vector<Int64> Shown;
    Shown.reserve(FShown.size());
    for (Int64 V : FShown)
        if (Map[static_cast<std::size_t>(V)] >= 0)
            Shown.push_back(Map[static_cast<std::size_t>(V)]);
    FShown.swap(Shown);
    // Called last, when the records and both lists already use the new numbers.
    if (OnRemap)
        OnRemap(Map);
    return Taken;
}

// The reverse of TakeOut, with Indices ascending and matching Taken one for one. Here Map leads
// from present index to restored one: putting 1 and 3 back among three records gives 0 2 4, and a
// fourth, imported since, moves from 3 to 5.
void TCulling::PutBack(const std::vector<Int64>& Indices, TTaken& Taken,
                       const std::vector<std::pair<std::uint32_t, Int64>>& Places)
{
    auto& Items = FCatalogue.Items;
    const std::size_t Total = Items.size() + Taken.size();
    std::vector<Int64> Map(Items.size(), 0);
    std::vector<std::unique_ptr<TThumbData>> Records(Total);
    std::size_t K = 0, Old = 0;
    for (std::size_t I = 0; I < Total; ++I) {
        if (K < Indices.size() && static_cast<std::size_t>(Indices[K]) == I) {
            Records[I] = std::move(Taken[K++]);
        } else {
            Map[Old] = static_cast<Int64>(I);
            Records[I] = std::move(Items[Old++]);
        }
    }
    // The moved-from pointers must go too, or HeldRecords would still count them.
    Taken.clear();
    // Taken before the swap, while FShown and Items still agree on the numbering.
    const std::vector<char> WasShown = ShownMark();
    Items.swap(Records);

    std::vector<char> Shown(Total, 0);
    for (std::size_t V = 0; V < WasShown.size(); ++V)
        if (WasShown[V])
            Shown[static_cast<std::size_t>(Map[V])] = 1;
    // Each picture put back is shown, without asking the current filter.
    for (Int64 V : Indices)
        Shown[static_cast<std::size_t>(V)] = 1;
    // The taken pictures go back to their places in the order; pictures imported since the
    // removal stay at its end.
    std::vector<Int64> Order;
    Order.reserve(FOrder.size() + Places.size());
    std::size_t P = 0, Rest = 0;
    // Order.size() is the position about to be filled. With places 1 and 3 the sequence is kept,
    // restored, kept, restored, kept. Once FOrder runs out, the remaining places follow whatever
    // their position, so the loop ends without reading past it.
    while (P < Places.size() || Rest < FOrder.size()) {
        if (P < Places.size() && (Places[P].first == Order.size() || Rest == FOrder.size()))
            Order.push_back(Places[P++].second);
        else
            Order.push_back(Map[static_cast<std::size_t>(FOrder[Rest++])]);
    }
    FOrder.swap(Order);
    ShowMarked(Shown);
    if (OnRemap)
        OnRemap(Map);
}
