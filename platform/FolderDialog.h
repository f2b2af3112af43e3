// The modal folder chooser behind the program's "pick a folder" dialog. It writes nothing:
// no history, no settings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class TFolderDialog;

// Flags of the chooser.
constexpr unsigned BIF_RETURNONLYFSDIRS = 0x0001;
constexpr unsigned BIF_NEWDIALOGSTYLE = 0x0040;
constexpr unsigned BIF_NONEWFOLDERBUTTON = 0x0200;

// Messages of the callback and to the open dialog.
constexpr int BFFM_INITIALIZED = 1;
// WParam 1 marks LParam as a path (a const char*); it selects that folder.
constexpr int BFFM_SETSELECTION = 0x467;

// Called with the open dialog; returns 0.
using TBrowseCallback = int (*)(TFolderDialog* Window, int Message, std::intptr_t Param, std::intptr_t Data);

struct TBrowseInfo {
    QWidget* Owner = nullptr;
    std::string Title;
    unsigned Flags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    TBrowseCallback Callback = nullptr; // BFFM_INITIALIZED once the dialog is up
    std::intptr_t Data = 0;
};

// Shows the chooser modally; returns the chosen folder's file-system path, or "" when the
// user cancels.
std::string BrowseForFolderDialog(const TBrowseInfo& Info);

// Sends a message to an open chooser (BFFM_SETSELECTION).
void SendMessage(TFolderDialog* Window, int Message, std::intptr_t WParam, std::intptr_t LParam);

// Tests stand in for the user: the handler gets the parameters and returns the folder (or ""),
// and no dialog is shown. An empty function restores the real dialog.
void SetFolderDialogHandler(std::function<std::string(const TBrowseInfo& Info)> Handler);
