// Culling a catalogue of 100,000 pictures through the main window: each sort key, each filter,
// a removal of a tenth, and undoing a change to all of them (a check-box click across all, a
// sort, a filter), each timed as the window runs it (the step, the grid's new list, the
// selection, the focus, the status line). Each should stay under 50 ms. The baseline in the
// same run is std::sort of 100,000 random 64-bit values; every figure is printed against it.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "app/main.h"

namespace {
constexpr int N = 100000;

double Millis(const std::function<void()>& Run, const std::function<void()>& Reset = {})
{
    // The median of seven runs, each from the same state.
    std::vector<double> Times;
    for (int K = 0; K < 7; ++K) {
        if (Reset)
            Reset();
        const auto Start = std::chrono::steady_clock::now();
        Run();
        Times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    std::sort(Times.begin(), Times.end());
    return Times[3];
}

void Fill(TfrmMain& F)
{
    std::mt19937 Random(21);
    for (int P = 0; P < 100; ++P)
        F.Catalogue.Paths.push_back("/home/user/Pictures/trip " + std::to_string(P) + "/");
    for (int I = 0; I < N; ++I) {
        auto R = std::make_unique<TThumbData>();
        R->Name = "IMG_" + std::to_string(Random() % 100000) + (I % 3 ? ".jpg" : ".JPG");
        R->FileName = R->Name;
        R->PathID = static_cast<std::int16_t>(Random() % 100);
        R->Size = static_cast<std::int32_t>(Random() % 8000000);
        R->Modified = 40000 + (Random() % 1000000) / 100.0;
        R->Rating = static_cast<std::uint8_t>(Random() % 6);
        R->Checked = Random() % 4 == 0;
        F.Catalogue.Items.push_back(std::move(R));
        F.viewMain->Items->Add(I);
    }
    F.SyncCulling();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    auto F = CreateForm<TfrmMain>();
    Fill(*F);

    std::mt19937_64 Random(7);
    std::vector<Int64> Values(N);
    const double Baseline =
        Millis([&] { std::sort(Values.begin(), Values.end()); },
               [&] { std::generate(Values.begin(), Values.end(), [&] { return static_cast<Int64>(Random()); }); });
    std::printf("baseline: std::sort of %d values  %.2f ms\n", N, Baseline);

    struct TRow {
        const char* What;
        double Ms;
    };
    std::vector<TRow> Rows;
    const auto Unsort = [&] { F->SortGrid(TSortKey::Added, false); };
    const std::pair<const char*, TSortKey> Keys[] = { { "sort by name", TSortKey::Name },
                                                      { "sort by folder, name", TSortKey::FolderName },
                                                      { "sort by modified time", TSortKey::Modified },
                                                      { "sort by size", TSortKey::Size },
                                                      { "sort by rating", TSortKey::Rating },
                                                      { "sort by tick", TSortKey::Tick } };
    for (const auto& [What, Key] : Keys)
        Rows.push_back({ What, Millis([&, Key = Key] { F->SortGrid(Key, true); }, Unsort) });
    // The sort alone, without the step and the grid, for the share the window adds.
    std::vector<Int64> Shuffled(F->Culling->Order());
    std::vector<Int64> Work;
    Rows.push_back({ "  of which the name sort alone",
                     Millis([&] { SortOrder(Work, F->Catalogue, TSortKey::Name, true); }, [&] { Work = Shuffled; }) });
    Rows.push_back({ "undo a sort by name", Millis([&] { F->UndoChange(); },
                                                   [&] {
                                                       Unsort();
                                                       F->SortGrid(TSortKey::Name, false);
                                                   }) });

    // The figure is only worth something if the undo did its work: the grid is back in import order.
    for (int P = 0; P < N; ++P)
        if (F->viewMain->Items->Get(P) != P) {
            std::printf("the undo of the sort left the grid out of order at %d\n", P);
            return 1;
        }
    const auto NoFilter = [&] { F->FilterGrid({}); };
    Rows.push_back({ "filter: only ticked", Millis([&] { F->FilterGrid({ TFilterKind::Ticked, 0 }); }, NoFilter) });
    Rows.push_back({ "filter: 3 stars or more", Millis(
                                                    [&] {
                                                        F->FilterGrid({ TFilterKind::RatedAtLeast, 3 });
                                                    },
                                                    NoFilter) });
    Rows.push_back({ "filter off", Millis(NoFilter, [&] { F->FilterGrid({ TFilterKind::Ticked, 0 }); }) });
    Rows.push_back({ "undo a filter", Millis([&] { F->UndoChange(); },
                                             [&] {
                                                 NoFilter();
                                                 F->FilterGrid({ TFilterKind::Unticked, 0 });
                                             }) });
    NoFilter();

    // A check-box click with every picture selected: one step, then its undo.
    const auto SelectAll = [&] {
        F->viewMain->Selection->ReplaceValues(F->viewMain->Items->Values(), F->viewMain->Items->Count());
    };
    Rows.push_back({ "tick all (check box across all)", Millis([&] { F->ToggleTicks(0); }, SelectAll) });
    Rows.push_back({ "undo the tick of all", Millis([&] { F->UndoChange(); },
                                                    [&] {
                                                        SelectAll();
                                                        F->ToggleTicks(0);
                                                    }) });

    // A tenth removed, then the removal undone.
    const auto SelectTenth = [&] {
        std::vector<Int64> Chosen;
        for (Int64 I = 0; I < F->Catalogue.Count(); I += 10)
            Chosen.push_back(I);
        F->viewMain->Selection->ReplaceValues(Chosen.data(), static_cast<int>(Chosen.size()));
    };
    Rows.push_back({ "remove a tenth", Millis([&] { F->RemoveSelected(); },
                                              [&] {
                                                  if (F->Catalogue.Count() < N)
                                                      F->UndoChange();
                                                  SelectTenth();
                                              }) });
    Rows.push_back({ "undo removing a tenth", Millis([&] { F->UndoChange(); },
                                                     [&] {
                                                         SelectTenth();
                                                         F->RemoveSelected();
                                                     }) });
    SelectAll();
    Rows.push_back({ "remove all, then undo it", Millis(
                                                     [&] {
                                                         F->RemoveSelected();
                                                         F->UndoChange();
                                                     },
                                                     SelectAll) });

    std::printf("%-34s %10s %10s\n", "100,000 pictures", "ms", "x baseline");
    bool AllUnder = true;
    for (const TRow& R : Rows) {
        std::printf("%-34s %10.2f %10.2f\n", R.What, R.Ms, R.Ms / Baseline);
        AllUnder = AllUnder && R.Ms < 50;
    }
    std::printf("%s\n", AllUnder ? "every step under 50 ms" : "SOME STEP TOOK 50 MS OR MORE");
    F.reset();
    return 0;
}
