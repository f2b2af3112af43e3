// The program's command line: the folders and pictures to open, and the options that print
// what the user chose when the window closes. Pure parsing: nothing here touches a window.
#pragma once

#include <string>
#include <vector>

// Which pictures --print writes to standard output when the window closes.
enum class TPrintWhat { None, Ticked, Rated };

struct TCommandLine {
    // Folders to import, in order, as "Add..." would import them.
    std::vector<std::string> Folders;
    // Picture files (a path, or a file:// URI decoded to its path): each one's folder is
    // imported, and the viewer opens on the first of them.
    std::vector<std::string> Pictures;
    TPrintWhat Print = TPrintWhat::None;
    int PrintMinRating = 0; // 1..5 for TPrintWhat::Rated
    bool PrintNul = false;  // -0: the printed paths end with NUL instead of a new line
    bool ShowVersion = false;
    bool ShowHelp = false;
    // Not empty when the arguments cannot be used; the program prints it and exits with 2.
    std::string Error;
};

// Parses the arguments after the program's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// The text --help prints: usage, the options and the keys.
std::string HelpText();

// The text --version prints.
std::string VersionText();
