/*
 * Encodes small test pictures in memory from fixture settings and pairs each with a file name. The
 * byte-only list is taken from the named one, so both hold the same seeds in the same order.
 * Nothing is cached: each call encodes them all again.
 */
#include "fuzz/JpegSeeds.h"

#include "tests/support/JpegFixtures.h"

std::vector<std::pair<std::string, std::string>> JpegSeeds()
{
    // A height of 17 is two 8-pixel blocks and one line more, so the last block row is only partly
    // covered by the picture.
    auto Make = [](TFixtureColor Color, bool Progressive, bool Arithmetic, int Restart) {
        TJpegFixture F;
        F.Width = 24;
        F.Height = 17;
        F.Color = Color;
        F.Progressive = Progressive;
        F.Arithmetic = Arithmetic;
        F.RestartInterval = Restart;
        return MakeJpeg(F);
    };
    auto Str = [](const TBytes& B) { return std::string(B.begin(), B.end()); };
    TJpegFixture FullChroma;
    FullChroma.Width = 40;
    FullChroma.Height = 33;
    FullChroma.Progressive = FullChroma.FullChroma = true;
    TBytes TwelveBit = Make(TFixtureColor::Rgb, false, false, 0);
    // The precision byte follows the two marker bytes and the two length bytes, hence + 4. Only
    // the header changes; the coded data stays as it was made for the baseline file. 0xC0 marks a
    // baseline frame, so the fixture must not be progressive.
    TwelveBit.at(static_cast<size_t>(FindMarker(TwelveBit, 0xC0)) + 4) = 12;
    return {
        {"baseline.jpg", Str(Make(TFixtureColor::Rgb, false, false, 0))},
        {"progressive.jpg", Str(Make(TFixtureColor::Rgb, true, false, 0))},
        {"arithmetic.jpg", Str(Make(TFixtureColor::Rgb, false, true, 0))},
        {"arithmetic-progressive.jpg", Str(Make(TFixtureColor::Rgb, true, true, 0))},
        {"cmyk.jpg", Str(Make(TFixtureColor::Cmyk, false, false, 0))},
        {"ycck-progressive.jpg", Str(Make(TFixtureColor::Ycck, true, false, 0))},
        {"gray-progressive.jpg", Str(Make(TFixtureColor::Gray, true, false, 0))},
        {"restart.jpg", Str(Make(TFixtureColor::Rgb, false, false, 1))},
        {"restart-progressive.jpg", Str(Make(TFixtureColor::Rgb, true, false, 2))},
        {"12-bit.jpg", Str(TwelveBit)},
        {"progressive-444.jpg", Str(MakeJpeg(FullChroma))},
    };
}

std::vector<std::string> JpegSeedBytes()
{
    std::vector<std::string> Seeds;
    for (const auto& [Name, Bytes] : JpegSeeds())
        Seeds.push_back(Bytes);
    return Seeds;
}
