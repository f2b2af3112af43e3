// The status line, the thumbnail-size slider and the "Rating" switch.
#include <cstdint>

#include "app/main.h"
#include "platform/SysUtils.h" // FormatFileSize

void TfrmMain::UpdateStatus()
{
    Int64 Total = 0;
    for (int i = 0; i < viewMain->Selection->Count(); ++i)
        Total += Catalogue[static_cast<int>(viewMain->Selection->Get(i))].Size;
    std::string Text = std::to_string(viewMain->Items->Count()) + " items, " +
                       std::to_string(viewMain->Selection->Count()) + " selected (" + FormatFileSize(Total) + ")";
    // A filter says so, and how many pictures it hides.
    if (Culling && Culling->Filter().IsOn())
        Text += ", filter: " + Culling->Filter().Describe() + " (" +
                std::to_string(Catalogue.Count() - viewMain->Items->Count()) + " hidden)";
    labInfo->SetCaption(Text);
}

void TfrmMain::SetThumbSize(int Size)
{
    CurThumbSize = Size;
    viewMain->SetCellWidth(Size + 20);
    viewMain->SetCellHeight(Size + 40);
    // Shifted as an unsigned value: cells narrower than 70 put the stars far outside the cell,
    // where they are neither drawn nor hit.
    StarX = static_cast<int>(static_cast<std::uint32_t>(viewMain->CellWidth() - 70) >> 1);
    Painter.SetCellSize(viewMain->CellWidth(), viewMain->CellHeight());
    viewMain->CalcView(false);
    viewMain->SetAtTop(-1, TopIdx);
}

void TfrmMain::tbSizeChange(TObject*) { SetThumbSize(tbSize->Position()); }

void TfrmMain::chkRatingClick(TObject*)
{
    ShowRating = chkRating->Checked() ? 1 : 0;
    viewMain->Invalidate();
}

void TfrmMain::viewMainSelecting(TObject*, int) { UpdateStatus(); }
