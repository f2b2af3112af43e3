// Folders and ".jpg" files dropped on the main window from a file manager.
#include <algorithm>

#include "app/main.h"
#include "platform/FileSystem.h"

namespace {
bool IsJpgFile(const std::string& Path) { return IsJpgName(Path) && IsRegularFile(Path); }
} // namespace

bool TfrmMain::CanDropPaths(const std::vector<std::string>& Paths) const
{
    return !Paths.empty() && std::all_of(Paths.begin(), Paths.end(),
                                         [](const std::string& P) { return DirectoryExists(P) || IsJpgFile(P); });
}

void TfrmMain::DropPaths(const std::vector<std::string>& Paths)
{
    // The drop was accepted a moment ago; a path that has gone since is passed over.
    FileList.clear();
    for (const std::string& P : Paths) {
        if (DirectoryExists(P))
            CollectFiles(FileList, P);
        else if (IsJpgFile(P))
            FileList.push_back(P);
    }
    AddImages(FileList);
}
