"""Open, save, export the picture and print to a PDF file through Qt's own
dialogs, as a teacher does it with the mouse and the keyboard, and the
dialogs' own words are in the language of the interface. The files land on
disk: the measurement opens again, the picture is a PNG, the PDF reads as
text with the window's caption as its title.

Usage: test_dialogs.py LANGUAGE (en or de)."""

import os
import shutil
import subprocess
import sys
import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

LANGUAGE = "en"
FAST = ["--speed", "40", "--idle", "0.3"]

# The program's own names for what is clicked, and the words each of Qt's
# dialogs shows in the language (its labels and buttons).
WORDS = {
    "en": dict(save="Save Measurement As", open="Open Measurement", print="Print Diagram",
               export="Export Diagram as Picture...", diagram="Diagram", record="Start/Stop Measurement",
               file_dialog=("File name:", "Cancel"), save_button="Save", open_button="Open", no="No",
               print_dialog=("Print", "Cancel", "Output file:", "Print to File (PDF)")),
    "de": dict(save="Messung speichern unter", open="Messung laden", print="Diagramm drucken",
               export="Diagramm als Bild exportieren...", diagram="Diagramm", record="Messung starten/beenden",
               file_dialog=("Dateiname:", "Abbrechen"), save_button="Speichern", open_button="Öffnen", no="Nein",
               print_dialog=("Drucken", "Abbrechen", "Ausgabedatei:", "In PDF-Datei drucken")),
}


class Dialogs(DesktopTest):
    def setUp(self):
        self.words = WORDS[LANGUAGE]
        # Two scans, then the apparatus stays idle (a file is opened only
        # when no scan runs).
        self.zarn = Zarn(self.desktop, LANGUAGE, ["--simulate", "transmission"], sim_args=FAST)
        self.addCleanup(self.zarn.close)
        self.folder = os.path.join(self.desktop.home, "lesson")
        os.makedirs(self.folder, exist_ok=True)

    def texts(self, dialog):
        r = self.zarn.reader
        return sorted({r.name(o).replace("&", "") for o in r.walk(dialog)
                       if r.role(o) in ("label", "push button", "combo box", "page tab") and r.showing(o)
                       and r.name(o).strip()})

    def open_dialog(self, click, what):
        zarn = self.zarn
        click()
        dialog = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 15, what)
        wait_until(lambda: zarn.reader.find_all(dialog, "push button"), 10, f"the buttons of {what}")
        texts = self.texts(dialog)
        print(f"{what} shows: {texts}", file=sys.stderr)
        return dialog, texts

    def assert_words(self, texts, words, what):
        missing = [w for w in words if w not in texts]
        self.assertEqual(missing, [], f"{what}: words of the language missing; it shows {texts}")

    def type_file_name(self, dialog, path, what):
        r, d = self.zarn.reader, self.desktop
        d.key("ctrl+a")
        d.type_text(path)
        d.key("Return")
        wait_until(lambda: not r.showing(dialog), 15, f"{what} to close")

    def button(self, name):
        return self.zarn.named(name, "push button")

    def test_open_save_export_and_print_through_the_dialogs(self):
        zarn, r, d, w = self.zarn, self.zarn.reader, self.desktop, self.words
        record = r.find_all(zarn.frame, "check box", name_is=w["record"], only_showing=False)[0]
        wait_until(lambda: len(r.column_headers(zarn.table())) >= 3 and "checked" not in r.states(record), 60,
                   "both scans to end")

        # Save As: Qt's file dialog, a name typed, Enter.
        saved = os.path.join(self.folder, f"spectrum-{LANGUAGE}.ovx")
        dialog, texts = self.open_dialog(lambda: d.click(*r.center(self.button(w["save"]))), "the save dialog")
        self.assert_words(texts, w["file_dialog"] + (w["save_button"],), "the save dialog")
        self.type_file_name(dialog, saved, "the save dialog")
        wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 1000, 15, f"{saved} on disk")
        wait_until(lambda: f"spectrum-{LANGUAGE}" in d.window_title(d.active_window()), 10,
                   "the file's name in the caption")

        # The picture: the diagram's menu, then the file dialog.
        picture = os.path.join(self.folder, f"diagram-{LANGUAGE}.png")
        menu = zarn.open_menu(*zarn.inside(zarn.named(w["diagram"]), 0.9, 0.1))[0]
        item = next(i for i in zarn.items(menu, keys=False) if i["name"].replace("&", "") == w["export"])
        dialog, texts = self.open_dialog(lambda: d.click(*r.center(item["acc"])), "the picture's dialog")
        self.assert_words(texts, w["file_dialog"], "the picture's dialog")
        self.type_file_name(dialog, picture, "the picture's dialog")
        wait_until(lambda: os.path.exists(picture) and os.path.getsize(picture) > 1000, 15, f"{picture} on disk")
        from PIL import Image

        with Image.open(picture) as image:
            self.assertEqual(image.format, "PNG")
            self.assertGreater(min(image.size), 200, "the picture's size")
            self.assertGreater(len(image.convert("L").getcolors(1 << 16) or []), 2, "the picture shows something")

        # Print: the print button's menu, then Qt's print dialog, printing
        # to a PDF file (the only printer of a desktop without one).
        pdf = os.path.join(self.folder, f"diagram-{LANGUAGE}.pdf")
        zarn.wait_no_menu()
        zarn.menus.pump()
        d.click(*r.center(self.button(w["print"])))
        menu = wait_until(zarn.menus.showing, 10, "the print button's menu")[0]
        first = zarn.items(menu, keys=False)[0]
        dialog, texts = self.open_dialog(lambda: d.click(*r.center(first["acc"])), "the print dialog")
        self.assert_words(texts, w["print_dialog"], "the print dialog")
        output = r.find(dialog, "text", name_is=w["print_dialog"][2])
        d.click(*r.center(output))
        d.key("ctrl+a")
        d.type_text(pdf)
        d.click(*r.center(r.find(dialog, "push button", name_is=w["print_dialog"][0])))
        wait_until(lambda: not r.showing(dialog), 15, "the print dialog to close")
        wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 1000, 20, f"{pdf} on disk")
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, timeout=30).stdout
        self.assertIn(f"spectrum-{LANGUAGE}", text, "the printout's title: the window's caption")

        # Open: a copy of the saved file through the open dialog.
        copy = os.path.join(self.folder, f"copy-{LANGUAGE}.ovx")
        shutil.copy(saved, copy)
        # With a measurement shown, the program first asks whether the file
        # joins it or replaces it: it replaces it.
        question, texts = self.open_dialog(lambda: d.click(*r.center(self.button(w["open"]))), "the question")
        self.assertIn(w["no"], texts)
        dialog, texts = self.open_dialog(lambda: d.click(*r.center(r.find(question, "push button", name_is=w["no"]))),
                                         "the open dialog")
        self.assert_words(texts, w["file_dialog"] + (w["open_button"],), "the open dialog")
        self.type_file_name(dialog, copy, "the open dialog")
        wait_until(lambda: f"copy-{LANGUAGE}" in d.window_title(d.active_window()), 15,
                   "the opened file's name in the caption")
        wait_until(lambda: r.cells(zarn.table())[0][1], 10, "the opened readings in the table")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        LANGUAGE = sys.argv.pop(1)
    unittest.main(verbosity=2)
