"""The installed program, started as a file manager's "Open with" starts it: the build is
installed into a temporary DESTDIR, and `thumbnails file:///.../picture.jpg` run from there,
outside the source tree, catalogues the picture's folder (and the folders below it) as
"Add..." would and opens that picture large; back in the grid its cell is selected and in view."""
import os
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import VIEW_H, VIEW_Y, Grid, Session, cell_state, distance, picture_middle

COUNT, SUB_COUNT = 30, 2
TARGET = 25  # its position in the folder's name order, far enough down to need a scroll
TARGET_COLOUR = (230, 30, 200)
PANE = (339, VIEW_Y, 718 - 339, VIEW_H)


def make_pictures(folder):
    os.makedirs(os.path.join(folder, "sub"))
    names = []
    for i in range(COUNT):
        # A space and a letter that is not ASCII: the URI carries both percent-encoded.
        name = f"p{i:02d} é.jpg" if i == TARGET else f"p{i:02d}.jpg"
        fill = ["xc:#%02x%02x%02x" % TARGET_COLOUR] if i == TARGET else \
               [f"gradient:hsl({i * 9},30%,40%)-hsl({i * 9 + 40},30%,75%)"]
        subprocess.run(["convert", "-size", "400x300", *fill, "-quality", "90", os.path.join(folder, name)], check=True)
        names.append(name)
    for i in range(SUB_COUNT):
        subprocess.run(["convert", "-size", "300x300", "xc:#40a040", os.path.join(folder, "sub", f"s{i}.jpg")], check=True)
    return names


def body(s):
    build = os.path.dirname(os.path.abspath(s.program))
    root = os.path.join(s.work, "root")
    s.step("cmake --install into a temporary DESTDIR")
    subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=root),
                   check=True, stdout=subprocess.DEVNULL)
    s.program = os.path.join(root, "usr", "bin", "thumbnails")
    s.expect(os.access(s.program, os.X_OK), "no installed program")
    # Started from the root folder, far from the source and build trees.
    os.chdir("/")
    s.ok()

    pics = os.path.join(s.work, "Photo folder")
    names = make_pictures(pics)
    target = os.path.join(pics, names[TARGET])
    uri = "file://" + urllib.parse.quote(target)

    s.step("the empty window, for the cells' background")
    s.start()
    s.move(700, 560)
    background = s.shot("empty")
    s.quit()
    s.ok()

    # Two more pictures of the same tree: their folders were taken in with the first one's, so
    # nothing more is imported, and the first picture named is the one opened.
    more = [os.path.join(pics, names[3]), os.path.join(pics, "sub", "s1.jpg")]
    s.step(f"thumbnails {uri} {' '.join(more)}")
    s.start(uri, *more)
    s.move(700, 560)
    g = Grid(127, COUNT + SUB_COUNT)
    scroll = g.in_view(TARGET, 0)
    left, top, w, h = g.cell(TARGET, scroll)
    want = picture_middle(target, PANE[2], PANE[3])
    pane_middle = (PANE[0] + PANE[2] // 2, PANE[1] + PANE[3] // 2)

    def shown(shot):
        return distance(shot.mean(pane_middle[0] - 10, pane_middle[1] - 10, 20, 20), want) <= 12

    s.wait_for("the named picture shows large", shown, timeout=60, label="opened")
    s.ok()

    s.step("Escape: its cell is selected and scrolled into view, among the rest of its folder")
    # With no window manager on this server nothing activates the window; a desktop would.
    s.xdo("windowfocus", s.window)
    # Escape leaves the viewer for the grid, on the picture shown; the preview pane, where the
    # window shows the picture without a viewer, ignores it.
    s.key("Escape")
    shot = s.wait_for("the view has the focus, its cell selected",
                      lambda sh: cell_state(sh, (left, top, w, h), background) == "selected", timeout=10, label="grid")
    s.expect(top >= VIEW_Y and top + h <= VIEW_Y + VIEW_H, f"cell {TARGET} at {top} is not in the view")
    thumb = shot.mean(left + w // 2 - 8, top + 45, 16, 16)
    s.expect(distance(thumb, TARGET_COLOUR) <= 24, f"cell {TARGET} shows {thumb}, not the picture")
    state = cell_state(shot, (left, top, w, h), background)
    s.expect(state == "selected", f"cell {TARGET} is {state}, not selected")
    others = [p for p in range(COUNT) if p != TARGET and VIEW_Y <= g.cell(p, scroll)[1] and
              g.cell(p, scroll)[1] + h <= VIEW_Y + VIEW_H]
    for p in others:
        l_, t_, _, _ = g.cell(p, scroll)
        s.expect(shot.spread(l_ + w // 2 - 20, t_ + 30, 40, 30) > 20, f"cell {p} shows no picture")
        s.expect(cell_state(shot, g.cell(p, scroll), background) == "normal", f"cell {p} is selected too")
    s.ok()

    s.step("End: the folder's pictures, then its sub-folder's, each once")
    s.key("End")
    scroll = g.range
    shot = s.shot("end")
    for p in range(COUNT - 1, COUNT + SUB_COUNT):
        l_, t_, _, _ = g.cell(p, scroll)
        # The middle of the thumbnail, which the last rows show even when the first is cut.
        s.expect(t_ + 90 >= VIEW_Y, f"cell {p} is above the view")
        colour = shot.mean(l_ + w // 2 - 8, t_ + 90, 16, 16)
        # The painter lightens the thumbnails of cells that are not selected: green leads.
        green = colour[1] > colour[0] + 30 and colour[1] > colour[2] + 20
        s.expect(green == (p >= COUNT), f"cell {p} shows {colour}")
    s.ok()

    s.step("the window closes and the program ends with 0")
    s.quit()
    s.ok()


Session("installed").run(body)
