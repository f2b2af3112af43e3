#include "app/ThumbCache.h"

#include <limits>

#include "app/Pixels.h"
#include "app/Thumbnail.h"
#include "platform/System.h"

TThumbCache::TThumbCache(const TCatalogue& Catalogue) : catalogue_(Catalogue) {}

TBitmap* TThumbCache::GetCachedThumb(int Index, int ThumbSize)
{
    for (int i = static_cast<int>(ThumbCache.size()) - 1; i >= 0; --i) {
        TThumbCacheItem& Entry = *ThumbCache[static_cast<size_t>(i)];
        if (Entry.ItemIndex != Index)
            continue;
        if (Entry.ThumbSize == ThumbSize) {
            Entry.LastUsed = Now();
            return Entry.Bitmap.get();
        }
        // Made for another size: rebuilt below, so one index never has two entries.
        EraseAt(i);
        break;
    }

    const TThumbData& Rec = *catalogue_.Items.at(static_cast<size_t>(Index));
    if (!Rec.Image)
        return nullptr;
    Rec.Image->SetPosition(0);
    decoder_.SetScale(DecodeScaleFor(Rec.ThumbWidth, Rec.ThumbHeight, catalogue_.ThumbSizeW, catalogue_.ThumbSizeH));
    decoder_.LoadFromStream(*Rec.Image);
    const int W = decoder_.Width(), H = decoder_.Height();
    const TBoxSize Fit = FitSize(W, H, ThumbSize, ThumbSize);

    auto Result = std::make_unique<TBitmap>();
    Result->SetPixelFormat(pf24bit);
    if (W == Fit.Width) {
        decoder_.DecodeTo(*Result);
    } else {
        TBitmap Decoded;
        decoder_.DecodeTo(Decoded);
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
    Entry->ThumbSize = ThumbSize;
    Entry->Bitmap = std::move(Result);
    TBitmap* Built = Entry->Bitmap.get();
    CacheSize += Entry->ByteSize;
    ThumbCache.push_back(std::move(Entry));
    TrimCache();
    return Built;
}

void TThumbCache::TrimCache()
{
    // The newest entry, last in the list, is the one GetCachedThumb is about to return.
    while (CacheSize > MaxCacheSize && ThumbCache.size() > 1) {
        const int Oldest = FindOldestThumb(static_cast<int>(ThumbCache.size()) - 1);
        if (Oldest < 0)
            break;
        EraseAt(Oldest);
    }
}

int TThumbCache::FindOldestThumb(int Keep) const
{
    // The oldest LastUsed wins, and among equal times the entry latest in the list. Times in the
    // future (the clock was set back since they were stamped) compete like any other, so an
    // entry is found whenever there is one besides Keep.
    double Best = std::numeric_limits<double>::infinity();
    int Result = -1;
    for (int i = 0; i < static_cast<int>(ThumbCache.size()); ++i) {
        if (i == Keep)
            continue;
        const double T = ThumbCache[static_cast<size_t>(i)]->LastUsed;
        if (T <= Best) {
            Best = T;
            Result = i;
        }
    }
    return Result;
}

void TThumbCache::ClearCache()
{
    // Newest first, as the entries were made.
    while (!ThumbCache.empty())
        ThumbCache.pop_back();
    CacheSize = 0;
}

void TThumbCache::EraseAt(int Position)
{
    CacheSize -= ThumbCache[static_cast<size_t>(Position)]->ByteSize;
    ThumbCache.erase(ThumbCache.begin() + Position);
}
