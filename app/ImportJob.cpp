#include "app/ImportJob.h"

#include <new>

void MakeThumbJob(const std::string& FileName, const TThumbBox& Box, TJPEGImage& Decoder, TJPEGImage& Encoder,
                  TThumbJob& Job)
{
    try {
        Job.Found = FindFile(FileName, Job.Rec);
        // The import ends at a file too large for the record before it makes its thumbnail.
        if (!Job.Found || Job.Rec.Size > MaxCatalogueFileSize)
            return;
        std::unique_ptr<TBitmap> Thumb(
            MakeThumbImage(Decoder, FileName, Box, Job.Probe, Job.LoadFailed, &Job.FailureReason, &Job.Rec.Identity));
        if (!Thumb)
            return;
        Encoder.SetCompressionQuality(80);
        Encoder.Assign(*Thumb);
        Encoder.Compress();
        auto Stream = std::make_unique<TMemoryStream>();
        Encoder.SaveToStream(*Stream);
        Job.ThumbWidth = Thumb->Width();
        Job.ThumbHeight = Thumb->Height();
        Job.Stream = std::move(Stream);
    } catch (const std::bad_alloc&) {
        // Out of memory for this file's thumbnail: that file's failure, once it was looked
        // up; the import goes on, the memory it took given back.
        Job.Stream.reset();
        if (Job.Found) {
            Job.LoadFailed = true;
            Job.FailureReason = NotEnoughMemoryText;
        } else {
            Job.Error = std::current_exception();
        }
    } catch (...) {
        Job.Error = std::current_exception();
    }
}
