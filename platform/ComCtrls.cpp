/*
 * Both bars keep their own bounds and position and push them into the Qt widget they host. The
 * progress bar only pushes; the track bar also listens to its slider, and changes from either side
 * meet in SetPosition, which clamps, stores and reports them.
 */
#include "platform/ComCtrls.h"

#include <QProgressBar>
#include <QSlider>
#include <algorithm>

#include "platform/ErrorReport.h"

// ---- TTrackBar ----

TTrackBar::TTrackBar(QWidget* Parent) : TWidgetControl(Parent), slider_(new QSlider(Qt::Horizontal, this))
{
    SetTabStop(true);
    Host(slider_);
    Apply();
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int V) {
        // Apply's setRange and setValue emit this signal too. With the position at 8, SetMax(5)
        // stores 5 and Apply makes the slider signal 5; without the flag that would come back into
        // SetPosition in the middle of an update.
        if (applying_)
            return;
        Guarded([&] { SetPosition(V); });
    });
}

// A new bound pulls the other one along, so Min and Max can be set in either order.
void TTrackBar::SetMin(int V)
{
    min_ = V;
    // std::clamp in SetPosition needs min_ <= max_. From 0 to 10, SetMin(20) gives 20 to 20 and
    // moves the position to 20.
    max_ = std::max(max_, min_);
    SetPosition(position_);
    Apply();
}

void TTrackBar::SetMax(int V)
{
    max_ = V;
    min_ = std::min(min_, max_);
    SetPosition(position_);
    Apply();
}

void TTrackBar::SetPosition(int V)
{
    V = std::clamp(V, min_, max_);
    if (V == position_) {
        Apply();
        return;
    }
    position_ = V;
    Apply();
    if (OnChange)
        OnChange(this);
}

void TTrackBar::SetFrequency(int V)
{
    frequency_ = V;
    Apply();
}

void TTrackBar::SetTickMarks(TTickMark T)
{
    tickMarks_ = T;
    Apply();
}

void TTrackBar::Apply()
{
    applying_ = true;
    slider_->setRange(min_, max_);
    slider_->setValue(position_);
    slider_->setTickInterval(std::max(frequency_, 0));
    slider_->setPageStep(std::max(frequency_, 1));
    slider_->setTickPosition(tickMarks_ == tmTopLeft ? QSlider::TicksAbove
                             : tickMarks_ == tmBoth  ? QSlider::TicksBothSides
                                                     : QSlider::TicksBelow);
    applying_ = false;
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(QWidget* Parent) : TWidgetControl(Parent), bar_(new QProgressBar(this))
{
    bar_->setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    Host(bar_);
    bar_->setRange(min_, max_);
    bar_->setValue(position_);
}

void TProgressBar::SetMin(int V)
{
    min_ = V;
    max_ = std::max(max_, min_);
    SetPosition(position_);
}

void TProgressBar::SetMax(int V)
{
    max_ = V;
    min_ = std::min(min_, max_);
    SetPosition(position_);
}

void TProgressBar::SetPosition(int V)
{
    position_ = std::clamp(V, min_, max_);
    // The range goes first, because QProgressBar ignores a value outside its current range.
    bar_->setRange(min_, max_);
    bar_->setValue(position_);
}

// Qt's styles draw one continuous bar either way.
void TProgressBar::SetSmooth(bool V) { smooth_ = V; }
