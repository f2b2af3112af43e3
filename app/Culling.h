// The grid's order, its filter and the undo history of everything the user changes while
// culling: ticks, ratings, names, removals, order (a drag or a sort) and the filter.
//
// Order holds every catalogue index once, in the grid's order as it is with no filter; Shown is
// the part of it the grid shows. The window gives the view Shown after each change, and hands
// back the view's list (Sync) so that a drag or an import made there is taken in.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/OrderChange.h"
#include "app/SortFilter.h"

class TCulling {
public:
    explicit TCulling(TCatalogue& Catalogue);
    // Frees the pictures that removals still in the history hold.
    ~TCulling();
    TCulling(const TCulling&) = delete;
    TCulling& operator=(const TCulling&) = delete;

    static constexpr std::size_t HistoryLimit = 100;

    // Takes in the grid's list as the view holds it: pictures it shows that the order lacks
    // (an import) are added at the end of the order; a new order of the same pictures (a drag)
    // is one step. The values must be catalogue indices, each once.
    void Sync(const Int64* View, int ViewCount);

    const std::vector<Int64>& Shown() const { return FShown; }
    const std::vector<Int64>& Order() const { return FOrder; }
    const TFilter& Filter() const { return FFilter; }

    // Each is one step, or none when it changes nothing.
    void Sort(TSortKey Key, bool Descending);
    // Shows the pictures of the order that match F now. A picture that stops matching later
    // stays shown until a filter is applied again.
    void ApplyFilter(const TFilter& F);
    void SetTicks(const std::vector<Int64>& Indices, bool Checked);
    void SetRating(Int64 Index, int Rating);
    void SetName(Int64 Index, const std::string& Name);
    // Takes the pictures out of the catalogue, the order and the grid. Their records go to the
    // history, so that the removal can be undone; they are freed once it no longer can.
    void Remove(std::vector<Int64> Indices);

    // False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    std::size_t UndoCount() const { return FDone; }
    std::size_t RedoCount() const { return FSteps.size() - FDone; }
    // Records of removed pictures the history holds, with their thumbnail streams, so that the
    // removals can be undone.
    std::size_t HeldRecords() const;

    // Catalogue indices moved: Map[old index] is the new one, -1 for a picture taken out.
    // The window renumbers what it keeps by index (selection, cache) in it.
    std::function<void(const std::vector<Int64>& Map)> OnRemap;

    class TStep;

private:
    class TTicksStep;
    class TRatingStep;
    class TNameStep;
    class TOrderStep;
    class TFilterStep;
    class TRemoveStep;

    void Push(std::unique_ptr<TStep> Step);
    // Shown rebuilt from the order: the values Mark says are shown.
    void ShowMarked(const std::vector<char>& Mark);
    std::vector<char> ShownMark() const;
    void Reorder(const TOrderChange& Change, bool Forward);
    // Takes out the records at Indices (ascending); their order places are kept for putting back.
    using TTaken = std::vector<std::unique_ptr<TThumbData>>;
    TTaken TakeOut(const std::vector<Int64>& Indices, std::vector<std::pair<std::uint32_t, Int64>>& Places);
    void PutBack(const std::vector<Int64>& Indices, TTaken& Taken,
                 const std::vector<std::pair<std::uint32_t, Int64>>& Places);
    std::size_t Count() const { return FCatalogue.Items.size(); }
    TThumbData& Rec(Int64 Index) const { return *FCatalogue.Items[static_cast<std::size_t>(Index)]; }

    TCatalogue& FCatalogue;
    std::vector<Int64> FOrder;
    std::vector<Int64> FShown;
    TFilter FFilter;
    std::deque<std::unique_ptr<TStep>> FSteps;
    std::size_t FDone = 0; // steps done; those after it can be redone
};
