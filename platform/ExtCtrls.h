// Small standard controls that the program's own controls are built from: a timer, a panel
// and a scroll bar with the position rules the layout code expects.
#pragma once

#include <QImage>

#include <QObject>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/Controls.h"

class TTimer : public QObject, public TObject {
public:
    explicit TTimer(QObject* Owner = nullptr);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool V);
    int Interval() const { return interval_; }
    void SetInterval(int Ms);
    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };
using enum TBevelCut;

class TPanel : public TCustomControl {
public:
    explicit TPanel(QWidget* Parent = nullptr);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut B) { bevelInner_ = B; Invalidate(); }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut B) { bevelOuter_ = B; Invalidate(); }
    // Kept for callers that set it; a panel always paints its own colour.
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool V) { parentBackground_ = V; }

protected:
    void Paint() override;

private:
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    bool parentBackground_ = true;
};

enum class TScrollBarKind { sbHorizontal, sbVertical };
using enum TScrollBarKind;
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using enum TScrollCode;
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// A scroll bar whose Max includes the page: positions run from Min to Max - PageSize + 1.
// Arrow clicks move by SmallChange and page clicks by LargeChange; every move is reported
// through OnScroll, whose handler may change the new position. The wheel goes to the parent.
class TScrollBar : public QScrollBar, public TObject {
public:
    explicit TScrollBar(QWidget* Parent = nullptr, TScrollBarKind Kind = sbHorizontal);
    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind K);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int V) { SetParams(position_, V, max_); }
    void SetMax(int V) { SetParams(position_, min_, V); }
    void SetParams(int Position, int Min, int Max);
    int Position() const { return position_; }
    void SetPosition(int V) { SetParams(V, min_, max_); }
    int PageSize() const { return pageSize_; }
    void SetPageSize(int V);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int V) { smallChange_ = V; setSingleStep(std::max(V, 1)); }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int V) { largeChange_ = V; }
    // The largest position the bar takes.
    int MaxPosition() const;

    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

    // Acts as a user's click or drag would: code and the resulting position go to OnScroll.
    void Scroll(TScrollCode Code, int Pos);

protected:
    void wheelEvent(QWheelEvent* E) override;

private:
    void ApplyToWidget();
    void OnAction(int Action);
    TScrollBarKind kind_;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int pageSize_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
    bool applying_ = false;
};

// A bar between an aligned control and the rest of its parent: dragging it resizes the
// neighbour aligned to the same side just before it (the control it touches), never below
// MinSize, and the neighbour gets its resize as every resized control does. OnMoved fires
// after a drag has changed the size.
// Folding gives the neighbour the whole room up to the far side (the client-aligned control
// gets none); unfolding gives it back the size it had. A double-click folds and unfolds.
// When the parent grows or shrinks, the neighbour takes GrowShare of the change (none by
// default, so that the client-aligned control takes all of it); a folded neighbour keeps all
// the room and its unfolded size takes the share.
class TSplitter : public TWinControl {
public:
    explicit TSplitter(QWidget* Parent = nullptr);
    int MinSize() const { return minSize_; }
    void SetMinSize(int V) { minSize_ = V; }
    TNotifyEvent OnMoved;
    bool Folded() const { return folded_; }
    void SetFolded(bool V);
    // Num / Den of every change of the parent's size, rounded toward zero with the remainder
    // carried, so that growing and shrinking back restores the size exactly.
    void SetGrowShare(int Num, int Den);

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool eventFilter(QObject* Watched, QEvent* E) override;

private:
    // The control this splitter resizes, or nullptr.
    TWinControl* Neighbour() const;
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    // The largest size the neighbour may take: the room beyond the splitter keeps MinSize.
    int MaxNeighbourSize(const TWinControl* N) const;
    int SizeOf(const TWinControl* N) const;
    void Resize(TWinControl* N, int Size);
    // The parent's size changed by Delta along the splitter's axis.
    void ParentResized(int Delta);
    // The neighbour being dragged; a neighbour freed during the drag ends it.
    QPointer<TWinControl> neighbour_;
    int minSize_ = 30;
    bool dragging_ = false;
    int downPos_ = 0; // the press in the parent's client coordinates, along the drag
    int startSize_ = 0;
    bool moved_ = false;
    bool folded_ = false;
    int unfoldedSize_ = 0; // the neighbour's size to go back to, while folded
    int shareNum_ = 0;
    int shareDen_ = 1;
    long long shareCarry_ = 0; // the part of the share not yet handed out, times shareDen_
};

class TPicture;

// A picture box. With Stretch and Proportional the picture is scaled to fit the box with its
// aspect ratio kept, larger or smaller; Proportional alone only reduces; Center centres it;
// Transparent lets the parent's surface show around it. Never takes the focus.
class TImage : public TWinControl {
public:
    explicit TImage(QWidget* Parent = nullptr);
    ~TImage() override;
    // Assigning to or loading into the picture repaints the box.
    TPicture& Picture();
    bool Center() const { return center_; }
    void SetCenter(bool V);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool V);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool V);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool V);
    // Where the picture is drawn, in client coordinates; empty without a picture.
    TRect DestRect() const;

protected:
    void paintEvent(QPaintEvent* E) override;

private:
    std::unique_ptr<TPicture> picture_;
    QImage paintCopy_;    // the graphic as the toolkit paints it, made on the first paint after a change
    QSize paintCopySize_; // the size it was made for
    bool center_ = false;
    bool proportional_ = false;
    bool stretch_ = false;
    bool transparent_ = false;
};
