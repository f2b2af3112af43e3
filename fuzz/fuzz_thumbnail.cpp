// Thumbnail creation as the import runs it: the bytes are written to a file and ThumbImage
// makes its thumbnail at several thumbnail sizes. Every input ends in a thumbnail, a reported
// load failure or an EJPEG from the pixel data; nothing else may escape.
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "fuzz/JpegSeeds.h"
#include "fuzz/MemoryFile.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/JPEGImage.h"

// The window with its thumbnail box open to the fuzz target, which tries several boxes.
class TFuzzWindow : public TfrmMain {
public:
    void SetThumbBox(int Size)
    {
        Catalogue.ThumbSizeW = Catalogue.ThumbSizeH = Size;
        MaxThumbW = MaxThumbH = Size;
    }
};

namespace {

TFuzzWindow& Window()
{
    static int Argc = 1;
    static char Name[] = "fuzz_thumbnail";
    static char* Argv[] = {Name, nullptr};
    static QApplication* App = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(Argc, Argv);
    }();
    (void)App;
    // Kept for the whole run, like the application.
    static TFuzzWindow* F = [] {
        SetMessageBoxHandler([](const std::string&, const std::string&) {});
        return CreateForm<TFuzzWindow>().release();
    }();
    return *F;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzWindow& F = Window();
    WriteMemoryFile(Data, Size);
    for (int Box : {255, 100, 31}) {
        F.SetThumbBox(Box);
        try {
            std::unique_ptr<TBitmap> Thumb(F.ThumbImage(MemoryFile()));
            if (Thumb && (Thumb->Width() < 1 || Thumb->Height() < 1 || Thumb->Width() > Box || Thumb->Height() > Box))
                __builtin_trap();
        } catch (const EJPEG&) {
        }
    }
    return 0;
}

std::vector<std::string> FuzzSeeds() { return JpegSeedBytes(); }
