/*
 * Wraps Qt timers, sliders and widgets as controls that keep their own state and report through
 * handler fields. For the timer, scroll bar and picture box, a setter stores a value and then
 * pushes it to Qt or asks for a repaint, so the stored fields, not the Qt object, are the
 * authority. User input runs the other way: a Qt signal or event becomes a proposed position or
 * size, is held within its limits, is stored and is then reported. Handlers reached from Qt
 * signals run inside Guarded. The splitter works from the live geometry of its siblings, so its
 * results depend on the parent's alignment having placed them.
 */
#include "platform/ExtCtrls.h"

#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ErrorReport.h"
#include "platform/Picture.h"

TTimer::TTimer(QObject* Owner) : QObject(Owner)
{
    // OnTimer is tested at each tick, so it may be set or cleared while the timer runs.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Guarded([this] { OnTimer(this); });
    });
    // The defaults are enabled and 1000 ms, so a new timer is already running when the constructor
    // returns.
    Update();
}

void TTimer::SetEnabled(bool V)
{
    enabled_ = V;
    Update();
}

void TTimer::SetInterval(int Ms)
{
    interval_ = Ms;
    Update();
}

// Stopping first means that any setter call, even with an unchanged value, begins a full new
// interval. An interval of zero or less keeps the timer stopped while enabled_ stays true, so a
// later SetInterval(500) starts it again.
void TTimer::Update()
{
    timer_.stop();
    if (enabled_ && interval_ > 0) {
        timer_.setInterval(interval_);
        timer_.start();
    }
}

TPanel::TPanel(QWidget* Parent) : TCustomControl(Parent) {}

void TPanel::Paint()
{
    TCanvas& C = Canvas();
    C.Brush.Color = Color();
    C.Brush.Style = bsSolid;
    const TRect R = ClientRect();
    C.FillRect(R);
    // The lower and right lines are drawn last, so the top right and bottom left corner pixels
    // take the BottomRight colour.
    auto Bevel = [&](TRect B, TBevelCut Cut) {
        if (Cut == bvNone)
            return;
        const TColor TopLeft = Cut == bvRaised ? clBtnHighlight : clBtnShadow;
        const TColor BottomRight = Cut == bvRaised ? clBtnShadow : clBtnHighlight;
        C.Brush.Color = TopLeft;
        C.FillRect(Rect(B.Left, B.Top, B.Right, B.Top + 1));
        C.FillRect(Rect(B.Left, B.Top, B.Left + 1, B.Bottom));
        C.Brush.Color = BottomRight;
        C.FillRect(Rect(B.Left, B.Bottom - 1, B.Right, B.Bottom));
        C.FillRect(Rect(B.Right - 1, B.Top, B.Right, B.Bottom));
    };
    Bevel(R, bevelOuter_);
    // The inner bevel sits one pixel in even when the outer one is bvNone; that outermost ring
    // then shows the panel's colour.
    Bevel(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), bevelInner_);
}

TScrollBar::TScrollBar(QWidget* Parent, TScrollBarKind Kind)
    : QScrollBar(Kind == sbVertical ? Qt::Vertical : Qt::Horizontal, Parent), kind_(Kind)
{
    setFocusPolicy(Qt::NoFocus);
    ApplyToWidget();
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int A) { Guarded([&] { OnAction(A); }); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        // Two scroll messages: a handler that fails on the first still gets the second.
        Guarded([&] { Scroll(scPosition, position_); });
        Guarded([&] { Scroll(scEndScroll, position_); });
    });
}

void TScrollBar::SetKind(TScrollBarKind K)
{
    kind_ = K;
    setOrientation(K == sbVertical ? Qt::Vertical : Qt::Horizontal);
}

// With Min 0, Max 100 and a page of 10 the last position is 91, where the page covers 91 to 100. A
// page longer than the range would give a value below Min, as 5 - 10 + 1 = -4 does, so min_ is the
// floor; std::clamp needs that too.
int TScrollBar::MaxPosition() const { return std::max(min_, pageSize_ > 0 ? max_ - pageSize_ + 1 : max_); }

// Setting values from code raises OnChange when the clamped position differs, but not OnScroll,
// which is kept for scrolling. The fields and the widget are both up to date before the handler
// runs, so it may read or set the bar.
void TScrollBar::SetParams(int Position, int Min, int Max)
{
    min_ = Min;
    max_ = std::max(Max, Min);
    const int Old = position_;
    position_ = std::clamp(Position, min_, MaxPosition());
    ApplyToWidget();
    if (position_ != Old && OnChange)
        OnChange(this);
}

void TScrollBar::SetPageSize(int V)
{
    // SetParams keeps max_ at or above min_, so the upper bound is at least 1. A page that fills
    // the range leaves min_ as the sole position.
    pageSize_ = std::clamp(V, 0, max_ - min_ + 1);
    // A larger page lowers MaxPosition, so the current position has to be clamped again.
    SetParams(position_, min_, max_);
}

void TScrollBar::ApplyToWidget()
{
    applying_ = true;
    setRange(min_, MaxPosition());
    setPageStep(std::max(pageSize_, 1));
    setValue(position_);
    applying_ = false;
}

void TScrollBar::Scroll(TScrollCode Code, int Pos)
{
    // Whatever the code, the bar takes the position the handler leaves.
    if (OnScroll)
        OnScroll(this, Code, Pos);
    // Read after the handler, not before. If the handler itself called SetPosition, that change
    // has raised its own OnChange, and the value left in Pos still replaces it here.
    const int Old = position_;
    position_ = std::clamp(Pos, min_, MaxPosition());
    ApplyToWidget();
    if (position_ != Old && OnChange)
        OnChange(this);
}

void TScrollBar::wheelEvent(QWheelEvent* E)
{
    // A scroll bar control leaves the wheel to the window it belongs to.
    E->ignore();
}

void TScrollBar::OnAction(int Action)
{
    if (applying_)
        return;
    TScrollCode Code;
    // Steps start from position_ and use smallChange_ and largeChange_, not the widget's own step
    // sizes. For a drag, sliderPosition() already holds the new place although the widget's value
    // has not followed yet.
    int Pos = position_;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: Code = scLineDown; Pos += smallChange_; break;
    case QAbstractSlider::SliderSingleStepSub: Code = scLineUp; Pos -= smallChange_; break;
    case QAbstractSlider::SliderPageStepAdd: Code = scPageDown; Pos += largeChange_; break;
    case QAbstractSlider::SliderPageStepSub: Code = scPageUp; Pos -= largeChange_; break;
    case QAbstractSlider::SliderToMinimum: Code = scTop; Pos = min_; break;
    case QAbstractSlider::SliderToMaximum: Code = scBottom; Pos = MaxPosition(); break;
    case QAbstractSlider::SliderMove: Code = scTrack; Pos = sliderPosition(); break;
    default: return;
    }
    // The handler is offered a reachable position: at 90 with a last position of 91, a page of 10
    // proposes 91, not 100. Scroll clamps again because the handler may change it.
    Pos = std::clamp(Pos, min_, MaxPosition());
    // The move and the end of the scroll are two messages: a handler that fails on the move
    // still gets the end, and the widget keeps the bar's position either way.
    Guarded([&] { Scroll(Code, Pos); });
    // The widget would apply its own step after this; keep the position the handler chose.
    setSliderPosition(position_);
    // A drag sends many scTrack codes and ends once, from the sliderReleased connection; the other
    // actions are complete here. The Guarded call around OnAction covers this one.
    if (Code != scTrack)
        Scroll(scEndScroll, position_);
}

// ---- TSplitter ----

TSplitter::TSplitter(QWidget* Parent) : TWinControl(Parent)
{
    setFocusPolicy(Qt::NoFocus);
    SetCursor(crHSplit);
    SetBounds(Left(), Top(), 3, Height());
    SetAlign(alLeft);
    // The parent's resizes are seen before the parent lays its children out again.
    if (Parent)
        Parent->installEventFilter(this);
}

int TSplitter::SizeOf(const TWinControl* N) const { return Horizontal() ? N->Height() : N->Width(); }

void TSplitter::Resize(TWinControl* N, int Size)
{
    if (Size == SizeOf(N))
        return;
    if (Horizontal())
        N->SetHeight(Size);
    else
        N->SetWidth(Size);
}

// Folding and unfolding do not raise OnMoved. The flag changes before the resize, so code run by
// the neighbour's resize sees the new state. Example without borders: in a parent 400 wide, a
// neighbour of 100, a splitter of 3 and MinSize 30 give a maximum of 367, so folding sets 397 and
// the splitter takes the last 3.
void TSplitter::SetFolded(bool V)
{
    TWinControl* N = Neighbour();
    if (!N || V == folded_)
        return;
    if (V) {
        unfoldedSize_ = SizeOf(N);
        folded_ = true;
        // The whole room: MaxNeighbourSize keeps MinSize beyond the splitter, folding does not.
        Resize(N, std::max(MaxNeighbourSize(N) + minSize_, 0));
    } else {
        folded_ = false;
        // The parent may have shrunk since folding, so the old size is clamped again; the inner
        // max keeps the upper bound from dropping below minSize_.
        Resize(N, std::clamp(unfoldedSize_, minSize_, std::max(MaxNeighbourSize(N), minSize_)));
    }
}

void TSplitter::SetGrowShare(int Num, int Den)
{
    shareNum_ = Num;
    shareDen_ = Den > 0 ? Den : 1;
    // The carry is counted in units of the old denominator and would mean something else under the
    // new one.
    shareCarry_ = 0;
}

void TSplitter::DblClick()
{
    TWinControl::DblClick();
    SetFolded(!folded_);
}

bool TSplitter::eventFilter(QObject* Watched, QEvent* E)
{
    // Sizes set while the form is built are its design, not a change to share out.
    if (Watched == parentWidget() && E->type() == QEvent::Resize && !Loading()) {
        const auto* R = static_cast<QResizeEvent*>(E);
        // Without a valid old size there is no difference to share out.
        if (R->oldSize().isValid()) {
            const int Delta = Horizontal() ? R->size().height() - R->oldSize().height() : R->size().width() - R->oldSize().width();
            if (Delta != 0)
                Guarded([&] { ParentResized(Delta); });
        }
    }
    return TWinControl::eventFilter(Watched, E);
}

// With a share of 1/2, growing by 5 gives a carry of 5, a step of 2 and 1 left over; shrinking by
// 5 then gives 1 - 5 = -4, a step of -2 and nothing left, so the size is back where it began.
void TSplitter::ParentResized(int Delta)
{
    TWinControl* N = Neighbour();
    if (!N)
        return;
    shareCarry_ += static_cast<long long>(Delta) * shareNum_;
    const int Step = static_cast<int>(shareCarry_ / shareDen_); // toward zero; the rest is carried
    shareCarry_ -= static_cast<long long>(Step) * shareDen_;
    if (folded_) {
        unfoldedSize_ = std::max(unfoldedSize_ + Step, minSize_);
        // The parent already has its new size here while the splitter is still in its old place,
        // so the room measured is the change itself, and the neighbour grows or shrinks to fill
        // it.
        Resize(N, std::max(MaxNeighbourSize(N) + minSize_, 0));
        return;
    }
    if (Step != 0)
        Resize(N, std::clamp(SizeOf(N) + Step, minSize_, std::max(MaxNeighbourSize(N), minSize_)));
}

TWinControl* TSplitter::Neighbour() const
{
    const QWidget* P = parentWidget();
    if (!P || Align() == alNone || Align() == alClient)
        return nullptr;
    // The control aligned to the same side whose far edge touches the splitter; failing
    // that, the nearest such control on the near side.
    TWinControl* Best = nullptr;
    int BestGap = 0;
    for (QObject* O : P->children()) {
        auto* C = dynamic_cast<TWinControl*>(O);
        // isHidden() is true for explicitly hidden controls, so siblings still count before the
        // parent is first shown.
        if (!C || C == this || C->isHidden() || C->Align() != Align())
            continue;
        int Gap = -1;
        switch (Align()) {
        case alLeft: Gap = x() - (C->x() + C->width()); break;
        case alRight: Gap = C->x() - (x() + width()); break;
        case alTop: Gap = y() - (C->y() + C->height()); break;
        case alBottom: Gap = C->y() - (y() + height()); break;
        default: break;
        }
        // A negative gap means the control overlaps the splitter or lies beyond it. For a
        // left-aligned splitter at x 200, controls spanning 0..100 and 100..200 have gaps of 100
        // and 0, and the second wins; on a tie the earlier child stays.
        if (Gap >= 0 && (!Best || Gap < BestGap))
            Best = C, BestGap = Gap;
    }
    return Best;
}

// N must come from Neighbour(), which returns nullptr when there is no parent; the parent is used
// unchecked here. The result can fall below minSize_ in a small parent, so callers raise it before
// using it as a clamp bound.
int TSplitter::MaxNeighbourSize(const TWinControl* N) const
{
    const QWidget* P = parentWidget();
    const auto* PC = dynamic_cast<const TWinControl*>(P);
    const int B = PC ? PC->WindowEdgeWidth() : 0;
    // The far limit: the parent's client edge, or the nearest control aligned to the other side.
    const TAlign Other = Align() == alLeft ? alRight : Align() == alRight ? alLeft : Align() == alTop ? alBottom : alTop;
    int Room = 0;
    switch (Align()) {
    case alLeft: {
        int Limit = P->width() - B;
        for (QObject* O : P->children())
            if (auto* C = dynamic_cast<TWinControl*>(O); C && !C->isHidden() && C->Align() == Other)
                Limit = std::min(Limit, C->x());
        Room = Limit - (x() + width());
        break;
    }
    case alRight: {
        // For right and bottom alignment the room lies on the low side, so the limit starts at the
        // near border and moves up to the furthest edge of the opposite controls.
        int Limit = B;
        for (QObject* O : P->children())
            if (auto* C = dynamic_cast<TWinControl*>(O); C && !C->isHidden() && C->Align() == Other)
                Limit = std::max(Limit, C->x() + C->width());
        Room = x() - Limit;
        break;
    }
    case alTop: {
        int Limit = P->height() - B;
        for (QObject* O : P->children())
            if (auto* C = dynamic_cast<TWinControl*>(O); C && !C->isHidden() && C->Align() == Other)
                Limit = std::min(Limit, C->y());
        Room = Limit - (y() + height());
        break;
    }
    case alBottom: {
        int Limit = B;
        for (QObject* O : P->children())
            if (auto* C = dynamic_cast<TWinControl*>(O); C && !C->isHidden() && C->Align() == Other)
                Limit = std::max(Limit, C->y() + C->height());
        Room = y() - Limit;
        break;
    }
    default: break;
    }
    // Current size plus free room is the size that would push the splitter against the limit;
    // minSize_ is then held back for what lies between.
    const int Size = Horizontal() ? N->Height() : N->Width();
    return Size + Room - minSize_;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TWinControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    neighbour_ = Neighbour();
    if (!neighbour_)
        return;
    dragging_ = true;
    moved_ = false;
    // Taken in the parent's coordinates because the splitter moves under the pointer during the
    // drag. Pressed at X 1 with Left 100 this is 101; after a drag of 20 X is 1 again but Left is
    // 120, and the difference is still 20.
    downPos_ = Horizontal() ? Y + Top() : X + Left();
    startSize_ = Horizontal() ? neighbour_->Height() : neighbour_->Width();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TWinControl::MouseMove(Shift, X, Y);
    // Alignment can change after construction, so the cursor is chosen again on each move.
    SetCursor(Horizontal() ? crVSplit : crHSplit);
    if (!dragging_ || !neighbour_)
        return;
    const int Pos = Horizontal() ? Y + Top() : X + Left();
    // A neighbour on the right or bottom grows when the pointer moves toward lower coordinates, so
    // the sign is turned.
    const int Delta = (Align() == alLeft || Align() == alTop) ? Pos - downPos_ : downPos_ - Pos;
    const int Max = std::max(MaxNeighbourSize(neighbour_), minSize_);
    // Measured from the size at the press, so overshoot is not lost: from 100 with a minimum of
    // 30, a delta of -90 gives 30, and coming back to -60 gives 40.
    const int Size = std::clamp(startSize_ + Delta, minSize_, Max);
    const int Old = Horizontal() ? neighbour_->Height() : neighbour_->Width();
    if (Size == Old)
        return;
    // The neighbour is resized at once (its resize event follows); the parent's alignment
    // then moves the splitter along.
    Resize(neighbour_, Size);
    moved_ = true;
    // A drag sets the size anew: a folded neighbour is unfolded by it.
    folded_ = false;
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Worked out before the drag state is cleared, which happens before the base call and OnMoved
    // so that both see the drag as finished. A drag that returns to its starting size still counts
    // as moved.
    const bool Moved = dragging_ && moved_ && Button == mbLeft;
    if (Button == mbLeft) {
        dragging_ = false;
        neighbour_ = nullptr;
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
    if (Moved && OnMoved)
        OnMoved(this);
}

// ---- TImage ----

TImage::TImage(QWidget* Parent) : TWinControl(Parent), picture_(std::make_unique<TPicture>())
{
    setFocusPolicy(Qt::NoFocus);
    // The cached copy is otherwise checked by size alone, so a new picture of the same size would
    // show the old pixels if it were not dropped here.
    picture_->OnChange = [this](TObject*) {
        paintCopy_ = QImage();
        update();
    };
}

// Defined here because the header only forward-declares TPicture, and unique_ptr needs the
// complete type to delete it.
TImage::~TImage() = default;

TPicture& TImage::Picture() { return *picture_; }

// A repaint is enough for the layout setters: paintEvent computes the rectangle afresh and remakes
// the copy if its size has changed.
void TImage::SetCenter(bool V)
{
    center_ = V;
    update();
}

void TImage::SetProportional(bool V)
{
    proportional_ = V;
    update();
}

void TImage::SetStretch(bool V)
{
    stretch_ = V;
    update();
}

void TImage::SetTransparent(bool V)
{
    transparent_ = V;
    update();
}

TRect TImage::DestRect() const
{
    if (picture_->Empty())
        return TRect{};
    // Wide integers keep products such as CW * H0 from overflowing.
    long long W = picture_->Width(), H = picture_->Height();
    const long long CW = ClientWidth(), CH = ClientHeight();
    if (stretch_ || (proportional_ && (W > CW || H > CH))) {
        // The longer side is fitted first, and the other side takes over if the result is still
        // too large. A 300x200 picture in a 300x100 box first gives 300x200, then 150x100.
        if (proportional_) {
            // Integer arithmetic: the fitted side truncates, as the fit of a ratio does.
            if (W > H) {
                const long long W0 = W, H0 = H;
                W = CW;
                H = CW * H0 / W0;
                if (H > CH) {
                    H = CH;
                    W = CH * W0 / H0;
                }
            } else {
                const long long W0 = W, H0 = H;
                H = CH;
                W = CH * W0 / H0;
                if (W > CW) {
                    W = CW;
                    H = CW * H0 / W0;
                }
            }
        } else {
            W = CW;
            H = CH;
        }
    }
    TRect R = Rect(0, 0, static_cast<int>(W), static_cast<int>(H));
    if (center_) {
        // The offset is negative when an unscaled picture is larger than the box: 300 wide in 100
        // gives -100, so its middle is shown.
        const int DX = static_cast<int>((CW - W) / 2), DY = static_cast<int>((CH - H) / 2);
        R = Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
    }
    return R;
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    // A transparent box paints nothing of its own: Qt shows the parent's surface beneath.
    if (!transparent_) {
        const TColor Rgb = ColorToRGB(Color());
        P.fillRect(rect(), QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)));
    }
    if (TBitmap* G = picture_->Graphic(); G && !G->Empty()) {
        const TRect D = DestRect();
        // Truncation can bring a very thin picture to zero: 1000x1 fitted to a width of 100 has
        // height 0.
        if (D.Width() > 0 && D.Height() > 0) {
            P.setRenderHint(QPainter::SmoothPixmapTransform);
            // DestRect is in client coordinates while the painter works in those of the whole
            // widget.
            const QPoint O = ClientToWidget(Point(D.Left, D.Top));
            // Made once per picture and size, at the size shown when that is smaller: the
            // toolkit's own conversion of the 24-bit graphic would run on its thread pool.
            if (paintCopy_.isNull() || paintCopySize_ != QSize(D.Width(), D.Height())) {
                G->CopyToRgb32(paintCopy_, D.Width(), D.Height());
                paintCopySize_ = QSize(D.Width(), D.Height());
            }
            P.drawImage(QRect(O, QSize(D.Width(), D.Height())), paintCopy_);
        }
    }
    // Drawn last so that neither the background nor an oversized picture covers the border.
    PaintBorder(P);
}
