// The item view's keyboard navigation, SelectAll, focus and hints, driven by Qt key, focus
// and tool-tip events on a shown view.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>

#include "support/ViewInput.h"

namespace {

const Qt::KeyboardModifiers NoMods = Qt::NoModifier;

// One key press on a view with no focus, and what must follow: Selected is a position (-1 for
// none), while Owner lists the virtual key codes the owner has to receive, in order.
struct TFirstKeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    int Selected;
    std::vector<Word> Owner;
};

class FirstKey : public ::testing::TestWithParam<TFirstKeyCase> {};

// Items but nothing focused or selected: a plain key only focuses the first cell and goes on
// to the owner; with a modifier the key does nothing at all.
TEST_P(FirstKey, FocusesTheFirstCellWithoutApplyingTheKey)
{
    const TFirstKeyCase& C = GetParam();
    TViewInput T(10);
    T.Key(C.Key, C.Mods);
    EXPECT_EQ(T.V->Selected(), C.Selected);
    EXPECT_TRUE(T.Sel().empty());
    EXPECT_EQ(T.OwnerKeys, C.Owner);
    // The count 0 is reported exactly once in all four cases, including those with a modifier,
    // where the focus stays at -1. An empty list would fail here.
    EXPECT_EQ(T.Selecting, std::vector<int>{0});
}

// The last argument turns Name into the suffix of the test's name, so names must be unique within
// the suite and made of letters, digits and underscores. F8 is here to show that the first cell
// gets the focus for a key that has nothing to do with navigation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstKey,
    ::testing::Values(TFirstKeyCase{"PlainDown", Qt::Key_Down, NoMods, 0, {VK_DOWN}},
                      TFirstKeyCase{"PlainF8", Qt::Key_F8, NoMods, 0, {VK_F8}},
                      TFirstKeyCase{"ShiftDown", Qt::Key_Down, Qt::ShiftModifier, -1, {}},
                      TFirstKeyCase{"CtrlRight", Qt::Key_Right, Qt::ControlModifier, -1, {}}),
    [](const ::testing::TestParamInfo<TFirstKeyCase>& I) { return std::string(I.param.Name); });

// Down and Return are keys a filled view handles itself, so their arrival at the owner shows that
// the empty view steps aside. Unlike the first key on a filled view, no selection count is
// reported.
TEST(Keys, AnEmptyViewGivesEveryKeyToTheOwner)
{
    TViewInput T(0);
    T.Key(Qt::Key_Down);
    T.Key(Qt::Key_Return);
    EXPECT_EQ(T.OwnerKeys, (std::vector<Word>{VK_DOWN, VK_RETURN}));
    EXPECT_TRUE(T.Selecting.empty());
    EXPECT_EQ(T.V->Selected(), -1);
}

// Start and Selected are positions, Selection holds values. The view is filled from 100, so
// position 9 appears as 109.
struct TMoveCase {
    const char* Name;
    int Start; // clicked cell; -1: everything selected with SelectAll, nothing focused
    Qt::Key Key;
    int Selected;
    std::vector<Int64> Selection;
    std::vector<Word> Owner;
};

class KeyMove : public ::testing::TestWithParam<TMoveCase> {};

// 10 cells in 4 columns (values 100 .. 109): rows 0-3, 4-7, 8-9.
TEST_P(KeyMove, MovesTheFocusAndSelectionWithoutWrapping)
{
    const TMoveCase& C = GetParam();
    TViewInput T(10);
    T.V->SetMultipleSelection(true);
    // The expected targets of Up and Down are worked out for four columns; with another layout the
    // rest of the test would mean nothing, so it stops here.
    ASSERT_EQ(T.V->ViewColumns, 4);
    if (C.Start >= 0)
        T.Click(T.Cell(C.Start));
    else
        T.V->SelectAll(false);
    // Drops what the setup recorded, so that the checks below see the effect of the one key alone.
    T.Forget();

    T.Key(C.Key);
    EXPECT_EQ(T.V->Selected(), C.Selected);
    EXPECT_EQ(T.Sel(), C.Selection);
    EXPECT_EQ(T.OwnerKeys, C.Owner);
    // One key gives one report of the selection's size, even when nothing moved: 10 for Left after
    // SelectAll, 1 for Down from position 6.
    EXPECT_EQ(T.Selecting, std::vector<int>{static_cast<int>(C.Selection.size())});
}

const std::vector<Int64> All = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};

// A move adds its step and is dropped if the target lies outside 0 .. 9. Down from 5 gives 5 + 4 =
// 9, but from 6 it gives 10, so the focus stays. After SelectAll the focus is -1, and the results
// fit the same sum: Right reaches 0, Down reaches 3, Left and Up fall below 0 and leave the whole
// selection standing. Navigation keys without effect still don't go to the owner; F8 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMove,
    ::testing::Values(TMoveCase{"DownFromFiveToNine", 5, Qt::Key_Down, 9, {109}, {}},
                      TMoveCase{"DownFromSixStays", 6, Qt::Key_Down, 6, {106}, {}},
                      TMoveCase{"UpByARow", 5, Qt::Key_Up, 1, {101}, {}},
                      TMoveCase{"UpInTheFirstRowStays", 2, Qt::Key_Up, 2, {102}, {}},
                      TMoveCase{"LeftAcrossARow", 4, Qt::Key_Left, 3, {103}, {}},
                      TMoveCase{"LeftOnTheFirstStays", 0, Qt::Key_Left, 0, {100}, {}},
                      TMoveCase{"RightOnTheLastStays", 9, Qt::Key_Right, 9, {109}, {}},
                      TMoveCase{"HomeWithoutCtrlDoesNothing", 5, Qt::Key_Home, 5, {105}, {}},
                      TMoveCase{"UnusedKeyGoesToTheOwner", 3, Qt::Key_F8, 3, {103}, {VK_F8}},
                      TMoveCase{"RightAfterSelectAllFocusesTheFirst", -1, Qt::Key_Right, 0, {100}, {}},
                      TMoveCase{"DownAfterSelectAllFocusesTheLastOfTheFirstRow", -1, Qt::Key_Down, 3, {103}, {}},
                      TMoveCase{"LeftAfterSelectAllDoesNothing", -1, Qt::Key_Left, -1, All, {}},
                      TMoveCase{"UpAfterSelectAllDoesNothing", -1, Qt::Key_Up, -1, All, {}}),
    [](const ::testing::TestParamInfo<TMoveCase>& I) { return std::string(I.param.Name); });

TEST(Keys, ShiftRangesGrowFromTheKeyboardAnchor)
{
    TViewInput T(10);
    T.Click(T.Cell(1));
    T.Key(Qt::Key_Right); // a plain move to 2 sets the anchor there
    // The anchor stays at 2 while the focus goes to 3, 4 and 5, so the range ends up as positions
    // 2 .. 5.
    for (int I = 0; I < 3; ++I)
        T.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{102, 103, 104, 105}));
    EXPECT_EQ(T.V->Selected(), 5);
    // Without Shift the move starts from the focus at 5, not from the anchor at 2, and the range
    // shrinks to the one cell reached.
    T.Key(Qt::Key_Right);
    EXPECT_EQ(T.Sel(), std::vector<Int64>{106});

    // A press sets the anchor too; ranges are in position order whichever way they grow.
    T.Click(T.Cell(7));
    // Up from 7 is 7 - 4 = 3, above the anchor. The selection still lists 3 .. 7 in ascending
    // order, not from the anchor outwards.
    T.Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{103, 104, 105, 106, 107}));
    EXPECT_EQ(T.V->Selected(), 3);
}

// What the program does for a picture named on its command line: the cell far down a long
// view becomes the focused and only selected one, fully in view, as an arrow key would leave it.
TEST(FocusCell, FocusesSelectsAndScrollsLikeAKeyMove)
{
    TViewInput T(100);
    T.Click(T.Cell(1));
    // Leaves two cells selected and the anchor at 1. The checks below can then tell a replaced
    // selection from an extended one, and a moved anchor from the old one.
    T.Key(Qt::Key_Right, Qt::ShiftModifier);
    T.Forget();
    T.V->FocusCell(90); // row 22 of 25 in a client 300 high
    EXPECT_EQ(T.V->Selected(), 90);
    EXPECT_EQ(T.Sel(), std::vector<Int64>{190});
    EXPECT_EQ(T.Selecting, std::vector<int>{1});
    // The rectangle is in content coordinates, so the scroll position has to come off before
    // comparing with the client's height. Row 22 starts at 10 + 22 * 110 = 2430, far below the
    // first 300 pixels.
    const TRect R = T.V->GetItemRect(-1, 90);
    EXPECT_GE(R.Top - T.V->VertScrollPos(), 0);
    EXPECT_LE(R.Bottom - T.V->VertScrollPos(), 300);
    // The Shift anchor is there too: the range grows from 90.
    T.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{190, 191}));

    // A position outside Items changes nothing and tells nobody.
    T.Forget();
    // 100 is the first position past the end, as the view holds 0 .. 99.
    T.V->FocusCell(100);
    T.V->FocusCell(-1);
    EXPECT_EQ(T.V->Selected(), 91);
    EXPECT_TRUE(T.Selecting.empty());
}

// StartPos and Pos are vertical scroll positions in pixels, before and after the key.
struct TScrollKeyCase {
    const char* Name;
    int StartPos;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    int Pos;
};

class ScrollKeys : public ::testing::TestWithParam<TScrollKeyCase> {};

// 100 cells: 25 rows, range 2460 in a client 300 high.
TEST_P(ScrollKeys, ScrollWithoutMovingTheFocusOrTheSelection)
{
    const TScrollKeyCase& C = GetParam();
    TViewInput T(100);
    // The click comes before the scrolling, while cell 1 is still in the client area; at most of
    // the start positions used below it is out of sight.
    T.Click(T.Cell(1));
    T.V->sbVert->SetPosition(C.StartPos);
    T.Forget();
    T.Key(C.Key, C.Mods);
    EXPECT_EQ(T.V->VertScrollPos(), C.Pos);
    EXPECT_EQ(T.V->Selected(), 1);
    EXPECT_EQ(T.Sel(), std::vector<Int64>{101});
    EXPECT_TRUE(T.OwnerKeys.empty());
    // Scrolling reports the selection's size once as well, although the selection is unchanged.
    EXPECT_EQ(T.Selecting, std::vector<int>{1});
}

// A page is the client height, 300. Near the ends the result is cut to the range: 2400 + 300 =
// 2700 becomes 2460, and 200 - 300 = -100 becomes 0. The range itself is 25 rows of 110 plus the
// margin of 10, less 300. Home without Ctrl leaves the position alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollKeys,
    ::testing::Values(TScrollKeyCase{"PageDown", 0, Qt::Key_PageDown, NoMods, 300},
                      TScrollKeyCase{"PageDownNearTheEndStopsAtTheRange", 2400, Qt::Key_PageDown, NoMods, 2460},
                      TScrollKeyCase{"PageUp", 1000, Qt::Key_PageUp, NoMods, 700},
                      TScrollKeyCase{"PageUpNearTheTopStopsAtZero", 200, Qt::Key_PageUp, NoMods, 0},
                      TScrollKeyCase{"End", 0, Qt::Key_End, NoMods, 2460},
                      TScrollKeyCase{"CtrlHome", 1000, Qt::Key_Home, Qt::ControlModifier, 0},
                      TScrollKeyCase{"HomeWithoutCtrl", 1000, Qt::Key_Home, NoMods, 1000}),
    [](const ::testing::TestParamInfo<TScrollKeyCase>& I) { return std::string(I.param.Name); });

TEST(SelectAll, NormalAppendsTheMissingAndInvertedTwiceRestoresTheSet)
{
    // Values beyond 32 bits: they are compared whole, 2^32 + 1 is not 1.
    const Int64 Big = Int64(1) << 32;
    // Positions 0 .. 5 hold Big .. Big + 5 and the value 1 follows at position 6. Cut to 32 bits,
    // Big + 1 would equal 1, and since Big + 1 gets selected below, SelectAll would take 1 for
    // selected already and leave it out.
    TViewInput T(6, Big);
    T.V->SetMultipleSelection(true);
    T.V->Items->Add(1);
    // Lays the view out again after an item was added directly to Items.
    T.V->CalcView(false);
    T.Click(T.Cell(3));
    T.Click(T.Cell(1), Qt::ControlModifier);
    T.Forget();

    T.V->SelectAll(false);
    // The two clicked values keep their places in click order, 3 before 1, and the missing ones
    // follow in position order.
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{Big + 3, Big + 1, Big, Big + 2, Big + 4, Big + 5, 1}));
    EXPECT_EQ(T.V->Selected(), -1);

    T.Click(Point(5, 5)); // empty space clears the selection
    T.Click(T.Cell(3));
    T.Click(T.Cell(1), Qt::ControlModifier);
    T.Forget();
    // Seven items less the two selected leaves five. The second call inverts those five back to
    // the original two, but builds the list by position, so the click order is lost.
    T.V->SelectAll(true);
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{Big, Big + 2, Big + 4, Big + 5, 1}));
    T.V->SelectAll(true);
    EXPECT_EQ(T.Sel(), (std::vector<Int64>{Big + 1, Big + 3})); // the same set, in position order
    EXPECT_EQ(T.V->Selected(), -1);
    EXPECT_EQ(T.Selecting, (std::vector<int>{5, 2}));
}

// Fired says whether the double-click handler must run, once; ByEnter chooses the key instead of
// the mouse.
struct TDoubleCase {
    const char* Name;
    bool Editing;
    bool ByEnter;
    bool Fired;
};

class DoubleClick : public ::testing::TestWithParam<TDoubleCase> {};

TEST_P(DoubleClick, EnterActsAsADoubleClickExceptWhileEditing)
{
    const TDoubleCase& C = GetParam();
    TViewInput T(10);
    T.Click(T.Cell(1));
    // Set after the click, so that the cell is focused in the ordinary way in all four cases.
    T.V->IsEditing = C.Editing;
    T.Forget();
    if (C.ByEnter) {
        T.Key(Qt::Key_Return);
        // Enter is kept from the owner even while editing, when it has no effect.
        EXPECT_TRUE(T.OwnerKeys.empty());
    } else {
        T.DoublePress(T.Cell(1));
    }
    EXPECT_EQ(T.V->dblClicked, C.Fired && C.ByEnter); // a release after the press clears it
    EXPECT_EQ(std::count(T.Log.begin(), T.Log.end(), "dblclick"), C.Fired ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(TDoubleCase{"Enter", false, true, true},
                                           TDoubleCase{"EnterWhileEditing", true, true, false},
                                           TDoubleCase{"Mouse", false, false, true},
                                           TDoubleCase{"MouseWhileEditing", true, false, false}),
                         [](const ::testing::TestParamInfo<TDoubleCase>& I) { return std::string(I.param.Name); });

TEST(Keys, AfterEnterTheNextPressCountsAsTheSecondPressOfTheDoubleClick)
{
    TViewInput T(10);
    T.Click(T.Cell(1));
    // Enter sets dblClicked and, unlike the mouse, brings no release to clear it. The press on
    // cell 4 therefore leaves the focus at 1; the release after it ends that state, and the next
    // press focuses 4.
    T.Key(Qt::Key_Return);
    T.Press(T.Cell(4));
    EXPECT_EQ(T.V->Selected(), 1);
    T.Release(T.Cell(4));
    T.Move(T.Cell(4));
    T.Press(T.Cell(4));
    EXPECT_EQ(T.V->Selected(), 4);
}

TEST(Focus, EnterExitAndTheFocusedFlagFollowTheKeyboardFocus)
{
    QWidget Host;
    // The layout makes Host the parent of both widgets, so they are deleted with it and need no
    // delete here.
    auto* Layout = new QVBoxLayout(&Host);
    auto* View = new TTestView;
    auto* Other = new QLineEdit;
    Layout->addWidget(View);
    Layout->addWidget(Other);
    std::vector<std::string> Told;
    View->SetOnEnter([&](TObject*) { Told.push_back("enter"); });
    View->SetOnExit([&](TObject*) { Told.push_back("exit"); });
    // The casts pick the handlers of the base class rather than the view's own. The expected list
    // holds no "platform" entry: a focus change must reach the view's handlers alone, once each.
    static_cast<TWinControl*>(View)->OnEnter = [&](TObject*) { Told.push_back("platform enter"); };
    static_cast<TWinControl*>(View)->OnExit = [&](TObject*) { Told.push_back("platform exit"); };
    Host.show();
    Host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
    // Showing the window may already focus the view. Moving the focus away and clearing the record
    // makes the click below a real change of focus.
    Other->setFocus();
    QCoreApplication::processEvents();
    Told.clear();

    // The point lies in the margin outside the cells: pressing empty space is enough to take the
    // focus.
    QTest::mouseClick(View, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(View->hasFocus());
    EXPECT_TRUE(View->FFocused);
    Other->setFocus();
    EXPECT_FALSE(View->FFocused);
    EXPECT_EQ(Told, (std::vector<std::string>{"enter", "exit"}));
}

// Records what the view answers to each hint request.
class THintView : public TTestView {
public:
    bool Answer = false;
    THintInfo Last;
    int Requests = 0;

protected:
    // The base class runs first, so Last is a copy of the request as the view left it, with its
    // text, rectangle and timeout filled in.
    bool HintShow(THintInfo& Info) override
    {
        Answer = TTestView::HintShow(Info);
        Last = Info;
        ++Requests;
        return Answer;
    }
};

struct THintCall {
    int Idx;
    int Column;
};

// Show is what the owner's handler asks for, Answer what HintShow must return. They differ when
// the view refuses a hint the owner wanted, as it does while editing.
struct THintCase {
    const char* Name;
    std::function<void(TViewInput&)> Setup;
    // A function rather than a fixed point, because it is called after Setup, and scrolling or a
    // new layout moves the cells.
    std::function<TPoint(TViewInput&)> At;
    // What the owner's handler does; no handler when Text is null.
    const char* Text;
    bool Show;
    bool Answer;
    std::string HintStr;
    TRect CursorRect; // checked when the answer is true and the owner's text shows
    std::vector<int> Asked; // idx and column given to the owner, empty when not asked
};

class Hints : public ::testing::TestWithParam<THintCase> {};

TEST_P(Hints, AskTheOwnerPerCellAndColumn)
{
    const THintCase& C = GetParam();
    auto Owned = std::make_unique<THintView>();
    // Taken before the pointer is moved into T; the view stays alive there until the test ends.
    THintView* V = Owned.get();
    TViewInput T(10, 100, 480, 300, std::move(Owned));
    V->SetHint("plain");
    std::vector<int> Asked;
    if (C.Text)
        V->SetOnHintShow([&](TObject*, int idx, int column, std::string& text, bool& Show) {
            Asked = {idx, column};
            text = C.Text;
            Show = C.Show;
        });
    if (C.Setup)
        C.Setup(T);
    T.HintAt(C.At(T));

    // Asked and Last keep just the latest request, so they can be relied on only if there was
    // exactly one.
    ASSERT_EQ(V->Requests, 1);
    EXPECT_EQ(V->Answer, C.Answer);
    EXPECT_EQ(Asked, C.Asked);
    if (C.Answer) {
        EXPECT_EQ(V->Last.HintStr, C.HintStr);
        EXPECT_EQ(QToolTip::text().toStdString(), C.HintStr);
        // "plain" is the control's own hint, for which the rectangle and the timeout are not
        // checked.
        if (C.HintStr != "plain") {
            EXPECT_EQ(V->Last.CursorRect, C.CursorRect);
            EXPECT_EQ(V->Last.HideTimeout, 120000);
        }
    }
    // Qt has one tool tip for the whole application; left open, its text could be seen by the next
    // case.
    QToolTip::hideText();
}

// Columns of 150 and 87 after the margin of 10 span x 10 .. 160 and 160 .. 247. Rows are 20 high
// with 2 between them, so row 1 starts at 22 for the header + 10 + 22 = 54.
void ListWithHeader(TViewInput& T)
{
    T.V->SetColumns("150,87");
    T.V->SetUseAsList(true);
    T.V->SetCellHeight(20);
    T.V->SetCellSpace(2);
    T.V->SetHeaderVisible(true);
    T.V->CalcView(false);
    T.Settle();
}

TPoint Cell5(TViewInput& T) { return T.Cell(5); }
// Row 1 of the list, inside column 1 (which spans x 160 .. 247).
TPoint ListRow1Column1(TViewInput&) { return Point(180, 22 + 10 + 22 + 5); }

// The expected rectangles are in client coordinates, one pixel below the cell's computed top. For
// the scrolled cell 8, row 2 starts at 10 + 2 * 110 = 230; less 31 and plus 1 that is 200. While
// editing or dragging a band the owner is still asked, but the answer is false whatever it says.
// Over empty space it isn't asked, and the control's own hint shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hints,
    ::testing::Values(
        THintCase{"NoHandlerShowsTheControlsHint", nullptr, Cell5, nullptr, false, true, "plain", {}, {}},
        THintCase{"HandlerLeavingShowFalseShowsNothing", nullptr, Cell5, "cell", false, false, "", {}, {105, -1}},
        THintCase{"HandlerWithEmptyTextShowsNothing", nullptr, Cell5, "", true, false, "", {}, {105, -1}},
        // Cell 5 is row 1, column 1: content (120, 120) .. (220, 219).
        THintCase{"CellHintKeepsToTheCell", nullptr, Cell5, "cell", true, true, "cell", Rect(120, 121, 220, 221), {105, -1}},
        THintCase{"ScrolledCell", [](TViewInput& T) { T.V->sbVert->SetPosition(31); }, [](TViewInput& T) { return T.Cell(8); },
                  "cell", true, true, "cell", Rect(10, 200, 110, 300), {108, -1}},
        THintCase{"EmptySpaceLeavesTheRequestAsItCame", nullptr, [](TViewInput&) { return Point(5, 5); }, "cell", true, true, "plain", {}, {}},
        THintCase{"NoHintWhileEditing", [](TViewInput& T) { T.V->IsEditing = true; }, Cell5, "cell", true, false, "", {}, {105, -1}},
        THintCase{"NoHintWhileABandIsDragged", [](TViewInput& T) {
                      T.V->SetMultipleSelection(true);
                      // A press on empty space and a move with the button held start the rubber
                      // band. It is not released, so the hint request comes in the middle of the
                      // drag.
                      T.Press(Point(5, 5));
                      T.Move(Point(6, 6), Qt::LeftButton);
                  }, Cell5, "cell", true, false, "", {}, {105, -1}},
        THintCase{"ListColumnUnderThePointer", ListWithHeader, ListRow1Column1, "col", true, true, "col", Rect(160, 55, 247, 75), {101, 1}},
        // A cell wider than its columns: beyond the last column the whole cell is the rectangle.
        THintCase{"ListBeyondTheLastColumn", [](TViewInput& T) {
                      ListWithHeader(T);
                      // The columns end at x = 247 and the widened cell at 310, so x = 280 is
                      // inside the cell but in no column: the owner gets column -1.
                      T.V->SetCellWidth(300);
                      T.V->CalcView(false);
                  }, [](TViewInput&) { return Point(280, 22 + 10 + 22 + 5); }, "row", true, true, "row", Rect(10, 55, 310, 75), {101, -1}}),
    [](const ::testing::TestParamInfo<THintCase>& I) { return std::string(I.param.Name); });

} // namespace
