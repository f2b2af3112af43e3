// Drawing on 24-bit pixels with the exact rules the program's painting relies on:
// LineTo leaves out its end point, an outline (L,T,R,B) covers columns L and R-1 and rows
// T and B-1, nothing is antialiased except text.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

class TBitmap;
class QFont;

enum class TPenStyle { psSolid, psDash, psDot, psClear };
using enum TPenStyle;
enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

class TBrush {
public:
    // Writing the colour makes a clear brush solid again, as the platform's brushes do.
    class TColorProperty {
    public:
        TColorProperty(const TColorProperty&) = delete;
        operator TColor() const { return value_; }
        TColorProperty& operator=(TColor C)
        {
            value_ = C;
            if (owner_->Style == bsClear)
                owner_->Style = bsSolid;
            return *this;
        }
        TColorProperty& operator=(const TColorProperty& O) { return *this = static_cast<TColor>(O); }

    private:
        friend class TBrush;
        explicit TColorProperty(TBrush* Owner) : owner_(Owner) {}
        TBrush* owner_;
        TColor value_ = clWhite;
    };

    TBrush() = default;
    TBrush(TColor C, TBrushStyle S) : Style(S) { Color.value_ = C; }
    TBrush(const TBrush& O) : Style(O.Style) { Color.value_ = O.Color.value_; }
    TBrush& operator=(const TBrush& O)
    {
        Color.value_ = O.Color.value_;
        Style = O.Style;
        return *this;
    }

    TColorProperty Color{this};
    TBrushStyle Style = bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string Name = "Tahoma";
    int Size = 8; // points, at 96 pixels per inch; used while Height is 0
    // Pixels; when not 0 it wins over Size: negative = character height, positive = cell
    // height. A family that is not installed falls back to the closest one, same height.
    int Height = 0;
    TColor Color = clWindowText;
    unsigned Style = 0; // TFontStyle bits
    QFont ToQFont() const;
    friend bool operator==(const TFont&, const TFont&) = default;
};

// DrawText flags.
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000
};

// Pixels plus the device state that drawing goes through: the viewport origin (logical
// (0,0) lands on device Origin), a clip rectangle in device pixels, and saved states.
class TDeviceContext {
public:
    explicit TDeviceContext(TBitmap* Target) : target_(Target) {}
    TBitmap* Target() const { return target_; }

    TPoint ViewportOrg() const { return origin_; }
    void SetViewportOrg(TPoint P) { origin_ = P; }
    // The clip rectangle in device pixels, already limited to the bitmap.
    TRect ClipDevice() const;
    // Narrows the clip to (L,T,R,B) given in logical coordinates.
    void IntersectClipRect(int L, int T, int R, int B);
    // Saves origin and clip; returns the new depth. RestoreDC(-1) restores the last one.
    int SaveDC();
    bool RestoreDC(int Level);
    void Reset();

private:
    TBitmap* target_;
    TPoint origin_;
    bool clipped_ = false;
    TRect clip_;
    struct Saved {
        TPoint Origin;
        bool Clipped;
        TRect Clip;
    };
    std::vector<Saved> saved_;
};

class TCanvas;

// Binds a canvas to a device context for one scope, restoring the previous binding on every
// way out (paint steps that throw included).
class TCanvasBinding {
public:
    TCanvasBinding(TCanvas& Canvas, TDeviceContext& DC);
    ~TCanvasBinding();
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TCanvas& canvas_;
    TDeviceContext* old_;
};

class TCanvas : public TObject {
public:
    // A canvas draws through Handle; a canvas with no handle draws nothing.
    explicit TCanvas(TDeviceContext* Handle = nullptr) : handle_(Handle) {}
    TDeviceContext* Handle() const { return handle_; }
    void SetHandle(TDeviceContext* Handle) { handle_ = Handle; }
    bool HandleAllocated() const { return handle_ != nullptr; }

    TPen Pen;
    TBrush Brush;
    TFont Font;

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint P) { penPos_ = P; }
    void MoveTo(int X, int Y) { penPos_ = Point(X, Y); }
    // A line from the pen position to (X,Y) without the end point; the pen moves there.
    void LineTo(int X, int Y);
    // The outline in the pen and the inside in the brush (unless the brush is clear).
    void Rectangle(int L, int T, int R, int B);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    // Fills columns Left..Right-1 and rows Top..Bottom-1 with the brush; a clear brush paints nothing.
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);

    // The pixel's colour, or -1 outside the bitmap and the clip.
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);

    // Copies Source unscaled with its top-left at (X,Y).
    void Draw(int X, int Y, const TBitmap& Source);
    // Scales Source into Dest, nearest pixel.
    void StretchDraw(const TRect& Dest, const TBitmap& Source);
    // Copies SourceRect of Source's pixels into Dest of this canvas, scaling by nearest pixel.
    void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);

    int TextWidth(const std::string& Text) const;
    int TextHeight(const std::string& Text) const;
    // Draws Text with its top-left at (X,Y); a solid brush fills the text's box first.
    void TextOut(int X, int Y, const std::string& Text);
    // Draws Text inside R with DT_* flags; with DT_CALCRECT it only measures and updates R.
    // Returns the height of the drawn text.
    int DrawText(const std::string& Text, TRect& R, unsigned Flags);
    // Text clipped to R, starting at (X,Y); a solid brush fills R first.
    void TextRect(const TRect& R, int X, int Y, const std::string& Text);

    // Device state of the bound context.
    int SaveDC();
    void RestoreDC(int Level);
    TPoint GetViewportOrg() const;
    void SetViewportOrg(TPoint P);
    void IntersectClipRect(int L, int T, int R, int B);

private:
    void FillDevice(TRect DeviceRect, TColor Color);
    // Scales the block S of Source (device pixels, inside it) into Dest.
    void StretchBlock(const TRect& Dest, const TBitmap& Source, const TRect& S);
    void PlotPen(int X, int Y);

    TDeviceContext* handle_;
    TPoint penPos_;
};
