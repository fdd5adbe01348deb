<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Channels</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid data block header &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DynaArray</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Table and markup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagram and scales</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MeasurementFile</name>
    <message>
        <source>The file ends before its records are complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable scan line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable zoom window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable Planck table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable Moseley table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable tab index.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable display options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable evaluation block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid File Format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable data block.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable angle header.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Registry key not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TBraggProperties</name>
    <message>
        <source>Properties of Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement Quantity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Voltage U:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current I:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gate Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TDemoApparatus</name>
    <message>
        <source>The apparatus simulator zarn-sim was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The apparatus simulator did not name its port.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TDiagram</name>
    <message>
        <source>Enter Text Marker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on start of zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on end of zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on start of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on end of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on text position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on reference point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>see &quot;About...&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bragg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Planck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moseley</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F4 Clear Measurement or Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F3 Open Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F2 Save Measurement As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F9 Start/Stop Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F5 Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F6 Large Display of Status Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status and Angle Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1 Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Character Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Small Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Medium Size Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Large Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display &amp;Coordinates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Line &amp;Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Thin Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Medium Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thic&amp;k Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Connecting Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;Rulers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rulers &amp;Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rulers &amp;Top and Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rulers &amp;Bottom and Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logarith&amp;mic Representation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Diagram</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zarn Apparatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to the apparatus lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zarn Apparatus (*.ovx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lattice-plane spacing 2d:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter NaCl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter LiF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Representation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angular represenation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energy conversion for Mo anode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Energy conversion for Cu anode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Interface:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save New Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use this serial device instead of the stored port (this run only).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End the program after this many milliseconds (unsaved data go to a recovery file).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
