"""Starting and running as a teacher meets it: the window answers the window
manager's ping while a scan pours in (a window that does not is greyed out
as "not responding"), and after Zarn was killed while recording, the next
start offers the recovered work first, before anything about a port that is
not there."""

import os
import signal
import sys
import time
import unittest

import xping
from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

# Readings many times faster than the apparatus gives them.
FAST = ["--speed", "40", "--idle", "0.3"]
MISSING_PORT = "/dev/ttyZarnNotThere0"


class Start(DesktopTest):
    def rows_with_readings(self, zarn):
        return sum(1 for row in zarn.reader.cells(zarn.table()) if len(row) > 1 and row[1])

    def test_the_window_answers_pings_while_a_scan_arrives(self):
        zarn = Zarn(self.desktop, "en", ["--simulate", "bragg"], sim_args=FAST)
        self.addCleanup(zarn.close)
        wait_until(lambda: self.rows_with_readings(zarn) >= 3, 30, "the first readings")
        window = self.desktop.active_window()
        self.assertIn("Zarn", self.desktop.window_title(window))
        pinger = xping.Pinger(self.desktop.display)
        self.addCleanup(pinger.close)
        before = self.rows_with_readings(zarn)
        answers = []
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            answers.append(pinger.ping(window, timeout=5))
            time.sleep(0.05)
        after = self.rows_with_readings(zarn)
        answered = [a for a in answers if a is not None]
        print(f"{len(answers)} pings while {after - before} readings arrived; slowest answer "
              f"{max(answered) * 1000 if answered else float('nan'):.0f} ms", file=sys.stderr)
        self.assertGreater(after - before, 20, "readings arrived while the window was pinged")
        self.assertEqual(len(answered), len(answers), "pings left unanswered for 5 s")
        self.assertLess(max(answered), 1.0, "the slowest answer to a ping, in seconds")

    def test_recovered_work_is_offered_before_the_missing_port(self):
        d = self.desktop
        first = Zarn(d, "en", ["--simulate", "bragg"], recovery=None, sim_args=FAST)
        wait_until(lambda: self.rows_with_readings(first) >= 5, 30, "readings being recorded")
        recorded = self.rows_with_readings(first)
        os.kill(first.proc.pid, signal.SIGKILL)
        first.proc.wait(10)

        zarn = Zarn(d, "en", ["--port", MISSING_PORT], recovery=None, ready=False)
        self.addCleanup(zarn.close)
        r = zarn.reader

        # Every window the program shows, in the order they come up.
        seen = []

        def texts(window):
            return " ".join(r.name(o) for o in r.walk(window) if r.name(o))

        def look():
            for window in r.top_windows(zarn.app):
                key = (r.role(window), r.name(window))
                if all(key != k for k, _, _ in seen):
                    seen.append((key, texts(window), window))
            return next((w for (role, _), _, w in seen if role in ("dialog", "alert")), None)

        offer = wait_until(look, 30, "the first message of the start")
        look()
        print("windows at the start, in order: " + "; ".join(f"{k}: {t[:120]}" for k, t, _ in seen),
              file=sys.stderr)
        first_text = texts(offer)
        self.assertIn("not ended properly", first_text, "the first message offers the recovered work")
        for key, text, _ in seen:
            self.assertNotIn(MISSING_PORT, text, f"{key} spoke of the port before the offer")
        # X: no other window of the program has been mapped before the offer
        # (a splash or a port error behind it).
        titles = [d.window_title(w) for w in d.client_stack()]
        self.assertFalse([t for t in titles if "ttyZarn" in t or "port" in t.lower()], titles)

        restore = wait_until(lambda: next((b for b in r.find_all(offer, "push button")
                                           if r.name(b).replace("&", "") in ("Yes", "Restore")), None), 10,
                             "the button that restores the work")
        d.click(*r.center(restore))
        # The port's trouble is told after the work is back.
        port_message = wait_until(
            lambda: next((w for w in r.top_windows(zarn.app)
                          if r.role(w) in ("dialog", "alert") and MISSING_PORT in texts(w)), None), 30,
            "a message about the missing port")
        print(f"then: {texts(port_message)[:200]}", file=sys.stderr)
        frame = wait_until(lambda: next((w for w in r.top_windows(zarn.app) if r.role(w) == "frame"), None), 20,
                           "the main window")
        zarn.frame = frame
        self.assertGreaterEqual(self.rows_with_readings(zarn), recorded - 1, "the recovered readings in the table")


if __name__ == "__main__":
    unittest.main(verbosity=2)
