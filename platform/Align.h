// The align and anchor engine: places the Align children of a widget along its client edges
// and keeps anchored children at their distances to the edges they are anchored to.
#pragma once

#include "platform/Types.h"

class QWidget;

// What the engine asks of a widget that is one of the platform's controls; any other widget
// has no border and is never being built.
class TAlignHost {
public:
    virtual ~TAlignHost() = default;
    // The client rectangle inside the border, in the widget's own pixels.
    virtual TRect AlignClientRect() const = 0;
    // True while the form is building the control: its size is not final yet.
    virtual bool AlignBuilding() const = 0;
};

// The client rectangle of W in its own widget pixels: inside a control's border.
TRect WidgetClientRect(const QWidget* W);
TAlign WidgetAlign(const QWidget* W);

// Lays out the Align/Anchors children of any widget within ClientRect (in widget pixels).
// Asked for while the same parent is being laid out, it runs right after that pass.
void AlignChildren(QWidget* Parent, TRect ClientRect);
// Once a form's controls are built: lays out Root's whole tree from the top and measures
// every anchor distance against the parent sizes the build left, whatever the order in which
// the build set them.
void LayOutAfterBuild(QWidget* Root);
// Align and anchors for a plain Qt widget placed on a form or panel.
void SetWidgetAlign(QWidget* W, TAlign A);
void SetWidgetAnchors(QWidget* W, TAnchors A);
// Bounds of a plain Qt widget in its parent's client coordinates.
void SetWidgetBounds(QWidget* W, int L, int T, int Width, int Height);
