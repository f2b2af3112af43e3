// Theme drawing: controls drawn onto a canvas by the style, for owner-painted cells.
#pragma once

#include "platform/Canvas.h"
#include "platform/Types.h"

// Draws the style's check box, normal state, checked or not, inside R of Canvas (its pixels
// stay inside R). Its natural size is GetSystemMetrics(SM_CXMENUCHECK) x (SM_CYMENUCHECK).
void DrawThemedCheckBox(TCanvas& Canvas, const TRect& R, bool Checked);
