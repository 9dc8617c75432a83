#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures zorvi1 as its users get it: the real program in a real X server
(Xvfb), driven from outside, beside references built with the benchmark.

  desktop_bench.py run PROGRAM PLAIN_FORM TIMER_FLOOR MINIMAL [--smoke] [--repeats N]
      prints the figures, one a line (see FORMAT below)
  desktop_bench.py check FILE [--smoke]
      checks that FILE holds a well-formed report; exit status 1 if not
  desktop_bench.py table FILE
      prints the figures of FILE as the README's tables
  desktop_bench.py typing PROGRAM PLAIN_FORM [--delay-ms MS] [--repeats N]
      typing into a field over an X connection delayed by a relay, and over
      the server's own socket, each over the plain form's (see typing())

The references: PLAIN_FORM is the program's window written by hand in plain
Qt Widgets, painting each changed rectangle, run twice over, gathering what
ticks change into one repaint a frame (--paced, "paced") and repainting at
every tick ("every tick"); each of them runs with Qt's shared-memory
repaints and with its repaints over the connection (QT_XCB_NO_MITSHM=1), and
in each repeat the cheaper of the two is the reference. TIMER_FLOOR is a bare
timerfd wakeup ("floor") and, with --copy, the same wakeup with two 5 x 5
XPutImage once a frame ("floor with copy"). MINIMAL is a Qt window with a
black label, for start-up.

Automatic mode, as users run it, without the AT-SPI bridge: the interval is
typed into "Таймер" and "Авто" clicked with XTest; XDamage on the window
reports the repaints of the count in "Кол-во точек", and as every trajectory
is 15 ticks, the ticks between two repaints of the count are known exactly.
Each window starts and ends at such a repaint, timed by the server's clock.
The floors take their interval on the command line and print their tick
count when sent SIGUSR1. CPU time is summed over the threads of a process and
of the X server from /proc/PID/task/*/schedstat.

Clicks: Start, several Transforms, Enough and Clear are clicked in turn, for
a few rounds, with XTest at the buttons' centres, each after the pointer has
been moved there and the hover's repaint is over. XDamage on the top-level
window reports every rectangle drawn into it as it is drawn; a click's burst
ends once nothing has been drawn for a quiet period, and its time is that from
the click to its last rectangle. The plain form's reference is, for each
button and repeat, the quicker of its two transports.

Start-up is the time from exec to a drawing area that shows black at its
corners and its centre on the screen, read back from the X server; resident
memory is VmRSS once it does. The references' figures are the better of their
two transports in each repeat.

Programs and references run in turn, in rotating order, and every figure is
min / median / max over the repeats, each repeat's figure a ratio between
runs side by side. Busy means `stress-ng --cpu N`, N the number of
processors, running throughout.

FORMAT: lines starting with "#" are comments; every other line is
  FIGURE LOAD INTERVAL_MS MIN MEDIAN MAX
with LOAD "idle", "busy" or "-" and INTERVAL_MS "-" where it does not apply.
"""

import argparse
import ctypes
import math
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK
from Xlib import display as xdisplay
from Xlib.ext import damage, xtest

TRAJECTORY_TICKS = 15
SCREEN = "1280x1024x24"
# The windows stand at (27, 11) and the drawing area at (8, 8) within them.
WINDOW_LEFT, WINDOW_TOP = 27, 11
AREA_LEFT, AREA_TOP, AREA_SIDE = WINDOW_LEFT + 8, WINDOW_TOP + 8, 500
# The drawing area's corners and centre, on the screen.
PROBES = [(AREA_LEFT + dx, AREA_TOP + dy)
          for dx, dy in ((1, 1), (AREA_SIDE - 2, 1), (1, AREA_SIDE - 2),
                         (AREA_SIDE - 2, AREA_SIDE - 2), (AREA_SIDE // 2, AREA_SIDE // 2))]
# The clicked buttons' places in the window: left, top, width, height.
BUTTONS = {
    "start": (536, 8, 161, 33),
    "transform": (544, 152, 145, 49),
    "enough": (536, 408, 161, 41),
    "clear": (216, 512, 289, 33),
}
# Automatic mode's controls: the interval typed into "Таймер", "Авто", and
# the count in "Кол-во точек", whose repaints are the ticks' clock.
INTERVAL_FIELD = (64, 520, 145, 21)
AUTO_BUTTON = (536, 520, 153, 17)
COUNT_FIELD = (616, 472, 73, 21)
# A repaint of the count is a rectangle over most of its field (a text
# cursor's is a line); its rectangles come within a few milliseconds, by the
# server's clock, where the count changes at most every 15 ms.
COUNT_REPAINT_WIDTH = 20
COUNT_REPAINT_GAP_MS = 4
# A click's repaints are over once nothing has been drawn for this long.
QUIET = 0.15
TIMEOUT = 30.0
# The tests' private session bus, given its address on the command line.
BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                          "tests", "e2e", "private-session-bus.conf")

# What runs automatic mode, by the name its figures use. Every peer runs with
# both of Qt's transports for repaints, and in each repeat the cheaper run
# (CPU per tick of the process and the X server together) is the reference.
TRANSPORTS = ("shm", "socket")
PEERS = ("plain_paced", "plain_every_tick")
FLOORS = ("floor", "floor_copy")
TICKERS = ("program",) + tuple(f"{peer}_{transport}" for peer in PEERS for transport in TRANSPORTS) + FLOORS
SHARES = ("program",) + PEERS + FLOORS


class Settings:
    def __init__(self, smoke, repeats=None):
        self.intervals = [1, 10] if smoke else [1, 2, 5, 10]
        self.loads = ["idle", "busy"]
        self.repeats = repeats or (1 if smoke else 3)
        self.window = 0.3 if smoke else 2.0
        self.warm_up = 0.3 if smoke else 0.5
        self.startup_repeats = 1 if smoke else 5
        self.transforms = 2 if smoke else 5
        self.click_rounds = 1 if smoke else 3


def expected_figures(settings):
    rows = []
    for load in settings.loads:
        for interval in settings.intervals:
            figures = [f"tick_share_{ticker}" for ticker in SHARES]
            figures.append("cpu_per_tick_total_vs_best_peer")
            for plain in PEERS:
                figures += [f"cpu_per_tick_{part}_vs_{plain}" for part in ("total", "program", "x_server")]
            figures.append("cpu_per_tick_program_vs_floor")
            figures.append("cpu_per_tick_total_vs_floor_copy")
            rows.extend((figure, load, str(interval)) for figure in figures)
        for button in BUTTONS:
            rows.append((f"click_to_pixels_{button}_vs_plain", load, "-"))
            rows.append((f"damage_rects_{button}_vs_plain", load, "-"))
    for reference in ("plain_form", "minimal_window"):
        rows.append((f"startup_vs_{reference}", "-", "-"))
        rows.append((f"rss_vs_{reference}", "-", "-"))
    return rows


# --- processes ---------------------------------------------------------------

def wait_for(condition, what, timeout=TIMEOUT, pause=0.01):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(pause)


def cpu_seconds(pid):
    """CPU time of every thread of `pid` so far, from the scheduler's own account."""
    total = 0
    task_dir = f"/proc/{pid}/task"
    for task in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended between the listing and the read
    return total / 1e9


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Desktop:
    """An Xvfb with a white root, a private session bus and the AT-SPI bus,
    with no window manager: the windows stand where they place themselves."""

    def __init__(self):
        self.processes = []
        self.damage = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self.dir = tempfile.mkdtemp(prefix="zorvi1-bench-")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-wr", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(self.xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as display_fd:
            number = display_fd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        bus = subprocess.Popen(["dbus-daemon", "--config-file=" + BUS_CONFIG,
                                "--address=unix:dir=" + self.dir, "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, text=True)
        self.processes.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
            self.env.pop(name, None)
        self.env.update({
            "DISPLAY": ":" + number,
            "DBUS_SESSION_BUS_ADDRESS": address,
            "XDG_RUNTIME_DIR": runtime,
            "GSETTINGS_BACKEND": "memory",
            "LANG": "C.UTF-8",
        })
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        self.processes.append(launcher)
        os.environ.update(self.env)
        self.x = XProbe(self.env["DISPLAY"])
        self.damage = DamageWatch(self.env["DISPLAY"])

    def close(self):
        if self.damage:
            self.damage.close()
        for process in reversed(self.processes):
            try:
                # The launcher leads a process group of its own bus and registry.
                if process.pid == os.getpgid(process.pid):
                    os.killpg(process.pid, signal.SIGTERM)
                else:
                    process.terminate()
            except ProcessLookupError:
                pass
        for process in self.processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        if hasattr(self, "dir"):
            shutil.rmtree(self.dir, ignore_errors=True)

    def launch(self, command, transport=None, stdout=subprocess.DEVNULL):
        """Starts `command`, a list, without Qt's AT-SPI bridge, as users
        without a screen reader run it; with `transport` "socket", Qt sends
        repaints over the connection instead of through shared memory."""
        env = dict(self.env)
        if transport == "socket":
            env["QT_XCB_NO_MITSHM"] = "1"
        return subprocess.Popen(command, env=env, stdout=stdout, stderr=subprocess.DEVNULL, text=True)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte))]


class XProbe:
    """Reads single pixels of the screen back from the X server."""

    Z_PIXMAP = 2

    def __init__(self, display):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.display = wait_for(lambda: self.xlib.XOpenDisplay(display.encode()), "the X display")
        self.root = self.xlib.XDefaultRootWindow(self.display)

    def is_black(self, x, y):
        image = self.xlib.XGetImage(self.display, self.root, x, y, 1, 1, (1 << 32) - 1, self.Z_PIXMAP)
        if not image:
            return False
        black = all(image.contents.data[i] == 0 for i in range(3))
        self.xlib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.xlib.XFree(ctypes.cast(image, ctypes.c_void_p))
        return black

    def area_is_black(self):
        return all(self.is_black(x, y) for x, y in PROBES)


class DamageWatch:
    """Clicks with XTest and records, as they arrive, the rectangles that the
    X server reports drawn into one top-level window through XDamage."""

    def __init__(self, display):
        self.display = xdisplay.Display(display)
        if not self.display.has_extension("DAMAGE") or not self.display.has_extension("XTEST"):
            raise RuntimeError("the X server lacks DAMAGE or XTEST")
        self.display.damage_query_version()
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")
        # The event's class is a copy made for this connection: known by its code.
        self.damage_notify = self.display.extension_event.DamageNotify
        self.damage = None
        # The server's time of the count's last repaint, in milliseconds.
        self.last_count_repaint = None

    def close(self):
        self.display.close()

    def window_of(self, pid):
        """The viewable top-level window of the process `pid`."""

        def search():
            for window in self.display.screen().root.query_tree().children:
                try:
                    owner = window.get_full_property(self.pid_atom, X.AnyPropertyType)
                    if owner and owner.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                        return window
                except Exception:
                    continue  # a window that went between the listing and the look
            return None

        return wait_for(search, f"a window of process {pid}")

    def watch(self, window, settle=True):
        """Reports the drawing into `window` from now on; with `settle`, once it has stopped drawing."""
        self.damage = window.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        if settle:
            self.burst(f"the window of {window.id:#x} to stop drawing")

    def burst(self, what, expect_one=False):
        """The arrival times of the rectangles drawn until QUIET passes without
        one; with `expect_one`, the quiet counts from the first of them."""
        arrivals = []
        deadline = time.monotonic() + TIMEOUT
        last = time.monotonic()
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == self.damage_notify and event.damage == self.damage:
                    last = time.monotonic()
                    arrivals.append(last)
            now = time.monotonic()
            counting = arrivals or not expect_one
            if counting and now - last >= QUIET:
                return arrivals
            if now > deadline:
                raise RuntimeError(f"timed out after {TIMEOUT} s waiting for {what}")
            select.select([self.display], [], [], QUIET - (now - last) if counting else deadline - now)

    def point_at(self, place, what):
        """Moves the pointer to the centre of `place` in the window and waits for the hover's repaint."""
        left, top, width, height = place
        xtest.fake_input(self.display, X.MotionNotify,
                         x=WINDOW_LEFT + left + width // 2, y=WINDOW_TOP + top + height // 2)
        self.display.sync()
        self.burst(f"the hover over {what} to be drawn")

    def press(self):
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def click(self, button):
        """Clicks `button` of BUTTONS; returns the time to its last rectangle and their count."""
        self.point_at(BUTTONS[button], button)
        clicked = time.monotonic()
        self.press()
        arrivals = self.burst(f"the click on {button} to be drawn", expect_one=True)
        return arrivals[-1] - clicked, len(arrivals)

    def type_into(self, place, text):
        """Replaces the text of the edit field at `place` with `text`, typed with XTest."""
        self.point_at(place, "an edit field")
        self.press()
        keys = ["End"] + ["BackSpace"] * 12 + list(text)
        for key in keys:
            code = self.display.keysym_to_keycode(XK.string_to_keysym(key))
            if not code:
                raise RuntimeError(f"no key for {key!r}")
            xtest.fake_input(self.display, X.KeyPress, code)
            xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()
        self.burst("the typed text to be drawn", expect_one=True)

    def start_auto(self, interval):
        """Sets the interval and starts automatic mode, as a user does."""
        self.type_into(INTERVAL_FIELD, str(interval))
        self.point_at(AUTO_BUTTON, "Auto")
        self.last_count_repaint = None
        self.press()

    def _new_count(self, event):
        """Whether `event` reports the first rectangle of a repaint of the count."""
        if event.type != self.damage_notify or event.damage != self.damage:
            return False
        left, top, width, height = COUNT_FIELD
        area = event.area
        if not (area.x < left + width and area.x + area.width > left and area.y < top + height
                and area.y + area.height > top and area.width >= COUNT_REPAINT_WIDTH):
            return False
        previous, self.last_count_repaint = self.last_count_repaint, event.timestamp
        return previous is None or (event.timestamp - previous) % (1 << 32) > COUNT_REPAINT_GAP_MS

    def next_count_change(self):
        """Waits for the count to be repainted with a new value; returns the
        server's time of that repaint, in milliseconds."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            while self.display.pending_events():
                if self._new_count(self.display.next_event()):
                    return self.last_count_repaint
            now = time.monotonic()
            if now > deadline:
                raise RuntimeError(f"timed out after {TIMEOUT} s waiting for the count to change")
            select.select([self.display], [], [], deadline - now)

    def drain(self, seconds):
        """Reads what the server reports for `seconds`; returns how many times the count changed."""
        end = time.monotonic() + seconds
        changes = 0
        while True:
            while self.display.pending_events():
                changes += self._new_count(self.display.next_event())
            left = end - time.monotonic()
            if left <= 0:
                return changes
            select.select([self.display], [], [], left)


# --- measurements ------------------------------------------------------------

def measure_ticks(desktop, command, transport, interval, settings):
    """Automatic mode of a Qt window at `interval`, started and watched as a
    user would: its tick share and the CPU per tick of the process and of the
    X server. A window starts and ends at a repaint of the count, so it holds
    a whole number of trajectories."""
    process = desktop.launch(command, transport)
    watch = desktop.damage
    try:
        watch.watch(watch.window_of(process.pid))
        wait_for(desktop.x.area_is_black, "a black drawing area")
        watch.burst("the window to stop drawing after it went black")
        watch.start_auto(interval)
        watch.drain(settings.warm_up)
        started = watch.next_count_change()
        cpu_program, cpu_x = cpu_seconds(process.pid), cpu_seconds(desktop.xvfb.pid)
        changes = watch.drain(settings.window)
        ended = watch.next_count_change()
        cpu_program = cpu_seconds(process.pid) - cpu_program
        cpu_x = cpu_seconds(desktop.xvfb.pid) - cpu_x
    finally:
        stop(process)
    ticks = (changes + 1) * TRAJECTORY_TICKS
    nominal = ((ended - started) % (1 << 32)) / interval
    return {"share": ticks / nominal, "program": cpu_program / ticks, "x": cpu_x / ticks}


def read_line(process, what):
    ready, _, _ = select.select([process.stdout], [], [], TIMEOUT)
    line = process.stdout.readline() if ready else ""
    if not line:
        raise RuntimeError(f"timed out after {TIMEOUT} s waiting for {what}")
    return line.strip()


def measure_floor(desktop, floor, interval, settings, copy):
    """The timerfd loop at `interval`, with `copy` its small images once a
    frame too: its tick share and CPU per tick, and the X server's."""
    process = desktop.launch([floor, str(interval)] + (["--copy"] if copy else []), stdout=subprocess.PIPE)
    try:
        if read_line(process, "the floor to start") != "ready":
            raise RuntimeError("the floor did not say it was ready")
        if copy:
            # Watched like the Qt windows, so that the server reports its drawing to us as it does theirs.
            desktop.damage.watch(desktop.damage.window_of(process.pid), settle=False)

        def count():
            process.send_signal(signal.SIGUSR1)
            return int(read_line(process, "the floor's tick count")), time.monotonic()

        desktop.damage.drain(settings.warm_up)
        first, started = count()
        cpu, cpu_x = cpu_seconds(process.pid), cpu_seconds(desktop.xvfb.pid)
        desktop.damage.drain(settings.window)
        last, ended = count()
        cpu = cpu_seconds(process.pid) - cpu
        cpu_x = cpu_seconds(desktop.xvfb.pid) - cpu_x
    finally:
        stop(process)
        process.stdout.close()
    ticks = last - first
    if ticks <= 0:
        raise RuntimeError("the floor did not tick")
    nominal = (ended - started) * 1000.0 / interval
    return {"share": ticks / nominal, "program": cpu / ticks, "x": cpu_x / ticks}


def measure_clicks(desktop, command, transport, settings):
    """Clicks Start, Transform a few times, Enough and Clear, round after
    round; for each button the median time from the click to its last
    rectangle and the median count of its rectangles."""
    process = desktop.launch(command, transport)
    try:
        window = desktop.damage.window_of(process.pid)
        desktop.damage.watch(window)
        wait_for(desktop.x.area_is_black, "a black drawing area")
        desktop.damage.burst("the window to stop drawing after it went black")
        clicks = {button: [] for button in BUTTONS}
        walk = ["start"] + ["transform"] * settings.transforms + ["enough", "clear"]
        for button in walk * settings.click_rounds:
            clicks[button].append(desktop.damage.click(button))
    finally:
        stop(process)
    return {button: (statistics.median(t for t, _ in taken), statistics.median(n for _, n in taken))
            for button, taken in clicks.items()}


def measure_startup(desktop, command, transport):
    started = time.monotonic()
    process = desktop.launch(command, transport)
    try:
        wait_for(desktop.x.area_is_black, "a black drawing area", pause=0.0005)
        elapsed = time.monotonic() - started
        time.sleep(0.3)
        rss = resident_kib(process.pid)
    finally:
        stop(process)
    wait_for(lambda: not desktop.x.area_is_black(), "the area to go")
    return elapsed, rss


def spread(values):
    return min(values), statistics.median(values), max(values)


def report(name, load, interval, values):
    low, middle, high = spread(values)
    print(f"{name} {load} {interval} {low:.4f} {middle:.4f} {high:.4f}", flush=True)


def rotated(items, repeat):
    """`items` in the order for `repeat`: each takes every place in turn."""
    shift = repeat % len(items)
    return items[shift:] + items[:shift]


class Load:
    """`stress-ng` on every processor while busy, nothing while idle."""

    def __init__(self, load):
        self.load = load
        self.stress = None

    def __enter__(self):
        if self.load == "busy":
            self.stress = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           start_new_session=True)
            time.sleep(0.5)
        return self

    def __exit__(self, *exception):
        if self.stress:
            os.killpg(self.stress.pid, signal.SIGTERM)
            try:
                self.stress.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.stress.pid, signal.SIGKILL)
                self.stress.wait()


def run_ticks(desktop, arguments, settings, load):
    def measure(ticker, interval):
        if ticker in FLOORS:
            return measure_floor(desktop, arguments.floor, interval, settings, copy=ticker == "floor_copy")
        if ticker == "program":
            return measure_ticks(desktop, [arguments.program], None, interval, settings)
        peer, transport = ticker.rsplit("_", 1)
        command = [arguments.plain] + (["--paced"] if peer == "plain_paced" else [])
        return measure_ticks(desktop, command, transport, interval, settings)

    def total(run):
        return run["program"] + run["x"]

    results = {interval: {ticker: [] for ticker in TICKERS} for interval in settings.intervals}
    for repeat in range(settings.repeats):
        for interval in settings.intervals:
            for ticker in rotated(list(TICKERS), repeat):
                results[interval][ticker].append(measure(ticker, interval))
    for interval in settings.intervals:
        runs = dict(results[interval])
        chosen = {}
        for peer in PEERS:
            pairs = list(zip(*(runs[f"{peer}_{transport}"] for transport in TRANSPORTS)))
            picks = [min(range(len(TRANSPORTS)), key=lambda i, pair=pair: total(pair[i])) for pair in pairs]
            runs[peer] = [pair[i] for pair, i in zip(pairs, picks)]
            chosen[peer] = [TRANSPORTS[i] for i in picks]
        print(f"# {load} {interval} ms, the cheaper transport in each repeat: "
              + "; ".join(f"{peer} {' '.join(chosen[peer])}" for peer in PEERS), flush=True)
        ours = runs["program"]
        for ticker in SHARES:
            report(f"tick_share_{ticker}", load, interval, [r["share"] for r in runs[ticker]])
        best = [min(total(runs[peer][i]) for peer in PEERS) for i in range(len(ours))]
        report("cpu_per_tick_total_vs_best_peer", load, interval, [total(a) / b for a, b in zip(ours, best)])
        for plain in PEERS:
            theirs = runs[plain]
            report(f"cpu_per_tick_total_vs_{plain}", load, interval,
                   [total(a) / total(b) for a, b in zip(ours, theirs)])
            report(f"cpu_per_tick_program_vs_{plain}", load, interval,
                   [a["program"] / b["program"] for a, b in zip(ours, theirs)])
            report(f"cpu_per_tick_x_server_vs_{plain}", load, interval,
                   [a["x"] / b["x"] for a, b in zip(ours, theirs)])
        report("cpu_per_tick_program_vs_floor", load, interval,
               [a["program"] / b["program"] for a, b in zip(ours, runs["floor"])])
        report("cpu_per_tick_total_vs_floor_copy", load, interval,
               [total(a) / total(b) for a, b in zip(ours, runs["floor_copy"])])


def run_clicks(desktop, arguments, settings, load):
    roles = [("program", None)] + [("plain", transport) for transport in TRANSPORTS]
    measured = {role: [] for role in roles}
    for repeat in range(settings.repeats):
        for role in rotated(roles, repeat):
            command = [arguments.program] if role[0] == "program" else [arguments.plain]
            measured[role].append(measure_clicks(desktop, command, role[1], settings))
    ours = measured[roles[0]]
    for button in BUTTONS:
        # The reference is the plain form's quicker transport for this button in this repeat.
        theirs = [min(runs, key=lambda run: run[button][0])
                  for runs in zip(*(measured[("plain", transport)] for transport in TRANSPORTS))]
        pairs = list(zip(ours, theirs))
        report(f"click_to_pixels_{button}_vs_plain", load, "-", [a[button][0] / b[button][0] for a, b in pairs])
        report(f"damage_rects_{button}_vs_plain", load, "-", [a[button][1] / b[button][1] for a, b in pairs])


def run_startup(desktop, arguments, settings):
    references = {"plain_form": arguments.plain, "minimal_window": arguments.minimal}
    roles = [("program", None)] + [(name, transport) for name in references for transport in TRANSPORTS]
    commands = {"program": arguments.program, **references}
    measured = {role: [] for role in roles}
    for repeat in range(settings.startup_repeats):
        for role in rotated(roles, repeat):
            measured[role].append(measure_startup(desktop, [commands[role[0]]], role[1]))
    ours = measured[roles[0]]
    for reference in references:
        runs = list(zip(*(measured[(reference, transport)] for transport in TRANSPORTS)))
        report(f"startup_vs_{reference}", "-", "-",
               [a[0] / min(run[0] for run in pair) for a, pair in zip(ours, runs)])
        report(f"rss_vs_{reference}", "-", "-",
               [a[1] / min(run[1] for run in pair) for a, pair in zip(ours, runs)])


def run(arguments):
    settings = Settings(arguments.smoke, arguments.repeats)
    desktop = Desktop()
    try:
        print("# zorvi1 desktop benchmark: the program beside its window in plain Qt (each with "
              "both transports, the cheaper one the reference), two timerfd floors and a minimal window, in Xvfb")
        print(f"# {os.cpu_count()} processors; {settings.repeats} repeats, windows of {settings.window} s; "
              f"load average before the run {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
        print("# FIGURE LOAD INTERVAL_MS MIN MEDIAN MAX")
        for load in settings.loads:
            with Load(load):
                run_ticks(desktop, arguments, settings, load)
                run_clicks(desktop, arguments, settings, load)
        run_startup(desktop, arguments, settings)
    finally:
        desktop.close()
    return 0


def check(arguments):
    settings = Settings(arguments.smoke)
    seen = {}
    faults = []
    with open(arguments.file) as report_file:
        for number, line in enumerate(report_file, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) != 6:
                faults.append(f"line {number}: {len(fields)} fields: {line}")
                continue
            try:
                low, middle, high = (float(value) for value in fields[3:])
            except ValueError:
                faults.append(f"line {number}: not numbers: {line}")
                continue
            if not all(math.isfinite(v) and v > 0 for v in (low, middle, high)) or not low <= middle <= high:
                faults.append(f"line {number}: not 0 < min <= median <= max: {line}")
            seen[tuple(fields[:3])] = seen.get(tuple(fields[:3]), 0) + 1
    for row in expected_figures(settings):
        if seen.get(row) != 1:
            faults.append(f"figure {' '.join(row)} appears {seen.get(row, 0)} times")
    extra = set(seen) - set(expected_figures(settings))
    faults.extend(f"unexpected figure {' '.join(row)}" for row in sorted(extra))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


def read_report(path):
    figures = {}
    with open(path) as report_file:
        for line in report_file:
            fields = line.split()
            if len(fields) == 6 and not line.startswith("#"):
                figures[tuple(fields[:3])] = [float(value) for value in fields[3:]]
    return figures


def table(arguments):
    figures = read_report(arguments.file)

    def cell(name, load, interval="-"):
        low, middle, high = figures.get((name, load, str(interval)), (math.nan,) * 3)
        return f"{middle:.3f} ({low:.3f}–{high:.3f})"

    loads = [load for load in ("idle", "busy") if any(key[1] == load for key in figures)]
    intervals = sorted({int(key[2]) for key in figures if key[2] != "-"})
    print("| interval | load | tick share: program | plain, paced | plain, every tick | floor | floor with copy |")
    print("|---|---|---|---|---|---|---|")
    for load in loads:
        for interval in intervals:
            shares = " | ".join(cell(f"tick_share_{ticker}", load, interval) for ticker in SHARES)
            print(f"| {interval} ms | {load} | {shares} |")
    print()
    print("| interval | load | CPU per tick, program + X server: vs best peer | vs paced | vs every tick "
          "| vs floor with copy | program alone: vs paced | vs floor | X server alone: vs paced |")
    print("|---|---|---|---|---|---|---|---|---|")
    for load in loads:
        for interval in intervals:
            names = ["total_vs_best_peer", "total_vs_plain_paced", "total_vs_plain_every_tick",
                     "total_vs_floor_copy", "program_vs_plain_paced", "program_vs_floor",
                     "x_server_vs_plain_paced"]
            cells = [cell(f"cpu_per_tick_{name}", load, interval) for name in names]
            print(f"| {interval} ms | {load} | {' | '.join(cells)} |")
    print()
    print("| button | load | click to changed pixels vs plain | damage rectangles vs plain |")
    print("|---|---|---|---|")
    for button in BUTTONS:
        for load in loads:
            print(f"| {button} | {load} | {cell(f'click_to_pixels_{button}_vs_plain', load)} "
                  f"| {cell(f'damage_rects_{button}_vs_plain', load)} |")
    print()
    print("| vs | start-up | resident memory |")
    print("|---|---|---|")
    for reference in ("plain_form", "minimal_window"):
        print(f"| {reference.replace('_', ' ')} | {cell(f'startup_vs_{reference}', '-')} "
              f"| {cell(f'rss_vs_{reference}', '-')} |")
    return 0


# --- typing over a delayed X connection --------------------------------------

TYPED = "1234567890" * 2
# The timer field's place in the window: left, top, width, height.
TIMER_FIELD = (64, 520, 145, 21)
# Between a key's press and its release, and between keys: a quick typist's
# burst, faster than any round trip to a remote server.
KEY_HOLD, KEY_GAP = 0.004, 0.004
# Longer than any stall of a key's handling, so that typing is over after it.
TYPING_QUIET = 1.0
# The widest strip Qt 6.4 redraws for the text cursor's blink, in pixels.
CURSOR_STRIP = 12


class DelayingRelay:
    """Listens on TCP port 6000 + N and hands every connection on to the X
    server's socket, holding each chunk of bytes for `delay` seconds in each
    direction, in order, as a remote X connection does."""

    def __init__(self, display_number, delay):
        import socket
        import threading
        self.socket_path = f"/tmp/.X11-unix/X{display_number}"
        self.delay = delay
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        for number in range(200, 300):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free TCP port for the relay's display")
        self.display = f"localhost:{number}"
        self.listener.listen(16)
        self.threads = [threading.Thread(target=self._accept, daemon=True)]
        self.threads[0].start()

    def _accept(self):
        import socket
        import threading
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.socket_path)
            for source, sink in ((client, server), (server, client)):
                source.setsockopt(socket.SOL_SOCKET, socket.SO_KEEPALIVE, 1)
                threading.Thread(target=self._pump, args=(source, sink), daemon=True).start()

    def _pump(self, source, sink):
        import queue
        import threading
        pending = queue.Queue()

        def deliver():
            while True:
                due, chunk = pending.get()
                if chunk is None:
                    break
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                try:
                    sink.sendall(chunk)
                except OSError:
                    break
            try:
                sink.shutdown(2)
            except OSError:
                pass

        threading.Thread(target=deliver, daemon=True).start()
        while True:
            try:
                chunk = source.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                pending.put((0, None))
                return
            pending.put((time.monotonic() + self.delay, chunk))

    def close(self):
        self.listener.close()


def last_drawn(watch, quiet):
    """The arrival times of the rectangles drawn into the watched window,
    the text cursor's blinks left out, from the first of them until `quiet`
    seconds pass without one."""
    arrivals = []
    last = time.monotonic()
    deadline = last + TIMEOUT
    while not arrivals or time.monotonic() - last < quiet:
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out after {TIMEOUT} s waiting for the typed text to be drawn")
        select.select([watch.display], [], [], quiet)
        while watch.display.pending_events():
            event = watch.display.next_event()
            # The text cursor's blink redraws a strip of its own.
            blink = event.type == watch.damage_notify and event.area.width <= CURSOR_STRIP
            if event.type == watch.damage_notify and event.damage == watch.damage and not blink:
                last = time.monotonic()
                arrivals.append(last)
    return arrivals


def field_pixels(watch, field):
    """What the screen shows of `field`, a place in the window, without its
    text cursor's column at the left."""
    left, top, width, height = field
    image = watch.display.screen().root.get_image(WINDOW_LEFT + left + width // 2, WINDOW_TOP + top,
                                                  width // 2, height, X.ZPixmap, 0xFFFFFFFF)
    return image.data


def type_into_timer_field(desktop, command, display):
    """Starts `command` on `display`, clicks into its timer field and types
    TYPED there with XTest on the server's own socket; the time from the first
    key to the last rectangle it drew."""
    env = dict(desktop.env)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    env["DISPLAY"] = display
    # A remote server cannot attach the client's shared memory, and Qt then
    # repaints through the connection; through the relay the server is local
    # all the same, and the file descriptors Qt would pass cannot cross it.
    env["QT_XCB_NO_MITSHM"] = "1"
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    watch = desktop.damage
    try:
        window = watch.window_of(process.pid)
        wait_for(desktop.x.area_is_black, "a black drawing area", timeout=60)
        watch.watch(window)
        # With no window manager, the keys go where the X server's focus is.
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        left, top, width, height = TIMER_FIELD
        xtest.fake_input(watch.display, X.MotionNotify,
                         x=WINDOW_LEFT + left + width // 2, y=WINDOW_TOP + top + height // 2)
        xtest.fake_input(watch.display, X.ButtonPress, 1)
        xtest.fake_input(watch.display, X.ButtonRelease, 1)
        watch.display.sync()
        watch.burst("the click into the timer field to be drawn", expect_one=True)
        # Whatever the start left to do over a slow connection is done by then.
        time.sleep(TYPING_QUIET)
        before = field_pixels(watch, TIMER_FIELD)
        codes = [watch.display.keysym_to_keycode(ord(c)) for c in TYPED]
        started = time.monotonic()
        for code in codes:
            xtest.fake_input(watch.display, X.KeyPress, code)
            watch.display.sync()
            time.sleep(KEY_HOLD)
            xtest.fake_input(watch.display, X.KeyRelease, code)
            watch.display.sync()
            time.sleep(KEY_GAP)
        arrivals = last_drawn(watch, TYPING_QUIET)
        if field_pixels(watch, TIMER_FIELD) == before:
            raise RuntimeError("the typed keys did not reach the timer field")
        return arrivals[-1] - started
    finally:
        stop(process)


def typing(arguments):
    """Typing: TYPED, one key every few milliseconds, into the timer field of
    the program and of the plain form, each started with its X connection
    through a relay that holds every chunk for --delay-ms in each direction
    (as over ssh -X), and again on the server's own socket. Each figure is the
    time from the first key to the last pixels it drew, the program's over
    the plain form's, min / median / max over the repeats."""
    desktop = Desktop()
    relay = None
    try:
        relay = DelayingRelay(desktop.env["DISPLAY"].lstrip(":"), arguments.delay_ms / 1000)
        print(f"# zorvi1 typing benchmark: {len(TYPED)} keys into the timer field, no window manager, "
              f"through a relay holding each chunk {arguments.delay_ms} ms each way and on the server's socket")
        print("# FIGURE LOAD INTERVAL_MS MIN MEDIAN MAX")
        for name, display in (("typing_delayed_x_vs_plain", relay.display),
                              ("typing_local_x_vs_plain", desktop.env["DISPLAY"])):
            # The first client to type on a fresh server waits for the server
            # to build its keyboard map; that run is not counted.
            type_into_timer_field(desktop, [arguments.plain], display)
            ratios = []
            for repeat in range(arguments.repeats):
                times = {}
                for which in rotated(["program", "plain"], repeat):
                    command = [arguments.program] if which == "program" else [arguments.plain]
                    times[which] = type_into_timer_field(desktop, command, display)
                ratios.append(times["program"] / times["plain"])
                print(f"# {name} repeat {repeat + 1}: program {times['program']:.3f} s, "
                      f"plain {times['plain']:.3f} s")
            report(name, "-", "-", ratios)
    finally:
        if relay:
            relay.close()
        desktop.close()
    return 0


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    run_command = commands.add_parser("run")
    run_command.add_argument("program")
    run_command.add_argument("plain", metavar="plain_form")
    run_command.add_argument("floor", metavar="timer_floor")
    run_command.add_argument("minimal")
    run_command.add_argument("--smoke", action="store_true")
    run_command.add_argument("--repeats", type=int, help="repeats of every run (3, or 1 with --smoke)")
    check_command = commands.add_parser("check")
    check_command.add_argument("file")
    check_command.add_argument("--smoke", action="store_true")
    table_command = commands.add_parser("table")
    table_command.add_argument("file")
    typing_command = commands.add_parser("typing")
    typing_command.add_argument("program")
    typing_command.add_argument("plain", metavar="plain_form")
    typing_command.add_argument("--delay-ms", type=float, default=30.0)
    typing_command.add_argument("--repeats", type=int, default=3)
    arguments = parser.parse_args()
    return {"run": run, "check": check, "table": table, "typing": typing}[arguments.command](arguments)


if __name__ == "__main__":
    sys.exit(main())
