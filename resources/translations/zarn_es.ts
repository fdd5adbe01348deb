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
    <name>ExperimentErrors</name>
    <message>
        <source>   (weighted by the errors of &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (ponderado por los errores de &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_min, widened by &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (ponderado por los errores de &amp;l_min, ampliado en &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %2 points with Student&apos;s t: &amp;Dh = %1*10^-34 Js)</source>
        <translation>   (de la dispersión de %2 puntos con la t de Student: &amp;Dh = %1*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %3 points with Student&apos;s t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</source>
        <translation>   (de la dispersión de %3 puntos con la t de Student: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K, widened by &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (ponderado por los errores de &amp;l_K, ampliado en &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (ponderado por los errores de &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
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
    <name>RecordingJournal</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>No se puede crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The recovery file is damaged.</source>
        <translation>El archivo de recuperación está dañado.</translation>
    </message>
    <message>
        <source>The recovery file %1 was removed.</source>
        <translation>El archivo de recuperación %1 fue eliminado.</translation>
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
    <message>
        <source>Apparatus firmware %1: %2</source>
        <translation>Firmware del aparato %1: %2</translation>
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
    <message>
        <source>A text mark cannot hold %1. Greek letters and the signs of the Symbol font can be used; please remove the other characters.</source>
        <translation>Una marca de texto no puede contener %1. Se pueden usar las letras griegas y los signos de la fuente Symbol; elimine los demás caracteres.</translation>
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
    <name>TFirmwareImage</name>
    <message>
        <source>, a test pattern that holds no firmware</source>
        <translation>, un patrón de prueba sin firmware</translation>
    </message>
</context>
<context>
    <name>TFirmwareTransfer</name>
    <message>
        <source>The serial port is not open.</source>
        <translation>El puerto serie no está abierto.</translation>
    </message>
    <message>
        <source>The serial port failed: %1</source>
        <translation>El puerto serie ha fallado: %1</translation>
    </message>
    <message>
        <source>The firmware image must not be programmed: %1</source>
        <translation>La imagen del firmware no debe programarse: %1</translation>
    </message>
    <message>
        <source>The apparatus is not in its loader mode: it sends its status lines. Hold down the keys &apos;REPLAY&apos; and &apos;SCAN&apos; while you press &apos;RESET&apos;, then start the transfer again.</source>
        <translation>El aparato no está en su modo de carga: envía sus líneas de estado. Mantenga pulsadas las teclas &apos;REPLAY&apos; y &apos;SCAN&apos; mientras pulsa &apos;RESET&apos; y vuelva a iniciar la transmisión.</translation>
    </message>
    <message>
        <source>The apparatus did not answer in time.</source>
        <translation>El aparato no ha respondido a tiempo.</translation>
    </message>
    <message>
        <source>A byte of the Flash memory was not programmed correctly.</source>
        <translation>Un byte de la memoria Flash no se ha programado correctamente.</translation>
    </message>
    <message>
        <source>A byte of the EEPROM did not read back as it was programmed.</source>
        <translation>Un byte de la EEPROM no se ha vuelto a leer tal como se programó.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus could not be read reliably: two readings differ.</source>
        <translation>Los bytes de calibración del aparato no se han podido leer de forma fiable: dos lecturas difieren.</translation>
    </message>
    <message>
        <source>The transfer was cancelled.</source>
        <translation>La transmisión se ha cancelado.</translation>
    </message>
    <message>
        <source>Nothing has been erased or programmed: the apparatus is as it was. Press &apos;RESET&apos; on it to start its firmware again.</source>
        <translation>No se ha borrado ni programado nada: el aparato está como estaba. Pulse &apos;RESET&apos; en el aparato para volver a iniciar su firmware.</translation>
    </message>
    <message>
        <source>Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration is kept. Transmit the firmware again before you use the apparatus.</source>
        <translation>El borrado y la programación habían comenzado: el firmware del aparato está incompleto, su calibración se conserva. Vuelva a transmitir el firmware antes de usar el aparato.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus were erased and not all programmed back; they held %1. The firmware of the apparatus is incomplete.</source>
        <translation>Los bytes de calibración del aparato se han borrado y no se han vuelto a programar todos; contenían %1. El firmware del aparato está incompleto.</translation>
    </message>
    <message>
        <source>The firmware was programmed completely.</source>
        <translation>El firmware se ha programado por completo.</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Buscar en la ayuda</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contenido</translation>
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
        <source>Large Display</source>
        <translation>Pantalla grande</translation>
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
    <message>
        <source>A scan is running. Opening or clearing a measurement now would cut it in two. Wait until the scan has ended, or end it on the apparatus, and try again.</source>
        <translation>Hay un barrido en curso. Abrir o borrar una medición ahora lo partiría en dos. Espere a que termine el barrido, o deténgalo en el aparato, e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>COM port does not exist or is being used by another program.</source>
        <translation>El puerto COM no existe o lo está usando otro programa.</translation>
    </message>
    <message>
        <source>Zarn apparatus not found. Check your Zarn apparatus or select a different interface (press F5 for general settings).</source>
        <translation>No se encontró el aparato Zarn. Compruebe su aparato Zarn o seleccione otra interfaz (pulse F5 para los ajustes generales).</translation>
    </message>
    <message>
        <source>The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now.</source>
        <translation>El firmware del aparato Zarn es más antiguo que el software. Debería actualizar el aparato Zarn ahora.</translation>
    </message>
    <message>
        <source>ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new sofware version from our website</source>
        <translation>ATENCIÓN: el firmware del aparato Zarn es más reciente que el software. Puede descargar una nueva versión del software de nuestro sitio web</translation>
    </message>
    <message>
        <source>Do you want to transmit the firmware to the Zarn apparatus?</source>
        <translation>¿Desea transmitir el firmware al aparato Zarn?</translation>
    </message>
    <message>
        <source>Hold down the keys  &apos;REPLAY&apos; and &apos;SCAN&apos; on the Zarn apparatus, press &apos;RESET&apos; simultaneously, and then start transmission by clicking &apos;OK&apos;.</source>
        <translation>Mantenga pulsadas las teclas  &apos;REPLAY&apos; y &apos;SCAN&apos; del aparato Zarn, pulse &apos;RESET&apos; al mismo tiempo y luego inicie la transmisión haciendo clic en &apos;OK&apos;.</translation>
    </message>
    <message>
        <source>Now, please press the key &apos;RESET&apos; on the Zarn apparatus.</source>
        <translation>Pulse ahora la tecla &apos;RESET&apos; del aparato Zarn.</translation>
    </message>
    <message>
        <source>Could not transmit firmware. The connected hardware is not compatible.</source>
        <translation>No se pudo transmitir el firmware. El hardware conectado no es compatible.</translation>
    </message>
    <message>
        <source>Do you want to save your work before clearing?</source>
        <translation>¿Desea guardar su trabajo antes de borrar?</translation>
    </message>
    <message>
        <source>Unable to open file &apos;#&apos;.</source>
        <translation>No se puede abrir el archivo &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Unable to save file &apos;#&apos;.</source>
        <translation>No se puede guardar el archivo &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Do you want to open the new measurement series in addition to the existing one?</source>
        <translation>¿Desea abrir la nueva serie de mediciones además de la existente?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete table column &apos;#&apos;?</source>
        <translation>¿Seguro que desea borrar la columna &apos;#&apos; de la tabla?</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Borrar columna</translation>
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
        <translation>Poner mar&amp;ca</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Texto</translation>
    </message>
    <message>
        <source>Alt+T</source>
        <translation>Alt+T</translation>
    </message>
    <message>
        <source>&amp;Vertical Line</source>
        <translation>Línea &amp;vertical</translation>
    </message>
    <message>
        <source>Alt+V</source>
        <translation>Alt+V</translation>
    </message>
    <message>
        <source>&amp;Horizontal Line</source>
        <translation>Línea &amp;horizontal</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+H</translation>
    </message>
    <message>
        <source>Measure &amp;Difference</source>
        <translation>Medir &amp;diferencia</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>Calculate &amp;Peak Center</source>
        <translation>Calcular centro del &amp;pico</translation>
    </message>
    <message>
        <source>Draw &amp;K-edge</source>
        <translation>Trazar arista &amp;K</translation>
    </message>
    <message>
        <source>Calculate &amp;Best-fit Straight Line</source>
        <translation>Calcular recta de &amp;regresión</translation>
    </message>
    <message>
        <source>Calculate Straight Line through &amp;Origin</source>
        <translation>Calcular recta por el &amp;origen</translation>
    </message>
    <message>
        <source>Calculate &amp;Integral</source>
        <translation>Calcular &amp;integral</translation>
    </message>
    <message>
        <source>Delete &amp;Last Evaluation</source>
        <translation>Borrar la ú&amp;ltima evaluación</translation>
    </message>
    <message>
        <source>Delete &amp;All Evaluations</source>
        <translation>Borrar &amp;todas las evaluaciones</translation>
    </message>
    <message>
        <source>Export Diagram as Picture...</source>
        <translation>Exportar diagrama como imagen...</translation>
    </message>
    <message>
        <source>Export Table as CSV...</source>
        <translation>Exportar tabla como CSV...</translation>
    </message>
    <message>
        <source>Export Diagram</source>
        <translation>Exportar diagrama</translation>
    </message>
    <message>
        <source>PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)</source>
        <translation>Imagen PNG (*.png);;Imagen SVG (*.svg);;Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Export Table</source>
        <translation>Exportar tabla</translation>
    </message>
    <message>
        <source>Print Diagram</source>
        <translation>Imprimir diagrama</translation>
    </message>
    <message>
        <source>Fit Kramers &amp;Edge</source>
        <translation>&amp;Ajustar el borde según Kramers</translation>
    </message>
    <message>
        <source>Zarn was not ended properly while a measurement was recorded (last reading %1).</source>
        <translation>Zarn no se cerró correctamente mientras se registraba una medición (última lectura %1).</translation>
    </message>
    <message>
        <source>Zarn was ended from outside (%1) and kept the measurement that was not saved.</source>
        <translation>Zarn fue terminado desde fuera (%1) y guardó la medición que no se había guardado.</translation>
    </message>
    <message>
        <source>Restore this measurement?

Yes restores it as unsaved work, No discards it, Cancel keeps it for the next start.

%1</source>
        <translation>¿Restaurar esta medición?

Sí la restaura como trabajo sin guardar, No la descarta, Cancelar la guarda para el próximo inicio.

%1</translation>
    </message>
    <message>
        <source>No recovery file: %1</source>
        <translation>Sin archivo de recuperación: %1</translation>
    </message>
    <message>
        <source>The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows the state. Save the measurement to be safe.

%2</source>
        <translation>No se puede escribir el archivo de recuperación (%1). Si Zarn terminara ahora de forma inesperada, se perdería el trabajo no guardado. La grabación continúa; Zarn lo intenta de nuevo cada pocos segundos y la barra de estado muestra la situación. Guarde la medición para estar seguro.

%2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the file are damaged and cannot be read; they are skipped, everything else is restored.</source>
        <translation>
            <numerusform>%n registro del archivo está dañado y no se puede leer; se omite, todo lo demás se restaura.</numerusform>
            <numerusform>%n registros del archivo están dañados y no se pueden leer; se omiten, todo lo demás se restaura.</numerusform>
        </translation>
    </message>
    <message>
        <source>Experiments</source>
        <translation>Experimentos</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabla</translation>
    </message>
    <message>
        <source>Diagram</source>
        <translation>Diagrama</translation>
    </message>
    <message>
        <source>Horizontal Axis</source>
        <translation>Eje horizontal</translation>
    </message>
    <message>
        <source>Vertical Axis</source>
        <translation>Eje vertical</translation>
    </message>
    <message>
        <source>CSV table, fields separated by &quot;%1&quot;, decimal separator &quot;%2&quot; (*.csv)</source>
        <translation>Tabla CSV, campos separados por «%1», separador decimal «%2» (*.csv)</translation>
    </message>
    <message>
        <source>Do you want to save your work before closing?</source>
        <translation>¿Desea guardar su trabajo antes de cerrar?</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Escritura</translation>
    </message>
    <message>
        <source>Delete Value</source>
        <translation>Borrar el valor</translation>
    </message>
    <message>
        <source>Drop Value</source>
        <translation>Soltar el valor</translation>
    </message>
    <message>
        <source>Add Evaluation</source>
        <translation>Añadir evaluación</translation>
    </message>
    <message>
        <source>Crystal Settings</source>
        <translation>Ajustes del cristal</translation>
    </message>
    <message>
        <source>Load in Addition</source>
        <translation>Cargar adicionalmente</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Rehacer: %1</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Deshacer: %1</translation>
    </message>
    <message>
        <source>Print &amp;Report...</source>
        <translation>Imprimir &amp;informe...</translation>
    </message>
    <message>
        <source>Export Report as &amp;PDF...</source>
        <translation>Exportar informe como &amp;PDF...</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Exportar informe</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Documento PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TPortHint</name>
    <message>
        <source>Port: %1</source>
        <translation>Puerto: %1</translation>
    </message>
    <message>
        <source>Port: %1 (%2)</source>
        <translation>Puerto: %1 (%2)</translation>
    </message>
    <message>
        <source>There is no device %1. Connect the apparatus (a USB serial adapter appears as /dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).</source>
        <translation>No existe el dispositivo %1. Conecte el aparato (un adaptador serie USB aparece como /dev/ttyUSB0 o /dev/ttyACM0) o elija su puerto en los ajustes (F5).</translation>
    </message>
    <message>
        <source>You may not open %1: serial ports may be used only by members of the group &apos;%2&apos;. Join it with  sudo usermod -aG %2 &quot;$USER&quot;  and log out and in again.</source>
        <translation>No puede abrir %1: solo los miembros del grupo &apos;%2&apos; pueden usar los puertos serie. Únase a él con  sudo usermod -aG %2 &quot;$USER&quot;  y cierre la sesión y vuelva a entrar.</translation>
    </message>
    <message>
        <source>Another program (a second Zarn, a terminal program) may have %1 open.</source>
        <translation>Puede que otro programa (un segundo Zarn, un programa de terminal) tenga abierto %1.</translation>
    </message>
    <message>
        <source>To try Zarn without an apparatus, start it with  zarn --simulate</source>
        <translation>Para probar Zarn sin aparato, inícielo con  zarn --simulate</translation>
    </message>
    <message>
        <source>Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.</source>
        <translation>Esperando el aparato Zarn en %1 ... Cierre este cuadro para continuar sin él.</translation>
    </message>
    <message>
        <source>%1 cannot be opened. Close this box to go on.</source>
        <translation>No se puede abrir %1. Cierre este cuadro para continuar.</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>none (the x axis is the angle β)</source>
        <translation>ninguno (el eje x es el ángulo β)</translation>
    </message>
    <message>
        <source>molybdenum (Mo); x axis: photon energy E</source>
        <translation>molibdeno (Mo); eje x: energía de los fotones E</translation>
    </message>
    <message>
        <source>copper (Cu); x axis: photon energy E</source>
        <translation>cobre (Cu); eje x: energía de los fotones E</translation>
    </message>
    <message>
        <source>not chosen; x axis: wavelength nλ</source>
        <translation>no elegido; eje x: longitud de onda nλ</translation>
    </message>
    <message>
        <source>not chosen; x axis: angle β</source>
        <translation>no elegido; eje x: ángulo β</translation>
    </message>
    <message>
        <source>%1, firmware %2</source>
        <translation>%1, firmware %2</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Medición</translation>
    </message>
    <message>
        <source>Lab report: %1</source>
        <translation>Informe de laboratorio: %1</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>desconocido</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Apparatus</source>
        <translation>Aparato</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Cristal</translation>
    </message>
    <message>
        <source>Anode</source>
        <translation>Ánodo</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Columna</translation>
    </message>
    <message>
        <source>Voltage U</source>
        <translation>Tensión U</translation>
    </message>
    <message>
        <source>Current I</source>
        <translation>Corriente I</translation>
    </message>
    <message>
        <source>Gate time Δt</source>
        <translation>Tiempo de puerta Δt</translation>
    </message>
    <message>
        <source>Angle step Δβ</source>
        <translation>Paso angular Δβ</translation>
    </message>
    <message>
        <source>Angle range β</source>
        <translation>Rango angular β</translation>
    </message>
    <message>
        <source>reference %1</source>
        <translation>referencia %1</translation>
    </message>
    <message>
        <source>Scan parameters</source>
        <translation>Parámetros de medición</translation>
    </message>
    <message>
        <source>fit of Kramers&apos; law</source>
        <translation>ajuste de la ley de Kramers</translation>
    </message>
    <message>
        <source>straight line through the edge</source>
        <translation>recta por el borde</translation>
    </message>
    <message>
        <source>weighted by the errors of λmin</source>
        <translation>ponderado por los errores de λmin</translation>
    </message>
    <message>
        <source>weighted by the errors of λK</source>
        <translation>ponderado por los errores de λK</translation>
    </message>
    <message>
        <source>widened by √(χ²/ν) = %1</source>
        <translation>ampliado por √(χ²/ν) = %1</translation>
    </message>
    <message>
        <source>error from the scatter of %1 points with Student&apos;s t</source>
        <translation>error a partir de la dispersión de %1 puntos con la t de Student</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Espectro</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Método</translation>
    </message>
    <message>
        <source>In the table</source>
        <translation>En la tabla</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>entered in the table</source>
        <translation>introducido en la tabla</translation>
    </message>
    <message>
        <source>Short-wavelength limit λmin per voltage</source>
        <translation>Límite de longitud de onda corta λmin por tensión</translation>
    </message>
    <message>
        <source>the straight line through the origin fitted on &apos;%1&apos;</source>
        <translation>la recta por el origen ajustada en «%1»</translation>
    </message>
    <message>
        <source>the straight line fitted on &apos;%1&apos;</source>
        <translation>la recta ajustada en «%1»</translation>
    </message>
    <message>
        <source>the straight line through the origin over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>la recta por el origen sobre toda la tabla de «%1» (no se ajustó ninguna recta en el diagrama)</translation>
    </message>
    <message>
        <source>Planck&apos;s constant h</source>
        <translation>Constante de Planck h</translation>
    </message>
    <message>
        <source>The table of &apos;%1&apos; gives no straight line.</source>
        <translation>La tabla de «%1» no da ninguna recta.</translation>
    </message>
    <message>
        <source>As the window shows it: %1</source>
        <translation>Tal como lo muestra la ventana: %1</translation>
    </message>
    <message>
        <source>Deviation from the accepted value %1: %2</source>
        <translation>Desviación del valor aceptado %1: %2</translation>
    </message>
    <message>
        <source>h: %1, λmin over 1/U</source>
        <translation>h: %1, λmin frente a 1/U</translation>
    </message>
    <message>
        <source>%1 × straight line through the edge</source>
        <translation>%1 × recta por el borde</translation>
    </message>
    <message>
        <source>%1 × fit of Kramers&apos; law</source>
        <translation>%1 × ajuste de la ley de Kramers</translation>
    </message>
    <message>
        <source>%1 × entered in the table</source>
        <translation>%1 × introducido en la tabla</translation>
    </message>
    <message>
        <source>Absorber</source>
        <translation>Absorbente</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmisión</translation>
    </message>
    <message>
        <source>K-edge of the transmission</source>
        <translation>borde K de la transmisión</translation>
    </message>
    <message>
        <source>K-edge λK per absorber</source>
        <translation>Borde K λK por absorbente</translation>
    </message>
    <message>
        <source>the straight line over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>la recta sobre toda la tabla de «%1» (no se ajustó ninguna recta en el diagrama)</translation>
    </message>
    <message>
        <source>Rydberg constant R and screening constant σK</source>
        <translation>Constante de Rydberg R y constante de apantallamiento σK</translation>
    </message>
    <message>
        <source>Deviation of R from the accepted value %1: %2</source>
        <translation>Desviación de R del valor aceptado %1: %2</translation>
    </message>
    <message>
        <source>R and σK: %1, Z over 1/√λK</source>
        <translation>R y σK: %1, Z frente a 1/√λK</translation>
    </message>
    <message>
        <source>%1 × K-edge of the transmission</source>
        <translation>%1 × borde K de la transmisión</translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation>Evaluaciones</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Which method gave which number</source>
        <translation>Qué método dio qué número</translation>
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
    <message>
        <source>Update Zarn apparatus</source>
        <translation>Actualizar el aparato Zarn</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation>Software del aparato de rayos X Zarn.</translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it. A programme may follow: bragg (the default), planck, transmission, moseley or classroom (all of them in turn).</source>
        <translation>Iniciar el simulador del aparato zarn-sim y conectarse a él. Puede seguir un programa: bragg (predeterminado), planck, transmission, moseley o classroom (todos sucesivamente).</translation>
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
        <source>Print how long the start took, up to the first painted window, and end.</source>
        <translation>Mostrar cuánto tardó el inicio hasta la primera ventana dibujada y terminar.</translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation>Un archivo de medición (.ovx) que abrir.</translation>
    </message>
    <message>
        <source>Answer the offer to restore a measurement that an earlier run left unsaved without asking: restore, discard or keep (for the next start).</source>
        <translation>Responder sin preguntar a la oferta de restaurar una medición que una ejecución anterior dejó sin guardar: restore (restaurar), discard (descartar) o keep (guardar para el próximo inicio).</translation>
    </message>
</context>
</TS>
