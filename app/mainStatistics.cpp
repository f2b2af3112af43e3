// The statistics dialog on F8 and what the main window hands it.
#include "app/main.h"
#include "dialogs/formStat.h"

void TfrmMain::viewMainKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_F8)
        ShowStatistics();
}

void TfrmMain::ShowStatistics()
{
    if (Items->empty())
        return;
    TStatSource S;
    S.PictureCount = [this] { return static_cast<int>(Items->size()); };
    S.Picture = [this](int Index) {
        const TThumbData* R = (*Items)[static_cast<std::size_t>(Index)];
        return TStatPicture{&R->Name, R->Size, R->Image != nullptr, R->Image ? R->Image->Size() : 0};
    };
    S.PathCount = [this] { return static_cast<int>(Paths->size()); };
    S.CacheCount = [this] { return static_cast<int>(ThumbCache->size()); };
    S.CacheSize = [this] { return CacheSize; };
    S.Colors = {cGSelectedStart, cGSelectedEnd, cGHotStart,  cGHotEnd,       cGDisabledStart, cGDisabledEnd,
                cHot,            cSelected,     cDisabled,   cLineHighLight, cShadeSelect,    cShadeDisabled};
    // Freed when this scope ends, also when showing it throws.
    auto Dialog = CreateForm<TfrmStat>(std::move(S));
    Dialog->ShowModal();
}
