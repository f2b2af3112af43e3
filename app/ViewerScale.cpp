/*
 * Tries the JPEG reductions from coarsest to finest and compares their rounded-up sizes with the
 * shown size.
 */
#include "app/ViewerScale.h"

int ScaleDenominator(TJPEGScale Scale) { return 1 << static_cast<int>(Scale); }

int ScaledSide(int Side, TJPEGScale Scale)
{
    const int D = ScaleDenominator(Scale);
    return (Side + D - 1) / D;
}

TJPEGScale ViewerDecodeScale(int FrameW, int FrameH, int ShownW, int ShownH)
{
    if (FrameW <= 0 || FrameH <= 0)
        return jsFullSize;
    // For 4000 x 3000 shown at 900 x 675, 1/8 gives only 500 x 375, so 1/4 (1000 x 750) is taken.
    for (TJPEGScale S : { jsEighth, jsQuarter, jsHalf })
        if (ScaledSide(FrameW, S) >= ShownW && ScaledSide(FrameH, S) >= ShownH)
            return S;
    return jsFullSize;
}
