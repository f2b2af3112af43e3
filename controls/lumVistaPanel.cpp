#include "controls/lumVistaPanel.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/GradientService.h"

namespace {

// Unlike the gradient unit, the panel binds the gradient service once when the program starts;
// the library stays loaded until the end. Without the service vgSimple paints nothing.
const TGradientFillProc PanelGradientFill = [] {
    const HMODULE Library = LoadLibrary("msimg32.dll");
    return reinterpret_cast<TGradientFillProc>(GetProcAddress(Library, "GradientFill"));
}();

// Red, green and blue of a colour, system colours resolved.
using TChannels = std::array<int, 3>;

TChannels ChannelsOf(TColor Color)
{
    const TColor Rgb = ColorToRGB(Color);
    return {GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)};
}

TRGB24 PixelOf(const TChannels& C)
{
    return TRGB24{static_cast<Byte>(C[2]), static_cast<Byte>(C[1]), static_cast<Byte>(C[0])};
}

// Step Num/Den of the way from A to B; the division truncates toward zero.
int Lerp(int A, int B, int Num, int Den) { return A + static_cast<int>(static_cast<long long>(B - A) * Num / Den); }

// The colour beyond C2 where the lower half of a vista or glass band starts: C1 + (C2 - C1) *
// Num / Den per channel, clamped to a byte.
TChannels Knee(const TChannels& C1, const TChannels& C2, int Num, int Den)
{
    TChannels K;
    for (int c = 0; c < 3; ++c)
        K[c] = std::clamp(Lerp(C1[c], C2[c], Num, Den), 0, 255);
    return K;
}

} // namespace

TlumVistaPanel::TlumVistaPanel(QWidget* Owner) : TCustomControl(Owner), FPicture(std::make_unique<TPicture>())
{
    // The base control already paints opaquely into a back buffer and may hold child widgets;
    // the remaining control flags have no counterpart here.
}

TlumVistaPanel::~TlumVistaPanel() { FPicture.reset(); }

void TlumVistaPanel::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TlumVistaPanel::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TlumVistaPanel::SetColor1(TColor Value)
{
    FColor1 = Value;
    Invalidate();
}

void TlumVistaPanel::SetColor2(TColor Value)
{
    FColor2 = Value;
    Invalidate();
}

void TlumVistaPanel::SetColor3(TColor Value)
{
    FColor3 = Value;
    Invalidate();
}

void TlumVistaPanel::SetColor4(TColor Value)
{
    FColor4 = Value;
    Invalidate();
}

void TlumVistaPanel::SetColorFrame(TColor Value)
{
    FColorBorder = Value;
    Invalidate();
}

void TlumVistaPanel::SetFrames(TFrameOptions Value)
{
    FFrames = Value;
    Invalidate();
}

void TlumVistaPanel::SetOpacity(Byte Value)
{
    FOpacity = Value;
    Invalidate();
}

void TlumVistaPanel::SetStyle(TvgStyle Value)
{
    FStyle = Value;
    Invalidate();
}

void TlumVistaPanel::SetPicture(const TPicture& Value)
{
    FPicture->Assign(Value);
    if (FStyle == vgImage)
        Invalidate();
}

void TlumVistaPanel::CMCtl3DChanged()
{
    if (NewStyleControls && FBorderStyle == bsSingle)
        RecreateWnd();
}

void TlumVistaPanel::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    AddBorderStyle(Params, FBorderStyle, Ctl3D());
}

bool TlumVistaPanel::EraseBackground(TDeviceContext&) { return true; }

void TlumVistaPanel::PaintWindow(TDeviceContext& DC)
{
    const TCanvasBinding Binding(Canvas(), DC);
    PaintPanel();
}

void TlumVistaPanel::WindowPosChanged()
{
    Invalidate();
    // The base handling is Resize alone, which must not run while the form is still loading.
    if (!Loading())
        Resize();
}

void TlumVistaPanel::Resize()
{
    Invalidate();
    // Moves come through here too; OnResize is only for a new size.
    if (Width() == resizedWidth_ && Height() == resizedHeight_)
        return;
    resizedWidth_ = Width();
    resizedHeight_ = Height();
    TCustomControl::Resize();
}

void TlumVistaPanel::PaintPanel()
{
    TCanvas& Panel = Canvas();
    const TRect R = ClientRect();
    if (R.Right > 0 && R.Bottom > 0) {
        if (FStyle == vgAlpha && FOpacity == 255) {
            // A fully opaque tint is the tint colour itself.
            TCanvas Tint(Panel.Handle());
            Tint.Brush.Color = FColor1;
            Tint.FillRect(R);
        } else {
            std::unique_ptr<TBitmap> OffScreen;
            TCanvas* Target = &Panel;
            if (FOpacity != 255 && FStyle != vgAlpha) {
                OffScreen = std::make_unique<TBitmap>();
                OffScreen->SetPixelFormat(pf24bit);
                OffScreen->SetSize(R.Right, R.Bottom);
                Target = &OffScreen->Canvas();
            }
            switch (FStyle) {
            case vgVista: PaintVista(*Target); break;
            case vgGlass: PaintGlass(*Target); break;
            case vgSimple: PaintSimple(*Target); break;
            case vgImage: PaintImage(*Target); break;
            case vgAlpha: break;
            }
            if (FOpacity != 255)
                BlendOpacity(OffScreen.get(), Panel);
        }
    }

    // LineTo leaves out its end point: the bottom line alone reaches the right edge, the top
    // line stops one short of it and the side lines one short of the bottom.
    Panel.Pen.Color = FColorBorder;
    if (FFrames & frLeft) {
        Panel.MoveTo(R.Left, R.Top);
        Panel.LineTo(R.Left, R.Bottom - 1);
    }
    if (FFrames & frTop) {
        Panel.MoveTo(R.Left, R.Top);
        Panel.LineTo(R.Right - 1, R.Top);
    }
    if (FFrames & frRight) {
        Panel.MoveTo(R.Right - 1, R.Top);
        Panel.LineTo(R.Right - 1, R.Bottom - 1);
    }
    if (FFrames & frBottom) {
        Panel.MoveTo(R.Left, R.Bottom - 1);
        Panel.LineTo(R.Right, R.Bottom - 1);
    }
}

void TlumVistaPanel::PaintVista(TCanvas& Target)
{
    const int W = ClientWidth(), H = ClientHeight();
    TBitmap B;
    B.SetPixelFormat(pf24bit);
    B.SetSize(W, H);

    const TChannels C1 = ChannelsOf(FColor1), C2 = ChannelsOf(FColor2);
    const TChannels C3 = ChannelsOf(FColor3), C4 = ChannelsOf(FColor4);
    // The upper half runs from C1 to C2; the lower half starts at the knee and is divided by
    // the full height, so it begins about halfway between the knee and C2.
    std::vector<TChannels> V(static_cast<size_t>(H));
    const int Half = H / 2;
    for (int y = 0; y < Half; ++y)
        for (int c = 0; c < 3; ++c)
            V[y][c] = Lerp(C1[c], C2[c], y, Half);
    TChannels K = Knee(C1, C2, 7, 2);
    // The red channel alone decides whether the knee is C2 itself.
    if (C2[0] > C1[0])
        K = C2;
    for (int y = Half; y < H; ++y)
        for (int c = 0; c < 3; ++c)
            V[y][c] = Lerp(K[c], C2[c], y, H);

    // With Center the horizontal gradient covers the left half (rounded up) and is mirrored.
    const int N = FCenter ? (W >> 1) + (W & 1) : W;
    std::vector<TChannels> Hc(static_cast<size_t>(N));
    for (int x = 0; x < N; ++x)
        for (int c = 0; c < 3; ++c)
            Hc[x][c] = Lerp(C3[c], C4[c], x, N);

    for (int y = 0; y < H; ++y) {
        auto* Row = reinterpret_cast<TRGB24*>(B.ScanLine(y));
        for (int x = 0; x < N; ++x) {
            TChannels P;
            // The average rounded down: >> on a negative difference is an arithmetic shift.
            for (int c = 0; c < 3; ++c)
                P[c] = V[y][c] + ((Hc[x][c] - V[y][c]) >> 1);
            Row[x] = PixelOf(P);
            if (FCenter && x < (W - 1) - x)
                Row[W - 1 - x] = Row[x];
        }
    }
    Target.Draw(0, 0, B);
}

void TlumVistaPanel::PaintGlass(TCanvas& Target)
{
    const TChannels C1 = ChannelsOf(FColor1), C2 = ChannelsOf(FColor2);
    const TChannels K = Knee(C1, C2, 15, 9);
    // One row shorter than the panel, and stretched over it; a panel of a single row still
    // gets a one-row column.
    const int Hb = std::max(ClientHeight() - 1, 1);
    TBitmap Column;
    Column.SetPixelFormat(pf24bit);
    Column.SetSize(1, Hb);
    const int Half = Hb / 2;
    for (int y = 0; y < Hb; ++y) {
        TChannels P;
        for (int c = 0; c < 3; ++c)
            P[c] = y < Half ? Lerp(C1[c], C2[c], y, Half) : Lerp(K[c], C2[c], y, Hb);
        *reinterpret_cast<TRGB24*>(Column.ScanLine(y)) = PixelOf(P);
    }
    Target.StretchDraw(ClientRect(), Column);
}

void TlumVistaPanel::PaintSimple(TCanvas& Target)
{
    if (!PanelGradientFill)
        return;
    const TRect R = ClientRect();
    auto Vertex = [](int X, int Y, TColor Color) {
        const TChannels C = ChannelsOf(Color);
        TRIVERTEX V;
        V.x = X;
        V.y = Y;
        V.Red = static_cast<std::uint16_t>(C[0] << 8);
        V.Green = static_cast<std::uint16_t>(C[1] << 8);
        V.Blue = static_cast<std::uint16_t>(C[2] << 8);
        V.Alpha = 0;
        return V;
    };
    const TRIVERTEX Vertices[2] = {Vertex(R.Left, R.Top, FColor1), Vertex(R.Right, R.Bottom, FColor2)};
    const GRADIENT_RECT Mesh{0, 1};
    PanelGradientFill(Target.Handle(), Vertices, 2, &Mesh, 1, GRADIENT_FILL_RECT_V);
}

void TlumVistaPanel::PaintImage(TCanvas& Target)
{
    const TBitmap* Graphic = FPicture->Graphic();
    if (!Graphic || Graphic->Empty())
        return;
    const int W = Graphic->Width(), H = Graphic->Height();
    for (int i = 0; i <= ClientWidth() / W + 1; ++i)
        for (int j = 0; j <= ClientHeight() / H + 1; ++j)
            Target.Draw(i * W, j * H, *Graphic);
}

void TlumVistaPanel::BlendOpacity(const TBitmap* Source, TCanvas& Dest)
{
    const int W = ClientWidth(), H = ClientHeight();
    TBitmap G;
    G.SetPixelFormat(pf24bit);
    G.SetSize(W, H);
    DrawParentBackground(G.Canvas());

    const int Op = FOpacity;
    if (Source) {
        const int Bytes = 3 * std::min(W, Source->Width());
        for (int y = 0; y < std::min(H, Source->Height()); ++y) {
            Byte* Dst = G.ScanLine(y);
            const Byte* Src = Source->ScanLine(y);
            // g + floor((s - g) * Opacity / 256): >> 8 on the signed product rounds down.
            for (int i = 0; i < Bytes; ++i)
                Dst[i] = static_cast<Byte>(Dst[i] + (((Src[i] - Dst[i]) * Op) >> 8));
        }
    } else {
        // The tint toward Color1 through one table per channel, indexed by the parent's value.
        const TChannels C1 = ChannelsOf(FColor1);
        std::array<std::array<Byte, 256>, 3> T;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                T[c][i] = static_cast<Byte>(i + ((Op * (C1[c] - i)) >> 8));
        for (int y = 0; y < H; ++y) {
            auto* Row = reinterpret_cast<TRGB24*>(G.ScanLine(y));
            for (int x = 0; x < W; ++x) {
                Row[x].R = T[0][Row[x].R];
                Row[x].G = T[1][Row[x].G];
                Row[x].B = T[2][Row[x].B];
            }
        }
    }
    Dest.Draw(0, 0, G);
}

void TlumVistaPanel::DrawParentBackground(TCanvas& Canvas)
{
    QWidget* Parent = parentWidget();
    TDeviceContext* DC = Canvas.Handle();
    if (!Parent || !DC)
        return;
    const auto* ParentControl = dynamic_cast<const TWinControl*>(Parent);
    const int PW = ParentControl ? ParentControl->ClientWidth() : Parent->width();
    const int PH = ParentControl ? ParentControl->ClientHeight() : Parent->height();
    const int Saved = DC->SaveDC();
    // Line up the parent's client coordinates with the panel's and keep it inside its area. The
    // panel's client area starts inside its border, so the border counts toward the offset.
    const TPoint O = DC->ViewportOrg();
    DC->SetViewportOrg(Point(O.X - Left() - WindowEdgeWidth(), O.Y - Top() - WindowEdgeWidth()));
    DC->IntersectClipRect(0, 0, PW, PH);
    try {
        PaintParentSurface(Parent, *DC);
    } catch (...) {
        DC->RestoreDC(Saved);
        throw;
    }
    DC->RestoreDC(Saved);
}
