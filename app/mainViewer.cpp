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
    viewer->OnCount = [this] { return viewMain->Items->Count(); };
    viewer->OnEntry = [this](int Pos) {
        const int Index = static_cast<int>(viewMain->Items->Get(Pos));
        const TThumbData* Rec = (*Items)[static_cast<std::size_t>(Index)];
        TViewerEntry E;
        E.CatalogueIndex = Index;
        E.Name = Rec->Name;
        E.FileName = (*Paths)[static_cast<std::size_t>(Rec->PathID)] + Rec->Name;
        E.FileSize = Rec->Size;
        E.Rating = Rec->Rating & 0x0F;
        E.Checked = Rec->Checked;
        E.Thumb = Rec->Image;
        return E;
    };
    viewer->OnRate = [this](TObject*, int Pos, int Rating) {
        (*Items)[static_cast<std::size_t>(viewMain->Items->Get(Pos))]->Rating = static_cast<std::uint8_t>(Rating);
    };
    viewer->OnCheck = [this](TObject*, int Pos, bool Checked) {
        (*Items)[static_cast<std::size_t>(viewMain->Items->Get(Pos))]->Checked = Checked;
    };
    viewer->OnClose = [this](TObject*) { CloseViewer(); };
    viewer->OnFullScreen = [this](TObject*) { ToggleFullScreen(); };
    viewMain->installEventFilter(new TDoubleClickWatch(viewMain, dblClickByMouse, dblClickAt));
    viewMain->SetOnDblClick([this](TObject*) { viewMainDblClick(); });
}

void TfrmMain::viewMainDblClick()
{
    const int Pos = viewMain->Selected();
    if (Pos < 0 || Pos >= viewMain->Items->Count())
        return;
    if (dblClickByMouse) {
        // Only the thumbnail opens the viewer: the name and star strip, the check box and the
        // space between the cells keep their own gestures.
        const TPoint At = viewMain->WidgetToClient(dblClickAt);
        if (viewMain->ItemAtXY(At, false) != Pos)
            return;
        const TRect Cell = viewMain->GetItemRect(-1, Pos);
        const int X = At.X - Cell.Left;
        const int FromBottom = Cell.Bottom - (At.Y + viewMain->VertScrollPos());
        const int FromTop = viewMain->CellHeight() - FromBottom;
        const bool OnCheckBox = 4 < X && X < CheckWidth + 4 && 4 < FromTop && FromTop < CheckHeight + 4;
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
        if (maximizedBeforeFullScreen)
            showMaximized();
        else
            showNormal();
    } else {
        maximizedBeforeFullScreen = isMaximized();
        showFullScreen();
    }
}
