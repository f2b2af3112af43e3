/*
 * Draws shapes, pixel blocks and text into the bitmap behind a device context. Callers pass
 * logical coordinates; the drawing code adds the viewport origin and limits the result to
 * ClipDevice before it touches pixels. Lines, outlines and fills end in FillDevice, block copies
 * in StretchBlock, and text in a QPainter working on the bitmap's own memory. Pen, brush, font and
 * pen position belong to the canvas, while origin, clip and saved states belong to the context, so
 * rebinding a canvas changes only the latter. Text is measured on a separate one-pixel image,
 * which is why measuring works without a handle.
 */
#include "platform/Canvas.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/Bitmap.h"

namespace {

// Fonts are measured on a 96 dpi device, the same the bitmaps report.
const QImage& MetricsDevice()
{
    static const QImage Device = [] {
        QImage I(1, 1, QImage::Format_BGR888);
        I.setDotsPerMeterX(3780);
        I.setDotsPerMeterY(3780);
        return I;
    }();
    return Device;
}

QColor ToQColor(TColor C)
{
    const TColor Rgb = ColorToRGB(C);
    return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

// Removes the accelerator marks: "&&" stands for "&", a lone "&" disappears.
QString StripPrefix(const QString& S)
{
    // "A&&B&C" becomes "A&BC"; a mark at the very end of the text is dropped too.
    QString Out;
    Out.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (S[i] == '&') {
            if (i + 1 < S.size() && S[i + 1] == '&')
                Out += '&', ++i;
            continue;
        }
        Out += S[i];
    }
    return Out;
}

} // namespace

// The old handle is read before the body replaces it, so nested bindings unwind correctly when
// they end in reverse order.
TCanvasBinding::TCanvasBinding(TCanvas& Canvas, TDeviceContext& DC) : canvas_(Canvas), old_(Canvas.Handle())
{
    Canvas.SetHandle(&DC);
}

TCanvasBinding::~TCanvasBinding() { canvas_.SetHandle(old_); }

namespace {

// Families the program's forms name, with the installed families that come closest, best first.
struct TFamilyFallback {
    const char* Name;
    std::vector<const char*> Candidates;
};

const std::vector<TFamilyFallback>& FamilyFallbacks()
{
    static const std::vector<TFamilyFallback> Table = [] {
        const std::vector<const char*> Sans = {"Liberation Sans", "DejaVu Sans", "Noto Sans"};
        const std::vector<const char*> Serif = {"Liberation Serif", "DejaVu Serif", "Noto Serif"};
        const std::vector<const char*> Mono = {"Liberation Mono", "DejaVu Sans Mono", "Noto Mono"};
        return std::vector<TFamilyFallback>{
            {"Tahoma", Sans},          {"Segoe UI", Sans},    {"MS Shell Dlg 2", Sans},
            {"MS Shell Dlg", Sans},    {"MS Sans Serif", Sans}, {"Arial", Sans},
            {"Verdana", Sans},         {"Microsoft Sans Serif", Sans},
            {"Times New Roman", Serif}, {"Courier New", Mono},  {"Consolas", Mono},
        };
    }();
    return Table;
}

bool SameName(const std::string& A, const char* B) { return QString::fromStdString(A).compare(QString::fromLatin1(B), Qt::CaseInsensitive) == 0; }

// The family to ask Qt for: the named one when it is installed, else the closest installed
// one from the table; names the table does not know are left to the font matcher.
QString ResolveFamily(const std::string& Name)
{
    // Keyed by the name exactly as given. An answer stays for the whole run, so a font installed
    // later is not noticed for a name already asked for.
    static std::map<std::string, QString> Cache;
    if (auto It = Cache.find(Name); It != Cache.end())
        return It->second;
    const QString Asked = QString::fromStdString(Name);
    // The font database needs the GUI application; without it nothing is cached.
    if (!qGuiApp)
        return Asked;
    QString Family = Asked;
    if (!QFontDatabase::hasFamily(Asked)) {
        // The first table row with the name ends the search. With Tahoma and Liberation Sans
        // missing but DejaVu Sans present, Tahoma gives DejaVu Sans; with no candidate installed,
        // the asked name stays.
        for (const TFamilyFallback& F : FamilyFallbacks()) {
            if (!SameName(Name, F.Name))
                continue;
            for (const char* C : F.Candidates)
                if (QFontDatabase::hasFamily(QString::fromLatin1(C))) {
                    Family = QString::fromLatin1(C);
                    break;
                }
            break;
        }
    }
    Cache.emplace(Name, Family);
    return Family;
}

// The font comes by value, so trying a size here leaves the caller's font alone.
int CellHeightOf(QFont F, int PixelSize)
{
    F.setPixelSize(PixelSize);
    const QFontMetrics M(F, &const_cast<QImage&>(MetricsDevice()));
    return M.ascent() + M.descent();
}

// A positive height is the whole cell (ascent + descent): the pixel size whose cell comes
// closest, the smaller size on a tie.
int PixelSizeForCell(const QFont& F, int Cell)
{
    static std::map<std::pair<QString, int>, int> Cache;
    // The key holds the family and style of F as well as the cell, so bold and regular text get
    // separate answers.
    const auto Key = std::make_pair(F.key(), Cell);
    if (auto It = Cache.find(Key); It != Cache.end())
        return It->second;
    // Tries the sizes from 1 to Cell and replaces the best only on a strictly smaller difference.
    // For a cell of 16, if size 13 measures 15 and size 14 measures 17, both are off by 1 and 13
    // stays.
    int Best = 1, BestDiff = std::abs(CellHeightOf(F, 1) - Cell);
    for (int P = 2; P <= Cell; ++P) {
        const int Diff = std::abs(CellHeightOf(F, P) - Cell);
        if (Diff < BestDiff)
            Best = P, BestDiff = Diff;
    }
    Cache.emplace(Key, Best);
    return Best;
}

} // namespace

QFont TFont::ToQFont() const
{
    QFont F(ResolveFamily(Name));
    // The style goes in before the height because PixelSizeForCell measures the font as it stands,
    // and bold or italic can change the cell.
    F.setBold((Style & fsBold) != 0);
    F.setItalic((Style & fsItalic) != 0);
    F.setUnderline((Style & fsUnderline) != 0);
    F.setStrikeOut((Style & fsStrikeOut) != 0);
    // Height -12 means 12 pixels as it is, while 12 searches for the size whose cell is nearest
    // 12. Without the GUI application fonts cannot be measured, so a positive height is then used
    // unchanged.
    if (Height < 0)
        F.setPixelSize(-Height); // the character (em) height
    else if (Height > 0)
        F.setPixelSize(qGuiApp ? PixelSizeForCell(F, Height) : Height);
    else
        F.setPointSize(Size > 0 ? Size : 8);
    return F;
}

TRect TDeviceContext::ClipDevice() const
{
    // The bounds are taken from the bitmap at each call, since clip_ itself may reach beyond them;
    // no target gives an empty rectangle.
    TRect Bounds = Rect(0, 0, target_ ? target_->Width() : 0, target_ ? target_->Height() : 0);
    if (!clipped_)
        return Bounds;
    TRect R;
    IntersectRect(R, Bounds, clip_);
    return R;
}

void TDeviceContext::IntersectClipRect(int L, int T, int R, int B)
{
    // Stored in device pixels with the origin of this moment: with origin X at 10, a clip of 0..20
    // becomes 10..30 and stays there when the origin moves later.
    const TRect Device = Rect(L + origin_.X, T + origin_.Y, R + origin_.X, B + origin_.Y);
    if (!clipped_) {
        clip_ = Device;
        clipped_ = true;
    } else {
        IntersectRect(clip_, clip_, Device);
    }
}

int TDeviceContext::SaveDC()
{
    saved_.push_back({origin_, clipped_, clip_});
    return static_cast<int>(saved_.size());
}

bool TDeviceContext::RestoreDC(int Level)
{
    // Negative levels count back from the newest: with three states saved, -1 becomes 3 and -2
    // becomes 2.
    if (Level < 0)
        Level = static_cast<int>(saved_.size()) + 1 + Level;
    // Level 0 and levels deeper than the stack are refused and change nothing.
    if (Level < 1 || Level > static_cast<int>(saved_.size()))
        return false;
    // Copied out first because the resize below destroys this entry along with the newer ones;
    // restoring level 1 of 3 also discards 2 and 3.
    const Saved S = saved_[static_cast<size_t>(Level - 1)];
    saved_.resize(static_cast<size_t>(Level - 1));
    origin_ = S.Origin;
    clipped_ = S.Clipped;
    clip_ = S.Clip;
    return true;
}

// TBitmap::SetSize calls this when the size changes. Levels returned by an earlier SaveDC are no
// longer valid afterwards.
void TDeviceContext::Reset()
{
    origin_ = TPoint{};
    clipped_ = false;
    clip_ = TRect{};
    saved_.clear();
}

// R is in device pixels: the caller has already added the origin, and adding it again here would
// shift the drawing.
void TCanvas::FillDevice(TRect R, TColor Color)
{
    if (!handle_)
        return;
    // Once cut to the clip, the rows are within the bitmap, so ScanLine does not throw and the row
    // writes stay inside their row.
    IntersectRect(R, R, handle_->ClipDevice());
    if (R.Left >= R.Right || R.Top >= R.Bottom)
        return;
    const TColor Rgb = ColorToRGB(Color);
    // The members are filled in the order blue, green, red to match the bytes of a bitmap row.
    const TRGB24 Px{GetBValue(Rgb), GetGValue(Rgb), GetRValue(Rgb)};
    TBitmap& Bmp = *handle_->Target();
    for (int y = R.Top; y < R.Bottom; ++y) {
        auto* Row = reinterpret_cast<TRGB24*>(Bmp.ScanLine(y));
        std::fill(Row + R.Left, Row + R.Right, Px);
    }
}

void TCanvas::PlotPen(int X, int Y)
{
    if (!handle_ || Pen.Style == psClear)
        return;
    const TPoint O = handle_->ViewportOrg();
    // Widths below 1 count as 1. At X = 10 a pen of width 2 covers columns 9 and 10, and one of
    // width 3 covers 9 to 11.
    const int W = std::max(Pen.Width, 1);
    // A wide pen is a square centred on the point, the extra pixel going up and left.
    const int L = X + O.X - W / 2;
    const int T = Y + O.Y - W / 2;
    FillDevice(Rect(L, T, L + W, T + W), Pen.Color);
}

void TCanvas::LineTo(int X, int Y)
{
    // Bresenham from the pen position, stopping before (X,Y).
    int x = penPos_.X, y = penPos_.Y;
    // dy is kept negative so that one error term serves both axes. From (0,0) to (4,2) err starts
    // at 2 and the plotted points are (0,0), (1,1), (2,1) and (3,2).
    const int dx = std::abs(X - x), dy = -std::abs(Y - y);
    const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
    int err = dx + dy;
    int Step = 0;
    // A line to the current position plots nothing.
    while (!(x == X && y == Y)) {
        const bool Dotted = Pen.Style == psDot || Pen.Style == psDash;
        // Dots plot every second step; dashes plot six steps and skip three. Step starts at 0 in
        // each call, so the pattern begins anew with every segment.
        const bool On = !Dotted || (Pen.Style == psDot ? Step % 2 == 0 : Step % 9 < 6);
        if (On)
            PlotPen(x, y);
        ++Step;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // The pen moves even when nothing was plotted. In a chain of calls the end point left out here
    // is the first point of the next line.
    penPos_ = Point(X, Y);
}

void TCanvas::Rectangle(int L, int T, int R, int B)
{
    if (!handle_)
        return;
    // Corners may come in either order; the edge arithmetic below needs L <= R and T <= B.
    if (R < L)
        std::swap(L, R);
    if (B < T)
        std::swap(T, B);
    const TPoint O = handle_->ViewportOrg();
    if (Pen.Style == psClear) {
        // Without an outline the fill stops one pixel short on the right and bottom.
        if (Brush.Style != bsClear)
            FillDevice(Rect(L + O.X, T + O.Y, R - 1 + O.X, B - 1 + O.Y), Brush.Color);
        return;
    }
    const int W = std::max(Pen.Width, 1);
    // With L = 0, R = 10 and a pen of 1, the brush fills columns 1 to 8 and the outline takes 0
    // and 9. If the pen uses up the whole width, this rectangle is empty and FillDevice drops it.
    if (Brush.Style != bsClear)
        FillDevice(Rect(L + W + O.X, T + W + O.Y, R - W + O.X, B - W + O.Y), Brush.Color);
    if (R - L < 1 || B - T < 1)
        return;
    // The outline lies inside (L,T,R,B): W pixels along each edge.
    FillDevice(Rect(L + O.X, T + O.Y, R + O.X, std::min(T + W, B) + O.Y), Pen.Color);
    // The max and min limits keep a pen wider than the rectangle inside it: with L = 0, R = 2 and
    // W = 3 the right edge starts at 0, not -1.
    FillDevice(Rect(L + O.X, std::max(B - W, T) + O.Y, R + O.X, B + O.Y), Pen.Color);
    FillDevice(Rect(L + O.X, T + O.Y, std::min(L + W, R) + O.X, B + O.Y), Pen.Color);
    FillDevice(Rect(std::max(R - W, L) + O.X, T + O.Y, R + O.X, B + O.Y), Pen.Color);
}

void TCanvas::FillRect(const TRect& R)
{
    if (!handle_ || Brush.Style == bsClear)
        return;
    const TPoint O = handle_->ViewportOrg();
    FillDevice(Rect(R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y), Brush.Color);
}

// The frame is one pixel thick and takes the brush colour; the pen plays no part. Corners are
// painted twice in the same colour, which does not show.
void TCanvas::FrameRect(const TRect& R)
{
    if (!handle_ || Brush.Style == bsClear || R.Right <= R.Left || R.Bottom <= R.Top)
        return;
    const TPoint O = handle_->ViewportOrg();
    const TRect D = Rect(R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y);
    FillDevice(Rect(D.Left, D.Top, D.Right, D.Top + 1), Brush.Color);
    FillDevice(Rect(D.Left, D.Bottom - 1, D.Right, D.Bottom), Brush.Color);
    FillDevice(Rect(D.Left, D.Top, D.Left + 1, D.Bottom), Brush.Color);
    FillDevice(Rect(D.Right - 1, D.Top, D.Right, D.Bottom), Brush.Color);
}

TColor TCanvas::Pixel(int X, int Y) const
{
    if (!handle_)
        return -1;
    const TPoint O = handle_->ViewportOrg();
    const TPoint D = Point(X + O.X, Y + O.Y);
    // Tested before ScanLine, which throws for a row outside the bitmap.
    if (!PtInRect(handle_->ClipDevice(), D))
        return -1;
    const auto* Row = reinterpret_cast<const TRGB24*>(handle_->Target()->ScanLine(D.Y));
    return RGB(Row[D.X].R, Row[D.X].G, Row[D.X].B);
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    if (!handle_)
        return;
    const TPoint O = handle_->ViewportOrg();
    FillDevice(Rect(X + O.X, Y + O.Y, X + O.X + 1, Y + O.Y + 1), Color);
}

void TCanvas::Draw(int X, int Y, const TBitmap& Source)
{
    StretchDraw(Rect(X, Y, X + Source.Width(), Y + Source.Height()), Source);
}

void TCanvas::StretchDraw(const TRect& Dest, const TBitmap& Source)
{
    StretchBlock(Dest, Source, Rect(0, 0, Source.Width(), Source.Height()));
}

// S must lie inside Source, since only Dest is clipped here. StretchDraw passes the whole bitmap
// and CopyRect checks the block first.
void TCanvas::StretchBlock(const TRect& Dest, const TBitmap& Source, const TRect& S)
{
    if (!handle_ || S.Width() <= 0 || S.Height() <= 0 || Dest.Width() <= 0 || Dest.Height() <= 0)
        return;
    const TPoint O = handle_->ViewportOrg();
    const TRect D = Rect(Dest.Left + O.X, Dest.Top + O.Y, Dest.Right + O.X, Dest.Bottom + O.Y);
    TRect Vis;
    if (!IntersectRect(Vis, D, handle_->ClipDevice()))
        return;
    TBitmap& Target = *handle_->Target();
    const int DW = D.Width(), DH = D.Height(), SW = S.Width(), SH = S.Height();
    for (int y = Vis.Top; y < Vis.Bottom; ++y) {
        // Measured from D.Top rather than Vis.Top, so clipping hides part of the picture without
        // shifting it. Two source rows over five target rows give 0, 0, 0, 1, 1.
        const int sy = S.Top + static_cast<int>(static_cast<long long>(y - D.Top) * SH / DH);
        const auto* Src = reinterpret_cast<const TRGB24*>(Source.ScanLine(sy)) + S.Left;
        auto* Dst = reinterpret_cast<TRGB24*>(Target.ScanLine(y));
        // Equal widths need no column mapping, so the visible part of the row is copied at once;
        // the height may still be scaled.
        if (DW == SW) {
            std::copy(Src + (Vis.Left - D.Left), Src + (Vis.Right - D.Left), Dst + Vis.Left);
            continue;
        }
        for (int x = Vis.Left; x < Vis.Right; ++x)
            Dst[x] = Src[static_cast<long long>(x - D.Left) * SW / DW];
    }
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect)
{
    if (!handle_ || !Source.handle_ || SourceRect.Width() <= 0 || SourceRect.Height() <= 0)
        return;
    // The source's origin is applied but not its clip: pixels outside that clip are still read.
    const TPoint SO = Source.handle_->ViewportOrg();
    const TRect S = Rect(SourceRect.Left + SO.X, SourceRect.Top + SO.Y, SourceRect.Right + SO.X,
                         SourceRect.Bottom + SO.Y);
    TBitmap& Src = *Source.handle_->Target();
    // The common case, a block inside another bitmap, is copied straight across.
    if (&Src != handle_->Target() && S.Left >= 0 && S.Top >= 0 && S.Right <= Src.Width() && S.Bottom <= Src.Height()) {
        StretchBlock(Dest, Src, S);
        return;
    }
    // Otherwise take the block out first (a canvas may copy onto itself); pixels outside the
    // source come out black.
    TBitmap Block;
    // The block keeps the full size asked for, even where the source does not reach, so the pixels
    // that exist land at the right place when it is scaled.
    Block.SetSize(S.Width(), S.Height());
    for (int y = 0; y < S.Height(); ++y) {
        auto* Dst = reinterpret_cast<TRGB24*>(Block.ScanLine(y));
        const int sy = S.Top + y;
        if (sy < 0 || sy >= Src.Height())
            continue;
        const auto* Row = reinterpret_cast<const TRGB24*>(Src.ScanLine(sy));
        for (int x = 0; x < S.Width(); ++x) {
            const int sx = S.Left + x;
            if (sx >= 0 && sx < Src.Width())
                Dst[x] = Row[sx];
        }
    }
    StretchDraw(Dest, Block);
}

int TCanvas::TextWidth(const std::string& Text) const
{
    QFontMetrics M(Font.ToQFont(), &const_cast<QImage&>(MetricsDevice()));
    return M.horizontalAdvance(QString::fromStdString(Text));
}

// The height comes from the font alone, so an empty text is as high as any other.
int TCanvas::TextHeight(const std::string&) const
{
    QFontMetrics M(Font.ToQFont(), &const_cast<QImage&>(MetricsDevice()));
    return M.height();
}

namespace {

// A painter on the bound bitmap with the device's origin and clip applied.
struct DevicePainter {
    // Image stands before Painter because members are built in this order and destroyed in
    // reverse: the painter starts on a finished image and ends before it goes. The bitmap must not
    // be empty, as AsQImage would give a null image to paint on.
    QImage Image;
    QPainter Painter;
    DevicePainter(TDeviceContext& DC) : Image(DC.Target()->AsQImage()), Painter(&Image)
    {
        // The clip is in device pixels, so it is set before the translation; set afterwards, it
        // would be moved by the origin.
        const TRect C = DC.ClipDevice();
        Painter.setClipRect(QRect(C.Left, C.Top, C.Width(), C.Height()));
        Painter.translate(DC.ViewportOrg().X, DC.ViewportOrg().Y);
    }
};

} // namespace

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    if (!handle_ || handle_->Target()->Empty())
        return;
    const int W = TextWidth(Text), H = TextHeight(Text);
    // The box is filled before the painter starts, since filling later would cover the text.
    if (Brush.Style != bsClear)
        FillRect(Rect(X, Y, X + W, Y + H));
    {
        DevicePainter P(*handle_);
        P.Painter.setFont(Font.ToQFont());
        P.Painter.setPen(ToQColor(Font.Color));
        QFontMetrics M(Font.ToQFont(), &const_cast<QImage&>(MetricsDevice()));
        // drawText takes the baseline, so adding the ascent puts the top of the text cell at Y.
        P.Painter.drawText(X, Y + M.ascent(), QString::fromStdString(Text));
    }
    // The pen ends at the right edge of the text, so a following TextOut at PenPos continues the
    // line. The early return above leaves the pen where it was.
    penPos_ = Point(X + W, Y);
}

int TCanvas::DrawText(const std::string& Text, TRect& R, unsigned Flags)
{
    const QFont QF = Font.ToQFont();
    QFontMetrics M(QF, &const_cast<QImage&>(MetricsDevice()));
    QString S = QString::fromStdString(Text);
    if (!(Flags & DT_NOPREFIX))
        S = StripPrefix(S);
    // Line breaks become spaces before measuring, so the width and the ellipsis are worked out on
    // the text as it will be drawn.
    if (Flags & DT_SINGLELINE)
        S.replace('\r', ' ').replace('\n', ' ');
    if (Flags & DT_END_ELLIPSIS)
        S = M.elidedText(S, Qt::ElideRight, std::max(R.Width(), 0));
    const int W = M.horizontalAdvance(S);
    const int H = M.height();
    // Only Right and Bottom change. This comes before the handle test, so a canvas without a
    // handle can still measure.
    if (Flags & DT_CALCRECT) {
        R.Right = R.Left + W;
        R.Bottom = R.Top + H;
        return H;
    }
    if (!handle_ || handle_->Target()->Empty())
        return H;
    int X = R.Left;
    // A width of 100 and a text of 40 start 30 pixels in. A text wider than R gets a negative
    // offset and sticks out on both sides. DT_CENTER wins when DT_RIGHT is set too.
    if (Flags & DT_CENTER)
        X = R.Left + (R.Width() - W) / 2;
    else if (Flags & DT_RIGHT)
        X = R.Right - W;
    int Y = R.Top;
    // Vertical placement needs DT_SINGLELINE; without it the text starts at the top of R.
    if ((Flags & DT_SINGLELINE) && (Flags & DT_VCENTER))
        Y = R.Top + (R.Height() - H) / 2;
    else if ((Flags & DT_SINGLELINE) && (Flags & DT_BOTTOM))
        Y = R.Bottom - H;
    // The brush covers only the text's own box, not all of R as TextRect does.
    if (Brush.Style != bsClear) {
        TRect Box = Rect(X, Y, X + W, Y + H);
        if (!(Flags & DT_NOCLIP))
            IntersectRect(Box, Box, R);
        FillRect(Box);
    }
    DevicePainter P(*handle_);
    // R is logical, and the painter is already translated, so this clip lands correctly and
    // narrows the device clip instead of replacing it.
    if (!(Flags & DT_NOCLIP))
        P.Painter.setClipRect(QRect(R.Left, R.Top, R.Width(), R.Height()), Qt::IntersectClip);
    P.Painter.setFont(QF);
    P.Painter.setPen(ToQColor(Font.Color));
    P.Painter.drawText(X, Y + M.ascent(), S);
    return H;
}

// Unlike TextOut, this leaves the pen position alone.
void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text)
{
    if (!handle_ || handle_->Target()->Empty())
        return;
    if (Brush.Style != bsClear)
        FillRect(R);
    DevicePainter P(*handle_);
    P.Painter.setClipRect(QRect(R.Left, R.Top, R.Width(), R.Height()), Qt::IntersectClip);
    P.Painter.setFont(Font.ToQFont());
    P.Painter.setPen(ToQColor(Font.Color));
    QFontMetrics M(Font.ToQFont(), &const_cast<QImage&>(MetricsDevice()));
    P.Painter.drawText(X, Y + M.ascent(), QString::fromStdString(Text));
}

// Without a handle the result is 0, a level that RestoreDC refuses.
int TCanvas::SaveDC() { return handle_ ? handle_->SaveDC() : 0; }

void TCanvas::RestoreDC(int Level)
{
    if (handle_)
        handle_->RestoreDC(Level);
}

TPoint TCanvas::GetViewportOrg() const { return handle_ ? handle_->ViewportOrg() : TPoint{}; }

void TCanvas::SetViewportOrg(TPoint P)
{
    if (handle_)
        handle_->SetViewportOrg(P);
}

// Repeated calls can only shrink the clip. To widen it again, save the state first and restore it
// afterwards.
void TCanvas::IntersectClipRect(int L, int T, int R, int B)
{
    if (handle_)
        handle_->IntersectClipRect(L, T, R, B);
}
