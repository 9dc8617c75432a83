#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures zorvi1 as its users get it: the real program in a real X server
(Xvfb), driven from outside through AT-SPI as a screen reader would, beside
plain Qt programs built with the benchmark.

  desktop_bench.py run PROGRAM PEER MINIMAL [--smoke] [--repeats N]
      prints the figures, one a line (see FORMAT below)
  desktop_bench.py check FILE [--smoke]
      checks that FILE holds a well-formed report; exit status 1 if not

Automatic mode: the interval is typed into "Таймер" and "Авто" pressed through
AT-SPI; the count in "Кол-во точек" is read through AT-SPI, and as every
trajectory is 15 ticks, the ticks between two changes of the count are known
exactly. Each window starts and ends at a change of the count. CPU time is
summed over the threads of the program and of the X server from
/proc/PID/task/*/schedstat. The peer is a plain Qt program whose precise
QTimer does the same work a tick (see TimerPeer.cpp); it is driven alike.

Start-up is the time from exec to a drawing area that shows black at its
corners and its centre on the screen, read back from the X server; resident
memory is VmRSS once it does. The reference is a minimal Qt window with a
500 x 500 black label at the same place. Both start without the AT-SPI bridge,
as they do for users without a screen reader.

The program and its reference run in turn, in alternating order, and every
figure is min / median / max over the repeats, each repeat's figure a ratio
between two runs side by side. Busy means `stress-ng --cpu N`, N the number
of processors, running throughout.

FORMAT: lines starting with "#" are comments; every other line is
  FIGURE LOAD INTERVAL_MS MIN MEDIAN MAX
with LOAD "idle", "busy" or "-" and INTERVAL_MS "-" where it does not apply.
"""

import argparse
import ctypes
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TRAJECTORY_TICKS = 15
SCREEN = "1280x1024x24"
# The drawing area's corners and centre, on the screen: the window stands at
# (27, 11) and the area at (8, 8) within it.
AREA_LEFT, AREA_TOP, AREA_SIDE = 35, 19, 500
PROBES = [(AREA_LEFT + dx, AREA_TOP + dy)
          for dx, dy in ((1, 1), (AREA_SIDE - 2, 1), (1, AREA_SIDE - 2),
                         (AREA_SIDE - 2, AREA_SIDE - 2), (AREA_SIDE // 2, AREA_SIDE // 2))]
TIMEOUT = 30.0
# The tests' private session bus, given its address on the command line.
BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                          "tests", "e2e", "private-session-bus.conf")


class Settings:
    def __init__(self, smoke, repeats=None):
        self.intervals = [1, 10] if smoke else [1, 2, 5, 10]
        self.loads = ["idle", "busy"]
        self.repeats = repeats or (1 if smoke else 3)
        self.window = 0.3 if smoke else 2.0
        self.warm_up = 0.2 if smoke else 0.5
        self.startup_repeats = 1 if smoke else 5


def expected_figures(settings):
    rows = []
    for load in settings.loads:
        for interval in settings.intervals:
            for figure in ("tick_share_program", "tick_share_peer", "cpu_per_tick_program_vs_peer",
                           "cpu_per_tick_x_server_vs_peer", "cpu_per_tick_total_vs_peer"):
                rows.append((figure, load, str(interval)))
    rows.append(("startup_vs_minimal_window", "-", "-"))
    rows.append(("rss_vs_minimal_window", "-", "-"))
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
    """An Xvfb with a white root, a private session bus and the AT-SPI bus."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="zorvi1-bench-")
        self.processes = []
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-wr", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_fd:
            number = display_fd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.processes.append(self.xvfb)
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
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LANG": "C.UTF-8",
        })
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        self.processes.append(launcher)
        os.environ.update(self.env)
        self.x = XProbe(self.env["DISPLAY"])

    def close(self):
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
        shutil.rmtree(self.dir, ignore_errors=True)

    def launch(self, program, accessible=True):
        """Starts `program`; with `accessible`, Qt's AT-SPI bridge is on from the start."""
        env = dict(self.env)
        if not accessible:
            env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")
        return subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)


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


# --- AT-SPI ------------------------------------------------------------------

def find_controls(pyatspi, pid):
    """The interval field, the Auto button and the count field of the process `pid`."""

    def search():
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            try:
                if application is None or application.get_process_id() != pid:
                    continue
            except Exception:
                continue
            found = {}
            stack = list(application)
            while stack:
                accessible = stack.pop()
                if accessible is None:
                    continue
                role, name = accessible.getRoleName(), accessible.name
                if role == "text" and name in ("Таймер", "Кол-во точек"):
                    found[name] = accessible
                elif role == "push button" and name == "Авто":
                    found[name] = accessible
                stack.extend(child for child in accessible)
            if len(found) == 3:
                return found
        return None

    return wait_for(search, f"the controls of process {pid} through AT-SPI", pause=0.1)


def count_of(field):
    text = field.queryText().getText(0, -1)
    return int(text) if text.strip() else 0


def next_change(field, after):
    """Polls the count until it differs from `after`; returns it and when it was seen."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        count = count_of(field)
        now = time.monotonic()
        if count != after:
            return count, now
        if now > deadline:
            raise RuntimeError("the count did not change")


def measure_run(desktop, pyatspi, program, interval, settings):
    process = desktop.launch(program)
    try:
        controls = find_controls(pyatspi, process.pid)
        wait_for(desktop.x.area_is_black, "a black drawing area")
        controls["Таймер"].queryEditableText().setTextContents(str(interval))
        action = controls["Авто"].queryAction()
        action.doAction(0)
        count_field = controls["Кол-во точек"]
        time.sleep(settings.warm_up)
        first, started = next_change(count_field, count_of(count_field))
        cpu_program, cpu_x = cpu_seconds(process.pid), cpu_seconds(desktop.xvfb.pid)
        time.sleep(settings.window)
        last, ended = next_change(count_field, count_of(count_field))
        cpu_program = cpu_seconds(process.pid) - cpu_program
        cpu_x = cpu_seconds(desktop.xvfb.pid) - cpu_x
    finally:
        stop(process)
    ticks = (last - first) * TRAJECTORY_TICKS
    nominal = (ended - started) * 1000.0 / interval
    return {"share": ticks / nominal, "program": cpu_program / ticks, "x": cpu_x / ticks}


def measure_startup(desktop, program):
    started = time.monotonic()
    process = desktop.launch(program, accessible=False)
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


def run(arguments):
    settings = Settings(arguments.smoke, arguments.repeats)
    desktop = Desktop()
    try:
        import pyatspi  # after the environment points at our buses
        print("# zorvi1 desktop benchmark: the program and a plain Qt peer in Xvfb, driven through AT-SPI")
        print(f"# {os.cpu_count()} processors; {settings.repeats} repeats, windows of {settings.window} s")
        print("# FIGURE LOAD INTERVAL_MS MIN MEDIAN MAX")
        for load in settings.loads:
            stress = None
            if load == "busy":
                stress = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True)
                time.sleep(0.5)
            try:
                results = {interval: {"program": [], "peer": []} for interval in settings.intervals}
                for repeat in range(settings.repeats):
                    for interval in settings.intervals:
                        order = [("program", arguments.program), ("peer", arguments.peer)]
                        if repeat % 2:
                            order.reverse()
                        for role, binary in order:
                            results[interval][role].append(
                                measure_run(desktop, pyatspi, binary, interval, settings))
            finally:
                if stress:
                    os.killpg(stress.pid, signal.SIGTERM)
                    stress.wait()
            for interval in settings.intervals:
                ours, theirs = results[interval]["program"], results[interval]["peer"]
                report("tick_share_program", load, interval, [r["share"] for r in ours])
                report("tick_share_peer", load, interval, [r["share"] for r in theirs])
                report("cpu_per_tick_program_vs_peer", load, interval,
                       [a["program"] / b["program"] for a, b in zip(ours, theirs)])
                report("cpu_per_tick_x_server_vs_peer", load, interval,
                       [a["x"] / b["x"] for a, b in zip(ours, theirs)])
                report("cpu_per_tick_total_vs_peer", load, interval,
                       [(a["program"] + a["x"]) / (b["program"] + b["x"]) for a, b in zip(ours, theirs)])
        startup, memory = [], []
        for repeat in range(settings.startup_repeats):
            order = [arguments.program, arguments.minimal]
            if repeat % 2:
                order.reverse()
            measured = {binary: measure_startup(desktop, binary) for binary in order}
            startup.append(measured[arguments.program][0] / measured[arguments.minimal][0])
            memory.append(measured[arguments.program][1] / measured[arguments.minimal][1])
        report("startup_vs_minimal_window", "-", "-", startup)
        report("rss_vs_minimal_window", "-", "-", memory)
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


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    run_command = commands.add_parser("run")
    run_command.add_argument("program")
    run_command.add_argument("peer")
    run_command.add_argument("minimal")
    run_command.add_argument("--smoke", action="store_true")
    run_command.add_argument("--repeats", type=int, help="repeats of every run (3, or 1 with --smoke)")
    check_command = commands.add_parser("check")
    check_command.add_argument("file")
    check_command.add_argument("--smoke", action="store_true")
    arguments = parser.parse_args()
    return run(arguments) if arguments.command == "run" else check(arguments)


if __name__ == "__main__":
    sys.exit(main())
