"""A new user's first session: "Add..." and the folder dialog, the import, scrolling with the
wheel and the bar, a rubber band dragged past the bottom edge, Ctrl and Shift clicks, the
size slider. Every step is checked by pixel probes on a screenshot."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (CLIENT_H, BAR_H, SCROLL_BAR_W, SLIDER, STATUS, VIEW_H, VIEW_W, VIEW_Y, Grid, Session,
                 box_tops, cell_state, near, photo_folder)

COUNT = 24


def has_bar(shot):
    # The bar's left edge is a grey line down the whole height of the view.
    edge = shot.count(VIEW_W - SCROLL_BAR_W, VIEW_Y, 1, VIEW_H, lambda p: near(p, (188, 188, 188), 12))
    return edge > VIEW_H * 9 // 10


def body(s):
    pics = os.path.join(s.work, "pics")
    photo_folder(pics, COUNT)
    s.start()
    s.park()
    # The empty view shows the window's background, which the cells' washes are laid over.
    background = s.shot("empty")
    g = Grid(127, COUNT)
    view = {"scroll": 0}

    def boxes_where_expected(shot, grid, scroll):
        found, expected = [], []
        for col in range(grid.cols):
            left = grid.cell(col)[0]
            found += [(col, y) for y in box_tops(shot, left + 10)]
        for pos in range(grid.count):
            left, top, _, _ = grid.cell(pos, scroll)
            if VIEW_Y <= top + 4 <= VIEW_Y + VIEW_H - 11:
                expected.append((pos % grid.cols, top + 4))
        return sorted(found), sorted(expected)

    def expect_scrolled(shot, scroll, grid=g):
        found, expected = boxes_where_expected(shot, grid, scroll)
        s.expect(expected and found == expected,
                 f"check boxes at {found}, expected {expected} for a scroll position of {scroll}")

    def states(shot, positions):
        return [cell_state(shot, g.cell(p, view["scroll"]), background) for p in positions]

    def click_cell(pos, mods=()):
        left, top, w, h = g.cell(pos, view["scroll"])
        # On the picture area, clear of the check box and of the name strip (which renames).
        y = min(max(top + 70, VIEW_Y + 8), top + h - 30)
        s.click(left + w // 2, y, mods=mods, settle=0.6)
        view["scroll"] = g.in_view(pos, view["scroll"])

    s.step('"Add..." opens the folder dialog; a path typed into its field and Enter start the import')
    s.add_folder(pics)
    s.ok()

    s.step("the import ends: thumbnails in the first cells, the scroll bar, the status line")
    bar_x = VIEW_W - SCROLL_BAR_W // 2 - 1

    def imported(shot):
        first = g.cell(0)
        return (shot.spread(first[0] + 20, first[1] + 60, 100, 60) > 40 and
                shot.count(STATUS[0], STATUS[1] + 2, 150, 12, lambda p: max(p) < 170) > 40)

    t = time.time()
    s.park()
    shot = s.wait_for("the pictures show in the view", imported, timeout=90, label="imported")
    print(f"  import seen done after {time.time() - t:.1f} s")
    expect_scrolled(shot, 0)
    s.expect(has_bar(shot), "no vertical scroll bar")
    s.ok()

    s.step("three wheel notches scroll down by three rows")
    s.wheel(170, VIEW_Y + 200, 3)
    s.park()
    view["scroll"] = 3 * g.pitch_y
    expect_scrolled(s.shot("wheel"), view["scroll"])
    s.ok()

    s.step("a click on the bar below its thumb scrolls a page, on its down arrow one row")
    s.click(bar_x, VIEW_Y + VIEW_H - 30)
    s.click(bar_x, VIEW_Y + VIEW_H - 6)
    s.park()
    view["scroll"] = g.clamp(view["scroll"] + g.page + g.pitch_y)
    expect_scrolled(s.shot("bar"), view["scroll"])
    s.ok()

    s.step("a rubber band dragged past the bottom edge scrolls to the end and selects to the last cell")
    start_y = VIEW_Y + 100
    first_in_band = (start_y - VIEW_Y + view["scroll"] - 10) // g.pitch_y
    s.drag(20, start_y, 170, VIEW_Y + VIEW_H + 20, hold=1.0)
    s.park()
    view["scroll"] = g.range
    shot = s.shot("band")
    expect_scrolled(shot, view["scroll"])
    visible = [p for p in range(COUNT) if VIEW_Y <= g.cell(p, g.range)[1] + g.cell_h - 4 < VIEW_Y + VIEW_H]
    s.expect(states(shot, visible) == ["selected"] * len(visible),
             f"cells {visible} at the end show {states(shot, visible)}, not the selection")
    # Back up to the band's first cell: the one above it stays unselected.
    notches = (g.range - (first_in_band - 1) * g.pitch_y) // g.pitch_y
    s.wheel(170, VIEW_Y + 200, -notches)
    s.park()
    view["scroll"] = g.clamp(g.range - notches * g.pitch_y)
    shot = s.shot("band-start")
    expect_scrolled(shot, view["scroll"])
    around = [first_in_band - 1, first_in_band, first_in_band + 1]
    s.expect(states(shot, around) == ["normal", "selected", "selected"],
             f"cells {around} show {states(shot, around)} after the band")
    s.ok()

    a, b, c = around
    s.step("a plain click on a selected cell keeps the selection; on another cell selects it alone")
    click_cell(b)
    s.park()
    shot = s.shot("click-selected")
    s.expect(states(shot, around) == ["normal", "selected", "selected"],
             f"after a click on selected cell {b}: {states(shot, around)}")
    click_cell(a)
    s.park()
    shot = s.shot("click-other")
    expect_scrolled(shot, view["scroll"])
    s.expect(states(shot, around) == ["selected", "normal", "normal"], f"after a click on cell {a}: {states(shot, around)}")
    s.ok()

    s.step("the slider dragged to its left end makes the smallest cells, five columns without a bar")
    slider_y = SLIDER[1] + 18
    handle_x = SLIDER[0] + 6 + (127 - 31) * (SLIDER[2] - 12) // (255 - 31)
    s.move(20, VIEW_Y + 20)
    s.drag(handle_x, slider_y, SLIDER[0] - 40, slider_y)
    s.park()
    small = Grid(31, COUNT)
    shot = s.shot("slider-min")
    s.expect(small.cols == 5 and not small.bar, "the layout model expects five columns without a bar")
    expect_scrolled(shot, 0, small)
    s.expect(not has_bar(shot), "the scroll bar is still shown")
    s.ok()

    # Every cell is in view now, so no click scrolls. The slider has the focus: the selection
    # shows in the colours of a view without it until a cell is clicked.
    g = small
    view["scroll"] = 0
    cells = list(range(COUNT))

    def expect_selected(label, chosen):
        shot = s.shot(label)
        want = ["selected" if p in chosen else "normal" for p in cells]
        got = states(shot, cells)
        s.expect(got == want, f"{label}: selected cells {[p for p in cells if got[p] == 'selected']}, expected {sorted(chosen)}"
                 f" (states {got})")

    s.step("Ctrl+click adds a cell and takes one away; Shift+click selects the range from the last clicked cell")
    shot = s.shot("unfocused")
    s.expect(states(shot, [a, a + 1]) == ["unfocused", "normal"], f"cells {a}, {a + 1} show {states(shot, [a, a + 1])}")
    click_cell(12, mods=("ctrl",))
    s.park()
    expect_selected("ctrl-click", {a, 12})
    click_cell(a, mods=("ctrl",))
    s.park()
    expect_selected("ctrl-click-off", {12})
    click_cell(3, mods=("shift",))
    s.park()
    expect_selected("shift-click", set(range(3, a + 1)))
    s.ok()

    s.step("the slider dragged to its right end makes the largest cells")
    s.move(20, VIEW_Y + 20)
    s.drag(SLIDER[0] + 6, slider_y, SLIDER[0] + SLIDER[2] + 40, slider_y)
    s.park()
    large = Grid(255, COUNT)
    expect_scrolled(s.shot("slider-max"), 0, large)
    s.ok()

    s.step("closing the window ends the program normally")
    s.quit()
    s.ok()


Session("browse").run(body)
