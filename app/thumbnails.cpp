// Program entry: the command line, the application, the main window, the message loop. Folders
// named on the command line are imported once the window is up, one after another, as "Add..."
// would; for pictures, their folders are, and the first picture is opened.
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/ChosenFiles.h"
#include "app/CommandLine.h"
#include "app/main.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/MemoryLimits.h"
#include "platform/SessionBus.h"

namespace {

// Whether importing Folder (ending with "/") takes in the files of Sub (ending with "/") too:
// Sub lies below it through no folder that the import passes over (one whose name starts
// with "." or a link to a folder).
bool ImportReaches(const std::string& Folder, const std::string& Sub)
{
    if (Sub.compare(0, Folder.size(), Folder) != 0)
        return false;
    std::size_t Start = Folder.size();
    while (Start < Sub.size()) {
        const std::size_t End = std::min(Sub.find('/', Start), Sub.size());
        if (Sub[Start] == '.' || QFileInfo(QString::fromStdString(Sub.substr(0, End))).isSymLink())
            return false;
        Start = End + 1;
    }
    return true;
}

// The catalogue index of the record imported from Path (a full path), or -1.
int CatalogueIndexOf(const TCatalogue& Catalogue, const std::string& Path)
{
    for (int i = 0; i < Catalogue.Count(); ++i)
        if (Catalogue.FilePath(i) == Path)
            return i;
    return -1;
}

// Shows the picture of catalogue index CatalogueIndex, which the command line named.
void OpenPictureFromCommandLine(TfrmMain& Main, int CatalogueIndex)
{
    // In the viewer; Escape goes back to its cell in the grid.
    Main.OpenViewer(CatalogueIndex);
}

// The folders, then each picture's folder (once, and not when an earlier import already took
// in the picture), imported as "Add..." would; then the first catalogued picture is opened.
void ImportCommandLine(TfrmMain& Main, const TCommandLine& Line)
{
    Main.AddFolders(Line.Folders);
    std::vector<std::string> Imported;
    for (const std::string& F : Line.Folders)
        Imported.push_back(IncludeTrailingPathDelimiter(ExpandFileName(F)));
    std::vector<std::string> Pictures;
    for (const std::string& Picture : Line.Pictures) {
        if (!Main.Visible())
            return; // closed during an import
        const std::string Path = ExpandFileName(Picture);
        if (!IsRegularFile(Path)) {
            ShowMessage("Not a picture file: " + DisplayText(Picture));
            continue;
        }
        Pictures.push_back(Path);
        const std::string Folder = ExtractFilePath(Path);
        const bool Reached = std::any_of(Imported.begin(), Imported.end(),
                                         [&](const std::string& I) { return ImportReaches(I, Folder); });
        if (Reached || CatalogueIndexOf(Main.Catalogue, Path) >= 0)
            continue;
        Main.AddFolders({ Folder });
        Imported.push_back(Folder);
    }
    if (!Main.Visible())
        return;
    for (const std::string& Path : Pictures) {
        const int Index = CatalogueIndexOf(Main.Catalogue, Path);
        if (Index >= 0) {
            OpenPictureFromCommandLine(Main, Index);
            return;
        }
    }
}

// Writes Text to standard output; false when it could not be written all.
bool Print(const std::string& Text)
{
    return std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size() && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const TCommandLine Line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!Line.Error.empty()) {
        std::fprintf(stderr, "thumbnails: %s\nTry 'thumbnails --help' for more information.\n", Line.Error.c_str());
        return 2;
    }
    if (Line.ShowHelp || Line.ShowVersion) {
        if (!Print(Line.ShowHelp ? HelpText() : VersionText())) {
            std::perror("thumbnails: standard output");
            return 1;
        }
        return 0;
    }
    // The toolkit sees no argument: its own options (-style, -reverse, ...) would otherwise
    // take away a file of that name; its environment variables still work.
    static int QtArgc = 1;
    FitAllocatorToLimits(ReadMemoryFacts());
    UseOnlyARunningSessionBus();
    TApplication App(QtArgc, argv);
    App.SetTitle("Thumbnails");
    auto Main = CreateForm<TfrmMain>();
    // Closing the main window ends the loop; the window is destroyed when Main goes.
    Main->Show();
    QTimer::singleShot(0, Main.get(), [&Main, &Line] { ImportCommandLine(*Main, Line); });
    const int Status = App.exec();
    // What the user chose leaves on standard output once the window has closed; the program
    // itself writes no file.
    if (Line.Print != TPrintWhat::None) {
        WritePaths(std::cout, Main->ChosenPaths(Line.Print, Line.PrintMinRating), Line.PrintNul);
        if (!std::cout) {
            std::fprintf(stderr, "thumbnails: standard output: the chosen paths could not be written\n");
            return 1;
        }
    }
    return Status;
}
