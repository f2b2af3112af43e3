// The camera's orientation tag of a JPEG file (Exif, tag 0x0112 of the first IFD) and the pixel
// routine that turns a picture stored that way upright.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Types.h"

class TBitmap;
class TStream;

// The orientation (1 to 8) given by one APP1 segment's body, the bytes after its length field:
// "Exif\0\0", a TIFF header in either byte order, and tag 0x0112 in IFD0 as one SHORT.
// 1 for anything else: another kind of APP1, a block cut short, an offset outside the body, a
// missing tag, a tag of another type or count, a value outside 1..8. Reads only Body[0..Length).
int ExifOrientationOfSegment(const Byte* Body, std::size_t Length);

// Walks the markers of the JPEG data at Stream's position up to the first frame header or scan
// and returns the orientation of the first Exif APP1 segment; 1 when the data does not start
// with SOI, has no such segment, or ends first. Never reads past the stream's end; the stream
// is read a chunk at a time and segments other than APP1 past the chunk are skipped by seeking.
// A read the stream refuses raises (EReadError): a picture read from a failing card is not
// taken as one without the tag.
int ReadExifOrientation(TStream& Stream);

// The same walk over the JPEG file held in Data[0..Size).
int ExifOrientationOfJpeg(const Byte* Data, std::size_t Size);

// ReadExifOrientation of a file; 1 also when the file cannot be opened or read.
int ExifOrientationOfFile(const std::string& FileName);

// Rotates or mirrors Bitmap so that a picture stored with Orientation shows upright; width and
// height swap for 5 to 8. 1, and any value outside 2..8, leave the bitmap untouched.
void ApplyExifOrientation(TBitmap& Bitmap, int Orientation);
