// What the import waits for per file, as one job that needs nothing of the window: look the
// file up, probe its header, decode it at the chosen scale, shrink it and compress it.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include "app/Catalogue.h" // MaxCatalogueFileSize
#include "app/Thumbnail.h"
#include "platform/FileSystem.h"
#include "platform/JPEGImage.h"
#include "platform/Streams.h"

// One file's outcome, replayed by the import loop when it reaches the file.
struct TThumbJob {
    bool Found = false; // a regular file; Rec holds its size and time
    TSearchRec Rec;
    // What the header probe left, for the window's PicWidth and PicHeight; not Done when the
    // thumbnail was not attempted (a file too large for the record).
    TJpegProbe Probe;
    bool LoadFailed = false;               // the loop shows the message
    std::string FailureReason;             // its second line: why the file could not be read
    std::unique_ptr<TMemoryStream> Stream; // the thumbnail as a JPEG file, when one was made
    int ThumbWidth = 0;
    int ThumbHeight = 0;
    std::exception_ptr Error; // ends the import at this file
};

// Makes FileName's job with the given decoder and encoder (quality 80 is set here). Every error
// is caught into Job.Error; nothing outside the arguments is touched and nothing is shown, so
// it may run on any thread that owns Decoder and Encoder.
void MakeThumbJob(const std::string& FileName, const TThumbBox& Box, TJPEGImage& Decoder, TJPEGImage& Encoder,
                  TThumbJob& Job);
