// The viewer in the main window: Enter or a double click on a thumbnail opens the picture in
// the window's whole client area, Escape or Enter goes back to the grid at the picture last
// shown, F11 fills the screen.
#include <QEvent>
#include <QMouseEvent>

#include "app/Viewer.h"
#include "app/main.h"

namespace {
// Tells a double click of the mouse from Enter, which the view also turns into one, and
// remembers where the mouse was pressed.
class TDoubleClickWatch : public QObject {
public:
    TDoubleClickWatch(QObject* Parent, bool& ByMouse, QPoint& At) : QObject(Parent), byMouse_(ByMouse), at_(At) {}

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::KeyPress) {
            byMouse_ = false;
        } else if (E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick) {
            byMouse_ = true;
            at_ = static_cast<QMouseEvent*>(E)->position().toPoint();
        }
        return false;
    }

private:
    bool& byMouse_;
    QPoint& at_;
};
} // namespace

void TfrmMain::CreateViewer()
{
    viewer = new TViewer(this);
    viewer->SetVisible(false);
    viewer->SetAlign(alClient);
    viewMain->installEventFilter(new TDoubleClickWatch(viewMain, dblClickByMouse_, dblClickAt_));
}

void TfrmMain::BindViewerEvents(bool On)
{
    auto Record = [this](int Pos) -> TThumbData& { return Catalogue[static_cast<int>(viewMain->Items->Get(Pos))]; };
    viewMain->SetOnDblClick(On ? TNotifyEvent([this](TObject* S) { viewMainDblClick(S); }) : TNotifyEvent());
    if (!On) {
        viewer->OnCount = nullptr;
        viewer->OnEntry = nullptr;
        viewer->OnRate = nullptr;
        viewer->OnCheck = nullptr;
        viewer->OnClose = nullptr;
        viewer->OnFullScreen = nullptr;
        viewer->OnOpenExternally = nullptr;
        return;
    }
    viewer->OnCount = [this] { return viewMain->Items->Count(); };
    viewer->OnEntry = [this, Record](int Pos) {
        const int Index = static_cast<int>(viewMain->Items->Get(Pos));
        const TThumbData& Rec = Record(Pos);
        TViewerEntry E;
        E.CatalogueIndex = Index;
        E.Name = DisplayText(Rec.Name);
        // A renamed record still opens the file it was imported from.
        E.FileName = Catalogue.FilePath(Index);
        E.FileSize = Rec.Size;
        E.Rating = Rec.Rating & 0x0F;
        E.Checked = Rec.Checked;
        E.Thumb = Rec.Image.get();
        return E;
    };
    // The same fields the grid's star and check box gestures change, through the same history,
    // so Ctrl+Z in the grid undoes them too; the grid paints them when it shows again.
    viewer->OnRate = [this](TObject*, int Pos, int Rating) { Culling->SetRating(viewMain->Items->Get(Pos), Rating); };
    viewer->OnCheck = [this](TObject*, int Pos, bool Checked) {
        Culling->SetTicks({viewMain->Items->Get(Pos)}, Checked);
    };
    viewer->OnClose = [this](TObject*) { CloseViewer(); };
    viewer->OnFullScreen = [this](TObject*) { ToggleFullScreen(); };
    // Ctrl+O, as in the grid: the shown picture in the desktop's program for it.
    viewer->OnOpenExternally = [this](TObject*, int Index) { OpenExternally(Index); };
}

void TfrmMain::viewMainDblClick(TObject*)
{
    const int Pos = viewMain->Selected();
    if (Pos < 0 || Pos >= viewMain->Items->Count())
        return;
    if (dblClickByMouse_) {
        // Only the thumbnail opens the viewer: the name and star strip, the check box and the
        // space between the cells keep their own gestures.
        const TPoint At = viewMain->WidgetToClient(dblClickAt_);
        if (viewMain->ItemAtXY(At, false) != Pos)
            return;
        const TRect Cell = viewMain->GetItemRect(-1, Pos);
        const int X = At.X - Cell.Left;
        const int FromBottom = Cell.Bottom - (At.Y + viewMain->VertScrollPos());
        const int FromTop = viewMain->CellHeight() - FromBottom;
        const bool OnCheckBox = 4 < X && X < Painter.CheckWidth + 4 && 4 < FromTop && FromTop < Painter.CheckHeight + 4;
        if (FromBottom < 20 || OnCheckBox)
            return;
    }
    OpenViewer(static_cast<int>(viewMain->Items->Get(Pos)));
}

void TfrmMain::OpenViewer(int CatalogueIndex)
{
    const int Pos = viewMain->Items->IndexOf(CatalogueIndex);
    if (Pos < 0)
        return;
    vpBackground->SetVisible(false);
    viewer->SetVisible(true);
    viewer->Open(Pos);
    viewer->SetFocus();
}

bool TfrmMain::ViewerShown() const { return viewer && viewer->Visible(); }

void TfrmMain::CloseViewer()
{
    if (!ViewerShown())
        return;
    const int Pos = viewer->Position();
    viewer->SetVisible(false);
    // The grid needs none of the viewer's pictures.
    viewer->Release();
    vpBackground->SetVisible(true);
    if (isFullScreen())
        ToggleFullScreen();
    viewMain->SetFocus();
    viewMain->FocusCell(Pos);
    UpdateStatus();
}

void TfrmMain::ToggleFullScreen()
{
    if (isFullScreen()) {
        if (maximizedBeforeFullScreen_)
            showMaximized();
        else
            showNormal();
    } else {
        maximizedBeforeFullScreen_ = isMaximized();
        showFullScreen();
    }
}
