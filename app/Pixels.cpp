#include "app/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Signed byte distance from one row to the next; a one-row bitmap has no next row.
std::ptrdiff_t RowDistance(const TBitmap& B) { return B.Height() > 1 ? B.ScanLine(1) - B.ScanLine(0) : 0; }

// Where each of the D destination boxes starts in a run of S source pixels, and how many
// pixels it covers. Reducing, the box sizes come from the scale held as a 32-bit float, so
// they are trunc((i + 1) * scale) - trunc(i * scale). Enlarging (only possible in one
// direction, the other being reduced), a box of one pixel is the source pixel under it, so
// that no box is empty.
void BoxTable(int S, int D, std::vector<int>& Start, std::vector<int>& Size)
{
    Start.resize(static_cast<std::size_t>(D));
    Size.resize(static_cast<std::size_t>(D));
    if (D > S) {
        for (int i = 0; i < D; ++i) {
            Start[i] = static_cast<int>(static_cast<std::int64_t>(i) * S / D);
            Size[i] = 1;
        }
        return;
    }
    const float Scale = static_cast<float>(1.0L / (static_cast<long double>(D) / static_cast<long double>(S)));
    int Pos = 0;
    long double Prev = 0;
    for (int i = 0; i < D; ++i) {
        const long double Next = std::trunc(static_cast<long double>(i + 1) * Scale);
        // The float scale may lie a hair above S / D; below 2^24 source pixels that never moves
        // a box end past S, and the clamp keeps longer runs inside too.
        const int N = std::min(static_cast<int>(Next - Prev), S - Pos);
        Start[i] = Pos;
        Size[i] = N;
        Pos += N;
        Prev = Next;
    }
}

} // namespace

void ShrinkBitmap(const TBitmap& Src, TBitmap& Dest)
{
    const int SW = Src.Width(), SH = Src.Height();
    const int DW = Dest.Width(), DH = Dest.Height();
    if (SW <= DW && SH <= DH) {
        Dest.Assign(Src);
        return;
    }
    if (DW <= 0 || DH <= 0)
        return;
    std::vector<int> ColStart, ColSize, RowStart, RowSize;
    BoxTable(SW, DW, ColStart, ColSize);
    BoxTable(SH, DH, RowStart, RowSize);
    const auto [MinW, MaxW] = std::minmax_element(ColSize.begin(), ColSize.end());
    const int WBase = *MinW;
    // Box widths take one or two values, so the reciprocals are computed once per row.
    std::vector<std::uint32_t> Recip(static_cast<std::size_t>(*MaxW - WBase + 1));

    const Byte* S0 = Src.ScanLine(0);
    const std::ptrdiff_t SStep = RowDistance(Src);
    Byte* D0 = Dest.ScanLine(0);
    const std::ptrdiff_t DStep = RowDistance(Dest);

    for (int y = 0; y < DH; ++y) {
        const int BH = RowSize[y];
        for (std::size_t k = 0; k < Recip.size(); ++k)
            Recip[k] = 16777215u / static_cast<std::uint32_t>((WBase + static_cast<int>(k)) * BH);
        const Byte* BoxRow = S0 + RowStart[y] * SStep;
        Byte* Out = D0 + y * DStep;
        for (int x = 0; x < DW; ++x, Out += 3) {
            const int BW3 = ColSize[x] * 3;
            const Byte* P = BoxRow + ColStart[x] * 3;
            std::uint32_t B = 0, G = 0, R = 0;
            for (int j = 0; j < BH; ++j, P += SStep) {
                for (int i = 0; i < BW3; i += 3) {
                    B += P[i];
                    G += P[i + 1];
                    R += P[i + 2];
                }
            }
            // Unsigned 32-bit products: n * f never exceeds 2^24 - 1, so neither does sum * f / 255.
            const std::uint32_t F = Recip[static_cast<std::size_t>(ColSize[x] - WBase)];
            Out[0] = static_cast<Byte>((B * F) >> 24);
            Out[1] = static_cast<Byte>((G * F) >> 24);
            Out[2] = static_cast<Byte>((R * F) >> 24);
        }
    }
}

void BiResample(const TBitmap& Src, TBitmap& Dest, bool Sharpen)
{
    const int SW = Src.Width(), SH = Src.Height();
    const int DW = Dest.Width(), DH = Dest.Height();
    const Byte* S0 = Src.ScanLine(0);
    const std::ptrdiff_t SStep = Src.ScanLine(1) - S0;
    Byte* D0 = Dest.ScanLine(0);
    const std::ptrdiff_t DStep = Dest.ScanLine(1) - D0;
    if (DW <= 0)
        return;

    std::vector<const Byte*> Rows(static_cast<std::size_t>(SH));
    for (int i = 0; i < SH; ++i)
        Rows[i] = S0 + i * SStep;

    // 0x8000 is one pixel. Rows advance by the same step as columns: the callers keep proportions.
    const std::uint32_t Step = static_cast<std::uint32_t>(((SW - 1) << 15) / DW);
    // A one-pixel-wide source has weight 0 on the right; reading column 0 again keeps it inside.
    const int Right = SW > 1 ? 3 : 0;
    const std::uint32_t LastRow = static_cast<std::uint32_t>(SH - 1);

    std::uint32_t PY = 0;
    for (int y = 0; y < DH; ++y, PY += Step) {
        const std::uint32_t SY = std::min(PY >> 15, LastRow);
        const Byte* R1 = Rows[SY];
        const Byte* R2 = SY < LastRow ? Rows[SY + 1] : R1;
        const std::uint32_t FY = PY & 0x7FFF;
        const std::uint32_t GY = 0x8000 - FY;
        Byte* Out = D0 + y * DStep;
        std::uint32_t PX = 0;
        for (int x = 0; x < DW; ++x, PX += Step, Out += 3) {
            const std::uint32_t FX = PX & 0x7FFF;
            const std::uint32_t W2 = (FX * GY) >> 15;
            const std::uint32_t W1 = GY - W2;
            const std::uint32_t W4 = (FX * FY) >> 15;
            const std::uint32_t W3 = FY - W4;
            const Byte* A = R1 + (PX >> 15) * 3;
            const Byte* B = R2 + (PX >> 15) * 3;
            for (int c = 0; c < 3; ++c)
                Out[c] = static_cast<Byte>((A[c] * W1 + A[c + Right] * W2 + B[c] * W3 + B[c + Right] * W4) >> 15);
        }
    }

    if (!Sharpen || DW < 3 || DH < 3)
        return;
    // In place: the row above has already been sharpened when a row is visited, the row below
    // not yet; only the centre pixel of the current row is read, so writes in it do not interfere.
    for (int y = 1; y < DH - 1; ++y) {
        const Byte* Up = D0 + (y - 1) * DStep;
        Byte* Mid = D0 + y * DStep;
        const Byte* Low = D0 + (y + 1) * DStep;
        for (int x = 1; x < DW - 1; ++x) {
            const int L = (x - 1) * 3, C = x * 3, R = (x + 1) * 3;
            int V[3];
            for (int c = 0; c < 3; ++c) {
                // Signed division truncating toward zero, then clamped.
                const int S = (15 * Mid[C + c] - Up[L + c] - Up[R + c] - Low[L + c] - Low[R + c]) / 11;
                V[c] = std::clamp(S, 0, 255);
            }
            for (int c = 0; c < 3; ++c)
                Mid[C + c] = static_cast<Byte>(V[c]);
        }
    }
}

void ShadeBitmap(TBitmap& Bitmap, Byte Strength, TColor C1, TColor C2)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    if (W <= 2 || H <= 2)
        return;
    Byte* B0 = Bitmap.ScanLine(0);
    const std::ptrdiff_t Step = Bitmap.ScanLine(1) - B0;
    const TColor Bottom = ColorToRGB(C1), Top = ColorToRGB(C2);
    const int R1 = GetRValue(Bottom), G1 = GetGValue(Bottom), Bl1 = GetBValue(Bottom);
    const int R2 = GetRValue(Top), G2 = GetGValue(Top), Bl2 = GetBValue(Top);
    const std::int64_t S = Strength;

    for (int y = 1; y < H - 1; ++y) {
        // y * S / H rounded, halves upward.
        const int M = static_cast<int>((2 * y * S + H) / (2 * static_cast<std::int64_t>(H)));
        const int A = static_cast<Byte>(255 - M);
        // Divisions truncate toward zero, as the colours may fall or rise.
        const int R = R2 + (R1 - R2) * y / H;
        const int G = G2 + (G1 - G2) * y / H;
        const int B = Bl2 + (Bl1 - Bl2) * y / H;
        Byte* P = B0 + y * Step + 3;
        for (int x = 1; x < W - 1; ++x, P += 3) {
            // >> of a negative product is an arithmetic shift: it rounds toward minus infinity.
            P[0] = static_cast<Byte>(B + (((P[0] - B) * A) >> 8));
            P[1] = static_cast<Byte>(G + (((P[1] - G) * A) >> 8));
            P[2] = static_cast<Byte>(R + (((P[2] - R) * A) >> 8));
        }
    }
}
