#include "platform/GradientService.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/Bitmap.h"

namespace {

struct TLibraryEntry {
    const char* Name;
    FARPROC Proc;
};

struct TLibrary {
    const char* Name;
    std::array<TLibraryEntry, 1> Entries;
};

constexpr std::size_t LibraryCount = 1;

// The libraries the platform provides itself; a handle is the position in this table plus 1.
// Built on first use, because callers bind entries while the program's statics are set up.
const std::array<TLibrary, LibraryCount>& Libraries()
{
    static const std::array<TLibrary, LibraryCount> Table = {{
        {"msimg32.dll", {{{"GradientFill", reinterpret_cast<FARPROC>(&GradientFill)}}}},
    }};
    return Table;
}

// Plain counters (no destructor), so that releasing a library during program exit is safe
// whatever order the static objects are torn down in.
int loadCounts[LibraryCount] = {};
bool entriesHidden = false;

bool SameName(const std::string& A, const char* B)
{
    const std::string Other(B);
    return A.size() == Other.size() && std::equal(A.begin(), A.end(), Other.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

const TLibrary* LibraryOf(HMODULE Module)
{
    if (Module == 0 || Module > LibraryCount || loadCounts[Module - 1] == 0)
        return nullptr;
    return &Libraries()[Module - 1];
}

// 16-bit channel k of n along a line from A to B, truncating toward zero, as an 8-bit value.
Byte Interpolate(int A, int B, long long K, long long N)
{
    return static_cast<Byte>((A + static_cast<int>((static_cast<long long>(B - A) * K) / N)) >> 8);
}

} // namespace

bool GradientFill(TDeviceContext* DC, const TRIVERTEX* Vertex, Cardinal NumVertex, const void* Mesh,
                  Cardinal NumMesh, Cardinal Mode)
{
    if (!DC || !DC->Target() || (NumMesh > 0 && (!Mesh || !Vertex)))
        return false;
    if (Mode != GRADIENT_FILL_RECT_H && Mode != GRADIENT_FILL_RECT_V)
        return false;
    const auto* Rects = static_cast<const GRADIENT_RECT*>(Mesh);
    for (Cardinal m = 0; m < NumMesh; ++m)
        if (Rects[m].UpperLeft >= NumVertex || Rects[m].LowerRight >= NumVertex)
            return false;

    TBitmap& Bmp = *DC->Target();
    const TPoint O = DC->ViewportOrg();
    const TRect Clip = DC->ClipDevice();
    const bool Vertical = Mode == GRADIENT_FILL_RECT_V;
    for (Cardinal m = 0; m < NumMesh; ++m) {
        const TRIVERTEX* A = &Vertex[Rects[m].UpperLeft];
        const TRIVERTEX* B = &Vertex[Rects[m].LowerRight];
        // The rectangle is the one the two corners span; the colour that starts the gradient
        // is the one of the corner nearer the start edge.
        if (Vertical ? A->y > B->y : A->x > B->x)
            std::swap(A, B);
        const long long L = std::min(A->x, B->x), R = std::max(A->x, B->x);
        const long long T = std::min(A->y, B->y), Bt = std::max(A->y, B->y);
        const long long N = Vertical ? Bt - T : R - L;
        if (N <= 0 || R <= L || Bt <= T)
            continue;
        const long long DL = std::max<long long>(L + O.X, Clip.Left), DR = std::min<long long>(R + O.X, Clip.Right);
        const long long DT = std::max<long long>(T + O.Y, Clip.Top), DB = std::min<long long>(Bt + O.Y, Clip.Bottom);
        for (long long y = DT; y < DB; ++y) {
            auto* Row = reinterpret_cast<TRGB24*>(Bmp.ScanLine(static_cast<int>(y)));
            for (long long x = DL; x < DR; ++x) {
                const long long K = Vertical ? y - O.Y - T : x - O.X - L;
                Row[x] = TRGB24{Interpolate(A->Blue, B->Blue, K, N), Interpolate(A->Green, B->Green, K, N),
                                Interpolate(A->Red, B->Red, K, N)};
            }
        }
    }
    return true;
}

HMODULE LoadLibrary(const std::string& Name)
{
    for (std::size_t i = 0; i < LibraryCount; ++i)
        if (SameName(Name, Libraries()[i].Name)) {
            ++loadCounts[i];
            return static_cast<HMODULE>(i + 1);
        }
    return 0;
}

FARPROC GetProcAddress(HMODULE Module, const std::string& Name)
{
    const TLibrary* Lib = LibraryOf(Module);
    if (!Lib || entriesHidden)
        return nullptr;
    // Entry names are matched exactly, unlike library names.
    for (const TLibraryEntry& E : Lib->Entries)
        if (Name == E.Name)
            return E.Proc;
    return nullptr;
}

bool FreeLibrary(HMODULE Module)
{
    if (!LibraryOf(Module))
        return false;
    --loadCounts[Module - 1];
    return true;
}

int LibraryLoadCount(HMODULE Module) { return LibraryOf(Module) ? loadCounts[Module - 1] : 0; }

void SetLibraryEntriesHidden(bool Hidden) { entriesHidden = Hidden; }
