// Two-colour linear gradients in a rectangle, drawn by the system gradient service when it can
// be found and line by line otherwise. The service is looked up on the first gradient drawn.
#pragma once

#include "platform/Canvas.h"
#include "platform/GradientService.h"
#include "platform/Types.h"

// Fills R (right and bottom exclusive) with Color1 at the left edge (Vertical false) or the
// top edge (Vertical true) and Color2 at the opposite edge. System colours are resolved first.
void GradientRect(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical);

// GradientRect on Canvas's device context with the colours swapped: ColorB lies at the left or
// top edge and ColorA at the right or bottom edge.
void CanvasGradient(TCanvas& Canvas, const TRect& R, TColor ColorA, TColor ColorB, bool Vertical);

// The gradient through the system service: two vertices at (Left, Top) and (Right, Bottom),
// one rectangle mesh. Returns the service's result (false when the service is missing).
bool GradientRectFill(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical);

// The gradient as one-pixel lines, one solid brush each. Line i of n (i = 1 ... n) has the
// channels c1 + (c2 - c1) * i / n, so the last line is exactly Color2 and the first is already
// one step away from Color1. An empty or inverted rectangle draws nothing.
void GradientRectLines(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical);
