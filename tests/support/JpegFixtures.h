// JPEG files made by the tests themselves with libjpeg, and a scratch folder to put them in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

enum class TFixtureColor { Rgb, Gray, Cmyk, Ycck };

// One scan of a progressive script: the components it holds (by index), its spectral range and
// its successive approximation.
struct TFixtureScan {
    std::vector<int> Components;
    int Ss = 0, Se = 0, Ah = 0, Al = 0;
};

struct TJpegFixture {
    int Width = 16;
    int Height = 16;
    TFixtureColor Color = TFixtureColor::Rgb;
    bool Progressive = false;
    int Quality = 90;
    // Sample of channel C (R, G, B; or the grey value; or C, M, Y, K as stored) at (X, Y).
    std::function<int(int X, int Y, int C)> Sample;
    // Whether a CMYK or YCCK file carries Adobe's marker, which says its samples are inverted.
    bool AdobeMarker = true;
    bool Arithmetic = false; // arithmetic coding in place of Huffman tables
    bool FullChroma = false; // colour sampled like luminance (4:4:4) in place of 4:2:0
    int RestartInterval = 0; // MCUs between restart markers; 0 for none
    // Luminance sampling factors with both colour components at 1 x 1; 0 keeps libjpeg's 2 x 2.
    int LumaH = 0;
    int LumaV = 0;
    // A scan script of its own, in place of libjpeg's progressive one; empty for none.
    std::vector<TFixtureScan> Scans = {};
};

// Encodes the picture described by Fixture; a plain grey ramp when Sample is empty.
TBytes MakeJpeg(const TJpegFixture& Fixture);

// Offset of the first marker FF Code at or after From, or -1.
long FindMarker(const TBytes& Data, std::uint8_t Code, long From = 0);

void WriteFile(const std::string& FileName, const TBytes& Data);

// Writes a 16-bit big-endian value at Offset.
void PutWord(TBytes& Data, long Offset, int Value);

// Fixture's file with its frame header claiming W x H and its last scan repeated until the
// file holds Scans scans: a few kilobytes that make a decoder walk a large frame again and
// again. Fixture must be progressive.
TBytes ManyScans(TJpegFixture Fixture, int W, int H, int Scans);

// Fixture's file with its frame header claiming W x H, the data left as it is.
TBytes ClaimSize(const TJpegFixture& Fixture, int W, int H);

// A fresh folder below the system's temporary folder, removed with everything in it.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    // Path() + "/" + Name.
    std::string File(const std::string& Name) const { return path_ + "/" + Name; }

private:
    std::string path_;
};

// Runs Call. Should it still run after a few seconds, opens the named pipe Fifo for writing
// again and again until Call returns, which releases an open that waits for a writer, so that
// a call that blocks on the pipe ends instead of hanging the test. True when it had to.
bool BlocksOnFifo(const std::string& Fifo, const std::function<void()>& Call);
