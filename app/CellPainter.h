// Painting one picture cell of the grid: the wash, the thumbnail (half transparent in the
// normal state), its frame, the name or the stars, and the check box. The painter knows nothing
// of the window: what it paints comes from the record, the decoded thumbnail and one options
// value, so it can paint into any canvas.
#pragma once

#include "app/Catalogue.h"
#include "controls/lumView.h" // TsvItemState
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ImgList.h"

// What a cell looks like besides its record.
struct TCellPaintOptions {
    int ThumbSize = 0;       // the slider's thumbnail size
    bool ShowRating = false; // stars in the strip instead of the name
    int HotStar = -1;        // the star under the pointer in the hot cell, -1 for none
    bool Focused = false;    // whether the grid has the focus
    TsvItemState State = svNormal;
    TFont Font;                        // the grid's font, for the name
    const TImageList* Stars = nullptr; // image 0 a grey star, image 1 a gold one
};

class TCellPainter {
public:
    TCellPainter();

    // The colour set of the cell painters.
    TColor cGSelectedStart = 0, cGSelectedEnd = 0, cGHotStart = 0, cGHotEnd = 0;
    TColor cGDisabledStart = 0, cGDisabledEnd = 0;
    TColor cHot = 0, cSelected = 0, cDisabled = 0, cBackground = 0;
    TColor cLineHighLight = 0, cShadeSelect = 0, cShadeDisabled = 0;
    TColor CellBkgColor = 0;
    // Outer thumbnail frame by [view focused][cell selected].
    TColor CellBrdColor[2][2] = {};
    void GenCellColors();

    // The check box's size, the platform's menu check mark.
    int CheckWidth = 0, CheckHeight = 0;

    // The cell is composed here before it goes to the canvas; its size is the cell's.
    TBitmap CellBmp;
    void SetCellSize(int Width, int Height) { CellBmp.SetSize(Width, Height); }

    // Paints Rec's cell at Cell on Canvas over what Canvas holds there. Thumb is the record's
    // decoded thumbnail at O.ThumbSize, or null when there is none.
    void Paint(TCanvas& Canvas, TRect Cell, const TThumbData& Rec, const TBitmap* Thumb, const TCellPaintOptions& O);
};
