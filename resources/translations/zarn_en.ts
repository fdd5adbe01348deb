<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Channels</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <source>Invalid data block header &apos;%1&apos;</source>
        <translation>Invalid data block header &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>DynaArray</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
</context>
<context>
    <name>ExperimentErrors</name>
    <message>
        <source>   (weighted by the errors of &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (weighted by the errors of &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_min, widened by &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (weighted by the errors of &amp;l_min, widened by &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %2 points with Student&apos;s t: &amp;Dh = %1*10^-34 Js)</source>
        <translation>   (from the scatter of %2 points with Student&apos;s t: &amp;Dh = %1*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %3 points with Student&apos;s t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</source>
        <translation>   (from the scatter of %3 points with Student&apos;s t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K, widened by &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (weighted by the errors of &amp;l_K, widened by &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (weighted by the errors of &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Table and markup</source>
        <translation>Table and markup</translation>
    </message>
    <message>
        <source>Diagram and scales</source>
        <translation>Diagram and scales</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copy Table</translation>
    </message>
</context>
<context>
    <name>MeasurementFile</name>
    <message>
        <source>The file ends before its records are complete.</source>
        <translation>The file ends before its records are complete.</translation>
    </message>
    <message>
        <source>Unreadable scan line.</source>
        <translation>Unreadable scan line.</translation>
    </message>
    <message>
        <source>Unreadable zoom window.</source>
        <translation>Unreadable zoom window.</translation>
    </message>
    <message>
        <source>Unreadable Planck table.</source>
        <translation>Unreadable Planck table.</translation>
    </message>
    <message>
        <source>Unreadable Moseley table.</source>
        <translation>Unreadable Moseley table.</translation>
    </message>
    <message>
        <source>Unreadable tab index.</source>
        <translation>Unreadable tab index.</translation>
    </message>
    <message>
        <source>Unreadable display options.</source>
        <translation>Unreadable display options.</translation>
    </message>
    <message>
        <source>Unreadable evaluation block.</source>
        <translation>Unreadable evaluation block.</translation>
    </message>
    <message>
        <source>Invalid File Format.</source>
        <translation>Invalid File Format.</translation>
    </message>
    <message>
        <source>Unreadable data block.</source>
        <translation>Unreadable data block.</translation>
    </message>
    <message>
        <source>Unreadable angle header.</source>
        <translation>Unreadable angle header.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>The file cannot be written.</translation>
    </message>
    <message>
        <source>A line is longer than any record of a measurement file.</source>
        <translation>A line is longer than any record of a measurement file.</translation>
    </message>
    <message>
        <source>Unreadable crystal line.</source>
        <translation>Unreadable crystal line.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>This is not a regular file.</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Syntax error in formula</source>
        <translation>Syntax error in formula</translation>
    </message>
    <message>
        <source>Value not valid</source>
        <translation>Value not valid</translation>
    </message>
    <message>
        <source>Parser Error</source>
        <translation>Parser Error</translation>
    </message>
</context>
<context>
    <name>RecordingJournal</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
    <message>
        <source>The recovery file is damaged.</source>
        <translation>The recovery file is damaged.</translation>
    </message>
    <message>
        <source>The recovery file %1 was removed.</source>
        <translation>The recovery file %1 was removed.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Registry key not found</source>
        <translation>Registry key not found</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Failed to get data for &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Invalid data type for &apos;%1&apos;</translation>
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
        <translation>Apparatus firmware %1: %2</translation>
    </message>
</context>
<context>
    <name>TBraggProperties</name>
    <message>
        <source>Properties of Measurement</source>
        <translation>Properties of Measurement</translation>
    </message>
    <message>
        <source>Measurement Quantity:</source>
        <translation>Measurement Quantity:</translation>
    </message>
    <message>
        <source>High Voltage U:</source>
        <translation>High Voltage U:</translation>
    </message>
    <message>
        <source>Current I:</source>
        <translation>Current I:</translation>
    </message>
    <message>
        <source>Gate Time</source>
        <translation>Gate Time</translation>
    </message>
    <message>
        <source>Angle Step</source>
        <translation>Angle Step</translation>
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
        <translation>The apparatus simulator zarn-sim was not found.</translation>
    </message>
    <message>
        <source>The apparatus simulator did not name its port.</source>
        <translation>The apparatus simulator did not name its port.</translation>
    </message>
</context>
<context>
    <name>TDiagram</name>
    <message>
        <source>Enter Text Marker</source>
        <translation>Enter Text Marker</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Character Size</source>
        <translation>Character Size</translation>
    </message>
    <message>
        <source>small</source>
        <translation>small</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>medium</translation>
    </message>
    <message>
        <source>large</source>
        <translation>large</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Coordinates</translation>
    </message>
    <message>
        <source>Click on start of zoom</source>
        <translation>Click on start of zoom</translation>
    </message>
    <message>
        <source>Click on end of zoom</source>
        <translation>Click on end of zoom</translation>
    </message>
    <message>
        <source>Click on start of range</source>
        <translation>Click on start of range</translation>
    </message>
    <message>
        <source>Click on end of range</source>
        <translation>Click on end of range</translation>
    </message>
    <message>
        <source>Click on text position</source>
        <translation>Click on text position</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>Click on reference point</source>
        <translation>Click on reference point</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>A text mark cannot hold %1. Greek letters and the signs of the Symbol font can be used; please remove the other characters.</source>
        <translation>A text mark cannot hold %1. Greek letters and the signs of the Symbol font can be used; please remove the other characters.</translation>
    </message>
</context>
<context>
    <name>TEvaluation</name>
    <message>
        <source>Evaluation not valid.</source>
        <translation>Evaluation not valid.</translation>
    </message>
    <message>
        <source>Evalution not valid.</source>
        <translation>Evalution not valid.</translation>
    </message>
</context>
<context>
    <name>TFirmwareImage</name>
    <message>
        <source>, a test pattern that holds no firmware</source>
        <translation>, a test pattern that holds no firmware</translation>
    </message>
</context>
<context>
    <name>TFirmwareTransfer</name>
    <message>
        <source>The serial port is not open.</source>
        <translation>The serial port is not open.</translation>
    </message>
    <message>
        <source>The serial port failed: %1</source>
        <translation>The serial port failed: %1</translation>
    </message>
    <message>
        <source>The firmware image must not be programmed: %1</source>
        <translation>The firmware image must not be programmed: %1</translation>
    </message>
    <message>
        <source>The apparatus is not in its loader mode: it sends its status lines. Hold down the keys &apos;REPLAY&apos; and &apos;SCAN&apos; while you press &apos;RESET&apos;, then start the transfer again.</source>
        <translation>The apparatus is not in its loader mode: it sends its status lines. Hold down the keys &apos;REPLAY&apos; and &apos;SCAN&apos; while you press &apos;RESET&apos;, then start the transfer again.</translation>
    </message>
    <message>
        <source>The apparatus did not answer in time.</source>
        <translation>The apparatus did not answer in time.</translation>
    </message>
    <message>
        <source>A byte of the Flash memory was not programmed correctly.</source>
        <translation>A byte of the Flash memory was not programmed correctly.</translation>
    </message>
    <message>
        <source>A byte of the EEPROM did not read back as it was programmed.</source>
        <translation>A byte of the EEPROM did not read back as it was programmed.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus could not be read reliably: two readings differ.</source>
        <translation>The calibration bytes of the apparatus could not be read reliably: two readings differ.</translation>
    </message>
    <message>
        <source>The transfer was cancelled.</source>
        <translation>The transfer was cancelled.</translation>
    </message>
    <message>
        <source>Nothing has been erased or programmed: the apparatus is as it was. Press &apos;RESET&apos; on it to start its firmware again.</source>
        <translation>Nothing has been erased or programmed: the apparatus is as it was. Press &apos;RESET&apos; on it to start its firmware again.</translation>
    </message>
    <message>
        <source>Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration is kept. Transmit the firmware again before you use the apparatus.</source>
        <translation>Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration is kept. Transmit the firmware again before you use the apparatus.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus were erased and not all programmed back; they held %1. The firmware of the apparatus is incomplete.</source>
        <translation>The calibration bytes of the apparatus were erased and not all programmed back; they held %1. The firmware of the apparatus is incomplete.</translation>
    </message>
    <message>
        <source>The firmware was programmed completely.</source>
        <translation>The firmware was programmed completely.</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Search the help</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>see &quot;About...&quot;</source>
        <translation>see &quot;About...&quot;</translation>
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
        <translation>F4 Clear Measurement or Settings</translation>
    </message>
    <message>
        <source>F3 Open Measurement</source>
        <translation>F3 Open Measurement</translation>
    </message>
    <message>
        <source>F2 Save Measurement As</source>
        <translation>F2 Save Measurement As</translation>
    </message>
    <message>
        <source>F9 Start/Stop Measurement</source>
        <translation>F9 Start/Stop Measurement</translation>
    </message>
    <message>
        <source>F5 Settings</source>
        <translation>F5 Settings</translation>
    </message>
    <message>
        <source>F6 Large Display of Status Line</source>
        <translation>F6 Large Display of Status Line</translation>
    </message>
    <message>
        <source>Status and Angle Display</source>
        <translation>Status and Angle Display</translation>
    </message>
    <message>
        <source>Large Display</source>
        <translation>Large Display</translation>
    </message>
    <message>
        <source>F1 Help</source>
        <translation>F1 Help</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Select Character Size</source>
        <translation>Select Character Size</translation>
    </message>
    <message>
        <source>&amp;Small Characters</source>
        <translation>&amp;Small Characters</translation>
    </message>
    <message>
        <source>&amp;Medium Size Characters</source>
        <translation>&amp;Medium Size Characters</translation>
    </message>
    <message>
        <source>&amp;Large Characters</source>
        <translation>&amp;Large Characters</translation>
    </message>
    <message>
        <source>Display &amp;Coordinates</source>
        <translation>Display &amp;Coordinates</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Select Line &amp;Width</source>
        <translation>Select Line &amp;Width</translation>
    </message>
    <message>
        <source>&amp;Thin Lines</source>
        <translation>&amp;Thin Lines</translation>
    </message>
    <message>
        <source>&amp;Medium Lines</source>
        <translation>&amp;Medium Lines</translation>
    </message>
    <message>
        <source>Thic&amp;k Lines</source>
        <translation>Thic&amp;k Lines</translation>
    </message>
    <message>
        <source>Show &amp;Values</source>
        <translation>Show &amp;Values</translation>
    </message>
    <message>
        <source>Show &amp;Connecting Lines</source>
        <translation>Show &amp;Connecting Lines</translation>
    </message>
    <message>
        <source>Select &amp;Rulers</source>
        <translation>Select &amp;Rulers</translation>
    </message>
    <message>
        <source>Rulers &amp;Off</source>
        <translation>Rulers &amp;Off</translation>
    </message>
    <message>
        <source>Rulers &amp;Top and Left</source>
        <translation>Rulers &amp;Top and Left</translation>
    </message>
    <message>
        <source>Rulers &amp;Bottom and Left</source>
        <translation>Rulers &amp;Bottom and Left</translation>
    </message>
    <message>
        <source>Show &amp;Grid</source>
        <translation>Show &amp;Grid</translation>
    </message>
    <message>
        <source>Logarith&amp;mic Representation</source>
        <translation>Logarith&amp;mic Representation</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom &amp;Off</source>
        <translation>Zoom &amp;Off</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copy Table</translation>
    </message>
    <message>
        <source>Copy Diagram</source>
        <translation>Copy Diagram</translation>
    </message>
    <message>
        <source>Copy Window</source>
        <translation>Copy Window</translation>
    </message>
    <message>
        <source>Zarn Apparatus</source>
        <translation>Zarn Apparatus</translation>
    </message>
    <message>
        <source>Connection to the apparatus lost</source>
        <translation>Connection to the apparatus lost</translation>
    </message>
    <message>
        <source>Zarn Apparatus (*.ovx)</source>
        <translation>Zarn Apparatus (*.ovx)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>A scan is running. Opening or clearing a measurement now would cut it in two. Wait until the scan has ended, or end it on the apparatus, and try again.</source>
        <translation>A scan is running. Opening or clearing a measurement now would cut it in two. Wait until the scan has ended, or end it on the apparatus, and try again.</translation>
    </message>
    <message>
        <source>COM port does not exist or is being used by another program.</source>
        <translation>COM port does not exist or is being used by another program.</translation>
    </message>
    <message>
        <source>Zarn apparatus not found. Check your Zarn apparatus or select a different interface (press F5 for general settings).</source>
        <translation>Zarn apparatus not found. Check your Zarn apparatus or select a different interface (press F5 for general settings).</translation>
    </message>
    <message>
        <source>The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now.</source>
        <translation>The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now.</translation>
    </message>
    <message>
        <source>ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new sofware version from our website</source>
        <translation>ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new sofware version from our website</translation>
    </message>
    <message>
        <source>Do you want to transmit the firmware to the Zarn apparatus?</source>
        <translation>Do you want to transmit the firmware to the Zarn apparatus?</translation>
    </message>
    <message>
        <source>Hold down the keys  &apos;REPLAY&apos; and &apos;SCAN&apos; on the Zarn apparatus, press &apos;RESET&apos; simultaneously, and then start transmission by clicking &apos;OK&apos;.</source>
        <translation>Hold down the keys  &apos;REPLAY&apos; and &apos;SCAN&apos; on the Zarn apparatus, press &apos;RESET&apos; simultaneously, and then start transmission by clicking &apos;OK&apos;.</translation>
    </message>
    <message>
        <source>Now, please press the key &apos;RESET&apos; on the Zarn apparatus.</source>
        <translation>Now, please press the key &apos;RESET&apos; on the Zarn apparatus.</translation>
    </message>
    <message>
        <source>Could not transmit firmware. The connected hardware is not compatible.</source>
        <translation>Could not transmit firmware. The connected hardware is not compatible.</translation>
    </message>
    <message>
        <source>Do you want to save your work before clearing?</source>
        <translation>Do you want to save your work before clearing?</translation>
    </message>
    <message>
        <source>Unable to open file &apos;#&apos;.</source>
        <translation>Unable to open file &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Unable to save file &apos;#&apos;.</source>
        <translation>Unable to save file &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Do you want to open the new measurement series in addition to the existing one?</source>
        <translation>Do you want to open the new measurement series in addition to the existing one?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete table column &apos;#&apos;?</source>
        <translation>Are you sure you want to delete table column &apos;#&apos;?</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Delete Column</translation>
    </message>
    <message>
        <source>Alt+Z</source>
        <translation>Alt+Z</translation>
    </message>
    <message>
        <source>Alt+O</source>
        <translation>Alt+O</translation>
    </message>
    <message>
        <source>Set Mar&amp;ker</source>
        <translation>Set Mar&amp;ker</translation>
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
        <translation>&amp;Vertical Line</translation>
    </message>
    <message>
        <source>Alt+V</source>
        <translation>Alt+V</translation>
    </message>
    <message>
        <source>&amp;Horizontal Line</source>
        <translation>&amp;Horizontal Line</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+H</translation>
    </message>
    <message>
        <source>Measure &amp;Difference</source>
        <translation>Measure &amp;Difference</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>Calculate &amp;Peak Center</source>
        <translation>Calculate &amp;Peak Center</translation>
    </message>
    <message>
        <source>Draw &amp;K-edge</source>
        <translation>Draw &amp;K-edge</translation>
    </message>
    <message>
        <source>Calculate &amp;Best-fit Straight Line</source>
        <translation>Calculate &amp;Best-fit Straight Line</translation>
    </message>
    <message>
        <source>Calculate Straight Line through &amp;Origin</source>
        <translation>Calculate Straight Line through &amp;Origin</translation>
    </message>
    <message>
        <source>Calculate &amp;Integral</source>
        <translation>Calculate &amp;Integral</translation>
    </message>
    <message>
        <source>Delete &amp;Last Evaluation</source>
        <translation>Delete &amp;Last Evaluation</translation>
    </message>
    <message>
        <source>Delete &amp;All Evaluations</source>
        <translation>Delete &amp;All Evaluations</translation>
    </message>
    <message>
        <source>Export Diagram as Picture...</source>
        <translation>Export Diagram as Picture...</translation>
    </message>
    <message>
        <source>Export Table as CSV...</source>
        <translation>Export Table as CSV...</translation>
    </message>
    <message>
        <source>Export Diagram</source>
        <translation>Export Diagram</translation>
    </message>
    <message>
        <source>PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)</source>
        <translation>PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Export Table</source>
        <translation>Export Table</translation>
    </message>
    <message>
        <source>Print Diagram</source>
        <translation>Print Diagram</translation>
    </message>
    <message>
        <source>Fit Kramers &amp;Edge</source>
        <translation>Fit Kramers &amp;Edge</translation>
    </message>
    <message>
        <source>Zarn was not ended properly while a measurement was recorded (last reading %1).</source>
        <translation>Zarn was not ended properly while a measurement was recorded (last reading %1).</translation>
    </message>
    <message>
        <source>Zarn was ended from outside (%1) and kept the measurement that was not saved.</source>
        <translation>Zarn was ended from outside (%1) and kept the measurement that was not saved.</translation>
    </message>
    <message>
        <source>Restore this measurement?

Yes restores it as unsaved work, No discards it, Cancel keeps it for the next start.

%1</source>
        <translation>Restore this measurement?

Yes restores it as unsaved work, No discards it, Cancel keeps it for the next start.

%1</translation>
    </message>
    <message>
        <source>No recovery file: %1</source>
        <translation>No recovery file: %1</translation>
    </message>
    <message>
        <source>The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows the state. Save the measurement to be safe.

%2</source>
        <translation>The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows the state. Save the measurement to be safe.

%2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the file are damaged and cannot be read; they are skipped, everything else is restored.</source>
        <translation>
            <numerusform>%n record of the file is damaged and cannot be read; it is skipped, everything else is restored.</numerusform>
            <numerusform>%n records of the file are damaged and cannot be read; they are skipped, everything else is restored.</numerusform>
        </translation>
    </message>
    <message>
        <source>Experiments</source>
        <translation>Experiments</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Diagram</source>
        <translation>Diagram</translation>
    </message>
    <message>
        <source>Horizontal Axis</source>
        <translation>Horizontal Axis</translation>
    </message>
    <message>
        <source>Vertical Axis</source>
        <translation>Vertical Axis</translation>
    </message>
    <message>
        <source>CSV table, fields separated by &quot;%1&quot;, decimal separator &quot;%2&quot; (*.csv)</source>
        <translation>CSV table, fields separated by &quot;%1&quot;, decimal separator &quot;%2&quot; (*.csv)</translation>
    </message>
    <message>
        <source>Do you want to save your work before closing?</source>
        <translation>Do you want to save your work before closing?</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Typing</translation>
    </message>
    <message>
        <source>Delete Value</source>
        <translation>Delete Value</translation>
    </message>
    <message>
        <source>Drop Value</source>
        <translation>Drop Value</translation>
    </message>
    <message>
        <source>Add Evaluation</source>
        <translation>Add Evaluation</translation>
    </message>
    <message>
        <source>Crystal Settings</source>
        <translation>Crystal Settings</translation>
    </message>
    <message>
        <source>Load in Addition</source>
        <translation>Load in Addition</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Redo %1</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>Print &amp;Report...</source>
        <translation>Print &amp;Report...</translation>
    </message>
    <message>
        <source>Export Report as &amp;PDF...</source>
        <translation>Export Report as &amp;PDF...</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TPortHint</name>
    <message>
        <source>Port: %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>Port: %1 (%2)</source>
        <translation>Port: %1 (%2)</translation>
    </message>
    <message>
        <source>There is no device %1. Connect the apparatus (a USB serial adapter appears as /dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).</source>
        <translation>There is no device %1. Connect the apparatus (a USB serial adapter appears as /dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).</translation>
    </message>
    <message>
        <source>You may not open %1: serial ports may be used only by members of the group &apos;%2&apos;. Join it with  sudo usermod -aG %2 &quot;$USER&quot;  and log out and in again.</source>
        <translation>You may not open %1: serial ports may be used only by members of the group &apos;%2&apos;. Join it with  sudo usermod -aG %2 &quot;$USER&quot;  and log out and in again.</translation>
    </message>
    <message>
        <source>Another program (a second Zarn, a terminal program) may have %1 open.</source>
        <translation>Another program (a second Zarn, a terminal program) may have %1 open.</translation>
    </message>
    <message>
        <source>To try Zarn without an apparatus, start it with  zarn --simulate</source>
        <translation>To try Zarn without an apparatus, start it with  zarn --simulate</translation>
    </message>
    <message>
        <source>Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.</source>
        <translation>Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.</translation>
    </message>
    <message>
        <source>%1 cannot be opened. Close this box to go on.</source>
        <translation>%1 cannot be opened. Close this box to go on.</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>none (the x axis is the angle β)</source>
        <translation>none (the x axis is the angle β)</translation>
    </message>
    <message>
        <source>molybdenum (Mo); x axis: photon energy E</source>
        <translation>molybdenum (Mo); x axis: photon energy E</translation>
    </message>
    <message>
        <source>copper (Cu); x axis: photon energy E</source>
        <translation>copper (Cu); x axis: photon energy E</translation>
    </message>
    <message>
        <source>not chosen; x axis: wavelength nλ</source>
        <translation>not chosen; x axis: wavelength nλ</translation>
    </message>
    <message>
        <source>not chosen; x axis: angle β</source>
        <translation>not chosen; x axis: angle β</translation>
    </message>
    <message>
        <source>%1, firmware %2</source>
        <translation>%1, firmware %2</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>Lab report: %1</source>
        <translation>Lab report: %1</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>not known</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Apparatus</source>
        <translation>Apparatus</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Crystal</translation>
    </message>
    <message>
        <source>Anode</source>
        <translation>Anode</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Voltage U</source>
        <translation>Voltage U</translation>
    </message>
    <message>
        <source>Current I</source>
        <translation>Current I</translation>
    </message>
    <message>
        <source>Gate time Δt</source>
        <translation>Gate time Δt</translation>
    </message>
    <message>
        <source>Angle step Δβ</source>
        <translation>Angle step Δβ</translation>
    </message>
    <message>
        <source>Angle range β</source>
        <translation>Angle range β</translation>
    </message>
    <message>
        <source>reference %1</source>
        <translation>reference %1</translation>
    </message>
    <message>
        <source>Scan parameters</source>
        <translation>Scan parameters</translation>
    </message>
    <message>
        <source>fit of Kramers&apos; law</source>
        <translation>fit of Kramers&apos; law</translation>
    </message>
    <message>
        <source>straight line through the edge</source>
        <translation>straight line through the edge</translation>
    </message>
    <message>
        <source>weighted by the errors of λmin</source>
        <translation>weighted by the errors of λmin</translation>
    </message>
    <message>
        <source>weighted by the errors of λK</source>
        <translation>weighted by the errors of λK</translation>
    </message>
    <message>
        <source>widened by √(χ²/ν) = %1</source>
        <translation>widened by √(χ²/ν) = %1</translation>
    </message>
    <message>
        <source>error from the scatter of %1 points with Student&apos;s t</source>
        <translation>error from the scatter of %1 points with Student&apos;s t</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>In the table</source>
        <translation>In the table</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>entered in the table</source>
        <translation>entered in the table</translation>
    </message>
    <message>
        <source>Short-wavelength limit λmin per voltage</source>
        <translation>Short-wavelength limit λmin per voltage</translation>
    </message>
    <message>
        <source>the straight line through the origin fitted on &apos;%1&apos;</source>
        <translation>the straight line through the origin fitted on &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the straight line fitted on &apos;%1&apos;</source>
        <translation>the straight line fitted on &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the straight line through the origin over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>the straight line through the origin over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</translation>
    </message>
    <message>
        <source>Planck&apos;s constant h</source>
        <translation>Planck&apos;s constant h</translation>
    </message>
    <message>
        <source>The table of &apos;%1&apos; gives no straight line.</source>
        <translation>The table of &apos;%1&apos; gives no straight line.</translation>
    </message>
    <message>
        <source>As the window shows it: %1</source>
        <translation>As the window shows it: %1</translation>
    </message>
    <message>
        <source>Deviation from the accepted value %1: %2</source>
        <translation>Deviation from the accepted value %1: %2</translation>
    </message>
    <message>
        <source>h: %1, λmin over 1/U</source>
        <translation>h: %1, λmin over 1/U</translation>
    </message>
    <message>
        <source>%1 × straight line through the edge</source>
        <translation>%1 × straight line through the edge</translation>
    </message>
    <message>
        <source>%1 × fit of Kramers&apos; law</source>
        <translation>%1 × fit of Kramers&apos; law</translation>
    </message>
    <message>
        <source>%1 × entered in the table</source>
        <translation>%1 × entered in the table</translation>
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
        <translation>K-edge of the transmission</translation>
    </message>
    <message>
        <source>K-edge λK per absorber</source>
        <translation>K-edge λK per absorber</translation>
    </message>
    <message>
        <source>the straight line over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>the straight line over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</translation>
    </message>
    <message>
        <source>Rydberg constant R and screening constant σK</source>
        <translation>Rydberg constant R and screening constant σK</translation>
    </message>
    <message>
        <source>Deviation of R from the accepted value %1: %2</source>
        <translation>Deviation of R from the accepted value %1: %2</translation>
    </message>
    <message>
        <source>R and σK: %1, Z over 1/√λK</source>
        <translation>R and σK: %1, Z over 1/√λK</translation>
    </message>
    <message>
        <source>%1 × K-edge of the transmission</source>
        <translation>%1 × K-edge of the transmission</translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Which method gave which number</source>
        <translation>Which method gave which number</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Crystal</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Lattice-plane spacing 2d:</source>
        <translation>Lattice-plane spacing 2d:</translation>
    </message>
    <message>
        <source>pm</source>
        <translation>pm</translation>
    </message>
    <message>
        <source>Enter NaCl</source>
        <translation>Enter NaCl</translation>
    </message>
    <message>
        <source>Enter LiF</source>
        <translation>Enter LiF</translation>
    </message>
    <message>
        <source>Delete Spacing</source>
        <translation>Delete Spacing</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Representation</translation>
    </message>
    <message>
        <source>Angular represenation</source>
        <translation>Angular represenation</translation>
    </message>
    <message>
        <source>Energy conversion for Mo anode</source>
        <translation>Energy conversion for Mo anode</translation>
    </message>
    <message>
        <source>Energy conversion for Cu anode</source>
        <translation>Energy conversion for Cu anode</translation>
    </message>
    <message>
        <source>Serial Interface:</source>
        <translation>Serial Interface:</translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation>Identification:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Save New Parameters</source>
        <translation>Save New Parameters</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Update Zarn apparatus</source>
        <translation>Update Zarn apparatus</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation>Software of the Zarn X-ray apparatus.</translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it. A programme may follow: bragg (the default), planck, transmission, moseley or classroom (all of them in turn).</source>
        <translation>Start the apparatus simulator zarn-sim and connect to it. A programme may follow: bragg (the default), planck, transmission, moseley or classroom (all of them in turn).</translation>
    </message>
    <message>
        <source>Use this serial device instead of the stored port (this run only).</source>
        <translation>Use this serial device instead of the stored port (this run only).</translation>
    </message>
    <message>
        <source>End the program after this many milliseconds (unsaved data go to a recovery file).</source>
        <translation>End the program after this many milliseconds (unsaved data go to a recovery file).</translation>
    </message>
    <message>
        <source>Print how long the start took, up to the first painted window, and end.</source>
        <translation>Print how long the start took, up to the first painted window, and end.</translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation>A measurement file (.ovx) to open.</translation>
    </message>
    <message>
        <source>Answer the offer to restore a measurement that an earlier run left unsaved without asking: restore, discard or keep (for the next start).</source>
        <translation>Answer the offer to restore a measurement that an earlier run left unsaved without asking: restore, discard or keep (for the next start).</translation>
    </message>
</context>
</TS>
