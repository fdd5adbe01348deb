<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Channels</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Índice de lista fuera de límites (%1)</translation>
    </message>
    <message>
        <source>Invalid data block header &apos;%1&apos;</source>
        <translation>Cabecera de bloque de datos no válida &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>DynaArray</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Índice de lista fuera de límites (%1)</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Table and markup</source>
        <translation>Tabla y notación</translation>
    </message>
    <message>
        <source>Diagram and scales</source>
        <translation>Diagrama y escalas</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Barrido</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copiar tabla</translation>
    </message>
</context>
<context>
    <name>MeasurementFile</name>
    <message>
        <source>The file ends before its records are complete.</source>
        <translation>El archivo termina antes de que sus registros estén completos.</translation>
    </message>
    <message>
        <source>Unreadable scan line.</source>
        <translation>Línea de barrido ilegible.</translation>
    </message>
    <message>
        <source>Unreadable zoom window.</source>
        <translation>Ventana de zoom ilegible.</translation>
    </message>
    <message>
        <source>Unreadable Planck table.</source>
        <translation>Tabla de Planck ilegible.</translation>
    </message>
    <message>
        <source>Unreadable Moseley table.</source>
        <translation>Tabla de Moseley ilegible.</translation>
    </message>
    <message>
        <source>Unreadable tab index.</source>
        <translation>Índice de pestaña ilegible.</translation>
    </message>
    <message>
        <source>Unreadable display options.</source>
        <translation>Opciones de visualización ilegibles.</translation>
    </message>
    <message>
        <source>Unreadable evaluation block.</source>
        <translation>Bloque de evaluación ilegible.</translation>
    </message>
    <message>
        <source>Invalid File Format.</source>
        <translation>Formato de archivo no válido.</translation>
    </message>
    <message>
        <source>Unreadable data block.</source>
        <translation>Bloque de datos ilegible.</translation>
    </message>
    <message>
        <source>Unreadable angle header.</source>
        <translation>Cabecera de ángulos ilegible.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>No se puede escribir el archivo.</translation>
    </message>
    <message>
        <source>A line is longer than any record of a measurement file.</source>
        <translation>Una línea es más larga que cualquier registro de un archivo de medición.</translation>
    </message>
    <message>
        <source>Unreadable crystal line.</source>
        <translation>Línea de cristal ilegible.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>No es un archivo normal.</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; no es un valor de coma flotante válido</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Syntax error in formula</source>
        <translation>Error de sintaxis en la fórmula</translation>
    </message>
    <message>
        <source>Value not valid</source>
        <translation>Valor no válido</translation>
    </message>
    <message>
        <source>Parser Error</source>
        <translation>Error del analizador</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Registry key not found</source>
        <translation>Clave de registro no encontrada</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>No se pudieron obtener los datos de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo de datos no válido para &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TBraggProperties</name>
    <message>
        <source>Properties of Measurement</source>
        <translation>Propiedades de la medición</translation>
    </message>
    <message>
        <source>Measurement Quantity:</source>
        <translation>Magnitud medida:</translation>
    </message>
    <message>
        <source>High Voltage U:</source>
        <translation>Alta tensión U:</translation>
    </message>
    <message>
        <source>Current I:</source>
        <translation>Corriente I:</translation>
    </message>
    <message>
        <source>Gate Time</source>
        <translation>Tiempo de medida</translation>
    </message>
    <message>
        <source>Angle Step</source>
        <translation>Paso angular</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TDemoApparatus</name>
    <message>
        <source>The apparatus simulator zarn-sim was not found.</source>
        <translation>No se encontró el simulador de aparato zarn-sim.</translation>
    </message>
    <message>
        <source>The apparatus simulator did not name its port.</source>
        <translation>El simulador de aparato no indicó su puerto.</translation>
    </message>
</context>
<context>
    <name>TDiagram</name>
    <message>
        <source>Enter Text Marker</source>
        <translation>Introducir marca de texto</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Texto:</translation>
    </message>
    <message>
        <source>Character Size</source>
        <translation>Tamaño de letra</translation>
    </message>
    <message>
        <source>small</source>
        <translation>pequeño</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>mediano</translation>
    </message>
    <message>
        <source>large</source>
        <translation>grande</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Coordenadas</translation>
    </message>
    <message>
        <source>Click on start of zoom</source>
        <translation>Haga clic en el inicio del zoom</translation>
    </message>
    <message>
        <source>Click on end of zoom</source>
        <translation>Haga clic en el final del zoom</translation>
    </message>
    <message>
        <source>Click on start of range</source>
        <translation>Haga clic en el inicio del intervalo</translation>
    </message>
    <message>
        <source>Click on end of range</source>
        <translation>Haga clic en el final del intervalo</translation>
    </message>
    <message>
        <source>Click on text position</source>
        <translation>Haga clic en la posición del texto</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marca</translation>
    </message>
    <message>
        <source>Click on reference point</source>
        <translation>Haga clic en el punto de referencia</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
</context>
<context>
    <name>TEvaluation</name>
    <message>
        <source>Evaluation not valid.</source>
        <translation>Evaluación no válida.</translation>
    </message>
    <message>
        <source>Evalution not valid.</source>
        <translation>Evaluación no válida.</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>see &quot;About...&quot;</source>
        <translation>véase &quot;Acerca de...&quot;</translation>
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
        <translation>Transmisión</translation>
    </message>
    <message>
        <source>Moseley</source>
        <translation>Moseley</translation>
    </message>
    <message>
        <source>F4 Clear Measurement or Settings</source>
        <translation>F4 Borrar medición o ajustes</translation>
    </message>
    <message>
        <source>F3 Open Measurement</source>
        <translation>F3 Abrir medición</translation>
    </message>
    <message>
        <source>F2 Save Measurement As</source>
        <translation>F2 Guardar medición como</translation>
    </message>
    <message>
        <source>F9 Start/Stop Measurement</source>
        <translation>F9 Iniciar/detener medición</translation>
    </message>
    <message>
        <source>F5 Settings</source>
        <translation>F5 Ajustes</translation>
    </message>
    <message>
        <source>F6 Large Display of Status Line</source>
        <translation>F6 Pantalla grande de la línea de estado</translation>
    </message>
    <message>
        <source>Status and Angle Display</source>
        <translation>Indicación de estado y ángulos</translation>
    </message>
    <message>
        <source>F1 Help</source>
        <translation>F1 Ayuda</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propiedades</translation>
    </message>
    <message>
        <source>Select Character Size</source>
        <translation>Seleccionar tamaño de letra</translation>
    </message>
    <message>
        <source>&amp;Small Characters</source>
        <translation>Letra &amp;pequeña</translation>
    </message>
    <message>
        <source>&amp;Medium Size Characters</source>
        <translation>Letra &amp;mediana</translation>
    </message>
    <message>
        <source>&amp;Large Characters</source>
        <translation>Letra &amp;grande</translation>
    </message>
    <message>
        <source>Display &amp;Coordinates</source>
        <translation>Mostrar &amp;coordenadas</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Select Line &amp;Width</source>
        <translation>Seleccionar &amp;grosor de línea</translation>
    </message>
    <message>
        <source>&amp;Thin Lines</source>
        <translation>Líneas &amp;finas</translation>
    </message>
    <message>
        <source>&amp;Medium Lines</source>
        <translation>Líneas &amp;medianas</translation>
    </message>
    <message>
        <source>Thic&amp;k Lines</source>
        <translation>Líneas &amp;gruesas</translation>
    </message>
    <message>
        <source>Show &amp;Values</source>
        <translation>Mostrar &amp;valores</translation>
    </message>
    <message>
        <source>Show &amp;Connecting Lines</source>
        <translation>Mostrar líneas de &amp;unión</translation>
    </message>
    <message>
        <source>Select &amp;Rulers</source>
        <translation>Seleccionar &amp;reglas</translation>
    </message>
    <message>
        <source>Rulers &amp;Off</source>
        <translation>Reglas &amp;desactivadas</translation>
    </message>
    <message>
        <source>Rulers &amp;Top and Left</source>
        <translation>Reglas &amp;arriba y a la izquierda</translation>
    </message>
    <message>
        <source>Rulers &amp;Bottom and Left</source>
        <translation>Reglas a&amp;bajo y a la izquierda</translation>
    </message>
    <message>
        <source>Show &amp;Grid</source>
        <translation>Mostrar &amp;cuadrícula</translation>
    </message>
    <message>
        <source>Logarith&amp;mic Representation</source>
        <translation>Representación logarít&amp;mica</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom &amp;Off</source>
        <translation>Zoom &amp;desactivado</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copiar tabla</translation>
    </message>
    <message>
        <source>Copy Diagram</source>
        <translation>Copiar diagrama</translation>
    </message>
    <message>
        <source>Copy Window</source>
        <translation>Copiar ventana</translation>
    </message>
    <message>
        <source>Zarn Apparatus</source>
        <translation>Aparato Zarn</translation>
    </message>
    <message>
        <source>Connection to the apparatus lost</source>
        <translation>Conexión con el aparato perdida</translation>
    </message>
    <message>
        <source>Zarn Apparatus (*.ovx)</source>
        <translation>Aparato Zarn (*.ovx)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Cristal</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Lattice-plane spacing 2d:</source>
        <translation>Distancia interplanar 2d:</translation>
    </message>
    <message>
        <source>pm</source>
        <translation>pm</translation>
    </message>
    <message>
        <source>Enter NaCl</source>
        <translation>Introducir NaCl</translation>
    </message>
    <message>
        <source>Enter LiF</source>
        <translation>Introducir LiF</translation>
    </message>
    <message>
        <source>Delete Spacing</source>
        <translation>Borrar distancia</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Representación</translation>
    </message>
    <message>
        <source>Angular represenation</source>
        <translation>Representación angular</translation>
    </message>
    <message>
        <source>Energy conversion for Mo anode</source>
        <translation>Conversión de energía para ánodo de Mo</translation>
    </message>
    <message>
        <source>Energy conversion for Cu anode</source>
        <translation>Conversión de energía para ánodo de Cu</translation>
    </message>
    <message>
        <source>Serial Interface:</source>
        <translation>Interfaz serie:</translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation>Identificación:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>Save New Parameters</source>
        <translation>Guardar nuevos parámetros</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation>Software del aparato de rayos X Zarn.</translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it.</source>
        <translation>Iniciar el simulador de aparato zarn-sim y conectarse a él.</translation>
    </message>
    <message>
        <source>Use this serial device instead of the stored port (this run only).</source>
        <translation>Usar este dispositivo serie en lugar del puerto guardado (solo esta ejecución).</translation>
    </message>
    <message>
        <source>End the program after this many milliseconds (unsaved data go to a recovery file).</source>
        <translation>Terminar el programa tras estos milisegundos (los datos no guardados van a un archivo de recuperación).</translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation>Un archivo de medición (.ovx) que abrir.</translation>
    </message>
</context>
</TS>
