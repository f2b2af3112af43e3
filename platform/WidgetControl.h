// A control that holds one Qt widget filling it: the widget follows the control's size, takes
// its focus (the control is its focus proxy), its font and font colour (ParentFont included)
// and its enabling; its focus changes raise the control's enter and exit.
#pragma once

#include "platform/Controls.h"

class TWidgetControl : public TWinControl {
public:
    explicit TWidgetControl(QWidget* Parent = nullptr);
    void SetFont(const TFont& F) override;

protected:
    // Makes Inner (a child of this control) the widget the control shows.
    void Host(QWidget* Inner);
    QWidget* Inner() const { return inner_; }
    // Gives the inner widget the font colour; controls with more colours extend it.
    virtual void ApplyColors();
    void ColorChanged() override { ApplyColors(); }
    // Focus policy for the control and its widget together.
    void SetFocusPolicyBoth(Qt::FocusPolicy P);

    void resizeEvent(QResizeEvent* E) override;
    void paintEvent(QPaintEvent* E) override;
    bool event(QEvent* E) override;
    bool eventFilter(QObject* Watched, QEvent* E) override;

private:
    QWidget* inner_ = nullptr;
};
