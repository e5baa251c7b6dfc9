"""A headless X display with a window manager, and the few ways a user acts on it.

Programs under test are driven from outside, as a user drives them: windows are found by their
titles, keys and mouse events go through xdotool, and what a window shows is read back from a
capture of it (xwd), so that a place to click can be found by what is drawn there.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

# Every wait gives up after this long; a loaded machine is slow, never this slow.
TIMEOUT = float(os.environ.get("VELMO_E2E_TIMEOUT", "60"))


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT, interval=0.05):
    """Calls probe until it answers something true, and answers that."""
    deadline = time.monotonic() + timeout
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Image:
    """A window's pixels, as (red, green, blue) triples."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # one bytes object of 3 * width a row

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[3 * x : 3 * x + 3])

    def save_png(self, path):
        raw = b"".join(b"\0" + row for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header))
            out.write(chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def parse_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if bits_per_pixel not in (24, 32) or depth < 24:
        raise Failure("unexpected capture format: %d bits a pixel" % bits_per_pixel)
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    start = header_size + 12 * colours
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + size * width]
        out = bytearray(3 * width)
        for x in range(width):
            value = int.from_bytes(line[size * x : size * x + size], order)
            out[3 * x] = (value & masks[0]) >> shifts[0]
            out[3 * x + 1] = (value & masks[1]) >> shifts[1]
            out[3 * x + 2] = (value & masks[2]) >> shifts[2]
        rows.append(bytes(out))
    return Image(width, height, rows)


class Desktop:
    """Xvfb on a display of its own choosing, with openbox, until closed."""

    def __init__(self, width=1280, height=1024):
        for program in ("Xvfb", "openbox", "xdotool", "xwd"):
            if shutil.which(program) is None:
                raise Failure(program + " is not installed (./check installs it)")
        read, write = os.pipe()
        # Without -noreset the server starts afresh whenever its last client leaves: when the
        # first probe below leaves just as openbox connects, the reset cuts openbox off and it
        # ends at once, which a loaded machine makes likely.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            self.server.kill()
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.manager = None
        self.manager_starts = 0
        self.manager_log = tempfile.TemporaryFile()
        self._start_manager()
        # openbox announces the desktops once it manages the screen.
        wait_for("the window manager", self._manager_ready)

    def _start_manager(self):
        self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=self.manager_log)
        self.manager_starts += 1

    def _manager_ready(self):
        if self.server.poll() is not None:
            raise Failure("Xvfb ended on " + self.display)
        if self.manager.poll() is not None:
            # A manager that ends while it starts is started again, a few times, before its own
            # words are reported.
            if self.manager_starts < 3:
                self._start_manager()
                return False
            self.manager_log.seek(0)
            said = self.manager_log.read().decode(errors="replace").strip()
            raise Failure("openbox ended at once (exit %d): %s"
                          % (self.manager.returncode, said or "it said nothing"))
        return self.xdotool("get_num_desktops") not in (None, "", "0")

    def close(self):
        self.manager_log.close()
        for process in (self.manager, self.server):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()

    # --- xdotool ---

    def xdotool(self, *arguments):
        done = subprocess.run(["xdotool", *map(str, arguments)], env=self.env,
                              capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else None

    def windows(self, name, pid=None):
        """The visible windows whose title matches the regular expression name."""
        extra = ["--all", "--pid", str(pid)] if pid is not None else []
        found = self.xdotool("search", "--onlyvisible", *extra, "--name", name)
        return [int(w) for w in found.split()] if found else []

    def wait_window(self, name, pid=None, timeout=TIMEOUT):
        return wait_for("a window named " + repr(name),
                        lambda: (self.windows(name, pid) or [None])[-1], timeout)

    def wait_gone(self, name, pid=None, timeout=TIMEOUT):
        wait_for("no window named " + repr(name), lambda: not self.windows(name, pid), timeout)

    def title(self, window):
        return self.xdotool("getwindowname", window) or ""

    def geometry(self, window):
        """The window's place on the screen and its size: x, y, width, height."""
        out = self.xdotool("getwindowgeometry", "--shell", window) or ""
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window)
        wait_for("window %d to have the focus" % window,
                 lambda: self.xdotool("getactivewindow") == str(window), timeout=10)

    def key(self, *keys, window=None):
        if window is not None:
            self.activate(window)
        self.xdotool("key", "--delay", 30, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 15, text)

    # Places are in the window's own coordinates, as its capture shows them.

    def move(self, window, x, y):
        self.xdotool("mousemove", "--window", window, "--sync", x, y)

    def click(self, window, x, y, button=1, count=1):
        self.move(window, x, y)
        self.xdotool("click", "--repeat", count, "--delay", 80, button)

    def drag(self, window, start, end, steps=12):
        """Presses at start, moves in steps to end and lets go there."""
        self.move(window, *start)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.move(window, x, y)
            time.sleep(0.02)
        time.sleep(0.1)
        self.xdotool("mouseup", 1)

    # --- what is drawn ---

    def capture(self, window):
        data = subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.env,
                              capture_output=True, check=True).stdout
        return parse_xwd(data)
