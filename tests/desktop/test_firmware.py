"""The firmware update from the settings dialog (F5, page General) as a user
runs it: against an apparatus in its loader mode it starts and Esc cancels it,
with the state the apparatus was left in; against one that is not in its
loader mode it fails at once and says why."""

import subprocess
import sys
import time
import unittest

import zarndesk
from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until


class Firmware(DesktopTest):
    def start(self, loader):
        d = self.desktop
        sim = d.spawn([zarndesk.tool("zarn-sim"), *(["--loader"] if loader else [])], stdout=subprocess.PIPE,
                      name="zarn-sim-loader" if loader else "zarn-sim")
        self.addCleanup(d._end_group, sim)
        port = zarndesk._read_line_from(sim.stdout.fileno(), 20, "zarn-sim's terminal")
        self.zarn = Zarn(d, "en", ["--port", port])
        self.addCleanup(self.zarn.close)

    def alert(self, before=()):
        r = self.zarn.reader
        return wait_until(lambda: next((w for w in self.zarn.dialogs() if r.role(w) == "alert" and w not in before),
                                       None), 15, "a message box")

    def texts(self, window):
        r = self.zarn.reader
        return " ".join(r.name(o) for o in r.walk(window) if r.role(o) == "label" and r.showing(o))

    def press(self, window, name):
        r = self.zarn.reader
        self.desktop.click(*r.center(r.find(window, "push button", name_is=name)))

    def begin_transfer(self):
        """F5, General, Update, Yes and OK: the transfer begins."""
        zarn, r, d = self.zarn, self.zarn.reader, self.desktop
        d.key("F5")
        dialog = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 15, "the settings dialog")
        d.click(*r.center(r.find(dialog, "page tab", name_is="General")))
        self.press(wait_until(lambda: r.find_all(dialog, "push button", name_is="Update Zarn apparatus") and dialog,
                              10, "the update button"), "Update Zarn apparatus")
        ask = self.alert()
        self.assertIn("transmit the firmware", self.texts(ask))
        self.press(ask, "Yes")
        wait_until(lambda: not r.showing(ask), 10, "the question to close")
        hold = self.alert()
        self.assertIn("REPLAY", self.texts(hold))
        self.press(hold, "OK")
        wait_until(lambda: not r.showing(hold), 10, "the instruction to close")
        return dialog

    def test_not_in_loader_mode_fails_at_once_with_the_reason(self):
        self.start(loader=False)
        began = time.monotonic()
        self.begin_transfer()
        report = self.alert()
        took = time.monotonic() - began
        text = self.texts(report)
        print(f"after {took:.1f} s: {text}", file=sys.stderr)
        self.assertIn("not in its loader mode", text)
        self.assertIn("Nothing has been erased or programmed", text)
        self.press(report, "OK")

    def test_a_transfer_begun_is_cancelled_with_esc(self):
        self.start(loader=True)
        self.begin_transfer()
        # The transfer runs (the identification says so) until Esc.
        r = self.zarn.reader
        dialog = self.zarn.dialogs()[0]
        wait_until(lambda: r.find_all(dialog, "label", name_is="UPDATING"), 15, "the transfer to run")
        self.desktop.key("Escape")
        report = self.alert()
        text = self.texts(report)
        print(f"cancelled: {text}", file=sys.stderr)
        self.assertIn("cancelled", text)
        self.press(report, "OK")


if __name__ == "__main__":
    unittest.main(verbosity=2)
