// The statistics dialog and what the main window hands it.
#include "app/main.h"
#include "dialogs/formStat.h"

void TfrmMain::ShowStatistics()
{
    if (Catalogue.Items.empty())
        return;
    TStatSource S;
    S.PictureCount = [this] { return Catalogue.Count(); };
    S.Picture = [this](int Index) {
        const TThumbData& R = Catalogue[Index];
        return TStatPicture{ &R.Name, R.Size, R.Image != nullptr, R.Image ? R.Image->Size() : 0 };
    };
    S.PathCount = [this] { return static_cast<int>(Catalogue.Paths.size()); };
    S.CacheCount = [this] { return static_cast<int>(Cache.ThumbCache.size()); };
    S.CacheSize = [this] { return Cache.CacheSize; };
    const TCellPainter& P = Painter;
    S.Colors = { P.cGSelectedStart, P.cGSelectedEnd,  P.cGHotStart,   P.cGHotEnd,
                 P.cGDisabledStart, P.cGDisabledEnd,  P.cHot,         P.cSelected,
                 P.cDisabled,       P.cLineHighLight, P.cShadeSelect, P.cShadeDisabled };
    // Freed when this scope ends, also when showing it throws.
    auto Dialog = CreateForm<TfrmStat>(std::move(S));
    Dialog->ShowModal();
}
