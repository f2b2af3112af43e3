// Layout, hit testing and painting of the item view with 1,000 and 1,000,000 items in the same
// 800 x 600 window, scrolled to the middle. The cost must not depend on the items outside the
// visible area, so each pair of figures should be about equal.
//
// The selection operations (SelectAll both ways, the drop of every tenth item, a Shift+click
// range, a rubber band over everything, a paint with everything selected, Clear) run at
// 100,000 and 1,000,000 items, multiple selection on: their cost may grow with the number of
// items, but no faster than linearly, so a pair should differ by about 10 (somewhat more where
// the larger lists no longer fit in the caches). Each should stay under 16 ms at 100,000 items
// and under 50 ms at 1,000,000. The ratios are printed last.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "controls/lumView.h"

namespace {

// The view's selection steps are protected; the bench drives them as a press or a band would.
class TBenchView : public TlumView {
public:
    using TlumView::TlumView;
    using TlumCustomView::FSelected;
    using TlumCustomView::MouseDown;
    using TlumCustomView::MouseUp;
    using TlumCustomView::MoveSelectedItems;
    using TlumCustomView::RubberBandSelect;
    using TlumCustomView::SelEnd;
    using TlumCustomView::SelStart;
};

struct Fixture {
    explicit Fixture(int N)
    {
        View.SetBorderStyle(bsNone);
        View.SetBounds(0, 0, 800, 600);
        View.SetMultipleSelection(true);
        View.SetOnCellPaint([](TObject*, TCanvas* C, TRect Cell, int, int Idx, TsvItemState) {
            C->Brush.Color = RGB(Idx * 37, Idx * 11, 128);
            C->FillRect(Cell);
        });
        Fill(N);
        View.SetAtTop(-1, N / 2);
        Target.SetSize(View.ClientWidth(), View.ClientHeight());
    }
    void Fill(int N)
    {
        View.BeginUpdate();
        for (int I = 0; I < N; ++I)
            View.Items->Add(I);
        View.EndUpdate();
    }
    // Straight into the list, so that setting up costs the same whatever SelectAll costs.
    void SelectEvery(int Step)
    {
        View.Selection->Clear();
        for (int I = 0; I < View.Items->Count(); I += Step)
            View.Selection->Add(View.Items->Get(I));
    }
    TBenchView View;
    TBitmap Target;
};

void BM_Layout(benchmark::State& S)
{
    Fixture F(static_cast<int>(S.range(0)));
    for (auto _ : S) {
        F.View.CalcView(false);
        benchmark::DoNotOptimize(F.View.ViewColumns);
    }
}

void BM_HitTest(benchmark::State& S)
{
    Fixture F(static_cast<int>(S.range(0)));
    int X = 0;
    for (auto _ : S) {
        X = (X + 7) % 780;
        benchmark::DoNotOptimize(F.View.ItemAtXY(Point(X, 300), false));
        benchmark::DoNotOptimize(F.View.ItemCloseToXY(X, 300));
    }
}

void BM_Paint(benchmark::State& S)
{
    Fixture F(static_cast<int>(S.range(0)));
    for (auto _ : S)
        F.View.PaintInto(F.Target.DC());
    benchmark::DoNotOptimize(F.View.ViewIdx);
}

// From an empty selection.
void BM_SelectAll(benchmark::State& S)
{
    Fixture F(static_cast<int>(S.range(0)));
    for (auto _ : S) {
        S.PauseTiming();
        F.View.Selection->Clear();
        S.ResumeTiming();
        F.View.SelectAll(false);
    }
    benchmark::DoNotOptimize(F.View.Selection->Count());
}

// From every tenth item selected.
void BM_SelectAllInverted(benchmark::State& S)
{
    Fixture F(static_cast<int>(S.range(0)));
    for (auto _ : S) {
        S.PauseTiming();
        F.SelectEvery(10);
        S.ResumeTiming();
        F.View.SelectAll(true);
    }
    benchmark::DoNotOptimize(F.View.Selection->Count());
}

// Every tenth item dropped before the middle one; the next drop moves the same values again.
void BM_DropEveryTenth(benchmark::State& S)
{
    const int N = static_cast<int>(S.range(0));
    Fixture F(N);
    F.SelectEvery(10);
    for (auto _ : S)
        F.View.MoveSelectedItems(N / 2);
    benchmark::DoNotOptimize(F.View.Items->Get(N / 2));
}

// Focus on the first item, then Shift+click on the last, scrolled into view.
void BM_ShiftClickRange(benchmark::State& S)
{
    const int N = static_cast<int>(S.range(0));
    Fixture F(N);
    F.View.SetAtTop(-1, N - 1);
    const TRect R = F.View.GetItemRect(-1, N - 1);
    const TPoint P = Point((R.Left + R.Right) / 2, R.Top - F.View.VertScrollPos() + 20);
    for (auto _ : S) {
        F.View.FSelected = 0;
        F.View.MouseDown(mbLeft, ssShift | ssLeft, P.X, P.Y);
        F.View.MouseUp(mbLeft, TShiftState(ssShift), P.X, P.Y);
    }
    benchmark::DoNotOptimize(F.View.Selection->Count());
}

// One pass of a band drawn from above the first row to below the last.
void BM_RubberBand(benchmark::State& S)
{
    const int N = static_cast<int>(S.range(0));
    Fixture F(N);
    const TRect Last = F.View.GetItemRect(-1, N - 1);
    F.View.SelStart = Point(1, 1);
    F.View.SelEnd = Point(F.View.ClientWidth() - 1, Last.Bottom + 1);
    for (auto _ : S)
        F.View.RubberBandSelect();
    benchmark::DoNotOptimize(F.View.Selection->Count());
}

void BM_PaintAllSelected(benchmark::State& S)
{
    Fixture F(static_cast<int>(S.range(0)));
    F.SelectEvery(1);
    for (auto _ : S)
        F.View.PaintInto(F.Target.DC());
    benchmark::DoNotOptimize(F.View.ViewIdx);
}

// Clear of a full view with every item selected.
void BM_Clear(benchmark::State& S)
{
    const int N = static_cast<int>(S.range(0));
    Fixture F(N);
    for (auto _ : S) {
        S.PauseTiming();
        if (F.View.Items->Count() == 0) {
            F.Fill(N);
            F.SelectEvery(1);
        }
        S.ResumeTiming();
        F.View.Clear();
    }
    benchmark::DoNotOptimize(F.View.Items->Count());
}

BENCHMARK(BM_Layout)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Paint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

constexpr const char* SelectionBenchmarks[] = {"BM_SelectAll",       "BM_SelectAllInverted", "BM_DropEveryTenth",
                                               "BM_ShiftClickRange", "BM_RubberBand",        "BM_PaintAllSelected",
                                               "BM_Clear"};

void RegisterSelectionBenchmarks()
{
    void (*const Functions[])(benchmark::State&) = {BM_SelectAll,       BM_SelectAllInverted, BM_DropEveryTenth,
                                                    BM_ShiftClickRange, BM_RubberBand,        BM_PaintAllSelected,
                                                    BM_Clear};
    for (size_t I = 0; I < std::size(Functions); ++I) {
        auto* B = benchmark::RegisterBenchmark(SelectionBenchmarks[I], Functions[I]);
        B->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
        // Clear itself is quick; refilling the view between runs is what would take long.
        if (Functions[I] == BM_Clear)
            B->Iterations(20);
    }
}

// The console report, plus the time per iteration of every run for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs)
            if (R.run_type == Run::RT_Iteration && R.iterations > 0)
                Times[R.benchmark_name()] = R.GetAdjustedRealTime();
    }
    std::map<std::string, double> Times;
};

void PrintRatio(const RatioReporter& Reporter, const std::string& Name, const char* Small, const char* Large,
                const char* Label)
{
    const auto S = Reporter.Times.find(Name + "/" + Small);
    const auto L = Reporter.Times.find(Name + "/" + Large);
    if (S != Reporter.Times.end() && L != Reporter.Times.end() && S->second > 0)
        std::printf("%-21s %s: %.2f\n", Name.c_str(), Label, L->second / S->second);
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    RegisterSelectionBenchmarks();
    benchmark::Initialize(&argc, argv);
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    for (const char* Name : {"BM_Layout", "BM_HitTest", "BM_Paint"})
        PrintRatio(Reporter, Name, "1000", "1000000", "1,000,000 vs 1,000 items");
    for (const char* Name : SelectionBenchmarks)
        PrintRatio(Reporter, Name, "100000", "1000000", "1,000,000 vs 100,000 items");
    benchmark::Shutdown();
    return 0;
}
