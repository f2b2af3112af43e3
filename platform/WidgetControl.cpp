#include "platform/WidgetControl.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPalette>

#include "platform/ErrorReport.h"

namespace {

QColor ToQColor(TColor C)
{
    const TColor Rgb = ColorToRGB(C);
    return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

bool FocusMovesBetweenControls(Qt::FocusReason R) { return R != Qt::ActiveWindowFocusReason && R != Qt::PopupFocusReason; }

} // namespace

TWidgetControl::TWidgetControl(QWidget* Parent) : TWinControl(Parent) {}

void TWidgetControl::Host(QWidget* Inner)
{
    inner_ = Inner;
    inner_->setGeometry(rect());
    setFocusProxy(inner_);
    // A control that takes no focus keeps its widget out of it too; the others' widgets take
    // the focus on a click, and by Tab while the control is a tab stop.
    if (focusPolicy() == Qt::NoFocus && !TabStop())
        inner_->setFocusPolicy(Qt::NoFocus);
    else
        inner_->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    ApplyColors();
}

void TWidgetControl::SetFocusPolicyBoth(Qt::FocusPolicy P)
{
    setFocusPolicy(P);
    if (inner_)
        inner_->setFocusPolicy(P);
}

void TWidgetControl::SetFont(const TFont& F)
{
    TWinControl::SetFont(F);
    ApplyColors();
}

void TWidgetControl::ApplyColors()
{
    if (!inner_)
        return;
    QPalette P = inner_->palette();
    const QColor Text = ToQColor(Font().Color);
    for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive}) {
        P.setColor(G, QPalette::WindowText, Text);
        P.setColor(G, QPalette::Text, Text);
        P.setColor(G, QPalette::ButtonText, Text);
    }
    inner_->setPalette(P);
}

void TWidgetControl::resizeEvent(QResizeEvent* E)
{
    TWinControl::resizeEvent(E);
    if (inner_)
        inner_->setGeometry(rect());
}

void TWidgetControl::paintEvent(QPaintEvent*)
{
    // The inner widget covers the control; what it leaves unpainted shows the parent.
}

bool TWidgetControl::event(QEvent* E)
{
    // A font taken from the parent arrives here, not through SetFont; its colour comes along.
    const bool Result = TWinControl::event(E);
    if (E->type() == QEvent::FontChange || E->type() == QEvent::ParentChange)
        ApplyColors();
    return Result;
}

bool TWidgetControl::eventFilter(QObject* Watched, QEvent* E)
{
    if (Watched == inner_ && (E->type() == QEvent::FocusIn || E->type() == QEvent::FocusOut)) {
        const auto* F = static_cast<QFocusEvent*>(E);
        if (FocusMovesBetweenControls(F->reason()))
            Guarded([&] {
                if (E->type() == QEvent::FocusIn)
                    DoEnter();
                else
                    DoExit();
            });
    }
    return TWinControl::eventFilter(Watched, E);
}
