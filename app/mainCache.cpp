// The decoded-thumbnail cache: stored JPEG thumbnails decoded and resized to the current
// thumbnail size on demand, within a byte budget, least recently used out first.
#include <limits>
#include <memory>

#include "app/main.h"
#include "app/mainPixels.h"
#include "app/mainThumbnail.h"
#include "platform/JPEGImage.h"
#include "platform/System.h"

TBitmap* TfrmMain::GetCachedThumb(int Index)
{
    for (int i = static_cast<int>(ThumbCache->size()) - 1; i >= 0; --i) {
        TThumbCacheItem* Entry = (*ThumbCache)[static_cast<size_t>(i)];
        if (Entry->ItemIndex != Index)
            continue;
        if (Entry->ThumbSize == CurThumbSize) {
            Entry->LastUsed = Now();
            return Entry->Bitmap;
        }
        // Made for another size: rebuilt below, so one index never has two entries.
        CacheSize -= Entry->ByteSize;
        delete Entry->Bitmap;
        delete Entry;
        ThumbCache->erase(ThumbCache->begin() + i);
        break;
    }

    TThumbData* Rec = Items->at(static_cast<size_t>(Index));
    if (!Rec->Image)
        return nullptr;
    Rec->Image->SetPosition(0);
    JpegImage->SetScale(DecodeScaleFor(Rec->ThumbWidth, Rec->ThumbHeight, ThumbSizeW, ThumbSizeH));
    JpegImage->LoadFromStream(*Rec->Image);
    const int W = JpegImage->Width(), H = JpegImage->Height();
    const TBoxSize Fit = FitSize(W, H, CurThumbSize, CurThumbSize);

    auto Result = std::make_unique<TBitmap>();
    Result->SetPixelFormat(pf24bit);
    if (W == Fit.Width) {
        JpegImage->DecodeTo(*Result);
    } else {
        TBitmap Decoded;
        JpegImage->DecodeTo(Decoded);
        Result->SetSize(Fit.Width, Fit.Height);
        // Below 3 x 3 there is nothing to sharpen and too little to interpolate; copy instead.
        if (Fit.Width > 2 && Fit.Height > 2)
            BiResample(Decoded, *Result, true);
        else
            Result->Assign(Decoded);
    }

    auto Entry = std::make_unique<TThumbCacheItem>();
    Entry->ItemIndex = Index;
    Entry->ByteSize = Result->Width() * Result->Height() * 3;
    Entry->LastUsed = Now();
    Entry->ThumbSize = CurThumbSize;
    ThumbCache->reserve(ThumbCache->size() + 1);
    Entry->Bitmap = Result.release();
    ThumbCache->push_back(Entry.get());
    TThumbCacheItem* Built = Entry.release();
    CacheSize += Built->ByteSize;
    TrimCache();
    return Built->Bitmap;
}

void TfrmMain::TrimCache()
{
    // The newest entry, last in the list, is the one GetCachedThumb is about to return.
    while (CacheSize > MaxCacheSize && ThumbCache->size() > 1) {
        const int Oldest = FindOldestThumb(static_cast<int>(ThumbCache->size()) - 1);
        if (Oldest < 0)
            break;
        TThumbCacheItem* Entry = (*ThumbCache)[static_cast<size_t>(Oldest)];
        CacheSize -= Entry->ByteSize;
        delete Entry->Bitmap;
        delete Entry;
        ThumbCache->erase(ThumbCache->begin() + Oldest);
    }
}

int TfrmMain::FindOldestThumb(int Keep)
{
    // The oldest LastUsed wins, and among equal times the entry latest in the list. Times in the
    // future (the clock was set back since they were stamped) compete like any other, so an
    // entry is found whenever there is one besides Keep.
    double Best = std::numeric_limits<double>::infinity();
    int Result = -1;
    for (int i = 0; i < static_cast<int>(ThumbCache->size()); ++i) {
        if (i == Keep)
            continue;
        const double T = (*ThumbCache)[static_cast<size_t>(i)]->LastUsed;
        if (T <= Best) {
            Best = T;
            Result = i;
        }
    }
    return Result;
}

void TfrmMain::ClearCache()
{
    for (auto It = ThumbCache->rbegin(); It != ThumbCache->rend(); ++It) {
        delete (*It)->Bitmap;
        delete *It;
    }
    ThumbCache->clear();
    CacheSize = 0;
}
