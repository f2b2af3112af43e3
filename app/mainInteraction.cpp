// Cell interaction: the check box, star and name zones under the mouse, ratings, the in-place
// rename, keeping the top cell on resize, and the preview of the current cell.
#include <cstdint>
#include <memory>

#include "app/main.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Picture.h"

void TfrmMain::viewMainCellHit(TObject*, TCanvas*, int Idx, int x, int y, bool& Selected)
{
    const int FromTop = viewMain->CellHeight() - y;
    if (CheckPending && 4 < x && x < Painter.CheckWidth + 4 && 4 < FromTop && FromTop < Painter.CheckHeight + 4) {
        if (Idx == -1)
            return;
        CheckPending = false;
        ToggleTicks(Idx);
        Selected = true;
        return;
    }
    if (y >= 20) {
        if (HotZone != hzNone)
            viewMain->Invalidate();
        HotZone = hzNone;
    } else {
        const THotZone Zone = ShowRating == 0 ? hzName : hzStrip;
        if (Zone != HotZone) {
            HotZone = Zone;
            viewMain->Invalidate();
        }
    }
    if (ShowRating == 1) {
        // In 64 bits: StarX is far right for narrow cells, and StarX + 70 must not wrap.
        const Int64 Left = StarX;
        if (Left < x && x < Left + 70 && y < 20) {
            HotZone = hzStar;
            const int Star = static_cast<int>((x - Left) / 14 + 1);
            if (Star != HotStar) {
                HotStar = Star;
                viewMain->Invalidate();
            }
        } else {
            if (HotStar != -1)
                viewMain->Invalidate();
            HotStar = -1;
        }
    }
}

void TfrmMain::viewMainMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    CheckPending = true;
    TopIdx = viewMain->ViewIdx;
    const int Idx = viewMain->IdxAtXY(Point(X, Y), true);
    if (Idx == -1)
        return;
    TThumbData& Rec = Catalogue[Idx];
    if (HotZone == hzStar && HotStar != -1) {
        Culling->SetRating(Idx, Rec.Rating == HotStar ? 0 : HotStar);
        return;
    }
    if (HotZone == hzName) {
        EditZone = hzName;
        EditIdx = Idx;
        const int Pos = viewMain->ItemAtXY(Point(X, Y), true);
        if (HotZone == hzName) {
            editView->SetText(DisplayText(Rec.Name));
            const TRect R = viewMain->GetItemRect(-1, Pos);
            editView->SetBounds(R.Left, R.Bottom - 20 - viewMain->VertScrollPos(), R.Right - R.Left,
                                editView->Height());
            editView->SetVisible(true);
            editView->SetFocus();
            editView->SelectAll();
            viewMain->IsEditing = true;
            CheckPending = false;
        }
    }
}

void TfrmMain::viewMainMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    CheckPending = false;
    // A drag that reordered the cells is one step to undo.
    SyncCulling();
}

void TfrmMain::viewMainMouseMove(TObject*, TShiftState, int, int) { TopIdx = viewMain->ViewIdx; }

void TfrmMain::viewMainResize(TObject*) { viewMain->SetAtTop(-1, TopIdx); }

void TfrmMain::editViewKeyDown(TObject*, Word& Key, TShiftState)
{
    bool Done;
    if (Key == VK_ESCAPE) {
        Done = true;
    } else if (Key == VK_RETURN) {
        Done = true;
        const std::string Text = editView->Text();
        TThumbData& Rec = Catalogue[EditIdx];
        // A name that is not valid UTF-8 is shown with replacement characters; Enter on that
        // text unchanged keeps the real name.
        if (EditZone == hzName && Rec.Name != Text && DisplayText(Rec.Name) != Text) {
            Culling->SetName(EditIdx, Text);
            viewMain->Invalidate();
        }
    } else {
        Done = false;
    }
    editView->SetVisible(!Done);
    viewMain->IsEditing = editView->Visible();
    if (Done)
        viewMain->SetFocus();
}

void TfrmMain::editViewKeyPress(TObject*, char32_t& Key)
{
    if (Key == 13 || Key == 27)
        Key = 0;
}

void TfrmMain::editViewExit(TObject*)
{
    editView->SetVisible(false);
    viewMain->IsEditing = false;
    viewMain->SetFocus();
    viewMain->Invalidate();
}

void TfrmMain::appMainDeactivate(TObject*)
{
    if (editView->Visible())
        editView->SetVisible(false);
    viewMain->IsEditing = editView->Visible();
    viewMain->Invalidate();
}

namespace {
// The picture of one catalogued file. The name is one path component: a name with a "/" or
// that is "." or ".." names no file here. The file is read through
// its bytes, so that a name that is not valid UTF-8 opens the same file.
void LoadPreview(const std::string& Folder, const std::string& Name, TPicture& Picture)
{
    const std::string FileName = Folder + Name;
    const std::string Failure = "Cannot load picture: " + DisplayText(FileName);
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos || !IsRegularFile(FileName))
        throw EInvalidGraphic(Failure);
    std::unique_ptr<TFileStream> File;
    try {
        File = OpenFileForReading(FileName);
    } catch (const EStreamError&) {
        throw EInvalidGraphic(Failure);
    }
    // Read a chunk at a time up to the picture's end, whatever the file holds after it.
    auto Bmp = std::make_unique<TBitmap>();
    ReadPicture(*File, *Bmp, Failure);
    Picture.Assign(std::move(Bmp));
}
} // namespace

void TfrmMain::viewMainClick(TObject*)
{
    const int Pos = viewMain->Selected();
    if (Pos < 0 || Pos >= viewMain->Items->Count())
        return;
    const TThumbData& Rec = Catalogue[static_cast<int>(viewMain->Items->Get(Pos))];
    // The file it was imported from, whatever its catalogue name has become.
    LoadPreview(Catalogue.Paths[static_cast<size_t>(Rec.PathID)], Rec.FileName, imgView->Picture());
    imgView->Invalidate();
}
