// The statistics dialog's form, its rows and the figures they show.
#include "dialogs/formStat.h"

#include <QShowEvent>

#include "platform/SysUtils.h"

// The source's callbacks are only stored here; BuildRows calls them later. Controls get fixed
// bounds first and an alignment second, so the alignment decides where they end up.
TfrmStat::TfrmStat(TStatSource S) : Source(std::move(S))
{
    SetCaption("Statistic");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(poOwnerFormCenter);
    SetBounds(329, 116, Width(), Height());
    SetClientSize(313, 348);
    SetColor(clBtnFace);
    TFont DialogFont;
    DialogFont.Name = "MS Shell Dlg 2";
    DialogFont.Height = -11;
    SetFont(DialogFont);

    viewStat = new TlumView(this);
    viewStat->SetBounds(0, 0, 313, 305);
    viewStat->SetAlign(alClient);
    viewStat->SetShowHint(true);
    viewStat->SetMultipleSelection(true);
    viewStat->SetHotTracking(true);
    viewStat->SetBorderStyle(bsNone);
    TFont ViewFont;
    ViewFont.Name = "Segoe UI";
    ViewFont.Height = -12;
    ViewFont.Color = clBlack;
    viewStat->SetFont(ViewFont);
    viewStat->SetCellWidth(0);
    viewStat->SetCellHeight(17);
    viewStat->SetCellOffset(3);
    viewStat->SetCellSpace(0);
    viewStat->SetHeaderHeight(0);
    viewStat->SetCenterView(true);
    viewStat->SetCellSelect(true);
    // One column for the label and one for the value. Given fewer than two, viewStatListPaint
    // stops after the row's background.
    viewStat->SetColumns("150, 150");
    viewStat->SetColorSel(16750899);
    viewStat->SetParentColor(false);
    // The handler captures this and reads Items and Source.Colors, so it may run only while the
    // form's members exist.
    viewStat->SetOnListPaint([this](TObject* Sender, TCanvas* Canvas, TRect Cell, int IdxA, int Idx,
                                    TsvItemState State, const std::vector<int>& Columns) {
        viewStatListPaint(Sender, Canvas, Cell, IdxA, Idx, State, Columns);
    });

    // 305 for the list and 43 for this panel add up to the client height of 348.
    pnlBottom = new TPanel(this);
    pnlBottom->SetBounds(0, 305, 313, 43);
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetBevelInner(bvNone);
    pnlBottom->SetBevelOuter(bvNone);
    pnlBottom->SetColor(16316664);
    pnlBottom->SetParentBackground(false);

    // The bounds are relative to the panel: 230 + 75 = 305 leaves 8 pixels to its right edge, and
    // 10 + 25 = 35 leaves 8 below.
    btnClose = new TButton(pnlBottom);
    btnClose->SetBounds(230, 10, 75, 25);
    btnClose->SetCaption("&Close");
    // Enter and Escape both press this button, so either key ends the dialog with mrOk.
    btnClose->SetDefault(true);
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrOk);
}

TfrmStat::~TfrmStat() = default;

void TfrmStat::FormCreate(TObject*)
{
    Items.clear();
    viewStat->SetUseAsList(true);
}

void TfrmStat::FormShow(TObject*) { BuildRows(); }

// Frees the rows from the last to the first; with no rows left it does nothing.
void TfrmStat::FormDestroy(TObject*)
{
    while (!Items.empty())
        Items.pop_back();
}

// The row must be stored before its position is taken: the first row makes the size 1 and hands
// the view 0.
void TfrmStat::AddRow(const std::string& Label, const std::string& Value)
{
    Items.push_back(std::make_unique<TStrItem>(TStrItem{Label, Value}));
    viewStat->Items->Add(static_cast<Int64>(Items.size() - 1));
}

void TfrmStat::BuildRows()
{
    viewStat->BeginUpdate();
    const int N = Source.PictureCount();
    // Sizes are 32-bit but their sums are not: three files of 1 GiB already make 3221225472.
    Int64 PictureTotal = 0;
    Int64 ThumbTotal = 0;
    // The highest 32-bit value, so the first record with a smaller size replaces it.
    Int64 Smallest = 2147483647;
    Int64 Largest = 0;
    std::string SmallestName;
    std::string LargestName;
    for (int I = 0; I < N; ++I) {
        const TStatPicture P = Source.Picture(I);
        PictureTotal += P.Size;
        if (P.HasImage)
            ThumbTotal += P.ImageSize;
        // Strict comparisons: on equal sizes the earlier record keeps its place.
        if (P.Size < Smallest) {
            Smallest = P.Size;
            // The text is copied, because P holds only a pointer to it.
            SmallestName = *P.Name;
        }
        if (P.Size > Largest) {
            Largest = P.Size;
            LargestName = *P.Name;
        }
    }
    const int CacheCount = Source.CacheCount();
    const Int64 CacheSize = Source.CacheSize();
    // The dialog only opens on a catalogue with pictures; an empty cache has no average, and
    // shows as nothing cached.
    const Int64 Pictures = N > 0 ? N : 1;
    const Int64 CacheAverage = CacheCount > 0 ? CacheSize / CacheCount : 0;

    AddRow("Total number of pictures", std::to_string(N));
    AddRow("Total picture files size", FormatFileSize(PictureTotal));
    // An empty label makes the painter draw a line across the row instead of text.
    AddRow("", "");
    // Whole-number division drops the remainder: 1000 bytes in 3 pictures show as 333.
    AddRow("Average picture file size", FormatFileSize(PictureTotal / Pictures));
    AddRow("Smallest picture file", SmallestName);
    AddRow("Size of smallest file", FormatFileSize(Smallest));
    AddRow("Largest picture file", LargestName);
    AddRow("Size of largest file", FormatFileSize(Largest));
    AddRow("", "");
    AddRow("Total thumbnails size", FormatFileSize(ThumbTotal));
    AddRow("Average thumbnail size", FormatFileSize(ThumbTotal / Pictures));
    AddRow("", "");
    AddRow("Paths", std::to_string(Source.PathCount()));
    AddRow("", "");
    AddRow("Cache count", std::to_string(CacheCount));
    AddRow("Cache size", FormatFileSize(CacheSize));
    AddRow("Average cache size", FormatFileSize(CacheAverage));
    viewStat->EndUpdate();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They must not add the rows again, so only a show made by the program reaches FormShow.
void TfrmStat::showEvent(QShowEvent* E)
{
    TForm::showEvent(E);
    if (!E->spontaneous())
        FormShow(this);
}
