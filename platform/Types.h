// Basic value types shared by every layer: points, rectangles, colours, pixels, input states.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

using Int64 = std::int64_t;
using Cardinal = std::uint32_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;

// Root of the object tree; events pass the sender as a TObject*.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int X, int Y) { return TPoint{X, Y}; }
inline TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }
// True when P lies in R, the right and bottom edges excluded.
inline bool PtInRect(const TRect& R, const TPoint& P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// The overlap of A and B; false (and an empty Dest) when they do not overlap.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);

// One pixel of a 24-bit bitmap, stored blue first.
#pragma pack(push, 1)
struct TRGB24 {
    Byte B = 0;
    Byte G = 0;
    Byte R = 0;
};
#pragma pack(pop)
static_assert(sizeof(TRGB24) == 3);
using TRGBArray = TRGB24[1];
using PRGBArray = TRGB24*;

// 0x00BBGGRR for an explicit colour; a negative value names a system colour by its low byte.
using TColor = std::int32_t;

// System colour indices, as the colour table in ColorToRGB knows them.
enum TSysColorIndex : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_SYSCOLOR_COUNT = 25
};

constexpr TColor SysColor(int Index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(Index)); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
constexpr TColor clMenu = SysColor(COLOR_MENU);
constexpr TColor clWindow = SysColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);

// The explicit 0x00BBGGRR value of Color: system colours (negative) are looked up by
// their low byte in the application's colour table; explicit colours come back unchanged.
TColor ColorToRGB(TColor Color);
// Replaces one entry of the system colour table (tests and the palette set-up use it).
void SetSysColor(int Index, TColor Rgb);

constexpr Byte GetRValue(TColor C) { return static_cast<Byte>(C & 0xFF); }
constexpr Byte GetGValue(TColor C) { return static_cast<Byte>((C >> 8) & 0xFF); }
constexpr Byte GetBValue(TColor C) { return static_cast<Byte>((C >> 16) & 0xFF); }
constexpr TColor RGB(int R, int G, int B) { return (R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16); }

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

// The keyboard and mouse modifiers of an input event, as a small bit set.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6
};
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftFlag F) : bits_(F) {}
    constexpr static TShiftState FromBits(unsigned Bits) { TShiftState S; S.bits_ = Bits; return S; }
    constexpr bool Contains(TShiftFlag F) const { return (bits_ & F) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr unsigned Bits() const { return bits_; }
    constexpr TShiftState operator|(TShiftState O) const { return FromBits(bits_ | O.bits_); }
    constexpr TShiftState operator-(TShiftState O) const { return FromBits(bits_ & ~O.bits_); }
    constexpr TShiftState& operator|=(TShiftState O) { bits_ |= O.bits_; return *this; }
    constexpr TShiftState& operator-=(TShiftState O) { bits_ &= ~O.bits_; return *this; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;
private:
    unsigned bits_ = 0;
};
constexpr TShiftState operator|(TShiftFlag A, TShiftFlag B) { return TShiftState(A) | TShiftState(B); }

enum class TBorderStyle { bsNone, bsSingle };
using enum TBorderStyle;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
