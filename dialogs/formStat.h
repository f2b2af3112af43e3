// The statistics dialog: figures about the catalogue and the decoded-thumbnail cache, as label
// and value rows in a two-column list that the dialog paints itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/lumView.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/Types.h"

// One catalogue record as the dialog reads it.
struct TStatPicture {
    const std::string* Name = nullptr; // never null
    std::int32_t Size = 0;             // file size in bytes
    bool HasImage = false;             // the record has a stored thumbnail stream
    Int64 ImageSize = 0;               // that stream's size in bytes
};

// The colours the rows are painted with; the main window hands over its own colour set.
struct TStatColors {
    TColor cGSelectedStart = 0, cGSelectedEnd = 0;
    TColor cGHotStart = 0, cGHotEnd = 0;
    TColor cGDisabledStart = 0, cGDisabledEnd = 0;
    TColor cHot = 0, cSelected = 0, cDisabled = 0;
    TColor cLineHighLight = 0, cShadeSelect = 0, cShadeDisabled = 0;
};

// Everything the dialog reads from its opener. The figures are taken once, when it is shown.
struct TStatSource {
    std::function<int()> PictureCount;
    // Record at catalogue index 0 .. PictureCount() - 1; the name must outlive the call.
    std::function<TStatPicture(int Index)> Picture;
    std::function<int()> PathCount;
    std::function<int()> CacheCount;
    std::function<std::int32_t()> CacheSize;
    TStatColors Colors;
};

// One row: the label (empty for a separator) and the value text.
struct TStrItem {
    std::string str1;
    std::string str2;
};

class TfrmStat : public TForm {
public:
    explicit TfrmStat(TStatSource Source);
    ~TfrmStat() override;

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender) override;

    // Appends a row; the view's Items gets the row's position in Items.
    void AddRow(const std::string& Label, const std::string& Value);
    // The 17 rows, from one pass over the catalogue, laid out once.
    void BuildRows();
    void viewStatListPaint(TObject* Sender, TCanvas* Canvas, TRect Cell, int IdxA, int Idx, TsvItemState State,
                           const std::vector<int>& Columns);
    // Frame, gradient, inner shade and rounded corners of a hot or selected row; leaves the
    // brush clear for the text.
    void PaintRowBackground(TCanvas* Canvas, const TRect& R, TsvItemState State);

    TlumView* viewStat = nullptr;  // owned by the form
    TPanel* pnlBottom = nullptr;   // owned by the form
    TButton* btnClose = nullptr;   // owned by pnlBottom
    // The rows in the order they were added; the dialog owns them.
    std::vector<std::unique_ptr<TStrItem>> Items;

protected:
    void showEvent(QShowEvent* E) override;

private:
    TStatSource Source;
};
