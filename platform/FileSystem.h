// File access for the import: one folder's entries, one file's entry, and the path parts.
// File names are bytes, as Linux keeps them: a name that is not valid UTF-8 passes through
// unchanged, so it opens the same file; only DisplayText turns it into text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Streams.h"
#include "platform/Types.h"

struct TSearchRec {
    std::string Name;     // the entry's name, no folder
    bool IsFolder = false;
    Int64 Size = 0;       // bytes; 0 for folders
    double Time = 0;      // last write, local time, days since 1899-12-30, in two-second steps
    TFileIdentity Identity; // the exact size, time and file, to tell a file changed since
};

// The entries of Folder (with or without its final "/"), "." and ".." left out, in name order
// (letter case ignored, ties by the exact bytes). Files are regular files, also through a
// symbolic link; folders are real folders (a link to a folder is neither, so a link loop is
// never followed); named pipes, sockets, devices and dangling links are left out. A folder
// that cannot be read gives no entries.
std::vector<TSearchRec> ListFolder(const std::string& Folder);

// True and Rec filled when FileName is a regular file (after following links); false for a
// missing file, a folder, a pipe, a socket or a device.
bool FindFile(const std::string& FileName, TSearchRec& Rec);
bool IsRegularFile(const std::string& FileName);

// open(Path, Flags), also for a path longer than the system takes in one call (PATH_MAX): the
// folders on its way are then opened a stretch at a time, each relative to the last (openat).
// -1 with errno set when it cannot. Every name here, FindFile, ListFolder and the checks above
// and below work that way, so a picture deep in a tree is never skipped for its path's length.
int OpenLongPath(const std::string& Path, int Flags);
// A file stream reading FileName, opened relative to its folder when the path is too long to
// open whole; raises EFOpenError as TFileStream does.
std::unique_ptr<TFileStream> OpenFileForReading(const std::string& FileName);
bool DirectoryExists(const std::string& Folder);

// The folder part with its final "/" ("" when there is none), the name part, and the name
// part's extension from its last "." with the dot ("" when it has none).
std::string ExtractFilePath(const std::string& FileName);
std::string ExtractFileName(const std::string& FileName);
std::string ExtractFileExt(const std::string& FileName);
// Path as an absolute one: a relative path is taken from the working folder, and "." parts are
// dropped ("." alone gives the working folder). An absolute path comes back as it is.
std::string ExpandFileName(const std::string& Path);
// Appends "/" unless the path already ends with one.
std::string IncludeTrailingPathDelimiter(const std::string& Path);

// A file's time as the packed file date-time keeps it: local time, seconds rounded down to
// an even number.
double FileTimeToDateTime(std::int64_t UnixSeconds);

// UTF-8 text for showing a file name: each byte that is not part of valid UTF-8 becomes U+FFFD.
std::string DisplayText(const std::string& Bytes);
