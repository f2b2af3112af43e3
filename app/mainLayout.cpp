// The main window's composition: every control with its place and settings (the events are
// bound in mainEvents.cpp).
#include "app/Stars.h"
#include "app/main.h"
#include "platform/DropTarget.h"
#include "platform/Picture.h"

namespace {
TFont FontOf(const char* Name, int PixelHeight, TColor Color)
{
    TFont F;
    F.Name = Name;
    // As in the VCL, a negative height measures the characters without their leading, so a
    // caller's 11 becomes -11.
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

// Parents are built before their children, and the view before the splitter and viewer that depend
// on it; keep that order when adding controls.
void TfrmMain::CreateControls()
{
    SetCaption("Thumbnails demo");
    // The right-anchored bounds below are worked out for this width: btnAdd ends at 635 + 75 = 710
    // and tbSize at 581 + 129 = 710, both 8 pixels from the edge.
    SetClientSize(718, 576);
    SetPosition(poScreenCenter);
    SetFont(FontOf("Tahoma", 11, clWindowText));
    SetColor(clBtnFace);

    // Holds the grid and both bars, so that OpenViewer and CloseViewer swap them for the viewer by
    // hiding or showing this one panel.
    vpBackground = new TlumVistaPanel(this);
    vpBackground->SetAlign(alClient);
    vpBackground->SetStyle(vgImage);
    {
        TPicture Background;
        // The path names a Qt resource, so the constructor has to call InitResources before this
        // runs.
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
    // The position is the thumbnail size in pixels, and SetThumbSize adds 20 to the width and 40
    // to the height: 127 gives cells of 147 x 167. The maximum equals the 255 that FormCreate sets
    // as the stored thumbnail size; keep the two in step.
    tbSize->SetMin(31);
    tbSize->SetMax(255);
    tbSize->SetPosition(127);
    tbSize->SetFrequency(16);
    tbSize->SetTickMarks(tmTopLeft);

    // Beside the progress bar, left of the slider, where nothing else is; only while an import
    // runs.
    btnCancel = new TButton(vpBottom);
    // Ends at 498 + 75 = 573, 8 pixels before the slider, and starts at 11, below the 7-pixel
    // progress bar.
    btnCancel->SetBounds(498, 11, 75, 25);
    btnCancel->SetAnchors(akRight | akBottom);
    btnCancel->SetCaption("Cancel");
    btnCancel->SetTabStop(false);
    btnCancel->SetVisible(false);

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
    // A start value, like the cell selection below: FormCreate sets cells of 275 x 295 and turns
    // cell selection off.
    viewMain->SetCellWidth(0);
    viewMain->SetCellSelect(true);

    // A child of the view, so viewMainMouseDown places it in the view's coordinates over the
    // clicked name; of these bounds it keeps just the height.
    editView = new TEdit(viewMain);
    editView->SetBounds(3, 6, 127, 23);
    editView->SetFont(FontOf("Segoe UI", 12, clWindowText));
    editView->SetVisible(false);

    splView = new TSplitter(vpBackground);
    // Starts at the view's right edge, so that left alignment puts it after the view; 718 - 337 -
    // 2 leaves 379 pixels for the preview.
    splView->SetBounds(viewMain->Left() + viewMain->Width(), viewMain->Top(), 2, viewMain->Height());
    splView->SetAlign(alLeft);
    splView->SetColor(clWhite);
    // A larger window gives the grid two thirds of its added width and the preview a third.
    splView->SetGrowShare(2, 3);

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

    // Has no parent, so the window's destructor deletes it.
    ilStars = new TImageList(16, 16);
    AddStarImages(*ilStars);

    appMain = new TApplicationEvents(this);

    // Folders and files dropped from a file manager are imported.
    dropTarget_ = new TDropTarget(this);

    CreateCullingControls();
    // Needs viewMain, on which it installs an event filter.
    CreateViewer();
}
