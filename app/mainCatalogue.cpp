// The main window's life cycle: the catalogue, the colour set, the cache budget.
#include <cmath>

#include "app/main.h"
#include "platform/JPEGImage.h"
#include "platform/System.h"

void TfrmMain::GenCellColors()
{
    cGSelectedStart = 0xFCEFC4;
    cGSelectedEnd = 0xFDF8EF;
    cGHotStart = 0xFDF5E6;
    cGHotEnd = 0xFDFBF6;
    cGDisabledStart = 0xEAE9E9;
    cGDisabledEnd = 0xFCFBFB;
    cHot = 0xFDDE99;
    cSelected = 0xFDCE99;
    cDisabled = 0xD9D9D9;
    cBackground = ColorToRGB(clWindow);
    cLineHighLight = 0xFEFBF6;
    cShadeSelect = 0xF8F3EA;
    cShadeDisabled = 0xF6F5F5;
    CellBkgColor = ColorToRGB(clWindow);
    CellBrdColor[0][0] = 0xD9D9D9;
    CellBrdColor[0][1] = 0xD9D9D9;
    CellBrdColor[1][0] = 0xB5B5B5;
    CellBrdColor[1][1] = cSelected;
}

void TfrmMain::FormCreate(TObject*)
{
    CheckWidth = GetSystemMetrics(SM_CXMENUCHECK);
    CheckHeight = GetSystemMetrics(SM_CYMENUCHECK);
    FileList = new std::vector<std::string>();
    Paths = new std::vector<std::string>();
    Items = new std::vector<TThumbData*>();
    ThumbSizeW = 255;
    ThumbSizeH = 255;
    JpegImage = new TJPEGImage;
    GenCellColors();
    ShowRating = 0;
    CacheSize = 0;
    // A 32-bit product, then scaled; nearbyint rounds halves to even.
    const std::int32_t ScreenBytes = Screen.Width() * Screen.Height() * 3;
    MaxCacheSize = static_cast<int>(std::nearbyint(static_cast<double>(ScreenBytes) * 1.5));
    ThumbCache = new std::vector<TThumbCacheItem*>();
    HotStar = -1;
    CellBmp = new TBitmap();
    CellBmp->SetPixelFormat(pf24bit);
    // Cell geometry until the first import applies the slider; the view's own hit tests then
    // ask OnCellHit about every cell.
    viewMain->SetCellWidth(ThumbSizeW + 20);
    viewMain->SetCellHeight(ThumbSizeH + 40);
    viewMain->SetCellSelect(false);
}

void TfrmMain::FormDestroy(TObject*)
{
    delete JpegImage;
    JpegImage = nullptr;
    for (auto It = Items->rbegin(); It != Items->rend(); ++It) {
        delete (*It)->Image;
        delete *It;
    }
    Items->clear();
    delete Items;
    Items = nullptr;
    ClearCache();
    delete ThumbCache;
    ThumbCache = nullptr;
    delete Paths;
    Paths = nullptr;
    delete FileList;
    FileList = nullptr;
    delete CellBmp;
    CellBmp = nullptr;
}
