#include "app/ImportJob.h"

void MakeThumbJob(const std::string& FileName, const TThumbBox& Box, TJPEGImage& Decoder, TJPEGImage& Encoder,
                  TThumbJob& Job)
{
    try {
        Job.Found = FindFile(FileName, Job.Rec);
        // The import ends at a file too large for the record before it makes its thumbnail.
        if (!Job.Found || Job.Rec.Size > MaxCatalogueFileSize)
            return;
        std::unique_ptr<TBitmap> Thumb(MakeThumbImage(Decoder, FileName, Box, Job.Probe, Job.LoadFailed));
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
    } catch (...) {
        Job.Error = std::current_exception();
    }
}
