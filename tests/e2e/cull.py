"""A user culls photos: F6 and the keyboard sort the grid by size, largest first; three check
boxes tick three pictures; F7 shows only the ticked ones (three cells); Ctrl+A and Ctrl+C put
them on the clipboard, which xclip reads back as the three paths, their URIs and the file
managers' copy form; Ctrl+Z shows all again in the sorted order; the window closes. A second
run with --print ticked writes exactly the ticked files, one a line, when the window closes."""
import os
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import VIEW_W, VIEW_Y, Grid, Session, distance, photo_folder

COUNT = 8
SORT_LARGEST_FIRST = 8  # its place in the sort list
SHOW_TICKED = 1


def body(s):
    pics = os.path.join(s.work, "pics")
    names = photo_folder(pics, COUNT)
    paths = [os.path.join(pics, n) for n in names]
    sizes = [os.path.getsize(p) for p in paths]
    by_size = sorted(range(COUNT), key=lambda i: -sizes[i])  # stable, as the program's sort
    s.start()
    s.park()
    g = Grid(127, COUNT)
    first = g.cell(0)

    def thumb_mean(shot, pos):
        left, top, w, h = g.cell(pos)
        return shot.mean(left + w // 2 - 15, top + h - 60, 30, 20)

    def ticked(shot, rect):
        left, top, _, _ = rect
        return shot.count(left + 6, top + 6, 9, 9, lambda p: max(p) < 140) > 4

    def thumbnail_there(shot, rect):
        left, top, w, h = rect
        return shot.spread(left + 20, top + 60, w - 40, 60) > 40

    def clipboard(target):
        return subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", target], env=s.env, capture_output=True,
                              timeout=10).stdout.decode("utf-8", "surrogateescape")

    s.step("the import of a folder typed into the dialog; the splitter widens the grid to three columns")
    s.add_folder(pics)
    s.park()
    s.wait_for("the first thumbnails show", lambda sh: sh.spread(first[0] + 20, first[1] + 60, 100, 60) > 40, timeout=90)
    s.drag(VIEW_W, VIEW_Y + 300, 520, VIEW_Y + 300)
    g = Grid(127, COUNT, view_w=520)
    s.expect(g.cols == 3, "the layout model expects three columns")
    left, top, w, h = g.cell(0)
    s.click(left + w // 2, top + 70, settle=0.6)
    s.park()
    shot = s.shot("imported")
    before = [thumb_mean(shot, p) for p in range(COUNT)]
    s.ok()

    s.step("F6 opens the sort list; Down and Enter choose largest first, and the grid follows")
    s.key("F6", settle=0.6)
    s.key(*["Down"] * SORT_LARGEST_FIRST, settle=0.3)
    s.key("Return", settle=0.8)
    s.park()
    shot = s.shot("sorted")
    for pos in range(COUNT):
        i = by_size[pos]
        got = thumb_mean(shot, pos)
        s.expect(distance(got, before[i]) < 12, f"cell {pos} shows {got}, expected picture {i} ({before[i]})")
    s.ok()

    s.step("three clicks on check boxes tick three pictures")
    for pos in (0, 1, 2):
        left, top, _, _ = g.cell(pos)
        s.click(left + 4 + 6, top + 4 + 6, settle=0.6)
    s.park()
    s.shot("ticked")
    s.ok()

    s.step("F7 and the keyboard show only the ticked: three cells")
    s.key("F7", settle=0.6)
    s.key(*["Down"] * SHOW_TICKED, settle=0.3)
    s.key("Return", settle=0.8)
    s.park()
    shot = s.shot("only-ticked")
    # Three cells fit without a scroll bar, which moves the columns.
    three = Grid(127, 3, view_w=520)
    s.expect([ticked(shot, three.cell(p)) for p in range(3)] == [True] * 3, "the three cells are not all ticked")
    s.expect([thumbnail_there(shot, three.cell(p)) for p in range(6)] == [True] * 3 + [False] * 3,
             f"thumbnails at {[thumbnail_there(shot, three.cell(p)) for p in range(6)]}, expected on the first row only")
    s.ok()

    s.step("Ctrl+A and Ctrl+C put the three files on the clipboard")
    s.key("ctrl+a")
    s.key("ctrl+c", settle=0.6)
    chosen = [paths[by_size[p]] for p in range(3)]
    text = clipboard("text/plain")
    s.expect(text == "\n".join(chosen), f"the clipboard's text is {text!r}, expected {chosen}")
    uris = ["file://" + urllib.parse.quote(p) for p in chosen]
    got = clipboard("text/uri-list")
    s.expect(got == "".join(u + "\r\n" for u in uris), f"the clipboard's URI list is {got!r}")
    got = clipboard("x-special/gnome-copied-files")
    s.expect(got == "copy\n" + "\n".join(uris), f"the file managers' form is {got!r}")
    s.ok()

    s.step("Ctrl+Z undoes the filter: every picture shows again, in the sorted order")
    s.key("ctrl+z", settle=0.8)
    s.park()
    shot = s.shot("undone")
    s.expect([ticked(shot, g.cell(p)) for p in range(COUNT)] == [True] * 3 + [False] * 5, "the ticks are not on the first three")
    # A selected cell is drawn in full colour: the three copied still are, picture 0 was when the
    # thumbnails were first measured. The others are compared.
    for pos in range(3, COUNT):
        i = by_size[pos]
        if i == 0:
            continue
        got = thumb_mean(shot, pos)
        s.expect(distance(got, before[i]) < 12, f"cell {pos} shows {got}, expected picture {i}")
    s.ok()

    s.step("closing the window ends the program normally")
    s.quit()
    s.ok()

    s.step("--print ticked: two ticked pictures are printed, one a line, when the window closes")
    g = Grid(127, COUNT)
    out_path = os.path.join(s.work, "printed.txt")
    with open(out_path, "wb") as out:
        s.log = open(os.path.join(s.work, "program2.log"), "w")
        s.proc = subprocess.Popen([s.program, "--print", "ticked", pics], env=s.env, stdout=out, stderr=s.log)
        s.window = s.wait_window("^Thumbnails demo$")
        geo = dict(line.split("=", 1) for line in s.xdo_out("getwindowgeometry", "--shell", s.window).split())
        s.origin = (int(geo["X"]), int(geo["Y"]))
        s.park()
        s.wait_for("the thumbnails show", lambda sh: sh.spread(first[0] + 20, first[1] + 60, 100, 60) > 40, timeout=90)
        for pos in (1, 0):
            left, top, _, _ = g.cell(pos)
            s.click(left + 4 + 6, top + 4 + 6, settle=0.6)
        s.park()
        s.shot("print-ticked")
        s.quit()
    with open(out_path, "rb") as f:
        printed = f.read().decode("utf-8", "surrogateescape")
    want = "".join(p + "\n" for p in (paths[0], paths[1]))
    s.expect(printed == want, f"printed {printed!r}, expected {want!r}")
    s.ok()


Session("cull").run(body)
