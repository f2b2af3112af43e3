/*
 * Hands paths to the clipboard, to the desktop's default program or to an output stream. FileUri
 * is the common base: ClipboardFiles builds its two URI formats with it and OpenFileExternally
 * opens its result. The clipboard's plain text goes through DisplayText instead, while WritePaths
 * leaves the bytes untouched.
 */
#include "app/ChosenFiles.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/FileSystem.h"

std::string FileUri(const std::string& Path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string Uri = "file://";
    // The worst case is three characters for each byte, so the loop does not reallocate.
    Uri.reserve(Uri.size() + Path.size() * 3);
    for (const char C : Path) {
        const auto Byte = static_cast<unsigned char>(C);
        const bool Plain = (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') ||
                           (Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.' || Byte == '_' || Byte == '~' ||
                           Byte == '/';
        if (Plain) {
            Uri += C;
        } else {
            Uri += '%';
            // High half first: byte 0xE9 gives Hex[14] and Hex[9], so "%E9".
            Uri += Hex[Byte >> 4];
            Uri += Hex[Byte & 0x0F];
        }
    }
    return Uri;
}

TClipboardFiles ClipboardFiles(const std::vector<std::string>& Paths)
{
    TClipboardFiles Out;
    Out.CopiedFiles = "copy";
    for (std::size_t K = 0; K < Paths.size(); ++K) {
        const std::string Uri = FileUri(Paths[K]);
        Out.UriList += Uri + "\r\n";
        Out.CopiedFiles += "\n" + Uri;
        // The new line goes between paths and not after the last, so a single path pasted into a
        // terminal is not entered at once.
        if (K > 0)
            Out.PlainText += '\n';
        Out.PlainText += DisplayText(Paths[K]);
    }
    return Out;
}

void PutFilesOnClipboard(const std::vector<std::string>& Paths)
{
    // Returning here leaves what the clipboard already holds.
    if (Paths.empty())
        return;
    const TClipboardFiles Files = ClipboardFiles(Paths);
    auto* Data = new QMimeData;
    Data->setData("text/uri-list", QByteArray::fromStdString(Files.UriList));
    Data->setData("x-special/gnome-copied-files", QByteArray::fromStdString(Files.CopiedFiles));
    Data->setText(QString::fromStdString(Files.PlainText));
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(Data);
}

namespace {
std::function<bool(const std::string&)>& OpenFileHandler()
{
    // Made on first use and returned by reference, so that SetOpenFileHandler can assign to it.
    static std::function<bool(const std::string&)> Handler;
    return Handler;
}
} // namespace

bool OpenFileExternally(const std::string& Path)
{
    if (OpenFileHandler())
        return OpenFileHandler()(Path);
    // The URI carries the name's bytes, so a name that is not UTF-8 opens the same file.
    return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(FileUri(Path))));
}

void SetOpenFileHandler(std::function<bool(const std::string& Path)> Handler)
{
    OpenFileHandler() = std::move(Handler);
}

bool PrintTakes(const TThumbData& Rec, TPrintWhat What, int MinRating)
{
    switch (What) {
    case TPrintWhat::None:
        return false;
    case TPrintWhat::Ticked:
        return Rec.Checked;
    case TPrintWhat::Rated:
        return ShownRating(Rec) >= MinRating;
    }
    // Reached only by a value outside the enumeration, which takes no picture.
    return false;
}

void WritePaths(std::ostream& Out, const std::vector<std::string>& Paths, bool Nul)
{
    for (const std::string& Path : Paths) {
        Out.write(Path.data(), static_cast<std::streamsize>(Path.size()));
        // A Linux file name may contain a new line but not a NUL, so only the NUL form can be
        // split without doubt.
        Out.put(Nul ? '\0' : '\n');
    }
    Out.flush();
}
