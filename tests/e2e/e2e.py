"""Shared pieces of the end-to-end sessions: a private X server, the program on it, input
through xdotool only, and pixel probes on screenshots.

Every check reads pixels at places the main window's layout fixes; nothing compares whole
images. Set E2E_SHOTS to a folder to keep a screenshot of every step (they are kept in the
work folder's "failed" copy anyway when a check fails).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The main window's layout (client coordinates).
CLIENT_W, CLIENT_H = 718, 576
BAR_H = 41
VIEW_X, VIEW_Y, VIEW_W = 0, BAR_H, 337
VIEW_H = CLIENT_H - 2 * BAR_H
ADD_BUTTON = (635 + 37, 9 + 12)
RATING_BOX = (564 + 8, 13 + 8)
SLIDER = (581, CLIENT_H - BAR_H + 10, 129, 28)
STATUS = (8, CLIENT_H - BAR_H + 22)
# The view's own margins: the offset around the grid and the space between cells.
CELL_OFFSET, CELL_SPACE = 10, 10
SCROLL_BAR_W = 17
SPLITTER_W = 2
# Colours of the cell painter (r, g, b): the bottom of the wash of a selected cell in a focused
# view, and the filled star.
SELECTED_WASH = (0xC4, 0xEF, 0xFC)
HOT_WASH = (0xE6, 0xF5, 0xFD)
GOLD = (0xFF, 0xC8, 0x1E)
GREY_STAR = (0xD4, 0xD4, 0xD4)


class Failed(Exception):
    pass


def near(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


class Shot:
    """A screenshot of the root window, read as RGB; coordinates are client coordinates."""

    def __init__(self, data, width, height, origin):
        self.data, self.width, self.height = data, width, height
        self.ox, self.oy = origin

    def px(self, x, y):
        x += self.ox
        y += self.oy
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise Failed(f"probe ({x}, {y}) is off the screen")
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def mean(self, x0, y0, w, h):
        n, acc = 0, [0, 0, 0]
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                p = self.px(x, y)
                for c in range(3):
                    acc[c] += p[c]
                n += 1
        return tuple(v // n for v in acc)

    def spread(self, x0, y0, w, h):
        """The largest channel range over a rectangle: 0 for a flat area, high for a picture."""
        lo, hi = [255] * 3, [0] * 3
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                p = self.px(x, y)
                for c in range(3):
                    lo[c] = min(lo[c], p[c])
                    hi[c] = max(hi[c], p[c])
        return max(h_ - l_ for h_, l_ in zip(hi, lo))

    def count(self, x0, y0, w, h, pred):
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if pred(self.px(x, y)))


def read_ppm(blob):
    # P6 header: magic, width, height, maxval, each separated by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not blob[pos:pos + 1].isspace():
            pos += 1
        fields.append(blob[start:pos])
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failed("unexpected screenshot format")
    return blob[pos:], int(fields[1]), int(fields[2])


class Session:
    """One program on its own Xvfb. Use as a context manager; the work folder goes at the end."""

    def __init__(self, name):
        self.name = name
        self.program = sys.argv[1]
        self.work = tempfile.mkdtemp(prefix=f"e2e-{name}-")
        self.shots = os.environ.get("E2E_SHOTS")
        self.step_no = 0
        self.passed = 0
        self.xvfb = self.proc = None
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env["HOME"] = os.path.join(self.work, "home")
        # A sanitizer build checks at the end that closing the window freed everything.
        self.env["ASAN_OPTIONS"] = "detect_leaks=1"
        self.env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(HERE, "lsan-x11.supp")
        os.makedirs(self.env["HOME"])
        self.last = None

    def __enter__(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            display = f.readline().strip()
        if not display:
            raise Failed("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display
        # The number comes once the server listens; wait until it answers all the same.
        for _ in range(100):
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        return self

    def __exit__(self, kind, value, tb):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.xvfb:
            # Terminated, not killed: the server removes its lock and socket, so the next
            # server that takes the same display number finds none of them stale.
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)
        return False

    # --- the program -----------------------------------------------------------------------
    def start(self, *args):
        self.log = open(os.path.join(self.work, "program.log"), "w")
        self.proc = subprocess.Popen([self.program, *args], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = self.wait_window("^Thumbnails demo$")
        geo = self.xdo_out("getwindowgeometry", "--shell", self.window)
        vals = dict(line.split("=", 1) for line in geo.split())
        self.origin = (int(vals["X"]), int(vals["Y"]))
        time.sleep(0.3)

    def wait_window(self, title, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.check_alive()
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=self.env,
                                 capture_output=True, text=True).stdout.split()
            if out:
                return out[0]
            time.sleep(0.1)
        raise Failed(f"no window titled {title} appeared")

    def window_gone(self, window, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "getwindowname", window], env=self.env, capture_output=True)
            if r.returncode != 0:
                return
            vis = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=self.env,
                                 capture_output=True, text=True).stdout.split()
            if window not in vis:
                return
            time.sleep(0.1)
        raise Failed("a window did not close")

    def check_alive(self):
        if self.proc and self.proc.poll() is not None:
            raise Failed(f"the program ended with {self.proc.returncode}:\n" + self.program_log())

    def program_log(self):
        self.log.flush()
        with open(os.path.join(self.work, "program.log"), errors="replace") as f:
            return f.read()[-4000:]

    def quit(self):
        """Closes the main window as its close button would; the program must end cleanly."""
        subprocess.run([sys.executable, os.path.join(HERE, "close_window.py"), self.window], env=self.env, check=True)
        try:
            code = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failed("the program did not quit on the close request")
        if code != 0:
            raise Failed(f"the program ended with {code}:\n" + self.program_log())

    # --- input -----------------------------------------------------------------------------
    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def xdo_out(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, capture_output=True, text=True).stdout

    def move(self, x, y):
        self.xdo("mousemove", x + self.origin[0], y + self.origin[1])

    def click(self, x, y, button=1, mods=(), settle=0.25):
        self.move(x, y)
        for m in mods:
            self.xdo("keydown", m)
        self.xdo("click", button)
        for m in reversed(mods):
            self.xdo("keyup", m)
        time.sleep(settle)

    def drag(self, x0, y0, x1, y1, mods=(), steps=12, hold=0.0):
        """Press at (x0, y0), move in steps to (x1, y1), wait `hold` seconds there, release."""
        self.move(x0, y0)
        for m in mods:
            self.xdo("keydown", m)
        self.xdo("mousedown", 1)
        time.sleep(0.05)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.02)
        time.sleep(hold)
        self.xdo("mouseup", 1)
        for m in reversed(mods):
            self.xdo("keyup", m)
        time.sleep(0.3)

    def wheel(self, x, y, notches):
        self.move(x, y)
        button = 5 if notches > 0 else 4
        for _ in range(abs(notches)):
            self.xdo("click", button)
            time.sleep(0.05)
        time.sleep(0.3)

    def key(self, *keys, settle=0.3):
        self.xdo("key", *keys)
        time.sleep(settle)

    def type(self, text):
        self.xdo("type", "--delay", "10", text)

    def add_folder(self, path):
        """Presses "Add...", types the folder into the dialog's path field and presses Enter."""
        self.click(*ADD_BUTTON)
        dialog = self.wait_window("^Add images folder$")
        self.type(path)
        self.key("Return", settle=0)
        self.window_gone(dialog)

    def park(self):
        """The pointer goes over the preview pane's lower corner, so no cell is hot."""
        self.move(CLIENT_W - 8, CLIENT_H - BAR_H - 8)
        time.sleep(0.2)

    # --- screenshots and checks ------------------------------------------------------------
    def shot(self, label=None):
        self.check_alive()
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, check=True,
                              capture_output=True).stdout
        data, w, h = read_ppm(blob)
        self.last = Shot(data, w, h, getattr(self, "origin", (0, 0)))
        self.last_blob = blob
        if self.shots and label:
            self.save(os.path.join(self.shots, f"{self.name}-{self.step_no:02d}-{label}.png"))
        return self.last

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["convert", "ppm:-", path], input=self.last_blob, check=True)

    def wait_for(self, what, pred, timeout=30, label=None):
        """Screenshots until pred(shot) holds; fails with `what` after timeout seconds."""
        deadline = time.time() + timeout
        while True:
            s = self.shot()
            if pred(s):
                if self.shots and label:
                    self.save(os.path.join(self.shots, f"{self.name}-{self.step_no:02d}-{label}.png"))
                return s
            if time.time() > deadline:
                raise Failed(f"timed out waiting until {what}")
            time.sleep(0.2)

    def step(self, title):
        self.step_no += 1
        self.title = title
        self.t0 = time.time()
        print(f"step {self.step_no}: {title}", flush=True)

    def ok(self):
        self.passed += 1
        print(f"  ok ({time.time() - self.t0:.1f} s)", flush=True)

    def expect(self, cond, message):
        if not cond:
            raise Failed(message)

    def run(self, body):
        """Runs the session body; prints the closing line and exits with its status."""
        started = time.time()
        try:
            with self:
                body(self)
        except Failed as e:
            kept = os.path.join(tempfile.gettempdir(), f"e2e-{self.name}-failed.png")
            if self.last is not None:
                try:
                    self.save(kept)
                    print(f"  last screenshot kept as {kept}")
                except Exception:
                    pass
            print(f"FAIL in step {self.step_no} ({getattr(self, 'title', 'start')}): {e}")
            print(f"{self.passed} passed, 1 failed")
            sys.exit(1)
        print(f"all steps in {time.time() - started:.1f} s")
        print(f"{self.passed} passed, 0 failed")


# --- pictures ------------------------------------------------------------------------------
def photo_folder(dest, count):
    """Copies `count` real photos from the wallpaper packages into dest, named in catalogue
    order; falls back to generated pictures when the packages cannot be had."""
    os.makedirs(dest, exist_ok=True)
    photos = []
    try:
        lock = os.path.join(tempfile.gettempdir(), "thumbnails-sample-photos.lock")
        out = subprocess.run(["flock", lock, "bash", os.path.join(ROOT, "scripts", "fetch-sample-photos.sh")],
                             capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        folder = out.stdout.strip().splitlines()[-1] if out.returncode == 0 and out.stdout.strip() else ""
        if folder and os.path.isdir(folder):
            for base, _, files in os.walk(folder):
                for f in files:
                    if f.lower().endswith(".jpg"):
                        p = os.path.join(base, f)
                        photos.append((os.path.getsize(p), p))
    except (subprocess.TimeoutExpired, OSError):
        pass
    # Small ones first, so the session stays quick; one of each size, since the packages hold
    # the same picture under several names.
    sizes, chosen = set(), []
    for size, p in sorted(photos):
        if size > 60000 and size not in sizes:
            sizes.add(size)
            chosen.append(p)
    photos = chosen[:count]
    if len(photos) < count:
        print("the wallpaper packages could not be fetched: generated pictures stand in", flush=True)
        for i in range(count):
            hue = i * 360 // count
            subprocess.run(["convert", "-size", "640x400", f"gradient:hsl({hue},90%,45%)-hsl({(hue + 90) % 360},90%,80%)",
                            "-quality", "88", os.path.join(dest, f"photo{i:02d}.jpg")], check=True)
        return sorted(os.listdir(dest))
    names = []
    for i, p in enumerate(sorted(photos)):
        name = f"p{i:02d}_{os.path.basename(p)}"
        shutil.copyfile(p, os.path.join(dest, name))
        names.append(name)
    return sorted(names)


class Grid:
    """Where the item view puts its cells for a thumbnail size and a picture count (its layout
    rules: a 10-pixel offset and spacing, columns spread over the width, a 17-pixel bar)."""

    def __init__(self, size, count, view_w=VIEW_W, view_h=VIEW_H):
        self.cell_w, self.cell_h = size + 20, size + 40
        self.pitch_x, self.pitch_y = self.cell_w + CELL_SPACE, self.cell_h + CELL_SPACE
        self.count, self.view_w, self.view_h = count, view_w, view_h
        cols = max((view_w - 2 * CELL_OFFSET) // self.pitch_x, 1)
        rows = -(-count // cols)
        avail = view_h - CELL_OFFSET + CELL_SPACE
        bar = avail < rows * self.pitch_y + CELL_OFFSET
        ctrl = SCROLL_BAR_W if bar else 0
        self.cols = max((view_w - 2 * CELL_OFFSET - ctrl) // self.pitch_x, 1)
        self.rows = -(-count // self.cols)
        total = self.rows * self.pitch_y + CELL_OFFSET
        self.bar = avail < total
        self.range = total - avail if self.bar else 0
        self.page = avail
        ctrl = SCROLL_BAR_W if self.bar else 0
        self.col_size = (view_w - ctrl) // self.cols
        self.space_x = ((view_w - ctrl) // self.cols - self.cell_w) >> 1
        self.star_x = ((self.cell_w - 70) & 0xFFFFFFFF) >> 1

    def cell(self, pos, scroll=0):
        """The client rectangle (left, top, width, height) of the cell at a view position."""
        c, r = pos % self.cols, pos // self.cols
        left = VIEW_X + c * self.col_size + self.space_x
        top = VIEW_Y + CELL_OFFSET + r * self.pitch_y - scroll
        return left, top, self.cell_w, self.cell_h

    def clamp(self, scroll):
        return max(0, min(scroll, self.range))

    def in_view(self, pos, scroll):
        """The scroll position after a click on the cell: it is brought fully into view."""
        top = CELL_OFFSET + (pos // self.cols) * self.pitch_y
        bottom = top + self.cell_h - 1
        if top < scroll:
            scroll = self.clamp(top - CELL_SPACE)
        if bottom > scroll + self.view_h:
            scroll = self.clamp(bottom - self.view_h + 2)
        return scroll


def box_tops(shot, x, y0=VIEW_Y, y1=VIEW_Y + VIEW_H):
    """Tops of the cell check boxes whose middle column is x, wholly between rows y0 and y1:
    a grey border row over at least nine white rows."""
    tops = []
    y = y0
    while y < y1 - 12:
        p = shot.px(x, y)
        if max(p) < 215 and all(min(shot.px(x, y + k)) >= 240 for k in range(1, 10)):
            tops.append(y)
            y += 12
        y += 1
    return tops


def _tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


# The cell painter's washes: (bottom colour, top colour), r, g, b.
WASHES = {
    "selected": ((0xC4, 0xEF, 0xFC), (0xEF, 0xF8, 0xFD)),
    "hot": ((0xE6, 0xF5, 0xFD), (0xF6, 0xFB, 0xFD)),
    "unfocused": ((0xE9, 0xE9, 0xEA), (0xFB, 0xFB, 0xFC)),
}


def washed(bg, state, y, h):
    """The colour the wash of a state gives a background pixel on row y of a cell h rows high."""
    if state == "normal":
        return bg
    bottom, top = WASHES[state]
    m = (2 * y * 224 + h) // (2 * h)
    a = 255 - m
    out = []
    for p, b, t in zip(bg, bottom, top):
        c = t + _tdiv((b - t) * y, h)
        out.append(c + (((p - c) * a) >> 8))
    return tuple(out)


def cell_state(shot, rect, background):
    """Which wash a cell shows: "selected", "hot", "unfocused" or "normal", judged at three
    points clear of the picture, the name and the check box against the background shot taken
    before anything was in the view; "unknown: ..." when none fits."""
    left, top, w, h = rect
    points = [(1, h - 2), (w - 2, h - 2), (w - 2, h // 2)]
    seen = [shot.px(left + x, top + y) for x, y in points]
    for state in ("normal", "selected", "hot", "unfocused"):
        want = [washed(background.px(left + x, top + y), state, y, h) for x, y in points]
        if all(near(a, b, 2) for a, b in zip(seen, want)):
            return state
    return f"unknown: {seen}"


def picture_middle(path, box_w, box_h, side=40):
    """The mean colour of the middle side x side pixels of a picture fitted into box_w x box_h,
    as the preview pane shows it."""
    out = subprocess.run(["convert", path, "-resize", f"{box_w}x{box_h}", "-gravity", "center", "-crop",
                          f"{side}x{side}+0+0", "+repage", "-scale", "1x1!", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return tuple(out[:3])


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))
