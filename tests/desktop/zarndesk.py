"""A desktop of its own for one test: an X server, a window manager, a D-Bus
session with the accessibility bus, and Zarn (against zarn-sim) with its own
home, XDG folders and instance group.

The test reads the window as a screen reader does (AT-SPI), gives real X input
(xdotool, which goes through XTest) and takes screenshots of the X screen.
Everything started here ends when the desktop is closed, also when the test
fails, raises or is killed: each child gets its own process group and dies
with the test process (PR_SET_PDEATHSIG), and a last sweep ends every process
that carries this desktop's mark in its environment (the accessibility bus
and anything else D-Bus or Zarn started on its own).
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

PR_SET_PDEATHSIG = 1
_LIBC = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Timeout(AssertionError):
    pass


def wait_until(condition, timeout=20.0, what="condition", interval=0.05):
    """Polls `condition` until it returns something true, which is returned.
    Fails with `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # an object that went away while polled
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise Timeout(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def _read_line_from(fd, timeout, what):
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise Timeout(f"timed out waiting for {what}")
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        chunk = os.read(fd, 4096)
        if not chunk:
            raise RuntimeError(f"{what}: the process ended before saying it")
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


def tool(name):
    """A program of the build: ZARN_BIN_DIR/<name>, or from the variables the
    test's CMake entry sets."""
    variable = "ZARN_" + name.upper().replace("-", "_") + "_BIN"
    path = os.environ.get(variable)
    if not path:
        raise RuntimeError(f"{variable} is not set")
    return path


class Desktop:
    """An X display with a window manager and a D-Bus session."""

    def __init__(self, width=1280, height=1024, keep_on_failure=True):
        self.width = width
        self.height = height
        self.mark = uuid.uuid4().hex
        self.root = tempfile.mkdtemp(prefix="zarn-desktop-")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        for folder in (self.home, self.runtime):
            os.makedirs(folder, mode=0o700)
        self.procs = []
        self.display = None
        self.env = self._base_environment()
        self._closed = False
        self.artifacts = os.environ.get("ZARN_DESKTOP_ARTIFACTS") or os.path.join(self.root, "artifacts")
        os.makedirs(self.artifacts, exist_ok=True)

    # -- environment ---------------------------------------------------

    def _base_environment(self):
        env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("XDG_", "DBUS_", "QT_", "WAYLAND", "AT_SPI"))
            and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DESKTOP_SESSION")
        }
        env.update(
            HOME=self.home,
            XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
            XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
            XDG_STATE_HOME=os.path.join(self.home, ".local", "state"),
            XDG_RUNTIME_DIR=self.runtime,
            ZARN_INSTANCE_GROUP="desktop-" + self.mark,
            ZARN_DESKTOP_MARK=self.mark,
            QT_QPA_PLATFORM="xcb",
            # Qt exposes its widgets on the accessibility bus also when no
            # screen reader has switched that on in the session's settings.
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
            NO_AT_BRIDGE="0",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
        )
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            os.makedirs(env[key], exist_ok=True)
        return env

    # -- processes -----------------------------------------------------

    def spawn(self, argv, env=None, pass_fds=(), stdout=None, stderr=None, name=None):
        log_name = name or os.path.basename(argv[0])
        log = open(os.path.join(self.root, log_name + ".log"), "ab")
        proc = subprocess.Popen(
            argv,
            env=env or self.env,
            stdin=subprocess.DEVNULL,
            stdout=stdout if stdout is not None else log,
            stderr=stderr if stderr is not None else log,
            pass_fds=pass_fds,
            start_new_session=True,
            preexec_fn=_die_with_parent,
        )
        log.close()
        proc.log_path = os.path.join(self.root, log_name + ".log")
        self.procs.append(proc)
        return proc

    def log_of(self, name):
        try:
            with open(os.path.join(self.root, name + ".log"), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def start(self):
        try:
            self._start_x()
            self._start_dbus()
            self._start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        self.spawn(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset", "+extension", "XTEST"],
            pass_fds=(write_fd,), name="xvfb")
        os.close(write_fd)
        try:
            number = _read_line_from(read_fd, 20, "the X server's display number")
        finally:
            os.close(read_fd)
        self.display = ":" + number
        self.env["DISPLAY"] = self.display

    def _start_dbus(self):
        read_fd, write_fd = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_fd}",
                    f"--address=unix:dir={self.runtime}"], pass_fds=(write_fd,), name="dbus")
        os.close(write_fd)
        try:
            address = _read_line_from(read_fd, 20, "the D-Bus session address")
        finally:
            os.close(read_fd)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The test process itself reads the accessibility bus of this session.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = self.display

    def _start_window_manager(self):
        self.spawn(["openbox", "--sm-disable"], name="openbox")
        wait_until(lambda: "window id" in self.xprop_root("_NET_SUPPORTING_WM_CHECK"),
                   20, "the window manager to take the screen")

    def close(self, failed=False):
        if self._closed:
            return
        self._closed = True
        if failed:
            try:
                self.screenshot(os.path.join(self.artifacts, "failure-" + self.mark[:8] + ".png"))
            except Exception:
                pass
        for proc in reversed(self.procs):
            self._end_group(proc)
        self._sweep()
        if not failed:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print(f"desktop: kept {self.root} for inspection", file=sys.stderr)

    @staticmethod
    def _end_group(proc):
        if proc.poll() is not None:
            return
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait(5)

    def _sweep(self):
        """Ends every process that inherited this desktop's mark."""
        needle = f"ZARN_DESKTOP_MARK={self.mark}".encode()
        for attempt in range(2):
            found = []
            for entry in os.listdir("/proc"):
                if not entry.isdigit() or int(entry) == os.getpid():
                    continue
                try:
                    with open(f"/proc/{entry}/environ", "rb") as f:
                        if needle in f.read().split(b"\0"):
                            found.append(int(entry))
                except OSError:
                    continue
            if not found:
                return
            for pid in found:
                try:
                    os.kill(pid, signal.SIGTERM if attempt == 0 else signal.SIGKILL)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline and any(os.path.exists(f"/proc/{p}") for p in found):
                time.sleep(0.05)

    def __enter__(self):
        return self.start()

    def __exit__(self, kind, value, traceback):
        self.close(failed=kind is not None)
        return False

    # -- X helpers -----------------------------------------------------

    def run(self, argv, timeout=20, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def xprop_root(self, prop):
        return self.run(["xprop", "-root", prop], check=False)

    def xdotool(self, *args):
        return self.run(["xdotool", *map(str, args)])

    def mapped_windows(self):
        """Top-level windows that are viewable, in stacking order (bottom first),
        as (id, override-redirect, geometry) read from the X server."""
        out = self.run(["xwininfo", "-root", "-children"])
        ids = []
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("0x"):
                ids.append(line.split()[0])
        result = []
        # xwininfo lists the children top first.
        for wid in reversed(ids):
            info = self.run(["xwininfo", "-id", wid], check=False)
            if "IsViewable" not in info:
                continue
            result.append((wid, "Override Redirect State: yes" in info, info))
        return result

    def client_stack(self):
        """The managed windows in stacking order, bottom first, as the window
        manager announces them (_NET_CLIENT_LIST_STACKING)."""
        out = self.xprop_root("_NET_CLIENT_LIST_STACKING")
        if "#" not in out:
            return []
        return [int(w.strip(), 16) for w in out.split("#", 1)[1].split(",") if w.strip()]

    def active_window(self):
        out = self.xprop_root("_NET_ACTIVE_WINDOW")
        if "#" not in out:
            return 0
        return int(out.split("#", 1)[1].split(",")[0].strip(), 16)

    def window_title(self, wid):
        out = self.run(["xprop", "-id", str(wid), "_NET_WM_NAME"], check=False)
        if "=" not in out:
            return ""
        value = out.split("=", 1)[1].strip()
        if value.startswith('"') and value.endswith('"'):
            value = value[1:-1].encode("latin-1", "backslashreplace").decode("unicode_escape").encode(
                "latin-1").decode("utf-8", "replace")
        return value

    def window_type(self, wid):
        return self.run(["xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE"], check=False)

    def popup_windows(self):
        """Viewable override-redirect windows (menus, tool tips, drop-down
        lists): what floats over the windows without the window manager."""
        popups = []
        for wid, override, info in self.mapped_windows():
            if override and "Width: 1\n" not in info:
                popups.append(wid)
        return popups

    def screenshot(self, path=None, box=None):
        from PIL import ImageGrab
        image = ImageGrab.grab(bbox=box, xdisplay=self.display)
        if path:
            image.save(path)
        return image

    # -- input ---------------------------------------------------------

    def pointer(self):
        """Where the pointer is, as (x, y)."""
        out = self.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def move(self, x, y):
        """Moves the pointer and waits until the X server has it there.
        (xdotool's own --sync waits for a motion, and when the pointer is at
        the place already none comes: it then stalls for seconds.)"""
        target = (int(x), int(y))
        if not (0 <= target[0] < self.width and 0 <= target[1] < self.height):
            raise AssertionError(f"{target} lies outside the screen")
        if self.pointer() == target:
            return
        self.xdotool("mousemove", *target)
        wait_until(lambda: self.pointer() == target, 10, f"the pointer to reach {target}", interval=0.01)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def drag(self, x0, y0, x1, y1, button=1, steps=10):
        self.move(x0, y0)
        self.xdotool("mousedown", button)
        for k in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
        self.xdotool("mouseup", button)


def write_settings(desktop, values):
    """Zarn's stored settings (its QSettings file in the desktop's home)."""
    folder = os.path.join(desktop.env["XDG_CONFIG_HOME"], "Kelmar")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Zarn.conf"), "w", encoding="utf-8") as f:
        f.write("[General]\n")
        for key, value in values.items():
            f.write(f"{key}={value}\n")


LANGUAGE_INDEX = {"de": 1, "en": 2, "fr": 3, "it": 4, "es": 6}
