// The decoded-thumbnail cache: the catalogue's stored JPEG thumbnails decoded and resized to the
// current thumbnail size on demand, within a byte budget, least recently used out first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Catalogue.h"
#include "platform/Bitmap.h"
#include "platform/JPEGImage.h"

// One decoded thumbnail at one thumbnail size.
struct TThumbCacheItem {
    std::int32_t ItemIndex = 0;
    std::int32_t ByteSize = 0;
    double LastUsed = 0;
    std::int32_t ThumbSize = 0;
    std::unique_ptr<TBitmap> Bitmap;
};

class TThumbCache {
public:
    // Reads the records of Catalogue, which outlives the cache.
    explicit TThumbCache(const TCatalogue& Catalogue);

    // The entries, oldest first in the order they were made.
    std::vector<std::unique_ptr<TThumbCacheItem>> ThumbCache;
    // Bytes held by the entries' bitmaps, and the budget TrimCache keeps them within.
    int CacheSize = 0;
    int MaxCacheSize = 0;

    // Record Index's thumbnail fitted into ThumbSize x ThumbSize, decoded now unless an entry of
    // that size exists; null when the record has no thumbnail. The bitmap stays valid until the
    // next call that changes the cache.
    TBitmap* GetCachedThumb(int Index, int ThumbSize);
    // Removes least recently used entries until within MaxCacheSize or only the newest is left.
    void TrimCache();
    // Position of the entry to remove next (oldest LastUsed, ties to the later one), skipping
    // position Keep; -1 when there is none.
    int FindOldestThumb(int Keep = -1) const;
    void ClearCache();

private:
    void EraseAt(int Position);

    const TCatalogue& catalogue_;
    TJPEGImage decoder_;
};
