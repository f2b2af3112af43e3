#include "controls/velGradient.h"

namespace {

using TGradientRectProc = void (*)(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2,
                                   bool Vertical);

bool BindGradientFill(TDeviceContext* DC, const TRIVERTEX* Vertex, Cardinal NumVertex, const void* Mesh,
                      Cardinal NumMesh, Cardinal Mode);
void BindGradientRect(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical);

// The service is bound on first use, so the program also runs where it is missing. Until then
// both entry points hold binders that bind and pass their call on; once bound they never change.
HMODULE libraryHandle = 0;
bool bound = false;
TGradientFillProc GradientFillProc = &BindGradientFill;
TGradientRectProc GradientRectProc = &BindGradientRect;

bool NoGradientFill(TDeviceContext*, const TRIVERTEX*, Cardinal, const void*, Cardinal, Cardinal) { return false; }

void LoadGradientFill()
{
    if (bound)
        return;
    libraryHandle = LoadLibrary("msimg32.dll");
    const FARPROC Entry = libraryHandle != 0 ? GetProcAddress(libraryHandle, "GradientFill") : nullptr;
    if (!Entry) {
        // A library without the entry stays loaded until the program ends, like a found one.
        GradientFillProc = &NoGradientFill;
        GradientRectProc = &GradientRectLines;
    } else {
        GradientFillProc = reinterpret_cast<TGradientFillProc>(Entry);
        // The service's result is of no use to a caller that only wants the pixels.
        GradientRectProc = [](TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical) {
            GradientRectFill(DC, R, Color1, Color2, Vertical);
        };
    }
    bound = true;
}

bool BindGradientFill(TDeviceContext* DC, const TRIVERTEX* Vertex, Cardinal NumVertex, const void* Mesh,
                      Cardinal NumMesh, Cardinal Mode)
{
    LoadGradientFill();
    return GradientFillProc(DC, Vertex, NumVertex, Mesh, NumMesh, Mode);
}

void BindGradientRect(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical)
{
    LoadGradientFill();
    GradientRectProc(DC, R, Color1, Color2, Vertical);
}

struct TUnitEnd {
    ~TUnitEnd()
    {
        if (libraryHandle != 0)
            FreeLibrary(libraryHandle);
    }
} unitEnd;

TRIVERTEX Vertex(int X, int Y, TColor Color)
{
    TRIVERTEX V;
    V.x = X;
    V.y = Y;
    V.Red = static_cast<std::uint16_t>(GetRValue(Color) << 8);
    V.Green = static_cast<std::uint16_t>(GetGValue(Color) << 8);
    V.Blue = static_cast<std::uint16_t>(GetBValue(Color) << 8);
    V.Alpha = 0;
    return V;
}

// Step I of N from A to B, truncating toward zero, so it always lies between A and B.
int Step(int A, int B, int I, int N) { return A + static_cast<int>(static_cast<long long>(B - A) * I / N); }

} // namespace

void GradientRect(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical)
{
    GradientRectProc(DC, R, Color1, Color2, Vertical);
}

void CanvasGradient(TCanvas& Canvas, const TRect& R, TColor ColorA, TColor ColorB, bool Vertical)
{
    GradientRect(Canvas.Handle(), R, ColorB, ColorA, Vertical);
}

bool GradientRectFill(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical)
{
    const TRIVERTEX Vertices[2] = {Vertex(R.Left, R.Top, ColorToRGB(Color1)),
                                   Vertex(R.Right, R.Bottom, ColorToRGB(Color2))};
    const GRADIENT_RECT Mesh{0, 1};
    return GradientFillProc(DC, Vertices, 2, &Mesh, 1, Vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void GradientRectLines(TDeviceContext* DC, const TRect& R, TColor Color1, TColor Color2, bool Vertical)
{
    const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
    const int R1 = GetRValue(C1), G1 = GetGValue(C1), B1 = GetBValue(C1);
    const int R2 = GetRValue(C2), G2 = GetGValue(C2), B2 = GetBValue(C2);
    const int N = Vertical ? R.Bottom - R.Top : R.Right - R.Left;
    if (N < 1)
        return;
    TCanvas Canvas(DC);
    TRect Line = Vertical ? Rect(R.Left, R.Top, R.Right, R.Top + 1) : Rect(R.Left, R.Top, R.Left + 1, R.Bottom);
    for (int i = 1; i <= N; ++i) {
        Canvas.Brush = TBrush{RGB(Step(R1, R2, i, N), Step(G1, G2, i, N), Step(B1, B2, i, N)), bsSolid};
        Canvas.FillRect(Line);
        if (Vertical)
            ++Line.Top, ++Line.Bottom;
        else
            ++Line.Left, ++Line.Right;
    }
}
