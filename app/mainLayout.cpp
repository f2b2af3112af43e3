// The main window's composition: every control with its place, settings and event bindings.
#include <QtGlobal>

#include "app/main.h"
#include "app/mainStars.h"
#include "platform/Picture.h"

// The resource file sits in a static library, so its registration has to be asked for.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace {
TFont FontOf(const char* Name, int PixelHeight, TColor Color)
{
    TFont F;
    F.Name = Name;
    F.Height = -PixelHeight;
    F.Color = Color;
    return F;
}

void SetGlassBar(TlumVistaPanel* Bar, TAlign Align, TFrameOptions Frames)
{
    Bar->SetAlign(Align);
    Bar->SetHeight(41);
    Bar->SetStyle(vgGlass);
    Bar->SetOpacity(127);
    Bar->SetFrames(Frames);
    Bar->SetColor1(clWhite);
    Bar->SetColor2(clSilver);
    Bar->SetColor3(clYellow);
    Bar->SetColor4(clTeal);
    Bar->SetColorFrame(clGray);
}
} // namespace

TfrmMain::TfrmMain()
{
    InitResources();
    CreateControls();
}

TfrmMain::~TfrmMain()
{
    // Controls go after this destructor has run; none of them may call back into the window
    // while they do.
    viewMain->SetOnResize(nullptr);
    viewMain->SetOnMouseDown(nullptr);
    viewMain->SetOnMouseUp(nullptr);
    viewMain->SetOnMouseMove(nullptr);
    viewMain->SetOnSelecting(nullptr);
    viewMain->SetOnCellHit(nullptr);
    viewMain->SetOnCellPaint(nullptr);
    viewMain->OnClick = nullptr;
    viewMain->OnKeyDown = nullptr;
    editView->OnKeyDown = nullptr;
    editView->OnKeyPress = nullptr;
    editView->OnExit = nullptr;
    tbSize->OnChange = nullptr;
    chkRating->OnClick = nullptr;
    btnAdd->OnClick = nullptr;
    delete appMain;
    delete ilStars;
}

void TfrmMain::CreateControls()
{
    SetCaption("Thumbnails demo");
    SetClientSize(718, 576);
    SetPosition(poScreenCenter);
    SetFont(FontOf("Tahoma", 11, clWindowText));
    SetColor(clBtnFace);

    vpBackground = new TlumVistaPanel(this);
    vpBackground->SetAlign(alClient);
    vpBackground->SetStyle(vgImage);
    {
        TPicture Background;
        Background.LoadFromFile(":/background.jpg");
        vpBackground->SetPicture(Background);
    }
    vpBackground->SetColor1(clWhite);
    vpBackground->SetColor2(0x80FC7C);
    vpBackground->SetColor3(0xC08000);
    vpBackground->SetColor4(clTeal);
    vpBackground->SetColorFrame(clGreen);
    vpBackground->SetFrames(0);
    vpBackground->SetBevelInner(bvNone);
    vpBackground->SetBevelOuter(bvNone);
    vpBackground->SetParentBackground(false);

    vpTop = new TlumVistaPanel(vpBackground);
    SetGlassBar(vpTop, alTop, frBottom);

    labText = new TLabel(vpTop);
    labText->SetTransparent(true);
    labText->SetFont(FontOf("Segoe UI", 15, 0x905422));
    labText->SetCaption("Select a folder with  jpeg pictures");
    labText->SetLeft(8);
    labText->SetTop(9);

    chkRating = new TCheckBox(vpTop);
    chkRating->SetBounds(564, 13, 65, 17);
    chkRating->SetAnchors(akTop | akRight);
    chkRating->SetCaption("Rating");
    chkRating->SetTabOrder(0);

    btnAdd = new TButton(vpTop);
    btnAdd->SetBounds(635, 9, 75, 25);
    btnAdd->SetAnchors(akTop | akRight);
    btnAdd->SetCaption("Add...");
    btnAdd->SetTabOrder(1);

    vpBottom = new TlumVistaPanel(vpBackground);
    SetGlassBar(vpBottom, alBottom, frTop);

    proMain = new TProgressBar(vpBottom);
    proMain->SetAlign(alTop);
    proMain->SetHeight(7);
    proMain->SetSmooth(true);
    proMain->SetVisible(false);

    labInfo = new TLabel(vpBottom);
    labInfo->SetTransparent(true);
    labInfo->SetFont(FontOf("Segoe UI", 12, clGray));
    labInfo->SetLeft(8);
    labInfo->SetTop(22);

    tbSize = new TTrackBar(vpBottom);
    tbSize->SetBounds(581, 10, 129, 28);
    tbSize->SetAnchors(akRight | akBottom);
    tbSize->SetMin(31);
    tbSize->SetMax(255);
    tbSize->SetPosition(127);
    tbSize->SetFrequency(16);
    tbSize->SetTickMarks(tmTopLeft);

    viewMain = new TlumView(vpBackground);
    viewMain->SetLoading(true);
    viewMain->SetAlign(alLeft);
    viewMain->SetWidth(337);
    viewMain->SetMultipleSelection(true);
    viewMain->SetHotTracking(true);
    viewMain->SetPaintGrid(true);
    viewMain->SetTransparent(true);
    viewMain->SetCellAutoAdj(true);
    viewMain->SetCenterView(true);
    viewMain->SetItemDragging(true);
    viewMain->SetShowHint(true);
    viewMain->SetBorderStyle(bsNone);
    viewMain->SetFont(FontOf("Segoe UI", 12, clBlack));
    viewMain->SetColorSel(0xFF9933);
    viewMain->SetColorLines(0x8000FF);
    viewMain->SetCellWidth(0);
    viewMain->SetCellSelect(true);

    editView = new TEdit(viewMain);
    editView->SetBounds(3, 6, 127, 23);
    editView->SetFont(FontOf("Segoe UI", 12, clWindowText));
    editView->SetVisible(false);

    splView = new TSplitter(vpBackground);
    splView->SetBounds(viewMain->Left() + viewMain->Width(), viewMain->Top(), 2, viewMain->Height());
    splView->SetAlign(alLeft);
    splView->SetColor(clWhite);

    imgView = new TImage(vpBackground);
    imgView->SetAlign(alClient);
    imgView->SetCenter(true);
    imgView->SetProportional(true);
    imgView->SetStretch(true);
    imgView->SetTransparent(true);

    // The view comes first when Tab walks the window, and has the focus at start.
    viewMain->SetTabOrder(0);
    viewMain->SetTabStop(true);
    vpTop->SetTabOrder(1);
    vpBottom->SetTabOrder(2);
    viewMain->SetFocus();

    ilStars = new TImageList(16, 16);
    AddStarImages(*ilStars);

    appMain = new TApplicationEvents(this);

    // Events are bound last, so that the settings above raise none of them.
    chkRating->OnClick = [this](TObject* S) { chkRatingClick(S); };
    btnAdd->OnClick = [this](TObject* S) { btnAddClick(S); };
    tbSize->OnChange = [this](TObject* S) { tbSizeChange(S); };
    viewMain->SetOnResize([this](TObject* S) { viewMainResize(S); });
    viewMain->SetOnMouseDown([this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { viewMainMouseDown(S, B, Sh, X, Y); });
    viewMain->SetOnMouseUp([this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { viewMainMouseUp(S, B, Sh, X, Y); });
    viewMain->SetOnMouseMove([this](TObject* S, TShiftState Sh, int X, int Y) { viewMainMouseMove(S, Sh, X, Y); });
    viewMain->OnClick = [this](TObject* S) { viewMainClick(S); };
    viewMain->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Sh) { viewMainKeyDown(S, Key, Sh); };
    viewMain->SetOnSelecting([this](TObject* S, int Count) { viewMainSelecting(S, Count); });
    viewMain->SetOnCellHit([this](TObject* S, TCanvas* C, int Idx, int x, int y, bool& Sel) { viewMainCellHit(S, C, Idx, x, y, Sel); });
    viewMain->SetOnCellPaint([this](TObject* S, TCanvas* C, TRect Cell, int IdxA, int Idx, TsvItemState St) {
        viewMainCellPaint(S, C, Cell, IdxA, Idx, St);
    });
    editView->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Sh) { editViewKeyDown(S, Key, Sh); };
    editView->OnKeyPress = [this](TObject* S, char32_t& Key) { editViewKeyPress(S, Key); };
    editView->OnExit = [this](TObject* S) { editViewExit(S); };
    appMain->OnDeactivate = [this](TObject* S) { appMainDeactivate(S); };
    CreateExtras();
}
