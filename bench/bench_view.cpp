// Layout, hit testing and painting of the item view with 1,000 and 1,000,000 items in the same
// 800 x 600 window, scrolled to the middle. The cost must not depend on the items outside the
// visible area, so each pair of figures should be about equal; the ratios are printed last.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "controls/lumView.h"

namespace {

struct Fixture {
    explicit Fixture(int N)
    {
        View.SetBorderStyle(bsNone);
        View.SetBounds(0, 0, 800, 600);
        View.SetOnCellPaint([](TObject*, TCanvas* C, TRect Cell, int, int Idx, TsvItemState) {
            C->Brush.Color = RGB(Idx * 37, Idx * 11, 128);
            C->FillRect(Cell);
        });
        View.BeginUpdate();
        for (int I = 0; I < N; ++I)
            View.Items->Add(I);
        View.EndUpdate();
        View.SetAtTop(-1, N / 2);
        Target.SetSize(View.ClientWidth(), View.ClientHeight());
    }
    TlumView View;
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

BENCHMARK(BM_Layout)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Paint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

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

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    for (const char* Name : {"BM_Layout", "BM_HitTest", "BM_Paint"}) {
        const auto Small = Reporter.Times.find(std::string(Name) + "/1000");
        const auto Large = Reporter.Times.find(std::string(Name) + "/1000000");
        if (Small != Reporter.Times.end() && Large != Reporter.Times.end() && Small->second > 0)
            std::printf("%-11s 1,000,000 vs 1,000 items: %.2f\n", Name, Large->second / Small->second);
    }
    benchmark::Shutdown();
    return 0;
}
