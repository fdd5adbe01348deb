<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Channels</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des zulässigen Bereichs (%1)</translation>
    </message>
    <message>
        <source>Invalid data block header &apos;%1&apos;</source>
        <translation>Ungültiger Kopf eines Datenblocks &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>DynaArray</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des zulässigen Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>ExperimentErrors</name>
    <message>
        <source>   (weighted by the errors of &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (gewichtet mit den Fehlern von &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_min, widened by &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (gewichtet mit den Fehlern von &amp;l_min, vergrößert um &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %2 points with Student&apos;s t: &amp;Dh = %1*10^-34 Js)</source>
        <translation>   (aus der Streuung von %2 Punkten mit Student-t: &amp;Dh = %1*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %3 points with Student&apos;s t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</source>
        <translation>   (aus der Streuung von %3 Punkten mit Student-t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K, widened by &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (gewichtet mit den Fehlern von &amp;l_K, vergrößert um &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (gewichtet mit den Fehlern von &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Table and markup</source>
        <translation>Tabelle und Formelsatz</translation>
    </message>
    <message>
        <source>Diagram and scales</source>
        <translation>Diagramm und Skalen</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Messfahrt</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Tabelle kopieren</translation>
    </message>
</context>
<context>
    <name>MeasurementFile</name>
    <message>
        <source>The file ends before its records are complete.</source>
        <translation>Die Datei endet, bevor ihre Einträge vollständig sind.</translation>
    </message>
    <message>
        <source>Unreadable scan line.</source>
        <translation>Unlesbare Messfahrtzeile.</translation>
    </message>
    <message>
        <source>Unreadable zoom window.</source>
        <translation>Unlesbarer Zoom-Ausschnitt.</translation>
    </message>
    <message>
        <source>Unreadable Planck table.</source>
        <translation>Unlesbare Planck-Tabelle.</translation>
    </message>
    <message>
        <source>Unreadable Moseley table.</source>
        <translation>Unlesbare Moseley-Tabelle.</translation>
    </message>
    <message>
        <source>Unreadable tab index.</source>
        <translation>Unlesbarer Registerindex.</translation>
    </message>
    <message>
        <source>Unreadable display options.</source>
        <translation>Unlesbare Darstellungsoptionen.</translation>
    </message>
    <message>
        <source>Unreadable evaluation block.</source>
        <translation>Unlesbarer Auswertungsblock.</translation>
    </message>
    <message>
        <source>Invalid File Format.</source>
        <translation>Ungültiges Dateiformat.</translation>
    </message>
    <message>
        <source>Unreadable data block.</source>
        <translation>Unlesbarer Datenblock.</translation>
    </message>
    <message>
        <source>Unreadable angle header.</source>
        <translation>Unlesbarer Winkelkopf.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Die Datei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>A line is longer than any record of a measurement file.</source>
        <translation>Eine Zeile ist länger als jeder Eintrag einer Messdatei.</translation>
    </message>
    <message>
        <source>Unreadable crystal line.</source>
        <translation>Unlesbare Kristallzeile.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Dies ist keine gewöhnliche Datei.</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; ist kein gültiger Gleitkommawert</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Syntax error in formula</source>
        <translation>Syntaxfehler in der Formel</translation>
    </message>
    <message>
        <source>Value not valid</source>
        <translation>Wert ungültig</translation>
    </message>
    <message>
        <source>Parser Error</source>
        <translation>Parserfehler</translation>
    </message>
</context>
<context>
    <name>RecordingJournal</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The recovery file is damaged.</source>
        <translation>Die Wiederherstellungsdatei ist beschädigt.</translation>
    </message>
    <message>
        <source>The recovery file %1 was removed.</source>
        <translation>Die Wiederherstellungsdatei %1 wurde entfernt.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Registry key not found</source>
        <translation>Registrierungsschlüssel nicht gefunden</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Daten für &apos;%1&apos; konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Apparatus firmware %1: %2</source>
        <translation>Gerätefirmware %1: %2</translation>
    </message>
</context>
<context>
    <name>TBraggProperties</name>
    <message>
        <source>Properties of Measurement</source>
        <translation>Eigenschaften der Messung</translation>
    </message>
    <message>
        <source>Measurement Quantity:</source>
        <translation>Messgröße:</translation>
    </message>
    <message>
        <source>High Voltage U:</source>
        <translation>Hochspannung U:</translation>
    </message>
    <message>
        <source>Current I:</source>
        <translation>Emissionsstrom I:</translation>
    </message>
    <message>
        <source>Gate Time</source>
        <translation>Torzeit</translation>
    </message>
    <message>
        <source>Angle Step</source>
        <translation>Winkelschrittweite</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TDemoApparatus</name>
    <message>
        <source>The apparatus simulator zarn-sim was not found.</source>
        <translation>Der Gerätesimulator zarn-sim wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The apparatus simulator did not name its port.</source>
        <translation>Der Gerätesimulator hat seine Schnittstelle nicht genannt.</translation>
    </message>
</context>
<context>
    <name>TDiagram</name>
    <message>
        <source>Enter Text Marker</source>
        <translation>Textmarke eingeben</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Character Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>small</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>mittel</translation>
    </message>
    <message>
        <source>large</source>
        <translation>groß</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Koordinaten</translation>
    </message>
    <message>
        <source>Click on start of zoom</source>
        <translation>Anfang des Zoombereichs anklicken</translation>
    </message>
    <message>
        <source>Click on end of zoom</source>
        <translation>Ende des Zoombereichs anklicken</translation>
    </message>
    <message>
        <source>Click on start of range</source>
        <translation>Anfang des Bereichs anklicken</translation>
    </message>
    <message>
        <source>Click on end of range</source>
        <translation>Ende des Bereichs anklicken</translation>
    </message>
    <message>
        <source>Click on text position</source>
        <translation>Position des Textes anklicken</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Markierung</translation>
    </message>
    <message>
        <source>Click on reference point</source>
        <translation>Bezugspunkt anklicken</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>A text mark cannot hold %1. Greek letters and the signs of the Symbol font can be used; please remove the other characters.</source>
        <translation>Eine Textmarke kann %1 nicht aufnehmen. Griechische Buchstaben und die Zeichen der Schrift Symbol sind möglich; bitte entfernen Sie die übrigen Zeichen.</translation>
    </message>
</context>
<context>
    <name>TEvaluation</name>
    <message>
        <source>Evaluation not valid.</source>
        <translation>Auswertung nicht möglich.</translation>
    </message>
    <message>
        <source>Evalution not valid.</source>
        <translation>Auswertung nicht möglich.</translation>
    </message>
</context>
<context>
    <name>TFirmwareImage</name>
    <message>
        <source>, a test pattern that holds no firmware</source>
        <translation>, ein Testmuster ohne Firmware</translation>
    </message>
</context>
<context>
    <name>TFirmwareTransfer</name>
    <message>
        <source>The serial port is not open.</source>
        <translation>Die serielle Schnittstelle ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The serial port failed: %1</source>
        <translation>Die serielle Schnittstelle hat versagt: %1</translation>
    </message>
    <message>
        <source>The firmware image must not be programmed: %1</source>
        <translation>Das Firmware-Abbild darf nicht programmiert werden: %1</translation>
    </message>
    <message>
        <source>The apparatus is not in its loader mode: it sends its status lines. Hold down the keys &apos;REPLAY&apos; and &apos;SCAN&apos; while you press &apos;RESET&apos;, then start the transfer again.</source>
        <translation>Das Gerät ist nicht im Lademodus: Es sendet seine Statuszeilen. Halten Sie die Tasten &apos;REPLAY&apos; und &apos;SCAN&apos; gedrückt, während Sie &apos;RESET&apos; drücken, und starten Sie die Übertragung dann erneut.</translation>
    </message>
    <message>
        <source>The apparatus did not answer in time.</source>
        <translation>Das Gerät hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>A byte of the Flash memory was not programmed correctly.</source>
        <translation>Ein Byte des Flash-Speichers wurde nicht richtig programmiert.</translation>
    </message>
    <message>
        <source>A byte of the EEPROM did not read back as it was programmed.</source>
        <translation>Ein Byte des EEPROMs wurde nicht so zurückgelesen, wie es programmiert wurde.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus could not be read reliably: two readings differ.</source>
        <translation>Die Kalibrierbytes des Geräts ließen sich nicht zuverlässig lesen: Zwei Lesungen weichen voneinander ab.</translation>
    </message>
    <message>
        <source>The transfer was cancelled.</source>
        <translation>Die Übertragung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Nothing has been erased or programmed: the apparatus is as it was. Press &apos;RESET&apos; on it to start its firmware again.</source>
        <translation>Es wurde nichts gelöscht oder programmiert: Das Gerät ist unverändert. Drücken Sie am Gerät &apos;RESET&apos;, um seine Firmware wieder zu starten.</translation>
    </message>
    <message>
        <source>Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration is kept. Transmit the firmware again before you use the apparatus.</source>
        <translation>Löschen und Programmieren hatten begonnen: Die Firmware des Geräts ist unvollständig, seine Kalibrierung bleibt erhalten. Übertragen Sie die Firmware erneut, bevor Sie das Gerät benutzen.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus were erased and not all programmed back; they held %1. The firmware of the apparatus is incomplete.</source>
        <translation>Die Kalibrierbytes des Geräts wurden gelöscht und nicht alle zurückprogrammiert; sie enthielten %1. Die Firmware des Geräts ist unvollständig.</translation>
    </message>
    <message>
        <source>The firmware was programmed completely.</source>
        <translation>Die Firmware wurde vollständig programmiert.</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Hilfe durchsuchen</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>see &quot;About...&quot;</source>
        <translation>siehe „Info...“</translation>
    </message>
    <message>
        <source>Bragg</source>
        <translation>Bragg</translation>
    </message>
    <message>
        <source>Planck</source>
        <translation>Planck</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>Moseley</source>
        <translation>Moseley</translation>
    </message>
    <message>
        <source>F4 Clear Measurement or Settings</source>
        <translation>F4 Messung oder Einstellungen löschen</translation>
    </message>
    <message>
        <source>F3 Open Measurement</source>
        <translation>F3 Messung laden</translation>
    </message>
    <message>
        <source>F2 Save Measurement As</source>
        <translation>F2 Messung speichern unter</translation>
    </message>
    <message>
        <source>F9 Start/Stop Measurement</source>
        <translation>F9 Messung starten/beenden</translation>
    </message>
    <message>
        <source>F5 Settings</source>
        <translation>F5 Einstellungen</translation>
    </message>
    <message>
        <source>F6 Large Display of Status Line</source>
        <translation>F6 Großanzeige der Statuszeile</translation>
    </message>
    <message>
        <source>Status and Angle Display</source>
        <translation>Status- und Winkelanzeige</translation>
    </message>
    <message>
        <source>Large Display</source>
        <translation>Großanzeige</translation>
    </message>
    <message>
        <source>F1 Help</source>
        <translation>F1 Hilfe</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Select Character Size</source>
        <translation>Schriftgröße wählen</translation>
    </message>
    <message>
        <source>&amp;Small Characters</source>
        <translation>&amp;Kleine Schrift</translation>
    </message>
    <message>
        <source>&amp;Medium Size Characters</source>
        <translation>&amp;Mittlere Schrift</translation>
    </message>
    <message>
        <source>&amp;Large Characters</source>
        <translation>&amp;Große Schrift</translation>
    </message>
    <message>
        <source>Display &amp;Coordinates</source>
        <translation>&amp;Koordinaten anzeigen</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+K</translation>
    </message>
    <message>
        <source>Select Line &amp;Width</source>
        <translation>&amp;Linienstärke wählen</translation>
    </message>
    <message>
        <source>&amp;Thin Lines</source>
        <translation>&amp;Dünne Linien</translation>
    </message>
    <message>
        <source>&amp;Medium Lines</source>
        <translation>&amp;Mittlere Linien</translation>
    </message>
    <message>
        <source>Thic&amp;k Lines</source>
        <translation>Di&amp;cke Linien</translation>
    </message>
    <message>
        <source>Show &amp;Values</source>
        <translation>Mess&amp;werte anzeigen</translation>
    </message>
    <message>
        <source>Show &amp;Connecting Lines</source>
        <translation>&amp;Verbindungslinien anzeigen</translation>
    </message>
    <message>
        <source>Select &amp;Rulers</source>
        <translation>&amp;Achsen wählen</translation>
    </message>
    <message>
        <source>Rulers &amp;Off</source>
        <translation>Achsen &amp;aus</translation>
    </message>
    <message>
        <source>Rulers &amp;Top and Left</source>
        <translation>Achsen &amp;oben und links</translation>
    </message>
    <message>
        <source>Rulers &amp;Bottom and Left</source>
        <translation>Achsen &amp;unten und links</translation>
    </message>
    <message>
        <source>Show &amp;Grid</source>
        <translation>&amp;Gitter anzeigen</translation>
    </message>
    <message>
        <source>Logarith&amp;mic Representation</source>
        <translation>Logarith&amp;mische Darstellung</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoomen</translation>
    </message>
    <message>
        <source>Zoom &amp;Off</source>
        <translation>Zoom &amp;aus</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Tabelle kopieren</translation>
    </message>
    <message>
        <source>Copy Diagram</source>
        <translation>Diagramm kopieren</translation>
    </message>
    <message>
        <source>Copy Window</source>
        <translation>Fenster kopieren</translation>
    </message>
    <message>
        <source>Zarn Apparatus</source>
        <translation>Zarngerät</translation>
    </message>
    <message>
        <source>Connection to the apparatus lost</source>
        <translation>Verbindung zum Gerät unterbrochen</translation>
    </message>
    <message>
        <source>Zarn Apparatus (*.ovx)</source>
        <translation>Zarngerät (*.ovx)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>A scan is running. Opening or clearing a measurement now would cut it in two. Wait until the scan has ended, or end it on the apparatus, and try again.</source>
        <translation>Eine Messfahrt läuft. Eine Messung jetzt zu laden oder zu löschen würde sie zerteilen. Warten Sie, bis die Messfahrt beendet ist, oder beenden Sie sie am Gerät, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>COM port does not exist or is being used by another program.</source>
        <translation>Die serielle Schnittstelle existiert nicht oder wird von einem anderen Programm benutzt.</translation>
    </message>
    <message>
        <source>Zarn apparatus not found. Check your Zarn apparatus or select a different interface (press F5 for general settings).</source>
        <translation>Zarngerät nicht gefunden. Prüfen Sie Ihr Zarngerät oder wählen Sie eine andere Schnittstelle (F5 für die allgemeinen Einstellungen).</translation>
    </message>
    <message>
        <source>The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now.</source>
        <translation>Die Firmware im Zarngerät ist älter als die Software. Sie sollten das Zarngerät jetzt aktualisieren.</translation>
    </message>
    <message>
        <source>ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new sofware version from our website</source>
        <translation>ACHTUNG: Die Firmware im Zarngerät ist neuer als die Software. Eine neue Softwareversion können Sie von unserer Website laden</translation>
    </message>
    <message>
        <source>Do you want to transmit the firmware to the Zarn apparatus?</source>
        <translation>Wollen Sie die Firmware in das Zarngerät übertragen?</translation>
    </message>
    <message>
        <source>Hold down the keys  &apos;REPLAY&apos; and &apos;SCAN&apos; on the Zarn apparatus, press &apos;RESET&apos; simultaneously, and then start transmission by clicking &apos;OK&apos;.</source>
        <translation>Halten Sie am Zarngerät die Tasten  &apos;REPLAY&apos; und &apos;SCAN&apos; gedrückt, drücken Sie gleichzeitig &apos;RESET&apos; und starten Sie dann die Übertragung mit &apos;OK&apos;.</translation>
    </message>
    <message>
        <source>Now, please press the key &apos;RESET&apos; on the Zarn apparatus.</source>
        <translation>Drücken Sie jetzt bitte die Taste &apos;RESET&apos; am Zarngerät.</translation>
    </message>
    <message>
        <source>Could not transmit firmware. The connected hardware is not compatible.</source>
        <translation>Die Firmware konnte nicht übertragen werden. Die angeschlossene Hardware ist nicht kompatibel.</translation>
    </message>
    <message>
        <source>Do you want to save your work before clearing?</source>
        <translation>Wollen Sie Ihre Arbeit vor dem Löschen speichern?</translation>
    </message>
    <message>
        <source>Unable to open file &apos;#&apos;.</source>
        <translation>Die Datei &apos;#&apos; kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unable to save file &apos;#&apos;.</source>
        <translation>Die Datei &apos;#&apos; kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Do you want to open the new measurement series in addition to the existing one?</source>
        <translation>Wollen Sie die neue Messreihe zusätzlich zur vorhandenen laden?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete table column &apos;#&apos;?</source>
        <translation>Wollen Sie die Tabellenspalte &apos;#&apos; wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Spalte löschen</translation>
    </message>
    <message>
        <source>Alt+Z</source>
        <translation>Alt+Z</translation>
    </message>
    <message>
        <source>Alt+O</source>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>Set Mar&amp;ker</source>
        <translation>Mar&amp;kierung setzen</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>Alt+T</source>
        <translation>Alt+T</translation>
    </message>
    <message>
        <source>&amp;Vertical Line</source>
        <translation>&amp;Senkrechte Linie</translation>
    </message>
    <message>
        <source>Alt+V</source>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>&amp;Horizontal Line</source>
        <translation>&amp;Waagerechte Linie</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+W</translation>
    </message>
    <message>
        <source>Measure &amp;Difference</source>
        <translation>&amp;Differenz messen</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>Calculate &amp;Peak Center</source>
        <translation>&amp;Peakschwerpunkt berechnen</translation>
    </message>
    <message>
        <source>Draw &amp;K-edge</source>
        <translation>&amp;K-Kante einzeichnen</translation>
    </message>
    <message>
        <source>Calculate &amp;Best-fit Straight Line</source>
        <translation>&amp;Ausgleichsgerade berechnen</translation>
    </message>
    <message>
        <source>Calculate Straight Line through &amp;Origin</source>
        <translation>Ursprungs&amp;gerade berechnen</translation>
    </message>
    <message>
        <source>Calculate &amp;Integral</source>
        <translation>&amp;Integral berechnen</translation>
    </message>
    <message>
        <source>Delete &amp;Last Evaluation</source>
        <translation>&amp;Letzte Auswertung löschen</translation>
    </message>
    <message>
        <source>Delete &amp;All Evaluations</source>
        <translation>&amp;Alle Auswertungen löschen</translation>
    </message>
    <message>
        <source>Export Diagram as Picture...</source>
        <translation>Diagramm als Bild exportieren...</translation>
    </message>
    <message>
        <source>Export Table as CSV...</source>
        <translation>Tabelle als CSV exportieren...</translation>
    </message>
    <message>
        <source>Export Diagram</source>
        <translation>Diagramm exportieren</translation>
    </message>
    <message>
        <source>PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)</source>
        <translation>PNG-Bild (*.png);;SVG-Bild (*.svg);;PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>Export Table</source>
        <translation>Tabelle exportieren</translation>
    </message>
    <message>
        <source>Print Diagram</source>
        <translation>Diagramm drucken</translation>
    </message>
    <message>
        <source>Fit Kramers &amp;Edge</source>
        <translation>Kan&amp;te nach Kramers anpassen</translation>
    </message>
    <message>
        <source>Zarn was not ended properly while a measurement was recorded (last reading %1).</source>
        <translation>Zarn wurde während einer Messung nicht ordnungsgemäß beendet (letzter Messwert %1).</translation>
    </message>
    <message>
        <source>Zarn was ended from outside (%1) and kept the measurement that was not saved.</source>
        <translation>Zarn wurde von außen beendet (%1) und hat die nicht gespeicherte Messung aufgehoben.</translation>
    </message>
    <message>
        <source>Restore this measurement?

Yes restores it as unsaved work, No discards it, Cancel keeps it for the next start.

%1</source>
        <translation>Diese Messung wiederherstellen?

Ja stellt sie als ungespeicherte Arbeit wieder her, Nein verwirft sie, Abbruch hebt sie für den nächsten Start auf.

%1</translation>
    </message>
    <message>
        <source>No recovery file: %1</source>
        <translation>Keine Wiederherstellungsdatei: %1</translation>
    </message>
    <message>
        <source>The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows the state. Save the measurement to be safe.

%2</source>
        <translation>Die Wiederherstellungsdatei kann nicht geschrieben werden (%1). Sollte Zarn jetzt unerwartet beendet werden, ginge die nicht gespeicherte Arbeit verloren. Die Aufnahme geht weiter; Zarn versucht es alle paar Sekunden erneut, und die Statusleiste zeigt den Stand. Speichern Sie die Messung, um sicherzugehen.

%2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the file are damaged and cannot be read; they are skipped, everything else is restored.</source>
        <translation>
            <numerusform>%n Datensatz der Datei ist beschädigt und kann nicht gelesen werden; er wird übersprungen, alles andere wird wiederhergestellt.</numerusform>
            <numerusform>%n Datensätze der Datei sind beschädigt und können nicht gelesen werden; sie werden übersprungen, alles andere wird wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Experiments</source>
        <translation>Versuche</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Diagram</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Horizontal Axis</source>
        <translation>Waagerechte Achse</translation>
    </message>
    <message>
        <source>Vertical Axis</source>
        <translation>Senkrechte Achse</translation>
    </message>
    <message>
        <source>CSV table, fields separated by &quot;%1&quot;, decimal separator &quot;%2&quot; (*.csv)</source>
        <translation>CSV-Tabelle, Felder getrennt durch „%1“, Dezimaltrennzeichen „%2“ (*.csv)</translation>
    </message>
    <message>
        <source>Do you want to save your work before closing?</source>
        <translation>Wollen Sie Ihre Arbeit vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Delete Value</source>
        <translation>Wert löschen</translation>
    </message>
    <message>
        <source>Drop Value</source>
        <translation>Wert ablegen</translation>
    </message>
    <message>
        <source>Add Evaluation</source>
        <translation>Auswertung hinzufügen</translation>
    </message>
    <message>
        <source>Crystal Settings</source>
        <translation>Kristalleinstellungen</translation>
    </message>
    <message>
        <source>Load in Addition</source>
        <translation>Zusätzlich laden</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>Print &amp;Report...</source>
        <translation>&amp;Bericht drucken...</translation>
    </message>
    <message>
        <source>Export Report as &amp;PDF...</source>
        <translation>Bericht als &amp;PDF exportieren...</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Bericht exportieren</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TPortHint</name>
    <message>
        <source>Port: %1</source>
        <translation>Schnittstelle: %1</translation>
    </message>
    <message>
        <source>Port: %1 (%2)</source>
        <translation>Schnittstelle: %1 (%2)</translation>
    </message>
    <message>
        <source>There is no device %1. Connect the apparatus (a USB serial adapter appears as /dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).</source>
        <translation>Es gibt kein Gerät %1. Schließen Sie das Gerät an (ein USB-Seriell-Adapter erscheint als /dev/ttyUSB0 oder /dev/ttyACM0) oder wählen Sie seine Schnittstelle in den Einstellungen (F5).</translation>
    </message>
    <message>
        <source>You may not open %1: serial ports may be used only by members of the group &apos;%2&apos;. Join it with  sudo usermod -aG %2 &quot;$USER&quot;  and log out and in again.</source>
        <translation>Sie dürfen %1 nicht öffnen: serielle Schnittstellen dürfen nur Mitglieder der Gruppe &apos;%2&apos; benutzen. Treten Sie ihr bei mit  sudo usermod -aG %2 &quot;$USER&quot;  und melden Sie sich ab und wieder an.</translation>
    </message>
    <message>
        <source>Another program (a second Zarn, a terminal program) may have %1 open.</source>
        <translation>Ein anderes Programm (ein zweites Zarn, ein Terminalprogramm) hat %1 vielleicht geöffnet.</translation>
    </message>
    <message>
        <source>To try Zarn without an apparatus, start it with  zarn --simulate</source>
        <translation>Um Zarn ohne Gerät auszuprobieren, starten Sie es mit  zarn --simulate</translation>
    </message>
    <message>
        <source>Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.</source>
        <translation>Warte auf das Zarngerät an %1 ... Schließen Sie dieses Fenster, um ohne Gerät fortzufahren.</translation>
    </message>
    <message>
        <source>%1 cannot be opened. Close this box to go on.</source>
        <translation>%1 kann nicht geöffnet werden. Schließen Sie dieses Fenster, um fortzufahren.</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>none (the x axis is the angle β)</source>
        <translation>keiner (die x-Achse ist der Winkel β)</translation>
    </message>
    <message>
        <source>molybdenum (Mo); x axis: photon energy E</source>
        <translation>Molybdän (Mo); x-Achse: Photonenenergie E</translation>
    </message>
    <message>
        <source>copper (Cu); x axis: photon energy E</source>
        <translation>Kupfer (Cu); x-Achse: Photonenenergie E</translation>
    </message>
    <message>
        <source>not chosen; x axis: wavelength nλ</source>
        <translation>nicht gewählt; x-Achse: Wellenlänge nλ</translation>
    </message>
    <message>
        <source>not chosen; x axis: angle β</source>
        <translation>nicht gewählt; x-Achse: Winkel β</translation>
    </message>
    <message>
        <source>%1, firmware %2</source>
        <translation>%1, Firmware %2</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Lab report: %1</source>
        <translation>Versuchsbericht: %1</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>nicht bekannt</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>Apparatus</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Kristall</translation>
    </message>
    <message>
        <source>Anode</source>
        <translation>Anode</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>Voltage U</source>
        <translation>Spannung U</translation>
    </message>
    <message>
        <source>Current I</source>
        <translation>Strom I</translation>
    </message>
    <message>
        <source>Gate time Δt</source>
        <translation>Torzeit Δt</translation>
    </message>
    <message>
        <source>Angle step Δβ</source>
        <translation>Winkelschritt Δβ</translation>
    </message>
    <message>
        <source>Angle range β</source>
        <translation>Winkelbereich β</translation>
    </message>
    <message>
        <source>reference %1</source>
        <translation>Referenz %1</translation>
    </message>
    <message>
        <source>Scan parameters</source>
        <translation>Messparameter</translation>
    </message>
    <message>
        <source>fit of Kramers&apos; law</source>
        <translation>Anpassung des Kramersschen Gesetzes</translation>
    </message>
    <message>
        <source>straight line through the edge</source>
        <translation>Gerade durch die Kante</translation>
    </message>
    <message>
        <source>weighted by the errors of λmin</source>
        <translation>gewichtet mit den Fehlern von λmin</translation>
    </message>
    <message>
        <source>weighted by the errors of λK</source>
        <translation>gewichtet mit den Fehlern von λK</translation>
    </message>
    <message>
        <source>widened by √(χ²/ν) = %1</source>
        <translation>aufgeweitet um √(χ²/ν) = %1</translation>
    </message>
    <message>
        <source>error from the scatter of %1 points with Student&apos;s t</source>
        <translation>Fehler aus der Streuung von %1 Punkten mit Students t</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Methode</translation>
    </message>
    <message>
        <source>In the table</source>
        <translation>In der Tabelle</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>entered in the table</source>
        <translation>in die Tabelle eingegeben</translation>
    </message>
    <message>
        <source>Short-wavelength limit λmin per voltage</source>
        <translation>Kurzwellige Grenze λmin je Spannung</translation>
    </message>
    <message>
        <source>the straight line through the origin fitted on &apos;%1&apos;</source>
        <translation>die auf „%1“ angepasste Ursprungsgerade</translation>
    </message>
    <message>
        <source>the straight line fitted on &apos;%1&apos;</source>
        <translation>die auf „%1“ angepasste Gerade</translation>
    </message>
    <message>
        <source>the straight line through the origin over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>die Ursprungsgerade über die ganze Tabelle von „%1“ (im Diagramm wurde keine Gerade angepasst)</translation>
    </message>
    <message>
        <source>Planck&apos;s constant h</source>
        <translation>Plancksches Wirkungsquantum h</translation>
    </message>
    <message>
        <source>The table of &apos;%1&apos; gives no straight line.</source>
        <translation>Die Tabelle von „%1“ ergibt keine Gerade.</translation>
    </message>
    <message>
        <source>As the window shows it: %1</source>
        <translation>Wie das Fenster es zeigt: %1</translation>
    </message>
    <message>
        <source>Deviation from the accepted value %1: %2</source>
        <translation>Abweichung vom Literaturwert %1: %2</translation>
    </message>
    <message>
        <source>h: %1, λmin over 1/U</source>
        <translation>h: %1, λmin über 1/U</translation>
    </message>
    <message>
        <source>%1 × straight line through the edge</source>
        <translation>%1 × Gerade durch die Kante</translation>
    </message>
    <message>
        <source>%1 × fit of Kramers&apos; law</source>
        <translation>%1 × Anpassung des Kramersschen Gesetzes</translation>
    </message>
    <message>
        <source>%1 × entered in the table</source>
        <translation>%1 × in die Tabelle eingegeben</translation>
    </message>
    <message>
        <source>Absorber</source>
        <translation>Absorber</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>K-edge of the transmission</source>
        <translation>K-Kante der Transmission</translation>
    </message>
    <message>
        <source>K-edge λK per absorber</source>
        <translation>K-Kante λK je Absorber</translation>
    </message>
    <message>
        <source>the straight line over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>die Gerade über die ganze Tabelle von „%1“ (im Diagramm wurde keine Gerade angepasst)</translation>
    </message>
    <message>
        <source>Rydberg constant R and screening constant σK</source>
        <translation>Rydberg-Konstante R und Abschirmkonstante σK</translation>
    </message>
    <message>
        <source>Deviation of R from the accepted value %1: %2</source>
        <translation>Abweichung von R vom Literaturwert %1: %2</translation>
    </message>
    <message>
        <source>R and σK: %1, Z over 1/√λK</source>
        <translation>R und σK: %1, Z über 1/√λK</translation>
    </message>
    <message>
        <source>%1 × K-edge of the transmission</source>
        <translation>%1 × K-Kante der Transmission</translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation>Auswertungen</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Which method gave which number</source>
        <translation>Welche Methode welche Zahl ergab</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Kristall</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Lattice-plane spacing 2d:</source>
        <translation>Netzebenenabstand 2d:</translation>
    </message>
    <message>
        <source>pm</source>
        <translation>pm</translation>
    </message>
    <message>
        <source>Enter NaCl</source>
        <translation>NaCl eintragen</translation>
    </message>
    <message>
        <source>Enter LiF</source>
        <translation>LiF eintragen</translation>
    </message>
    <message>
        <source>Delete Spacing</source>
        <translation>Abstand löschen</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Angular represenation</source>
        <translation>Winkeldarstellung</translation>
    </message>
    <message>
        <source>Energy conversion for Mo anode</source>
        <translation>Energieumrechnung für Mo-Anode</translation>
    </message>
    <message>
        <source>Energy conversion for Cu anode</source>
        <translation>Energieumrechnung für Cu-Anode</translation>
    </message>
    <message>
        <source>Serial Interface:</source>
        <translation>Serielle Schnittstelle:</translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation>Kennung:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Save New Parameters</source>
        <translation>Neue Parameter speichern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Update Zarn apparatus</source>
        <translation>Zarngerät aktualisieren</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation>Software des Zarn-Röntgengeräts.</translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it. A programme may follow: bragg (the default), planck, transmission, moseley or classroom (all of them in turn).</source>
        <translation>Den Gerätesimulator zarn-sim starten und mit ihm verbinden. Ein Programm kann folgen: bragg (Vorgabe), planck, transmission, moseley oder classroom (alle nacheinander).</translation>
    </message>
    <message>
        <source>Use this serial device instead of the stored port (this run only).</source>
        <translation>Dieses serielle Gerät statt der gespeicherten Schnittstelle verwenden (nur dieser Lauf).</translation>
    </message>
    <message>
        <source>End the program after this many milliseconds (unsaved data go to a recovery file).</source>
        <translation>Das Programm nach so vielen Millisekunden beenden (ungespeicherte Daten kommen in eine Wiederherstellungsdatei).</translation>
    </message>
    <message>
        <source>Print how long the start took, up to the first painted window, and end.</source>
        <translation>Ausgeben, wie lange der Start bis zum ersten gezeichneten Fenster dauerte, und beenden.</translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation>Eine zu öffnende Messdatei (.ovx).</translation>
    </message>
    <message>
        <source>Answer the offer to restore a measurement that an earlier run left unsaved without asking: restore, discard or keep (for the next start).</source>
        <translation>Das Angebot, eine von einem früheren Lauf ungespeichert hinterlassene Messung wiederherzustellen, ohne Rückfrage beantworten: restore (wiederherstellen), discard (verwerfen) oder keep (für den nächsten Start aufheben).</translation>
    </message>
</context>
</TS>
