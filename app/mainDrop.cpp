// Folders and ".jpg" files dropped on the main window from a file manager, and the binding of
// the window's extras (Ctrl+A, the drop target).
#include <algorithm>

#include "app/main.h"
#include "controls/lumView.h"
#include "platform/DropTarget.h"
#include "platform/FileSystem.h"

namespace {
bool IsJpgFile(const std::string& Path) { return IsJpgName(Path) && IsRegularFile(Path); }
} // namespace

bool TfrmMain::CanDropPaths(const std::vector<std::string>& Paths) const
{
    return !Paths.empty() && std::all_of(Paths.begin(), Paths.end(), [](const std::string& P) {
        return DirectoryExists(P) || IsJpgFile(P);
    });
}

void TfrmMain::DropPaths(const std::vector<std::string>& Paths)
{
    // The drop was accepted a moment ago; a path that has gone since is passed over.
    FileList->clear();
    for (const std::string& P : Paths) {
        if (DirectoryExists(P))
            CollectFiles(*FileList, P);
        else if (IsJpgFile(P))
            FileList->push_back(P);
    }
    AddImages(*FileList);
}

void TfrmMain::CreateExtras()
{
    // Ctrl+A goes first; every other key the view passes on goes to the handler bound before.
    auto Previous = viewMain->OnKeyDown;
    viewMain->OnKeyDown = [this, Previous](TObject* Sender, Word& Key, TShiftState Shift) {
        if (!SelectAllKey(Key, Shift) && Previous)
            Previous(Sender, Key, Shift);
    };
    auto* Drop = new TDropTarget(this);
    Drop->OnCanDrop = [this](const std::vector<std::string>& Paths) { return CanDropPaths(Paths); };
    Drop->OnDrop = [this](const std::vector<std::string>& Paths) { DropPaths(Paths); };
}
