"""A user looks through photos in the viewer: Enter on a cell opens it, five flips forward and
two back, zoom in and a drag that pans, 4 stars from the keyboard, Escape back to the grid,
where the cell is focused and, with "Rating", shows its four stars."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import CLIENT_H, CLIENT_W, GOLD, GREY_STAR, RATING_BOX, Grid, Session, cell_state, near, photo_folder

COUNT = 10
# The viewer's bar along the bottom of the client area, and its stars (16 pixels apart).
BAR_TOP = CLIENT_H - 24
BAR_COLOUR = (40, 40, 40)
AREA_COLOUR = (24, 24, 24)


def body(s):
    pics = os.path.join(s.work, "pics")
    photo_folder(pics, COUNT)
    s.start()
    s.park()
    background = s.shot("empty")
    g = Grid(127, COUNT)

    def signature(shot):
        """Mean colours of a few patches of the picture area: tells one photo from another."""
        return [shot.mean(x, y, 24, 24) for x in (150, 340, 550) for y in (150, 350)]

    def same(a, b, tol=6):
        return all(near(p, q, tol) for p, q in zip(a, b))

    def bar_stars(shot):
        out = ""
        for k in range(5):
            p = shot.px(30 + 16 * k + 8, BAR_TOP + 12)
            out += "g" if near(p, GOLD, 30) else "-" if near(p, GREY_STAR, 30) else "?"
        return out

    def viewer_shown(shot):
        return near(shot.px(CLIENT_W - 4, BAR_TOP + 2), BAR_COLOUR, 4)

    def picture_settled(previous):
        """Waits until the picture stops changing (the full decode replaced the thumbnail)."""
        last = previous
        for _ in range(40):
            time.sleep(0.15)
            shot = s.shot()
            sig = signature(shot)
            if last is not None and same(sig, last, 1):
                return shot, sig
            last = sig
        return shot, last

    s.step("the import of a folder typed into the dialog")
    s.add_folder(pics)
    first = g.cell(0)
    s.park()
    s.wait_for("the first thumbnails show", lambda sh: sh.spread(first[0] + 20, first[1] + 60, 100, 60) > 40, timeout=90)
    s.ok()

    s.step("a click on a thumbnail and Enter open the viewer over the whole window")
    left, top, w, h = g.cell(0)
    s.click(left + w // 2, top + 70, settle=0.5)
    s.key("Return", settle=0)
    shot = s.wait_for("the viewer shows", viewer_shown, timeout=10)
    shot, sig = picture_settled(None)
    shot = s.shot("open")
    s.expect(viewer_shown(shot), "no viewer bar along the bottom")
    s.expect(shot.spread(100, 100, CLIENT_W - 200, BAR_TOP - 200) > 40, "the picture area shows no picture")
    s.expect(bar_stars(shot) == "-----", f"stars {bar_stars(shot)} in the bar of an unrated photo")
    seen = [sig]
    s.ok()

    s.step("five flips forward each show another photo, two back show the fourth again")
    for i in range(5):
        s.key("Right", settle=0)
        shot, sig = picture_settled(seen[-1])
        s.expect(not same(sig, seen[-1]), f"flip {i + 1} still shows the same picture")
        seen.append(sig)
    for _ in range(2):
        s.key("Left", settle=0)
    shot, sig = picture_settled(None)
    shot = s.shot("flipped")
    s.expect(same(sig, seen[3]), "two flips back do not show the fourth photo again")
    s.ok()

    s.step("+ zooms in about the centre, a drag pans the picture with the pointer")
    for _ in range(3):
        s.key("plus", settle=0.2)
    shot, zoomed = picture_settled(None)
    s.expect(not same(zoomed, sig), "the picture did not change when zoomed")
    y = BAR_TOP // 2
    row = [shot.px(x, y) for x in range(250, 450)]
    s.drag(500, y, 380, y)
    shot, _ = picture_settled(None)
    shot = s.shot("panned")
    moved = [shot.px(x, y) for x in range(130, 330)]
    s.expect(all(near(p, q, 12) for p, q in zip(row, moved)), "the picture did not follow the drag 120 pixels left")
    s.ok()

    s.step("4 rates the photo: four gold stars in the bar")
    s.key("4", settle=0.4)
    shot = s.shot("rated")
    s.expect(bar_stars(shot) == "gggg-", f"the bar shows {bar_stars(shot)} after 4")
    s.ok()

    s.step("Escape goes back to the grid at the photo shown, and it has four stars there")
    s.key("Escape", settle=0.6)
    s.park()
    shot = s.shot("back")
    s.expect(not viewer_shown(shot), "the viewer is still shown")
    scroll = g.in_view(3, 0)
    rect = g.cell(3, scroll)
    s.expect(cell_state(shot, rect, background) == "selected", "the fourth cell is not the selected one")
    s.expect(cell_state(shot, g.cell(2, scroll), background) == "normal", "the cell before it is selected too")
    s.click(*RATING_BOX)
    s.park()
    shot = s.shot("stars")
    stars = ""
    for k in range(1, 6):
        p = shot.px(rect[0] + g.star_x + 14 * (k - 1) + 7, rect[1] + rect[3] - 20 + 9)
        stars += "g" if near(p, GOLD, 12) else "-" if near(p, GREY_STAR, 12) else "?"
    s.expect(stars == "gggg-", f"the cell shows {stars}, expected four gold stars")
    s.ok()

    s.step("closing the window ends the program normally")
    s.quit()
    s.ok()


Session("view").run(body)
