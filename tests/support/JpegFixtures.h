// JPEG files made by the tests themselves with libjpeg, and a scratch folder to put them in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

enum class TFixtureColor { Rgb, Gray, Cmyk, Ycck };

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
};

// Encodes the picture described by Fixture; a plain grey ramp when Sample is empty.
TBytes MakeJpeg(const TJpegFixture& Fixture);

// Offset of the first marker FF Code at or after From, or -1.
long FindMarker(const TBytes& Data, std::uint8_t Code, long From = 0);

void WriteFile(const std::string& FileName, const TBytes& Data);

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
