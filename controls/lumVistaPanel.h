// A container panel that paints a decorative background: vista and glass gradients, a plain
// vertical gradient, a tiled picture or a tint, each blended over the parent's own painting
// with an opacity, and optional one-pixel frame lines on chosen sides.
#pragma once

#include <memory>

#include "platform/Controls.h"
#include "platform/ExtCtrls.h"
#include "platform/Picture.h"

enum TvgStyle : Byte { vgVista = 0, vgGlass = 1, vgSimple = 2, vgImage = 3, vgAlpha = 4 };

enum TFrameOption : Byte { frLeft = 1u << 0, frTop = 1u << 1, frRight = 1u << 2, frBottom = 1u << 3 };
// A set of TFrameOption bits, one byte as it is stored.
using TFrameOptions = Byte;

enum class TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
using enum TBevelKind;

class TlumVistaPanel : public TCustomControl {
public:
    explicit TlumVistaPanel(QWidget* Owner = nullptr);
    ~TlumVistaPanel() override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    // Recreates the window for a new value only.
    void SetBorderStyle(TBorderStyle Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    TColor Color1() const { return FColor1; }
    void SetColor1(TColor Value);
    TColor Color2() const { return FColor2; }
    void SetColor2(TColor Value);
    TColor Color3() const { return FColor3; }
    void SetColor3(TColor Value);
    TColor Color4() const { return FColor4; }
    void SetColor4(TColor Value);
    TColor ColorFrame() const { return FColorBorder; }
    void SetColorFrame(TColor Value);
    TFrameOptions Frames() const { return FFrames; }
    void SetFrames(TFrameOptions Value);
    Byte Opacity() const { return FOpacity; }
    void SetOpacity(Byte Value);
    TvgStyle Style() const { return FStyle; }
    void SetStyle(TvgStyle Value);
    // The panel's own copy; never null.
    TPicture* Picture() const { return FPicture.get(); }
    // Copies Value's graphic; repaints only when the picture is what is shown (vgImage).
    void SetPicture(const TPicture& Value);

    // Kept for form descriptions; the panel paints its whole client area itself, so bevels
    // and the parent's background never show through it.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value) { autoSize_ = Value; }
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut Value) { bevelInner_ = Value; }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut Value) { bevelOuter_ = Value; }
    TBevelKind BevelKind() const { return bevelKind_; }
    void SetBevelKind(TBevelKind Value) { bevelKind_ = Value; }
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int Value) { bevelWidth_ = Value; }
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool Value) { parentBackground_ = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CMCtl3DChanged() override;
    void PaintWindow(TDeviceContext& DC) override;
    // Nothing is erased: the paint step covers the whole client area.
    bool EraseBackground(TDeviceContext& DC) override;
    void WindowPosChanged() override;
    void Resize() override;

private:
    void PaintPanel();
    void PaintVista(TCanvas& Target);
    void PaintGlass(TCanvas& Target);
    void PaintSimple(TCanvas& Target);
    void PaintImage(TCanvas& Target);
    // Paints the parent under the panel into a bitmap, lays Source (or, without one, the tint
    // of Color1) over it with the opacity, and draws the result on Dest.
    void BlendOpacity(const TBitmap* Source, TCanvas& Dest);
    void DrawParentBackground(TCanvas& Canvas);

    TBorderStyle FBorderStyle = bsNone;
    bool FCenter = false;
    TColor FColor1 = clWhite;
    TColor FColor2 = clSilver;
    TColor FColor3 = clYellow;
    TColor FColor4 = clTeal;
    TColor FColorBorder = clGreen;
    TFrameOptions FFrames = 0;
    std::unique_ptr<TPicture> FPicture;
    TvgStyle FStyle = vgVista;
    Byte FOpacity = 255;

    bool autoSize_ = false;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelKind bevelKind_ = bkNone;
    int bevelWidth_ = 1;
    bool parentBackground_ = true;
    // The size OnResize last reported, so that moves alone do not raise it.
    int resizedWidth_ = -1;
    int resizedHeight_ = -1;
};
