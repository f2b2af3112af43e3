// The one table of the form's event bindings: building the window binds every handler, and the
// destructor runs the same table to unbind them before the controls go.
#include "app/main.h"
#include "platform/DropTarget.h"

namespace {
// Event = Handler when binding, an empty event of the same type when unbinding.
template <class TEvent, class THandler>
void Bind(TEvent& Event, bool On, THandler Handler)
{
    // Assigning an empty event drops the old handler together with the window pointer it captured.
    // One call therefore serves both directions, and a binding cannot be added without its
    // unbinding.
    Event = On ? TEvent(std::move(Handler)) : TEvent();
}
// For events the view exposes only through a setter. TEvent appears in no parameter, so the
// compiler cannot deduce it and each call has to name it.
template <class TEvent, class TSetter, class THandler>
void BindSet(TSetter Set, bool On, THandler Handler)
{
    Set(On ? TEvent(std::move(Handler)) : TEvent());
}
} // namespace

// Every control used here must already exist, including the drop target and the two culling lists,
// and must still exist when this runs with false, because unbinding writes to the same objects.
void TfrmMain::BindEvents(bool On)
{
    Bind(chkRating->OnClick, On, [this](TObject* S) { chkRatingClick(S); });
    Bind(btnAdd->OnClick, On, [this](TObject* S) { btnAddClick(S); });
    Bind(tbSize->OnChange, On, [this](TObject* S) { tbSizeChange(S); });
    BindSet<TNotifyEvent>([this](TNotifyEvent E) { viewMain->SetOnResize(std::move(E)); }, On,
                          [this](TObject* S) { viewMainResize(S); });
    BindSet<TMouseEvent>(
        [this](TMouseEvent E) { viewMain->SetOnMouseDown(std::move(E)); }, On,
        [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { viewMainMouseDown(S, B, Sh, X, Y); });
    BindSet<TMouseEvent>(
        [this](TMouseEvent E) { viewMain->SetOnMouseUp(std::move(E)); }, On,
        [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { viewMainMouseUp(S, B, Sh, X, Y); });
    BindSet<TMouseMoveEvent>([this](TMouseMoveEvent E) { viewMain->SetOnMouseMove(std::move(E)); }, On,
                             [this](TObject* S, TShiftState Sh, int X, int Y) { viewMainMouseMove(S, Sh, X, Y); });
    Bind(viewMain->OnClick, On, [this](TObject* S) { viewMainClick(S); });
    // Key is passed on by reference, so a handler that sets it to 0 tells the sender that the key
    // has been used.
    Bind(viewMain->OnKeyDown, On, [this](TObject* S, Word& Key, TShiftState Sh) { viewMainKeyDown(S, Key, Sh); });
    BindSet<TOnSelectingEvent>([this](TOnSelectingEvent E) { viewMain->SetOnSelecting(std::move(E)); }, On,
                               [this](TObject* S, int Count) { viewMainSelecting(S, Count); });
    // Sel is a reference as well: the hit test's answer travels back to the view through it.
    BindSet<TOnCellHitEvent>(
        [this](TOnCellHitEvent E) { viewMain->SetOnCellHit(std::move(E)); }, On,
        [this](TObject* S, TCanvas* C, int Idx, int x, int y, bool& Sel) { viewMainCellHit(S, C, Idx, x, y, Sel); });
    BindSet<TOnCellPaintEvent>([this](TOnCellPaintEvent E) { viewMain->SetOnCellPaint(std::move(E)); }, On,
                               [this](TObject* S, TCanvas* C, TRect Cell, int IdxA, int Idx, TsvItemState St) {
                                   viewMainCellPaint(S, C, Cell, IdxA, Idx, St);
                               });
    Bind(editView->OnKeyDown, On, [this](TObject* S, Word& Key, TShiftState Sh) { editViewKeyDown(S, Key, Sh); });
    Bind(editView->OnKeyPress, On, [this](TObject* S, char32_t& Key) { editViewKeyPress(S, Key); });
    Bind(editView->OnExit, On, [this](TObject* S) { editViewExit(S); });
    Bind(appMain->OnDeactivate, On, [this](TObject* S) { appMainDeactivate(S); });
    // The answer is returned to the drop target. DropPaths checks each path again when the drop
    // arrives.
    Bind(dropTarget_->OnCanDrop, On, [this](const std::vector<std::string>& Paths) { return CanDropPaths(Paths); });
    Bind(dropTarget_->OnDrop, On, [this](const std::vector<std::string>& Paths) { DropPaths(Paths); });
    // The sort and show lists are bound in the culling source, next to the tables their handlers
    // index.
    BindCullingEvents(On);
    BindViewerEvents(On);
}
