"""Saving through the file dialog, as a user does it: F2 opens Qt's own file
dialog (not one of the desktop's), a name typed into it and Enter write the
measurement to disk, and the dialog speaks the language of the interface."""

import os
import sys
import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

# Words of the dialog's own labels and buttons, by language.
DIALOG_WORDS = {
    "en": ("File name:", "Save", "Cancel"),
    "de": ("Dateiname:", "Speichern", "Abbrechen"),
}


class FileDialogs(DesktopTest):
    def start(self, language):
        self.zarn = Zarn(self.desktop, language, ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)

    def save_dialog(self):
        """Opens the save dialog with F2; returns it and the texts it shows."""
        zarn, r = self.zarn, self.zarn.reader
        wait_until(lambda: r.cells(zarn.table())[0][1], 30, "a first reading in the table")
        self.desktop.key("F2")
        dialog = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 15, "the save dialog")
        wait_until(lambda: r.find_all(dialog, "push button"), 10, "the dialog's buttons")
        texts = sorted({r.name(o).replace("&", "") for o in r.walk(dialog)
                        if r.role(o) in ("label", "push button") and r.showing(o) and r.name(o).strip()})
        print(f"the save dialog shows: {texts}", file=sys.stderr)
        return dialog, texts

    def save_through_dialog(self, language):
        self.start(language)
        zarn, r = self.zarn, self.zarn.reader
        dialog, texts = self.save_dialog()
        # Qt's own dialog is a dialog of the program, read over its bus.
        self.assertIn(r.name(dialog), [r.name(w) for w in r.top_windows(zarn.app)])
        path = os.path.join(self.desktop.home, f"dialog-{language}.ovx")
        self.desktop.key("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.key("Return")
        wait_until(lambda: not r.showing(dialog), 10, "the save dialog to close")
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 15, f"{path} on disk")
        return texts

    def test_save_in_english(self):
        texts = self.save_through_dialog("en")
        for word in DIALOG_WORDS["en"]:
            self.assertIn(word, texts)

    def test_save_in_german(self):
        self.save_through_dialog("de")

    # Qt's own texts in its dialogs (labels, standard buttons) come from Qt's
    # translations, which the program loads with each language.
    def test_the_dialog_speaks_german(self):
        self.start("de")
        dialog, texts = self.save_dialog()
        self.desktop.key("Escape")
        wait_until(lambda: not self.zarn.reader.showing(dialog), 10, "the save dialog to close")
        missing = [word for word in DIALOG_WORDS["de"] if word not in texts]
        self.assertEqual(missing, [], f"German words missing from the dialog, which shows {texts}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
