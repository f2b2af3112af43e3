#include "platform/ExtCtrls.h"

#include <QWheelEvent>
#include <algorithm>

#include "platform/Forms.h"

TTimer::TTimer(QObject* Owner) : QObject(Owner)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Guarded([this] { OnTimer(this); });
    });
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
    Bevel(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), bevelInner_);
}

TScrollBar::TScrollBar(QWidget* Parent, TScrollBarKind Kind)
    : QScrollBar(Kind == sbVertical ? Qt::Vertical : Qt::Horizontal, Parent), kind_(Kind)
{
    setFocusPolicy(Qt::NoFocus);
    ApplyToWidget();
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int A) { Guarded([&] { OnAction(A); }); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        Guarded([&] {
            Scroll(scPosition, position_);
            Scroll(scEndScroll, position_);
        });
    });
}

void TScrollBar::SetKind(TScrollBarKind K)
{
    kind_ = K;
    setOrientation(K == sbVertical ? Qt::Vertical : Qt::Horizontal);
}

int TScrollBar::MaxPosition() const { return std::max(min_, pageSize_ > 0 ? max_ - pageSize_ + 1 : max_); }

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
    pageSize_ = std::clamp(V, 0, max_ - min_ + 1);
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
    Pos = std::clamp(Pos, min_, MaxPosition());
    Scroll(Code, Pos);
    // The widget would apply its own step after this; keep the position the handler chose.
    setSliderPosition(position_);
    if (Code != scTrack)
        Scroll(scEndScroll, position_);
}
