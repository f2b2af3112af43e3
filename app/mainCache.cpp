// The decoded-thumbnail cache.
#include "app/main.h"

void TfrmMain::ClearCache()
{
    for (auto It = ThumbCache->rbegin(); It != ThumbCache->rend(); ++It) {
        delete (*It)->Bitmap;
        delete *It;
    }
    ThumbCache->clear();
    CacheSize = 0;
}
