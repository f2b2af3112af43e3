"""A user works on the cells: a check box click across a selection, "Rating" and star clicks, a
rename committed with Enter and one cancelled with Escape, a Shift+Ctrl drag that reorders
cells, a click that previews the moved cell's own picture, the splitter, F8 and Escape."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (BAR_H, CLIENT_H, CLIENT_W, GOLD, GREY_STAR, RATING_BOX, SPLITTER_W, VIEW_H, VIEW_W, VIEW_Y,
                 Grid, Session, box_tops, cell_state, distance, near, photo_folder, picture_middle)

COUNT = 12
PANE_X = VIEW_W + SPLITTER_W
PANE_W = CLIENT_W - PANE_X


def body(s):
    pics = os.path.join(s.work, "pics")
    names = photo_folder(pics, COUNT)
    s.start()
    s.park()
    background = s.shot("empty")
    g = Grid(127, COUNT)
    view = {"scroll": 0}

    def rect(pos):
        return g.cell(pos, view["scroll"])

    def state(shot, pos):
        return cell_state(shot, rect(pos), background)

    def click_cell(pos, mods=()):
        left, top, w, h = rect(pos)
        y = min(max(top + 70, VIEW_Y + 8), top + h - 30)
        s.click(left + w // 2, y, mods=mods, settle=0.6)
        view["scroll"] = g.in_view(pos, view["scroll"])

    def ticked(shot, pos):
        left, top, _, _ = rect(pos)
        return shot.count(left + 6, top + 6, 9, 9, lambda p: max(p) < 140) > 4

    def strip_text(shot, pos):
        """Columns of the name strip that hold dark text pixels: (first, last), or None."""
        left, top, w, h = rect(pos)
        cols = [x for x in range(w) if any(max(shot.px(left + x, top + y)) < 110 for y in range(h - 17, h - 3))]
        return (cols[0], cols[-1]) if cols else None

    def star_centre(pos, k):
        left, top, _, h = rect(pos)
        return left + g.star_x + 14 * (k - 1) + 7, top + h - 20 + 9

    def stars(shot, pos):
        out = ""
        for k in range(1, 6):
            p = shot.px(*star_centre(pos, k))
            out += "g" if near(p, GOLD, 12) else "-" if near(p, GREY_STAR, 12) else "?"
        return out

    def thumb_mean(shot, pos):
        left, top, w, h = rect(pos)
        return shot.mean(left + w // 2 - 15, top + h - 60, 30, 20)

    def pane_mean(shot):
        return shot.mean(PANE_X + PANE_W // 2 - 20, VIEW_Y + VIEW_H // 2 - 20, 40, 40)

    s.step("the import of a folder typed into the dialog")
    s.add_folder(pics)
    first = g.cell(0)
    s.park()
    s.wait_for("the first thumbnails show", lambda sh: sh.spread(first[0] + 20, first[1] + 60, 100, 60) > 40, timeout=90)
    s.ok()

    s.step("a click on a check box in a selection of two ticks both, and no other")
    click_cell(0)
    click_cell(1, mods=("ctrl",))
    left, top, _, _ = rect(1)
    s.click(left + 4 + 6, top + 4 + 6, settle=0.6)
    s.park()
    shot = s.shot("checked")
    s.expect([state(shot, p) for p in (0, 1)] == ["selected", "selected"], "the two cells are no longer selected")
    s.expect([ticked(shot, p) for p in (0, 1, 2)] == [True, True, False],
             f"ticks {[ticked(shot, p) for p in (0, 1, 2)]}, expected on cells 0 and 1 only")
    s.ok()

    s.step('"Rating" shows five grey stars in place of the names; star clicks rate 3, 0, then 5')
    names_before = strip_text(shot, 0)
    s.click(*RATING_BOX)
    s.park()
    shot = s.shot("rating")
    s.expect([stars(shot, p) for p in (0, 1)] == ["-----"] * 2, f"stars {[stars(shot, p) for p in (0, 1)]} after Rating")
    for k, want in ((3, "ggg--"), (3, "-----"), (5, "ggggg")):
        s.click(*star_centre(0, k), settle=0.7)
        s.park()
        shot = s.shot(f"star{k}")
        s.expect(stars(shot, 0) == want, f"after a click on star {k}: {stars(shot, 0)}, expected {want}")
    s.expect(stars(shot, 1) == "-----", "the neighbour's rating changed")
    s.click(*RATING_BOX)
    s.park()
    shot = s.shot("rating-off")
    s.expect(strip_text(shot, 0) == names_before, "the name is not back after Rating is turned off")
    s.ok()

    s.step("a press on the name opens the editor; a new name and Enter rename the cell")
    before = strip_text(shot, 1)
    s.expect(before and before[1] - before[0] > 40, f"cell 1's name spans {before}")
    left, top, w, h = rect(1)
    s.click(left + w // 2, top + h - 10, settle=0.6)
    shot = s.shot("editor")
    white = shot.count(left + 3, top + h - 18, w - 6, 14, lambda p: min(p) > 245)
    s.expect(white > (w - 6) * 14 // 2, "no editor over the name strip")
    s.type("x")
    s.key("Return")
    s.park()
    shot = s.shot("renamed")
    after = strip_text(shot, 1)
    s.expect(after and after[1] - after[0] < 12, f"the renamed cell's text spans {after}, expected one letter")
    s.ok()

    s.step("a rename cancelled with Escape leaves the name as it was")
    before = strip_text(shot, 0)
    left, top, w, h = rect(0)
    s.click(left + w // 2, top + h - 10, settle=0.6)
    s.type("a much longer name")
    s.key("Escape")
    s.park()
    shot = s.shot("cancelled")
    s.expect(strip_text(shot, 0) == before, f"the name spans {strip_text(shot, 0)} after Escape, was {before}")
    s.ok()

    s.step("a Shift+Ctrl drag moves the selected cell before the first one")
    click_cell(2)
    s.park()
    shot = s.shot("before-drag")
    s.expect([state(shot, p) for p in (0, 1, 2)] == ["normal", "normal", "selected"], "cell 2 is not selected alone")
    old = [thumb_mean(shot, p) for p in (0, 1, 2)]
    left, top, w, h = rect(2)
    target = rect(0)
    s.drag(left + w // 2, top + 70, target[0] + 10, max(target[1] + 80, VIEW_Y + 20), mods=("shift", "ctrl"))
    s.park()
    shot = s.shot("dragged")
    new = [thumb_mean(shot, p) for p in (0, 1, 2)]
    # The moved cell keeps its selection, the two others are normal as before, so each
    # thumbnail is drawn the way it was: the pictures are in the order 2, 0, 1.
    s.expect(distance(new[0], old[2]) < 12 and distance(new[1], old[0]) < 12 and distance(new[2], old[1]) < 12,
             f"thumbnails {new} after the drop, were {old}")
    s.ok()

    s.step("a click on the moved cell previews its own picture")
    click_cell(1)
    click_cell(0)
    s.park()
    shot = s.shot("preview")
    want, other = picture_middle(os.path.join(pics, names[2]), PANE_W, VIEW_H), picture_middle(os.path.join(pics, names[0]), PANE_W, VIEW_H)
    got = pane_mean(shot)
    s.expect(distance(got, want) < 25 and distance(got, want) < distance(got, other),
             f"the preview's middle is {got}, the moved picture's {want}, the first picture's {other}")
    s.ok()

    s.step("the splitter dragged right widens the view to three columns and keeps the top cell")
    s.wheel(170, VIEW_Y + 200, 3)
    view["scroll"] = g.clamp(3 * g.pitch_y)
    s.move(20, VIEW_Y + 20)
    time.sleep(0.2)
    new_w = 520
    s.drag(VIEW_W, VIEW_Y + 300, new_w, VIEW_Y + 300)
    s.park()
    shot = s.shot("splitter")
    wide = Grid(127, COUNT, view_w=new_w)
    s.expect(wide.cols == 3, "the layout model expects three columns")
    s.expect(near(shot.px(new_w, VIEW_Y + 300), (255, 255, 255), 0) and near(shot.px(new_w + 1, VIEW_Y + 250), (255, 255, 255), 0),
             "the white splitter is not at its new place")
    scroll = wide.clamp((3 // wide.cols) * wide.pitch_y)
    found = sorted((c, y) for c in range(wide.cols) for y in box_tops(shot, wide.cell(c)[0] + 10))
    expected = sorted((p % wide.cols, wide.cell(p, scroll)[1] + 4) for p in range(COUNT)
                      if VIEW_Y <= wide.cell(p, scroll)[1] + 4 <= VIEW_Y + VIEW_H - 11)
    s.expect(found == expected, f"check boxes at {found}, expected {expected}: cell 3 on the top row")
    s.ok()

    s.step("F8 opens the statistics with its shaded rows; Escape closes it")
    g = wide
    view["scroll"] = scroll
    click_cell(3)
    s.key("F8", settle=0)
    stat = s.wait_window("^Statistic$")
    time.sleep(0.5)
    geo = dict(line.split("=", 1) for line in s.xdo_out("getwindowgeometry", "--shell", stat).split())
    dx, dy = int(geo["X"]) - s.origin[0], int(geo["Y"]) - s.origin[1]
    shot = s.shot("statistics")
    s.expect((geo["WIDTH"], geo["HEIGHT"]) == ("313", "348"), f"the dialog is {geo['WIDTH']}x{geo['HEIGHT']}")
    # Rows are 17 pixels from the top; odd rows get the highlight shade, even rows stay white;
    # the labels of the first column are drawn in brown.
    row = lambda r: dy + 17 * r + 8
    s.expect(near(shot.px(dx + 300, row(1)), (0xF6, 0xFB, 0xFE), 2) and near(shot.px(dx + 300, row(2)), (255, 255, 255), 2),
             f"row shades {shot.px(dx + 300, row(1))}, {shot.px(dx + 300, row(2))}")
    brown = shot.count(dx + 3, dy + 17 * 0, 150, 17, lambda p: near(p, (0x22, 0x54, 0x90), 40))
    s.expect(brown > 20, "no label text in the first row")
    s.key("Escape", settle=0)
    s.window_gone(stat)
    s.park()
    shot = s.shot("closed")
    s.expect(state(shot, 3) == "selected", "the view did not get the focus back with its selection")
    s.ok()

    s.step("closing the window ends the program normally")
    s.quit()
    s.ok()


Session("edit").run(body)
