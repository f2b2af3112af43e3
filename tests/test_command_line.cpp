// The command line: options and their values, folders and pictures, file:// URIs, errors,
// and the help text.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using Args = std::vector<std::string>;
using Paths = std::vector<std::string>;

// One command line and what it should be sorted into. Order is kept within each list, but how
// folders and pictures were mixed is not.
struct TPathCase {
    Args In;
    Paths Folders;
    Paths Pictures;
};

} // namespace

TEST(CommandLine, SortsArgumentsIntoFoldersAndPicturesInOrder)
{
    // A name ending in ".jpg", in either letter case, is a picture and the rest are folders, so
    // "photo.jpeg" counts as a folder. None of these names has to exist. The first "--" is
    // dropped; a second one is already a name.
    const TPathCase Cases[] = {
        { {}, {}, {} },
        { { "/photos" }, { "/photos" }, {} },
        { { "a", "b/", "c.jpg", "d.JPG", "e" }, { "a", "b/", "e" }, { "c.jpg", "d.JPG" } },
        // Not a picture's name: a folder, which the window reports when it is none.
        { { "notes.txt", "photo.jpeg" }, { "notes.txt", "photo.jpeg" }, {} },
        // "-" alone is a name, and after "--" so is everything.
        { { "-" }, { "-" }, {} },
        { { "--", "--help", "-0", "-x.jpg", "--" }, { "--help", "-0", "--" }, { "-x.jpg" } },
        // Bytes that are not UTF-8 pass through untouched.
        { { "/p/\xff\xfe.jpg", "/p/\xc3(dir" }, { "/p/\xc3(dir" }, { "/p/\xff\xfe.jpg" } },
        // A colon without "//" is part of a name.
        { { "img:2.jpg", "C:" }, { "C:" }, { "img:2.jpg" } },
    };
    for (const TPathCase& C : Cases) {
        const TCommandLine L = ParseCommandLine(C.In);
        EXPECT_EQ(L.Error, "") << ::testing::PrintToString(C.In);
        EXPECT_EQ(L.Folders, C.Folders) << ::testing::PrintToString(C.In);
        EXPECT_EQ(L.Pictures, C.Pictures) << ::testing::PrintToString(C.In);
    }
}

TEST(CommandLine, AFolderNamedLikeAPictureIsAFolder)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const std::string Album = Dir.path().toStdString() + "/Album.JPG";
    // The directory really has to exist, because the parser looks at the disk: a directory wins
    // over the picture extension, for a plain path and for a URI alike.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Album)));
    const TCommandLine L = ParseCommandLine({ Album, "file://" + Album });
    EXPECT_EQ(L.Folders, Paths({ Album, Album }));
    EXPECT_TRUE(L.Pictures.empty());
}

TEST(CommandLine, DecodesFileUris)
{
    // The host may be missing, empty or "localhost", and neither scheme nor host depends on letter
    // case. Escapes are decoded before the path is used, so %2F becomes a real slash and %23 and
    // %3F become ordinary characters of the name.
    const std::pair<std::string, std::string> Cases[] = {
        { "file:///home/u/a.jpg", "/home/u/a.jpg" },
        { "file://localhost/home/u/a.jpg", "/home/u/a.jpg" },
        { "FILE://LocalHost/a.jpg", "/a.jpg" },
        { "file:/short/form.jpg", "/short/form.jpg" },
        { "file:///with%20space%2C%20comma.jpg", "/with space, comma.jpg" },
        { "file:///hash%23and%3Fquery.jpg", "/hash#and?query.jpg" },
        // Escapes decode to bytes, not to characters: %FF is one byte, not UTF-8.
        { "file:///raw%ff%FE.jpg", "/raw\xff\xfe.jpg" },
        { "file:///caf%C3%A9.jpg", "/caf\xc3\xa9.jpg" },
        { "file:///a%2Fb.jpg", "/a/b.jpg" },
        { "file:///percent%25.jpg", "/percent%.jpg" },
        { "file:///photos/", "/photos/" },
        { "file:///", "/" },
    };
    for (const auto& [Uri, Path] : Cases) {
        const TCommandLine L = ParseCommandLine({ Uri });
        EXPECT_EQ(L.Error, "") << Uri;
        // Each URI yields a single path that lands in one of the two lists, depending on its
        // ending, so the list that is not empty is the one to compare.
        const Paths& Got = L.Pictures.empty() ? L.Folders : L.Pictures;
        EXPECT_EQ(Got, Paths({ Path })) << Uri;
    }
}

TEST(CommandLine, RefusesUrisThatNameNoLocalFile)
{
    const std::pair<std::string, std::string> Cases[] = {
        { "file://otherhost/a.jpg", "cannot open 'file://otherhost/a.jpg': the file is on another host (otherhost)" },
        { "file://", "'file://' names no file" },
        { "file://localhost", "'file://localhost' names no file" },
        { "file:relative.jpg", "'file:relative.jpg' names no file" },
        { "file:///a%2.jpg", "cannot open 'file:///a%2.jpg': '%' must be followed by two hexadecimal digits" },
        { "file:///a%", "cannot open 'file:///a%': '%' must be followed by two hexadecimal digits" },
        { "file:///a%zz.jpg", "cannot open 'file:///a%zz.jpg': '%' must be followed by two hexadecimal digits" },
        { "file:///nul%00.jpg", "cannot open 'file:///nul%00.jpg': a file name cannot hold %00" },
        { "file:///a.jpg?x=1",
          "cannot open 'file:///a.jpg?x=1': a file:// URI with a query or a fragment names no file" },
        { "file:///a.jpg#top",
          "cannot open 'file:///a.jpg#top': a file:// URI with a query or a fragment names no file" },
        { "smb://server/share/a.jpg",
          "cannot open 'smb://server/share/a.jpg': only file:// URIs and paths name pictures here" },
        { "https://example.org/a.jpg",
          "cannot open 'https://example.org/a.jpg': only file:// URIs and paths name pictures here" },
        { "", "an empty argument names no folder or picture" },
    };
    for (const auto& [Arg, Error] : Cases) {
        // The bad argument stands between two good ones, so the error has to be found after a
        // valid argument and must survive the one that follows.
        const TCommandLine L = ParseCommandLine({ "/ok", Arg, "/never" });
        EXPECT_EQ(L.Error, Error) << Arg;
    }
}

TEST(CommandLine, ReadsOptionsAndTheirValues)
{
    // MinRating is 0 unless the print choice is a rating.
    struct TCase {
        Args In;
        TPrintWhat Print;
        int MinRating;
        bool Nul, Help, Version;
    };
    // The option ends at the first '=', so "--print=rated=5" has the value "rated=5". "-0" may
    // come before or after --print, which means the two can be checked against each other only
    // once all arguments are read. A later "ticked" also clears the rating of an earlier "rated=3"
    // back to 0. Help and version are separate flags and can both be set.
    const TCase Cases[] = {
        { { "--print", "ticked", "/p" }, TPrintWhat::Ticked, 0, false, false, false },
        { { "--print=ticked" }, TPrintWhat::Ticked, 0, false, false, false },
        { { "--print", "rated=1" }, TPrintWhat::Rated, 1, false, false, false },
        { { "--print=rated=5", "-0" }, TPrintWhat::Rated, 5, true, false, false },
        { { "-0", "--print", "ticked" }, TPrintWhat::Ticked, 0, true, false, false },
        // The last --print holds.
        { { "--print=rated=3", "--print", "ticked" }, TPrintWhat::Ticked, 0, false, false, false },
        { { "--help" }, TPrintWhat::None, 0, false, true, false },
        { { "-h", "/p" }, TPrintWhat::None, 0, false, true, false },
        { { "--version" }, TPrintWhat::None, 0, false, false, true },
        { { "--version", "--help" }, TPrintWhat::None, 0, false, true, true },
    };
    for (const TCase& C : Cases) {
        const TCommandLine L = ParseCommandLine(C.In);
        const std::string Where = ::testing::PrintToString(C.In);
        EXPECT_EQ(L.Error, "") << Where;
        EXPECT_EQ(L.Print, C.Print) << Where;
        EXPECT_EQ(L.PrintMinRating, C.MinRating) << Where;
        EXPECT_EQ(L.PrintNul, C.Nul) << Where;
        EXPECT_EQ(L.ShowHelp, C.Help) << Where;
        EXPECT_EQ(L.ShowVersion, C.Version) << Where;
    }
    // The value after --print is taken as its value, never as a folder.
    EXPECT_TRUE(ParseCommandLine({ "--print", "ticked" }).Folders.empty());
}

TEST(CommandLine, ExplainsUnknownOptionsAndBadValues)
{
    // Option names depend on letter case, and short options cannot be joined, so "-0h" is unknown
    // as a whole. A missing value and an empty one give different messages: "--print" at the end
    // needs a value, "--print=" has an invalid one. A rating is exactly one digit from 1 to 5, so
    // "03" fails too. Even an empty value after '=' is too much for --version. A byte that is not
    // UTF-8 is shown as the replacement character, which keeps the message valid text.
    const std::pair<Args, std::string> Cases[] = {
        { { "--bogus" }, "unknown option '--bogus'" },
        { { "-x" }, "unknown option '-x'" },
        { { "-0h" }, "unknown option '-0h'" },
        { { "---" }, "unknown option '---'" },
        { { "--=x" }, "unknown option '--=x'" },
        { { "--PRINT", "ticked" }, "unknown option '--PRINT'" },
        { { "--\xff" }, "unknown option '--\xef\xbf\xbd'" },
        { { "--print" }, "option '--print' needs a value: ticked or rated=N (N from 1 to 5)" },
        { { "/p", "--print" }, "option '--print' needs a value: ticked or rated=N (N from 1 to 5)" },
        { { "--print=" }, "invalid value for --print: '' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "all" }, "invalid value for --print: 'all' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "Ticked" }, "invalid value for --print: 'Ticked' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated" }, "invalid value for --print: 'rated' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated=" }, "invalid value for --print: 'rated=' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated=0" }, "invalid value for --print: 'rated=0' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated=6" }, "invalid value for --print: 'rated=6' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated=03" }, "invalid value for --print: 'rated=03' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated=3x" }, "invalid value for --print: 'rated=3x' (use ticked or rated=N (N from 1 to 5))" },
        { { "--print", "rated= 3" }, "invalid value for --print: 'rated= 3' (use ticked or rated=N (N from 1 to 5))" },
        { { "--help=yes" }, "option '--help' takes no value" },
        { { "--version=" }, "option '--version' takes no value" },
        { { "-0" }, "option '-0' goes only with --print" },
        { { "-0", "/p" }, "option '-0' goes only with --print" },
    };
    for (const auto& [In, Error] : Cases)
        EXPECT_EQ(ParseCommandLine(In).Error, Error) << ::testing::PrintToString(In);
}

TEST(CommandLine, HelpListsEveryOptionAndTheKeys)
{
    const std::string Help = HelpText();
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the usage line.
    EXPECT_EQ(Help.rfind("Usage: thumbnails [OPTION]... [FOLDER | FILE.jpg | file://URI]...\n", 0), 0u);
    for (const char* Option : { "--print ticked", "--print rated=N", "-0 ", "-h, --help", "--version", "--  " })
        EXPECT_NE(Help.find(Option), std::string::npos) << Option;
    // Keys of each group, taken from the keys file.
    for (const char* Key :
         { "In the grid:", "Ctrl+A", "F8", "Delete", "Ctrl+Shift+Z, Ctrl+Y", "In the viewer:", "F11", "Escape" })
        EXPECT_NE(Help.find(Key), std::string::npos) << Key;
    // A key column too wide for the description's column leaves no ragged row behind.
    std::size_t Start = 0;
    // Walks the text line by line. End is the position of the newline, so End - Start is the
    // length without it, and a last line lacking its newline stops the test. After the final
    // newline Start equals the size and the loop ends.
    while (Start < Help.size()) {
        const std::size_t End = Help.find('\n', Start);
        ASSERT_NE(End, std::string::npos) << "the text ends with a new line";
        EXPECT_LE(End - Start, 79u) << Help.substr(Start, End - Start);
        Start = End + 1;
    }
    // A tab counts as one byte above but takes up more columns on a terminal, so it would make the
    // measured widths wrong.
    EXPECT_EQ(Help.find('\t'), std::string::npos);
}

TEST(CommandLine, VersionNamesTheProgram)
{
    const std::string Version = VersionText();
    EXPECT_EQ(Version.rfind("thumbnails ", 0), 0u);
    EXPECT_EQ(Version.back(), '\n');
    // Longer than the name, the space and the newline together, so some version text stands
    // between them.
    EXPECT_GT(Version.size(), std::string("thumbnails \n").size());
}
