// One picture cell painted by the main window at the largest thumbnail size, its decoded
// thumbnail already cached, in the normal (blended) and the selected (drawn) state, against a
// bare copy of the cell's pixels: the cost of a cell over the least any paint of it costs.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/main.h"
#include "platform/System.h"

namespace {
struct TCellFixture {
    TFormPtr<TfrmMain> F = CreateForm<TfrmMain>();
    TBitmap Target;
    int Idx = 0;

    TCellFixture()
    {
        F->SetThumbSize(255);
        auto* Rec = new TThumbData;
        Rec->Name = "a.jpg";
        Rec->ThumbWidth = Rec->ThumbHeight = 255;
        Rec->Image.reset(new TMemoryStream);
        F->Catalogue.Items.emplace_back(Rec);
        auto* Entry = new TThumbCacheItem;
        Entry->ItemIndex = Idx;
        Entry->ThumbSize = F->CurThumbSize;
        Entry->LastUsed = Now();
        Entry->Bitmap.reset(new TBitmap);
        Entry->Bitmap->SetSize(255, 255);
        Entry->Bitmap->Canvas().Brush.Color = RGB(90, 120, 150);
        Entry->Bitmap->Canvas().FillRect(Rect(0, 0, 255, 255));
        Entry->ByteSize = 255 * 255 * 3;
        F->Cache.ThumbCache.emplace_back(Entry);
        F->Cache.CacheSize += Entry->ByteSize;
        Target.SetSize(F->Painter.CellBmp.Width(), F->Painter.CellBmp.Height());
    }
};

void BM_CellPaint(benchmark::State& State)
{
    TCellFixture P;
    const TsvItemState Cell = State.range(0) ? svSelected : svNormal;
    const TRect R = Rect(0, 0, P.Target.Width(), P.Target.Height());
    for (auto _ : State)
        P.F->viewMainCellPaint(P.F->viewMain, &P.Target.Canvas(), R, 0, P.Idx, Cell);
}

void BM_CellCopyFloor(benchmark::State& State)
{
    TCellFixture P;
    const TRect R = Rect(0, 0, P.Target.Width(), P.Target.Height());
    for (auto _ : State)
        P.F->Painter.CellBmp.Canvas().CopyRect(R, P.Target.Canvas(), R);
}
} // namespace

BENCHMARK(BM_CellCopyFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
