// The item view's model: construction, properties, the column list, the selection tint
// tables, update brackets and the window messages that are not about input.
#include "controls/lumView.h"

#include <charconv>

#include "controls/lumViewSelection.h"
#include "platform/System.h"

namespace {

// The platform's string-list rule: a line ends at CR, LF or CR LF; the final separator
// adds no empty line.
std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    size_t I = 0;
    while (I < Text.size()) {
        const char C = Text[I];
        if (C == '\r' || C == '\n') {
            Lines.push_back(Text.substr(Start, I - Start));
            if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
                ++I;
            Start = I + 1;
        }
        ++I;
    }
    if (Start < Text.size())
        Lines.push_back(Text.substr(Start));
    return Lines;
}

// Blanks and control characters off both ends.
std::string Trim(const std::string& S)
{
    size_t B = 0, E = S.size();
    while (B < E && static_cast<unsigned char>(S[B]) <= ' ')
        ++B;
    while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ')
        --E;
    return S.substr(B, E - B);
}

// A signed decimal integer that fills the whole text, else 0.
int IntOrZero(const std::string& S)
{
    const char* First = S.data();
    const char* Last = S.data() + S.size();
    // from_chars takes a minus but no plus; a plus is skipped here, and must not be followed
    // by a second sign.
    if (First != Last && *First == '+') {
        ++First;
        if (First != Last && *First == '-')
            return 0;
    }
    if (First == Last)
        return 0;
    int V = 0;
    const auto [Ptr, Ec] = std::from_chars(First, Last, V);
    return (Ec == std::errc() && Ptr == Last) ? V : 0;
}

} // namespace

TlumCustomView::TlumCustomView(QWidget* AOwner) : TCustomControl(AOwner)
{
    const int W = GetSystemMetrics(SM_CXVSCROLL);
    const int H = GetSystemMetrics(SM_CXHSCROLL);

    // The platform has no control-style flags: child controls are always accepted and
    // clipped out of the view's painting, and TCustomControl already paints opaquely.
    SetBounds(Left(), Top(), 185, 82);

    FCellWidth = 150;
    FCellHeight = 150;
    FCellOffset = 10;
    FCellSpace = 10;
    FCellSpaceX = 10;
    FCtrlSize = 0;
    FReArrange = false;
    FHeaderHeight = 22;
    FDragColumn = -1;
    FDragging = false;
    FHeaderState = svNormal;
    FHeaderHot = -1;
    FBorderStyle = bsSingle;
    FBackColor = clWindow;
    SetColorSel(clHighlight);
    FLinesColor = clSilver;
    FSelected = -1;
    HotIdx = -1;
    FHeaderVisible = false;
    FCanFocused = true;

    Items = std::make_unique<TIntList>();
    Selection = std::make_unique<TIntList>();
    FSelectionIndex = std::make_unique<TMembershipIndex>();

    FMainBmp = std::make_unique<TBitmap>();
    FMainBmp->SetPixelFormat(pf24bit);

    SelTimer = new TTimer(this);
    SelTimer->SetEnabled(false);
    SelTimer->SetInterval(15);
    SelTimer->OnTimer = [this](TObject* Sender) { SelTimerTimer(Sender); };

    pnlHorz = new TPanel(this);
    pnlHorz->SetAlign(alBottom);
    pnlHorz->SetBevelInner(bvNone);
    pnlHorz->SetBevelOuter(bvNone);
    pnlHorz->SetHeight(H);
    pnlHorz->SetParentBackground(false);
    pnlHorz->SetVisible(false);

    pnlVert = new TPanel(this);
    pnlVert->SetAlign(alRight);
    pnlVert->SetBevelInner(bvNone);
    pnlVert->SetBevelOuter(bvNone);
    pnlVert->SetWidth(W);
    pnlVert->SetParentBackground(false);
    pnlVert->SetVisible(false);

    // Fills the corner beside the horizontal bar while both bars are shown.
    pnlDummy = new TPanel(pnlHorz);
    pnlDummy->SetAlign(alRight);
    pnlDummy->SetBevelInner(bvNone);
    pnlDummy->SetBevelOuter(bvNone);
    pnlDummy->SetWidth(W);
    pnlDummy->SetParentBackground(false);
    pnlDummy->SetVisible(false);

    sbVert = new TScrollBar(pnlVert, sbVertical);
    sbVert->SetSmallChange(1);
    sbVert->SetLargeChange(1);
    SetWidgetAlign(sbVert, alClient);
    sbVert->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) { sbVertScroll(Sender, Code, Pos); };
    sbVert->setFocusPolicy(Qt::NoFocus);
    sbVert->setVisible(true);

    sbHorz = new TScrollBar(pnlHorz, sbHorizontal);
    sbHorz->SetSmallChange(1);
    sbHorz->SetLargeChange(1);
    SetWidgetAlign(sbHorz, alClient);
    sbHorz->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) { sbHorzScroll(Sender, Code, Pos); };
    sbHorz->setFocusPolicy(Qt::NoFocus);
    sbHorz->setVisible(true);

    hsbVisible = false;
    vsbVisible = false;
    Selecting = false;
    SelStart = Point(0, 0);
    SelEnd = SelStart;
    ViewIdx = -1;
    FCenterView = false;
    FHotTracking = true;
    FCellSelect = true;
    FPaintGrid = false;
    FCellAuto = false;
    FMulti = false;
    IsEditing = false;
    FModified = false;

    Invalidate();
    SetShowHint(true);
    SetParentFont(false);
    FTransparent = false;

    // Apply the border that CreateParams asks for.
    RecreateWnd();
    AlignBars();
}

TlumCustomView::~TlumCustomView()
{
    // A paint message still queued must find the view marked as going.
    MarkDestroying();
    SelTimer->SetEnabled(false);
    Items.reset();
    Selection.reset();
    FMainBmp.reset();
}

// --- Properties ------------------------------------------------------------------------------

void TlumCustomView::SetUseAsList(bool V)
{
    FUseAsList = V;
    if (V)
        FCellWidth = FListWidth;
}

std::string TlumCustomView::Columns() const
{
    std::string Text;
    for (size_t I = 0; I < FColumns.size(); ++I) {
        if (I > 0)
            Text += ", ";
        Text += std::to_string(FColumns[I]);
    }
    return Text;
}

void TlumCustomView::SetColumns(const std::string& Text)
{
    std::string Lines = Text;
    for (char& C : Lines)
        if (C == ',')
            C = '\r';
    FColumns.clear();
    FListWidth = 0;
    for (const std::string& Line : SplitLines(Lines)) {
        FColumns.push_back(IntOrZero(Trim(Line)));
        FListWidth += FColumns.back();
    }
}

void TlumCustomView::SetColor(TColor C) { FBackColor = C; }

TColor TlumCustomView::ColorSel() const
{
    return (static_cast<TColor>(FColorSelection.B) << 16) | (static_cast<TColor>(FColorSelection.G) << 8) |
           static_cast<TColor>(FColorSelection.R);
}

void TlumCustomView::SetColorSel(TColor C)
{
    const TColor Rgb = ColorToRGB(C);
    FColorSelection.R = GetRValue(Rgb);
    FColorSelection.G = GetGValue(Rgb);
    FColorSelection.B = GetBValue(Rgb);
    BuildTintTables();
}

void TlumCustomView::BuildTintTables()
{
    // Each entry moves one eighth of the way toward the selection colour; the shift of the
    // signed difference rounds toward minus infinity, so the result stays within 0..255.
    for (int I = 0; I < 256; ++I) {
        Ra[I] = static_cast<Byte>(I + ((FColorSelection.R - I) >> 3));
        Ga[I] = static_cast<Byte>(I + ((FColorSelection.G - I) >> 3));
        Ba[I] = static_cast<Byte>(I + ((FColorSelection.B - I) >> 3));
    }
}

void TlumCustomView::SetBorderStyle(TBorderStyle V)
{
    if (V == FBorderStyle)
        return;
    FBorderStyle = V;
    RecreateWnd();
}

void TlumCustomView::SetTransparent(bool V)
{
    FTransparent = V;
    Invalidate();
}

int TlumCustomView::VertScrollPos() const { return sbVert->Position(); }

// --- Operations ------------------------------------------------------------------------------

void TlumCustomView::Clear()
{
    if (Designing())
        return;
    Items->Clear();
    Selection->Clear();
    sbVert->SetPosition(0);
    CalcView(true);
    IdxItem = -1;
    FSelected = -1;
    HotIdx = -1;
    Invalidate();
    FModified = false;
}

void TlumCustomView::BeginUpdate() { FUpdating = true; }

void TlumCustomView::EndUpdate()
{
    FUpdating = false;
    CalcView(false);
    Invalidate();
}

void TlumCustomView::UpdateView()
{
    if (Items->Count() > 0)
        SetInView(-1, ViewIdx);
}

int TlumCustomView::TextWidth(const std::string& Text) { return FMainBmp->Canvas().TextWidth(Text); }

int TlumCustomView::GetColumnSize(int Column) const
{
    if (Column < 0 || Column >= static_cast<int>(FColumns.size()))
        return -1;
    return FColumns[static_cast<size_t>(Column)];
}

// --- Window messages -------------------------------------------------------------------------

void TlumCustomView::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    AddBorderStyle(Params, FBorderStyle, Ctl3D());
}

bool TlumCustomView::EraseBackground(TDeviceContext& DC)
{
    (void)DC;
    return true;
}

void TlumCustomView::WndMessage(int Msg)
{
    if (Msg == WM_VIEWPAINT) {
        if (Destroying())
            return;
        Repaint();
        return;
    }
    TCustomControl::WndMessage(Msg);
}

void TlumCustomView::WindowPosChanged()
{
    Invalidate();
    AlignBars();
    if (!Loading())
        Resize();
}

void TlumCustomView::CMCtl3DChanged()
{
    if (NewStyleControls && FBorderStyle == bsSingle)
        RecreateWnd();
}

void TlumCustomView::SetSelected(int Pos)
{
    FSelected = Pos >= 0 && Pos < Items->Count() ? Pos : -1;
    FLastIndex = FSelected;
    if (HotIdx >= Items->Count())
        HotIdx = -1;
    Invalidate();
}
