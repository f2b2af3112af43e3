// Small JPEG files of every kind the decoder meets, as seeds for the picture fuzz targets.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Name and bytes of each seed: baseline, progressive, arithmetic-coded, CMYK, YCCK, greyscale,
// restart markers and a 12-bit header.
std::vector<std::pair<std::string, std::string>> JpegSeeds();

// The seeds' bytes alone, as the fuzz driver takes them.
std::vector<std::string> JpegSeedBytes();
