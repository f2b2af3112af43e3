// The chosen pictures on their way out of the program, which writes nothing itself: as the
// clipboard's formats for a file manager and a terminal, and as the list --print writes.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SortFilter.h"

// "file://" and the path's bytes, each byte outside letters, digits, "-._~" and "/" as %XX, so
// that a name that is not UTF-8 names the same file.
std::string FileUri(const std::string& Path);

struct TClipboardFiles {
    std::string UriList;     // text/uri-list: one URI a line, each line ending CR LF
    std::string CopiedFiles; // x-special/gnome-copied-files: "copy", then one URI a line
    std::string PlainText;   // the full paths, one a line, as shown text (UTF-8)
};
TClipboardFiles ClipboardFiles(const std::vector<std::string>& Paths);

// Puts Paths on the clipboard in every form of TClipboardFiles; nothing when Paths is empty.
void PutFilesOnClipboard(const std::vector<std::string>& Paths);

// Opens Path in the desktop's default program for its type, without waiting for it; false when
// no program could be started. Tests replace what it does with SetOpenFileHandler (null: the
// desktop's again).
bool OpenFileExternally(const std::string& Path);
void SetOpenFileHandler(std::function<bool(const std::string& Path)> Handler);

// Whether --print's choice takes the picture.
bool PrintTakes(const TThumbData& Rec, TPrintWhat What, int MinRating);

// Each path and a new line (a NUL with Nul), the bytes as they are.
void WritePaths(std::ostream& Out, const std::vector<std::string>& Paths, bool Nul);
