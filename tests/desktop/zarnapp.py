"""Zarn on a test desktop: started as a user starts it (against zarn-sim, in
the language chosen), its main window and menus found as a screen reader
finds them."""

import os
import sys
import time
import unittest

import zarndesk
from zarndesk import wait_until

# The interface languages by their stored index.
LANGUAGES = zarndesk.LANGUAGE_INDEX


class MenuWatcher:
    """Follows the popup menus that show, from the accessibility events a
    screen reader hears (menus are not children of the application)."""

    def __init__(self):
        from gi.repository import Atspi, GLib

        import reader

        self._reader = reader
        self._context = GLib.MainContext.default()
        self._seen = []
        self._listener = Atspi.EventListener.new(self._event)
        self._listener.register("object:state-changed:showing")
        # How often a menu showed and hid (the same menu object may show again).
        self.opened = 0
        self.closed = 0

    def _event(self, event):
        try:
            if self._reader.role(event.source) not in ("popup menu", "menu"):
                return
            if event.detail1:
                self.opened += 1
                if event.source not in self._seen:
                    self._seen.append(event.source)
            else:
                self.closed += 1
        except Exception:  # noqa: BLE001 - an object gone before it was read
            pass

    def pump(self):
        while self._context.iteration(False):
            pass

    def showing(self):
        """The popup menus showing now, in the order they opened."""
        self.pump()
        alive = []
        for menu in self._seen:
            try:
                if self._reader.showing(menu):
                    alive.append(menu)
            except Exception:  # noqa: BLE001
                continue
        self._seen = alive
        return list(alive)


class Zarn:
    """One run of the program on a desktop."""

    def __init__(self, desktop, language="en", args=(), settings=None, recovery="discard", sim_args=(),
                 ready=True):
        """`sim_args` go to the simulator after the ones Zarn gives it (a
        later --speed wins: a whole programme of scans in seconds). With
        `ready` false the constructor returns once the program is on the
        accessibility bus, before any window of it is waited for."""
        import reader

        self.desktop = desktop
        self.reader = reader
        values = {"Language": LANGUAGES[language]}
        values.update(settings or {})
        zarndesk.write_settings(desktop, values)
        self.menus = MenuWatcher()
        env = dict(desktop.env)
        env["ZARN_SIM"] = zarndesk.tool("zarn-sim")
        if sim_args:
            env["ZARN_SIM"] = self._simulator_with(sim_args)
        # An earlier run of the same test ended by a signal leaves a recovery
        # file; its offer is not what these tests are about.
        extra = ["--recovery", recovery] if recovery else []
        self.proc = desktop.spawn([zarndesk.tool("zarn"), *extra, *args], env=env, name="zarn")
        self.app = reader.application("Zarn", 30, pid=self.proc.pid)
        if ready:
            self.wait_ready()

    def _simulator_with(self, sim_args):
        import shlex

        path = os.path.join(self.desktop.root, "zarn-sim-" + str(len(os.listdir(self.desktop.root))))
        with open(path, "w") as f:
            f.write("#!/bin/sh\nexec " + shlex.quote(zarndesk.tool("zarn-sim")) + ' "$@" '
                    + " ".join(shlex.quote(a) for a in sim_args) + "\n")
        os.chmod(path, 0o755)
        return path

    def wait_ready(self):
        reader = self.reader
        self.frame = wait_until(lambda: next((w for w in reader.top_windows(self.app) if reader.role(w) == "frame"),
                                             None), 30, "Zarn's main window")
        # The start box (waiting for the apparatus) closes by itself once the
        # apparatus answered.
        wait_until(lambda: not any(reader.role(w) == "dialog" for w in reader.top_windows(self.app)), 30,
                   "the start box to close")
        wait_until(lambda: "active" in reader.states(self.frame), 20, "the main window to be active")

    # -- what the window shows ---------------------------------------

    def named(self, name, role=None):
        return self.reader.find(self.frame, role, name_is=name)

    def status_text(self):
        return self.reader.name(self.reader.find(self.frame, "status bar"))

    def dialogs(self):
        return [w for w in self.reader.top_windows(self.app) if self.reader.role(w) in ("dialog", "alert")]

    def table(self):
        return self.reader.find(self.frame, "table")

    def showing_cell_point(self, timeout=10):
        """The middle of a value cell of the table that shows now, the first one
        under its header row. Cells scrolled away as the scan arrives have no
        place on the screen, so a cell is picked by where it is, not by its
        number; and a cell's object can go away as rows arrive, so the point
        is read in the same look."""
        r = self.reader

        def look():
            table = self.table()
            x, y, w, h = r.extents(table)
            cell = r.accessible_at(table, x + min(w // 4, 40), y + 40)
            if cell is not None and r.role(cell) == "table cell" and r.showing(cell):
                return r.center(cell)
            return None

        return wait_until(look, timeout, "a value cell of the table on the screen")

    def tab(self, name):
        return self.reader.find(self.frame, "page tab", name_is=name)

    def select_tab(self, name):
        tab = self.tab(name)
        self.desktop.click(*self.reader.center(tab))
        wait_until(lambda: "selected" in self.reader.states(tab) or "focused" in self.reader.states(tab), 10,
                   f"the tab {name} to be selected")

    def inside(self, acc, fx=0.5, fy=0.5):
        """A point inside an object, as fractions of its size."""
        x, y, w, h = self.reader.extents(acc)
        return int(x + w * fx), int(y + h * fy)

    # -- menus ---------------------------------------------------------

    def open_menu(self, x, y):
        """Right click at (x, y); returns the one menu that opened."""
        before = self.menus.showing()
        assert not before, f"a menu was open before the click: {len(before)}"
        self.menus.pump()
        self.opened_before = self.menus.opened
        self.desktop.click(x, y, 3)
        menus = wait_until(self.menus.showing, 10, "a context menu to open")
        return menus

    def menus_opened(self):
        """How many times a menu opened since the last right click of open_menu."""
        self.menus.pump()
        return self.menus.opened - self.opened_before

    def wait_no_menu(self, timeout=10):
        wait_until(lambda: not self.menus.showing(), timeout, "every menu to close")

    def stays_closed(self, seconds=1.0):
        """True when no menu shows up during `seconds` (a late second menu)."""
        deadline = time.monotonic() + seconds
        opened = self.menus.opened
        while time.monotonic() < deadline:
            self.menus.pump()
            if self.menus.opened != opened:
                return False
            if self.menus.showing() or self.desktop.popup_windows():
                return False
            time.sleep(0.05)
        return True

    def escape_menu(self):
        """Closes the open menu with Esc; returns how many menus the last right
        click opened in all, counted a second after the menu closed (and closes
        any that came late)."""
        closed = self.menus.closed
        self.desktop.key("Escape")
        wait_until(lambda: self.menus.pump() or self.menus.closed > closed, 10, "the menu to close on Esc")
        self.stays_closed(1.0)
        opened = self.menus_opened()
        while self.menus.showing():
            self.desktop.key("Escape")
            self.wait_no_menu(5)
        return opened

    def items(self, menu, keys=True):
        """The menu's items (separators left out): name, enabled, checked and,
        with `keys`, the key binding the menu shows."""
        r = self.reader
        out = []
        for item in r.children(menu):
            if r.role(item) == "separator":
                continue
            item_states = r.states(item)
            binding = ""
            if keys:
                action = item.get_action_iface()
                binding = action.get_key_binding(0) if action and action.get_n_actions() else ""
            out.append(dict(name=r.name(item), enabled="enabled" in item_states, checked="checked" in item_states,
                            key=binding, acc=item))
        return out

    def close(self):
        """Ends the program (as the session does at log-out)."""
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except Exception:  # noqa: BLE001
                self.proc.kill()


class DesktopTest(unittest.TestCase):
    """A test with a desktop of its own for the whole class."""

    width, height = 1280, 1024

    @classmethod
    def setUpClass(cls):
        cls.desktop = zarndesk.Desktop(cls.width, cls.height).start()
        cls._failed = False

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close(failed=cls._failed)

    def screen_on_failure(self):
        """A cleanup to add after the program's own close: a failed test's
        screen, taken while the program still shows it."""
        outcome = getattr(self, "_outcome", None)
        if outcome is not None and not outcome.success:
            import os

            path = os.path.join(self.desktop.artifacts, f"failure-{self.id().rsplit('.', 1)[-1]}.png")
            try:
                self.desktop.screenshot(path)
                print(f"desktop: the screen at the failure: {path}", file=sys.stderr)
            except Exception:  # noqa: BLE001
                pass

    def run(self, result=None):
        result = super().run(result)
        if result is not None and (result.failures or result.errors):
            type(self)._failed = True
        return result
