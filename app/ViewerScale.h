// The DCT scale a picture is decoded at for the viewer: the smallest decode that still gives
// every shown pixel a pixel of its own.
#pragma once

#include "platform/JPEGImage.h"

// The largest reduction (1/8, 1/4, 1/2, else 1/1) whose decoded size, rounded up as libjpeg
// rounds it, covers ShownW x ShownH for a FrameW x FrameH picture. Shown sizes at or above
// the frame's (100 % and more) give 1/1; an empty frame gives 1/1.
TJPEGScale ViewerDecodeScale(int FrameW, int FrameH, int ShownW, int ShownH);

// The reduction's denominator: 1, 2, 4 or 8.
int ScaleDenominator(TJPEGScale Scale);

// The decoded size of a FrameW x FrameH picture at Scale, rounded up.
int ScaledSide(int Side, TJPEGScale Scale);
