"""Under a window manager: the window opens wholly on the screen with its title bar; an import
of 5,000 pictures is stopped with Escape about a second in, and keeps what it had imported; a
click on the close box during a second import ends the program within a second."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import BAR_H, CLIENT_H, CLIENT_W, Failed, Session, distance

COUNT = 5000
SCREEN_W, SCREEN_H = 1280, 1024
# The Cancel button beside the progress bar, and the bar's middle row (client coordinates).
CANCEL = (498, CLIENT_H - BAR_H + 11, 75, 25)
BAR_Y = CLIENT_H - BAR_H + 3


def picture_folder(dest):
    """COUNT pictures, 100 to a folder: a few distinct 1600 x 1200 ones under new names."""
    bases = []
    for i in range(4):
        p = os.path.join(dest, f"base{i}.jpg")
        subprocess.run(["convert", "-size", "1600x1200", f"gradient:hsl({i * 90},80%,40%)-hsl({i * 90 + 60},80%,75%)",
                        "-quality", "90", p], check=True)
        bases.append(p)
    for n in range(COUNT):
        folder = os.path.join(dest, "pics", f"roll{n // 100:03d}")
        if n % 100 == 0:
            os.makedirs(folder)
        os.link(bases[n % len(bases)], os.path.join(folder, f"IMG_{n:05d}.jpg"))
    return os.path.join(dest, "pics")


def frame_extents(s):
    out = subprocess.run(["xprop", "-id", s.window, "_NET_FRAME_EXTENTS"], env=s.env, capture_output=True,
                         text=True).stdout
    if "=" not in out:
        raise Failed("the window manager set no frame extents: " + out)
    return [int(v) for v in out.split("=", 1)[1].split(",")]  # left, right, top, bottom


def client_origin(s):
    # xdotool adds the frame once more under a window manager; xwininfo gives the client's corner.
    out = subprocess.run(["xwininfo", "-id", s.window], env=s.env, capture_output=True, text=True, check=True).stdout
    vals = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in out.splitlines() if ":" in l)}
    return int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"])


def region_differs(a, b, x, y, w, h):
    return sum(1 for yy in range(y, y + h, 2) for xx in range(x, x + w, 2) if distance(a.px(xx, yy), b.px(xx, yy)) > 24)


def body(s):
    pics = picture_folder(s.work)
    wm = subprocess.Popen(["openbox"], env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # A window mapped while the manager is still starting may be left unmanaged.
    for _ in range(100):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=s.env, capture_output=True, text=True).stdout
        if "window id" in out:
            break
        time.sleep(0.1)
    else:
        raise Failed("the window manager did not start")
    try:
        session(s, pics)
    finally:
        wm.terminate()
        wm.wait()


def session(s, pics):
    # One core for the program, so that the import takes many seconds whatever the machine.
    s.log = open(os.path.join(s.work, "program.log"), "w")
    s.xdo("mousemove", SCREEN_W // 2, SCREEN_H // 2)
    s.proc = subprocess.Popen(["taskset", "-c", "0", s.program], env=s.env, stdout=s.log, stderr=subprocess.STDOUT)
    try:
        s.window = s.wait_window("^Thumbnails demo$")
    except Failed as e:
        # The windows there are, by name, for a program whose window stayed hidden.
        names = subprocess.run(["sh", "-c", "for w in $(xdotool search --name .); do xdotool getwindowname $w; done"],
                               env=s.env, capture_output=True, text=True).stdout
        raise Failed(f"{e}:\n" + s.program_log() + names)
    time.sleep(1.0)

    s.step("the window opens on the screen, title bar and all, near its middle, at its design size")
    left, right, top, bottom = frame_extents(s)
    s.origin = client_origin(s)
    x0, y0 = s.origin[0] - left, s.origin[1] - top
    x1, y1 = s.origin[0] + CLIENT_W + right, s.origin[1] + CLIENT_H + bottom
    s.expect(x0 >= 0 and y0 >= 0 and x1 <= SCREEN_W and y1 <= SCREEN_H, f"the frame {x0},{y0} .. {x1},{y1} is off the screen")
    s.expect(top >= 15, f"a title bar of {top} pixels")
    s.expect(abs((x0 + x1) - SCREEN_W) <= 16 and abs((y0 + y1) - SCREEN_H) <= 16,
             f"the frame {x0},{y0} .. {x1},{y1} is not centred")
    geo = dict(l.split("=", 1) for l in s.xdo_out("getwindowgeometry", "--shell", s.window).split())
    s.expect((int(geo["WIDTH"]), int(geo["HEIGHT"])) == (CLIENT_W, CLIENT_H), f"the window is {geo['WIDTH']}x{geo['HEIGHT']}")
    s.park()
    idle = s.shot("opened")
    # The title bar is drawn: its row differs from the black root window along its length.
    title = sum(1 for x in range(x0 + 4, x1 - 4) if max(idle.data[((y0 + top // 2) * idle.width + x) * 3:][:3]) > 40)
    s.expect(title > (x1 - x0 - 8) * 9 // 10, f"the title bar shows on {title} of {x1 - x0 - 8} pixels")
    s.ok()

    s.step("an import of 5,000 pictures shows the Cancel button beside its bar; Escape about a second in stops it")
    s.add_folder(pics)
    time.sleep(1.0)
    running = s.shot("importing")
    s.expect(region_differs(running, idle, *CANCEL) > 100, "no Cancel button shows during the import")
    filled = sum(1 for x in range(0, CLIENT_W - 8) if distance(running.px(x, BAR_Y), running.px(CLIENT_W - 4, BAR_Y)) > 24)
    s.expect(0 < filled < CLIENT_W // 2, f"the bar is {filled} of {CLIENT_W} pixels full a second in")
    pressed = time.time()
    s.key("Escape", settle=0)
    stopped = s.wait_for("the Cancel button and the bar are gone",
                         lambda sh: region_differs(sh, idle, *CANCEL) == 0 and region_differs(sh, idle, 0, BAR_Y - 2, CLIENT_W, 4) == 0,
                         timeout=5, label="stopped")
    s.expect(time.time() - pressed < 2.0, f"the import ended {time.time() - pressed:.1f} s after Escape")
    # What was imported stays: the first cells show their pictures.
    s.expect(region_differs(stopped, idle, 20, 60, 290, 200) > 1000, "the view shows no pictures after the stop")
    time.sleep(1.5)
    later = s.shot()
    s.expect(region_differs(later, idle, 0, BAR_Y - 2, CLIENT_W, 4) == 0, "the bar came back: the import went on")
    s.ok()

    s.step("a click on the close box during a second import ends the program within a second")
    s.add_folder(pics)
    time.sleep(0.5)
    s.shot("second-import")
    s.expect(region_differs(s.last, idle, *CANCEL) > 100, "the second import shows no Cancel button")
    # The close box is the title bar's rightmost button.
    s.xdo("mousemove", x1 - right - 11, y0 + top // 2)
    time.sleep(0.2)
    s.xdo("click", 1)
    clicked = time.time()
    try:
        code = s.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failed("the program did not end after the close box was clicked")
    took = time.time() - clicked
    s.expect(code == 0, f"the program ended with {code}:\n" + s.program_log())
    s.expect(took < 1.0, f"the program ended {took:.2f} s after the click")
    print(f"  ended {took:.2f} s after the click", flush=True)
    s.ok()


Session("stop_import").run(body)
