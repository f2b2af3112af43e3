// The bare floor of thumbnail making: libjpeg alone, without the program's objects.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads File, decodes it into B,G,R rows at 1/Denom and encodes, at quality 80, a picture of
// ThumbW x ThumbH cut from those rows (no shrinking). Denom 0 picks the scale the import picks
// for a 255 x 255 box and the fitted thumbnail size. The buffers are reused between calls.
// Returns the encoded size, 0 on a failure.
std::size_t BareThumbnail(const std::string& File, int Denom, int ThumbW, int ThumbH,
                          std::vector<unsigned char>& Bytes, std::vector<unsigned char>& Pixels);

// Reads File and decodes it into B,G,R rows at 1/Denom, nothing more: the floor of showing a
// picture. The buffers are reused between calls. Returns the decoded bytes, 0 on a failure.
std::size_t BareDecode(const std::string& File, int Denom, std::vector<unsigned char>& Bytes,
                       std::vector<unsigned char>& Pixels);
