// A libjpeg data source that reads a stream in chunks, so that no copy of the whole file is
// ever held: the decoder sees one buffer of the file at a time.
#pragma once

#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

#include "platform/JpegScanFilter.h"
#include "platform/Streams.h"

struct TJpegStreamSource {
    jpeg_source_mgr Pub; // first, so that libjpeg's src pointer is also a pointer to this
    TStream* Stream;
    JOCTET* Buffer;
    std::size_t Capacity;
    bool StartOfFile;
    // Why the stream's read failed, when it raised (the system's reason, or a generic text);
    // empty otherwise. Kept here because the error leaves libjpeg by longjmp.
    char ReadFailure[128];
    TJpegScanFilter* Filter; // the scans left out of what the decoder sees; none by default
};

// Makes Info read Stream from its current position through Source, one Capacity-byte chunk of
// Buffer at a time. Source, Stream and Buffer must outlive the decompression. An empty stream
// is a fatal error; a stream that ends early reads as if the file ended there (libjpeg warns
// and decodes what it has). A read that raises is a fatal read error (JERR_FILE_READ), and
// Source.ReadFailure says why.
void UseStreamSource(j_decompress_ptr Info, TJpegStreamSource& Source, TStream& Stream, JOCTET* Buffer,
                     std::size_t Capacity);

// Once jpeg_read_header has returned and the output size is calculated: makes the decoder see
// the rest of the file through Filter, which then drops the scans Info's scale leaves unused.
// False (and nothing changes) when there is nothing to drop; Filter must outlive the decode.
bool FilterScans(j_decompress_ptr Info, TJpegScanFilter& Filter);
