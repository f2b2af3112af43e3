#include "platform/Types.h"

#include <algorithm>
#include <array>

namespace {

// A light desktop palette; values chosen to look like a common light theme.
std::array<TColor, COLOR_SYSCOLOR_COUNT> sysColors = {
    RGB(0xC8, 0xC8, 0xC8), // scroll bar
    RGB(0x00, 0x00, 0x00), // desktop
    RGB(0x99, 0xB4, 0xD1), // active caption
    RGB(0xBF, 0xCD, 0xDB), // inactive caption
    RGB(0xF0, 0xF0, 0xF0), // menu
    RGB(0xFF, 0xFF, 0xFF), // window
    RGB(0x64, 0x64, 0x64), // window frame
    RGB(0x00, 0x00, 0x00), // menu text
    RGB(0x00, 0x00, 0x00), // window text
    RGB(0x00, 0x00, 0x00), // caption text
    RGB(0xB4, 0xB4, 0xB4), // active border
    RGB(0xF4, 0xF7, 0xFC), // inactive border
    RGB(0xAB, 0xAB, 0xAB), // application workspace
    RGB(0x33, 0x99, 0xFF), // highlight
    RGB(0xFF, 0xFF, 0xFF), // highlight text
    RGB(0xF0, 0xF0, 0xF0), // button face
    RGB(0xA0, 0xA0, 0xA0), // button shadow
    RGB(0x6D, 0x6D, 0x6D), // gray text
    RGB(0x00, 0x00, 0x00), // button text
    RGB(0x43, 0x4E, 0x54), // inactive caption text
    RGB(0xFF, 0xFF, 0xFF), // button highlight
    RGB(0x69, 0x69, 0x69), // 3-D dark shadow
    RGB(0xE3, 0xE3, 0xE3), // 3-D light
    RGB(0x00, 0x00, 0x00), // tooltip text
    RGB(0xFF, 0xFF, 0xE1), // tooltip background
};

} // namespace

TColor ColorToRGB(TColor Color)
{
    if (Color >= 0)
        return Color;
    const int Index = Color & 0xFF;
    return Index < COLOR_SYSCOLOR_COUNT ? sysColors[static_cast<size_t>(Index)] : clBlack;
}

void SetSysColor(int Index, TColor Rgb)
{
    if (Index >= 0 && Index < COLOR_SYSCOLOR_COUNT)
        sysColors[static_cast<size_t>(Index)] = Rgb;
}

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B)
{
    Dest = Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                std::min(A.Bottom, B.Bottom));
    if (Dest.Left >= Dest.Right || Dest.Top >= Dest.Bottom) {
        Dest = TRect{};
        return false;
    }
    return true;
}
