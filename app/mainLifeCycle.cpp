// The main window's life cycle: built, its start values set, its catalogue and cache freed.
#include <QtGlobal>

#include <cmath>

#include "app/main.h"
#include "platform/JPEGImage.h"
#include "platform/System.h"

// The resource file sits in a static library, so its registration has to be asked for.
static void InitResources() { Q_INIT_RESOURCE(resources); }

TfrmMain::TfrmMain()
{
    InitResources();
    CreateControls();
    // Events are bound last, so that the settings above raise none of them.
    BindEvents(true);
}

TfrmMain::~TfrmMain()
{
    // Controls go after this destructor has run; none of them may call back into the window
    // while they do.
    BindEvents(false);
    delete appMain;
    delete ilStars;
}

void TfrmMain::FormCreate(TObject*)
{
    Catalogue.ThumbSizeW = 255;
    Catalogue.ThumbSizeH = 255;
    JpegImage = std::make_unique<TJPEGImage>();
    Painter.GenCellColors();
    ShowRating = 0;
    Cache.CacheSize = 0;
    // A 32-bit product, then scaled; nearbyint rounds halves to even.
    const std::int32_t ScreenBytes = Screen.Width() * Screen.Height() * 3;
    Cache.MaxCacheSize = static_cast<int>(std::nearbyint(static_cast<double>(ScreenBytes) * 1.5));
    HotStar = -1;
    // Cell geometry until the first import applies the slider; the view's own hit tests then
    // ask OnCellHit about every cell.
    viewMain->SetCellWidth(Catalogue.ThumbSizeW + 20);
    viewMain->SetCellHeight(Catalogue.ThumbSizeH + 40);
    viewMain->SetCellSelect(false);
}

void TfrmMain::FormDestroy(TObject*)
{
    JpegImage.reset();
    Cache.ClearCache();
    Catalogue.Items.clear();
    Catalogue.Paths.clear();
    FileList.clear();
}
