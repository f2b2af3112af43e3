// The command line: options, folders, pictures and file:// URIs, and the help and version texts.
#include "app/CommandLine.h"

#include <algorithm>
#include <sstream>

#include "ProgramText.h"   // made by the build: the version and the keys of resources/keys.txt
#include "app/Catalogue.h" // IsJpgName
#include "platform/FileSystem.h"

namespace {

const char* const PrintValues = "ticked or rated=N (N from 1 to 5)";

std::string Lower(std::string S)
{
    std::transform(S.begin(), S.end(), S.begin(),
                   [](unsigned char C) { return static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C); });
    return S;
}

int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// Sets Line's --print fields from Value, or its Error.
void ParsePrintValue(const std::string& Value, TCommandLine& Line)
{
    if (Value == "ticked") {
        Line.Print = TPrintWhat::Ticked;
        Line.PrintMinRating = 0;
        return;
    }
    const std::string Rated = "rated=";
    if (Value.size() == Rated.size() + 1 && Value.compare(0, Rated.size(), Rated) == 0) {
        const char N = Value.back();
        if (N >= '1' && N <= '5') {
            Line.Print = TPrintWhat::Rated;
            Line.PrintMinRating = N - '0';
            return;
        }
    }
    Line.Error = "invalid value for --print: '" + DisplayText(Value) + "' (use " + PrintValues + ")";
}

// The scheme of a URI ("file", "smb", ...) in lower case; "" when Arg does not start with one.
std::string UriScheme(const std::string& Arg)
{
    const std::size_t Colon = Arg.find(':');
    if (Colon == 0 || Colon == std::string::npos)
        return {};
    for (std::size_t i = 0; i < Colon; ++i) {
        const unsigned char C = static_cast<unsigned char>(Arg[i]);
        const bool Letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
        if (!Letter && (i == 0 || !((C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.')))
            return {};
    }
    return Lower(Arg.substr(0, Colon));
}

// The path a file:// URI names, percent-decoded to bytes; Error set when it names none.
std::string FileUriPath(const std::string& Uri, std::string& Error)
{
    // "file:" then either "//host/path" or the short form "/path".
    std::string Rest = Uri.substr(5);
    if (Rest.compare(0, 2, "//") == 0) {
        const std::size_t Slash = Rest.find('/', 2);
        const std::string Host = Rest.substr(2, Slash == std::string::npos ? std::string::npos : Slash - 2);
        if (!Host.empty() && Lower(Host) != "localhost") {
            Error = "cannot open '" + DisplayText(Uri) + "': the file is on another host (" + DisplayText(Host) + ")";
            return {};
        }
        Rest = Slash == std::string::npos ? std::string() : Rest.substr(Slash);
    }
    if (Rest.empty() || Rest[0] != '/') {
        Error = "'" + DisplayText(Uri) + "' names no file";
        return {};
    }
    // File managers write "?" and "#" in names as %3F and %23; bare ones would start a query or
    // a fragment, which name no file.
    if (Rest.find_first_of("?#") != std::string::npos) {
        Error = "cannot open '" + DisplayText(Uri) + "': a file:// URI with a query or a fragment names no file";
        return {};
    }
    std::string Path;
    Path.reserve(Rest.size());
    for (std::size_t i = 0; i < Rest.size(); ++i) {
        if (Rest[i] != '%') {
            Path += Rest[i];
            continue;
        }
        const int Hi = i + 1 < Rest.size() ? HexDigit(Rest[i + 1]) : -1;
        const int Lo = i + 2 < Rest.size() ? HexDigit(Rest[i + 2]) : -1;
        if (Hi < 0 || Lo < 0) {
            Error = "cannot open '" + DisplayText(Uri) + "': '%' must be followed by two hexadecimal digits";
            return {};
        }
        const char Byte = static_cast<char>(Hi * 16 + Lo);
        if (Byte == '\0') {
            Error = "cannot open '" + DisplayText(Uri) + "': a file name cannot hold %00";
            return {};
        }
        Path += Byte;
        i += 2;
    }
    return Path;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args)
{
    TCommandLine Line;
    bool OptionsEnded = false;
    for (std::size_t i = 0; i < Args.size() && Line.Error.empty(); ++i) {
        const std::string& Arg = Args[i];
        if (!OptionsEnded && Arg.size() > 1 && Arg[0] == '-') {
            // "--name=value" carries its value; "--name value" takes the next argument.
            const std::size_t Equals = Arg.find('=');
            const std::string Name = Arg.compare(0, 2, "--") == 0 ? Arg.substr(0, Equals) : Arg;
            const bool HasValue = Name.size() != Arg.size();
            if (Arg == "--") {
                OptionsEnded = true;
            } else if (Name == "--print") {
                if (HasValue)
                    ParsePrintValue(Arg.substr(Equals + 1), Line);
                else if (i + 1 < Args.size())
                    ParsePrintValue(Args[++i], Line);
                else
                    Line.Error = std::string("option '--print' needs a value: ") + PrintValues;
            } else if ((Name == "--help" || Name == "--version") && HasValue) {
                Line.Error = "option '" + Name + "' takes no value";
            } else if (Arg == "--help" || Arg == "-h") {
                Line.ShowHelp = true;
            } else if (Arg == "--version") {
                Line.ShowVersion = true;
            } else if (Arg == "-0") {
                Line.PrintNul = true;
            } else {
                Line.Error = "unknown option '" + DisplayText(Arg) + "'";
            }
            continue;
        }
        std::string Path = Arg;
        const std::string Scheme = UriScheme(Arg);
        if (Scheme == "file") {
            Path = FileUriPath(Arg, Line.Error);
            if (!Line.Error.empty())
                break;
        } else if (!Scheme.empty() && Arg.compare(Scheme.size(), 3, "://") == 0) {
            // A URI of another kind (a network share, a web address): only local files open;
            // "name:2.jpg" without the slashes stays a file name.
            Line.Error = "cannot open '" + DisplayText(Arg) + "': only file:// URIs and paths name pictures here";
            break;
        }
        if (Path.empty()) {
            Line.Error = "an empty argument names no folder or picture";
            break;
        }
        // A folder that happens to be called "x.jpg" is still a folder.
        if (IsJpgName(Path) && !DirectoryExists(Path))
            Line.Pictures.push_back(Path);
        else
            Line.Folders.push_back(Path);
    }
    if (Line.Error.empty() && Line.PrintNul && Line.Print == TPrintWhat::None)
        Line.Error = "option '-0' goes only with --print";
    return Line;
}

namespace {

struct TKeyGroup {
    std::string Title;
    std::vector<std::pair<std::string, std::string>> Keys;
};

// The groups of the keys file: a line ending with ":" starts one, "keys<TAB>what they do" adds.
std::vector<TKeyGroup> KeyGroups()
{
    std::vector<TKeyGroup> Groups;
    std::istringstream In(ProgramKeys);
    std::string L;
    while (std::getline(In, L)) {
        if (L.empty() || L[0] == '#')
            continue;
        const std::size_t Tab = L.find('\t');
        if (Tab == std::string::npos) {
            Groups.push_back({ L, {} });
        } else {
            if (Groups.empty())
                Groups.push_back({ "Keys:", {} });
            Groups.back().Keys.emplace_back(L.substr(0, Tab), L.substr(L.find_first_not_of('\t', Tab)));
        }
    }
    return Groups;
}

// Rows of two columns, the second starting at one column for the whole text and wrapped at
// word ends to fit 80 columns; a first column too wide for it puts the second on the next line.
void AppendRows(std::string& Text, const std::vector<std::pair<std::string, std::string>>& Rows)
{
    constexpr std::size_t Indent = 2, Column = 24, Width = 79;
    for (const auto& [Left, Right] : Rows) {
        std::string Row = std::string(Indent, ' ') + Left;
        if (Row.size() + 2 > Column) {
            Text += Row + "\n";
            Row.clear();
        }
        Row.resize(Column, ' ');
        std::istringstream Words(Right);
        std::string Word;
        bool First = true;
        while (Words >> Word) {
            if (!First && Row.size() + 1 + Word.size() > Width) {
                Text += Row + "\n";
                Row = std::string(Column, ' ');
                First = true;
            }
            Row += (First ? "" : " ") + Word;
            First = false;
        }
        Text += Row + "\n";
    }
}

} // namespace

std::string HelpText()
{
    std::string Text = "Usage: thumbnails [OPTION]... [FOLDER | FILE.jpg | file://URI]...\n"
                       "Catalogues every .jpg file in each FOLDER and the folders below it, and shows\n"
                       "them as thumbnails in a grid. For a FILE.jpg, its folder is catalogued and the\n"
                       "picture opened. The program reads pictures and writes nothing to disk: no\n"
                       "settings, no cache, no history.\n"
                       "\n"
                       "Options:\n";
    AppendRows(Text, {
                         { "--print ticked", "when the window closes, print the full paths of the ticked pictures on "
                                             "standard output, in the grid's order, one a line" },
                         { "--print rated=N", "the same for the pictures rated N stars or more (N from 1 to 5)" },
                         { "-0", "with --print: end each path with a NUL byte, not a new line" },
                         { "-h, --help", "show this help and exit" },
                         { "--version", "show the version and exit" },
                         { "--", "end of the options: the arguments after it are folders or files" },
                     });
    Text += "\nAn unknown option or a bad value ends the program with exit status 2.\n";
    for (const TKeyGroup& Group : KeyGroups()) {
        Text += "\n" + Group.Title + "\n";
        AppendRows(Text, Group.Keys);
    }
    return Text;
}

std::string VersionText() { return std::string("thumbnails ") + ProgramVersion + "\n"; }
