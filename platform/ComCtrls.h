// The common controls a form uses: the track bar and the progress bar.
#pragma once

#include "platform/WidgetControl.h"

class QSlider;
class QProgressBar;

enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };
using enum TTickMark;

// A horizontal slider from Min to Max with tick marks every Frequency positions.
// OnChange fires whenever Position changes, by the user or by SetPosition.
class TTrackBar : public TWidgetControl {
public:
    explicit TTrackBar(QWidget* Parent = nullptr);
    int Min() const { return min_; }
    void SetMin(int V);
    int Max() const { return max_; }
    void SetMax(int V);
    int Position() const { return position_; }
    // Clamped to Min..Max.
    void SetPosition(int V);
    int Frequency() const { return frequency_; }
    void SetFrequency(int V);
    TTickMark TickMarks() const { return tickMarks_; }
    void SetTickMarks(TTickMark T);
    TNotifyEvent OnChange;

private:
    void Apply();
    QSlider* slider_;
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    int frequency_ = 1;
    TTickMark tickMarks_ = tmBottomRight;
    bool applying_ = false;
};

// A progress bar from Min to Max (0 to 100 by default); Smooth draws one continuous bar.
class TProgressBar : public TWidgetControl {
public:
    explicit TProgressBar(QWidget* Parent = nullptr);
    int Min() const { return min_; }
    void SetMin(int V);
    int Max() const { return max_; }
    void SetMax(int V);
    int Position() const { return position_; }
    void SetPosition(int V);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool V);

private:
    QProgressBar* bar_;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    bool smooth_ = false;
};
