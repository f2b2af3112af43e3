// The folder picker of the "Add..." button.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FolderDialog.h"

// The folder the dialog preselects.
extern std::string BrowseInitialFolder;

// Selects BrowseInitialFolder once the dialog is up; always 0.
int BrowseCallback(TFolderDialog* Window, int Message, std::intptr_t Param, std::intptr_t Data);

// Shows the folder dialog titled Title, with InitialFolder preselected when it is not empty and
// a "new folder" button only when AllowNewFolder; returns the chosen folder's path, or "" when
// cancelled or when the choice is not a file-system folder.
std::string BrowseForFolder(const std::string& Title, const std::string& InitialFolder, bool AllowNewFolder);
