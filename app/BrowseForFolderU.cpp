#include "app/BrowseForFolderU.h"

#include <QApplication>
#include <QWidget>

#include "platform/FileSystem.h"

std::string BrowseInitialFolder;

int BrowseCallback(TFolderDialog* Window, int Message, std::intptr_t /*Param*/, std::intptr_t /*Data*/)
{
    if (Message == BFFM_INITIALIZED)
        SendMessage(Window, BFFM_SETSELECTION, 1, reinterpret_cast<std::intptr_t>(BrowseInitialFolder.c_str()));
    return 0;
}

std::string BrowseForFolder(const std::string& Title, const std::string& InitialFolder, bool AllowNewFolder)
{
    BrowseInitialFolder = InitialFolder;
    TBrowseInfo Info;
    // The application's window: the active one, else the first visible top-level window.
    Info.Owner = QApplication::activeWindow();
    if (!Info.Owner)
        for (QWidget* W : QApplication::topLevelWidgets())
            if (W->isVisible() && W->windowType() == Qt::Window) {
                Info.Owner = W;
                break;
            }
    Info.Title = Title;
    Info.Flags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | (AllowNewFolder ? 0u : BIF_NONEWFOLDERBUTTON);
    Info.Callback = InitialFolder.empty() ? nullptr : BrowseCallback;
    Info.Data = 0;
    const std::string Folder = BrowseForFolderDialog(Info);
    // The whole path comes back, however long: Linux paths are not held to a fixed buffer.
    return !Folder.empty() && DirectoryExists(Folder) ? Folder : std::string();
}
