<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Channels</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Indice di lista fuori dai limiti (%1)</translation>
    </message>
    <message>
        <source>Invalid data block header &apos;%1&apos;</source>
        <translation>Intestazione di blocco dati non valida &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>DynaArray</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Indice di lista fuori dai limiti (%1)</translation>
    </message>
</context>
<context>
    <name>ExperimentErrors</name>
    <message>
        <source>   (weighted by the errors of &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (pesato con gli errori di &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_min, widened by &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (pesato con gli errori di &amp;l_min, allargato di &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %2 points with Student&apos;s t: &amp;Dh = %1*10^-34 Js)</source>
        <translation>   (dalla dispersione di %2 punti con la t di Student: &amp;Dh = %1*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %3 points with Student&apos;s t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</source>
        <translation>   (dalla dispersione di %3 punti con la t di Student: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K, widened by &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (pesato con gli errori di &amp;l_K, allargato di &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (pesato con gli errori di &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Table and markup</source>
        <translation>Tabella e notazione</translation>
    </message>
    <message>
        <source>Diagram and scales</source>
        <translation>Diagramma e scale</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scansione</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copia tabella</translation>
    </message>
</context>
<context>
    <name>MeasurementFile</name>
    <message>
        <source>The file ends before its records are complete.</source>
        <translation>Il file termina prima che i suoi record siano completi.</translation>
    </message>
    <message>
        <source>Unreadable scan line.</source>
        <translation>Riga di scansione illeggibile.</translation>
    </message>
    <message>
        <source>Unreadable zoom window.</source>
        <translation>Finestra di zoom illeggibile.</translation>
    </message>
    <message>
        <source>Unreadable Planck table.</source>
        <translation>Tabella di Planck illeggibile.</translation>
    </message>
    <message>
        <source>Unreadable Moseley table.</source>
        <translation>Tabella di Moseley illeggibile.</translation>
    </message>
    <message>
        <source>Unreadable tab index.</source>
        <translation>Indice di scheda illeggibile.</translation>
    </message>
    <message>
        <source>Unreadable display options.</source>
        <translation>Opzioni di visualizzazione illeggibili.</translation>
    </message>
    <message>
        <source>Unreadable evaluation block.</source>
        <translation>Blocco di valutazione illeggibile.</translation>
    </message>
    <message>
        <source>Invalid File Format.</source>
        <translation>Formato di file non valido.</translation>
    </message>
    <message>
        <source>Unreadable data block.</source>
        <translation>Blocco dati illeggibile.</translation>
    </message>
    <message>
        <source>Unreadable angle header.</source>
        <translation>Intestazione degli angoli illeggibile.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Il file non può essere scritto.</translation>
    </message>
    <message>
        <source>A line is longer than any record of a measurement file.</source>
        <translation>Una riga è più lunga di qualsiasi record di un file di misura.</translation>
    </message>
    <message>
        <source>Unreadable crystal line.</source>
        <translation>Riga del cristallo illeggibile.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Non è un file normale.</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; non è un valore in virgola mobile valido</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Syntax error in formula</source>
        <translation>Errore di sintassi nella formula</translation>
    </message>
    <message>
        <source>Value not valid</source>
        <translation>Valore non valido</translation>
    </message>
    <message>
        <source>Parser Error</source>
        <translation>Errore dell&apos;analizzatore</translation>
    </message>
</context>
<context>
    <name>RecordingJournal</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Impossibile creare la cartella %1.</translation>
    </message>
    <message>
        <source>The recovery file is damaged.</source>
        <translation>Il file di recupero è danneggiato.</translation>
    </message>
    <message>
        <source>The recovery file %1 was removed.</source>
        <translation>Il file di recupero %1 è stato rimosso.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Registry key not found</source>
        <translation>Chiave di registro non trovata</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Impossibile ottenere i dati di &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo di dati non valido per &apos;%1&apos;</translation>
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
        <translation>Firmware dell&apos;apparecchio %1: %2</translation>
    </message>
</context>
<context>
    <name>TBraggProperties</name>
    <message>
        <source>Properties of Measurement</source>
        <translation>Proprietà della misura</translation>
    </message>
    <message>
        <source>Measurement Quantity:</source>
        <translation>Grandezza misurata:</translation>
    </message>
    <message>
        <source>High Voltage U:</source>
        <translation>Alta tensione U:</translation>
    </message>
    <message>
        <source>Current I:</source>
        <translation>Corrente I:</translation>
    </message>
    <message>
        <source>Gate Time</source>
        <translation>Tempo di misura</translation>
    </message>
    <message>
        <source>Angle Step</source>
        <translation>Passo angolare</translation>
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
        <translation>Il simulatore dell&apos;apparecchio zarn-sim non è stato trovato.</translation>
    </message>
    <message>
        <source>The apparatus simulator did not name its port.</source>
        <translation>Il simulatore dell&apos;apparecchio non ha indicato la sua porta.</translation>
    </message>
</context>
<context>
    <name>TDiagram</name>
    <message>
        <source>Enter Text Marker</source>
        <translation>Inserisci etichetta di testo</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Testo:</translation>
    </message>
    <message>
        <source>Character Size</source>
        <translation>Dimensione caratteri</translation>
    </message>
    <message>
        <source>small</source>
        <translation>piccola</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>media</translation>
    </message>
    <message>
        <source>large</source>
        <translation>grande</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientamento</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Coordinate</translation>
    </message>
    <message>
        <source>Click on start of zoom</source>
        <translation>Fare clic sull&apos;inizio dello zoom</translation>
    </message>
    <message>
        <source>Click on end of zoom</source>
        <translation>Fare clic sulla fine dello zoom</translation>
    </message>
    <message>
        <source>Click on start of range</source>
        <translation>Fare clic sull&apos;inizio dell&apos;intervallo</translation>
    </message>
    <message>
        <source>Click on end of range</source>
        <translation>Fare clic sulla fine dell&apos;intervallo</translation>
    </message>
    <message>
        <source>Click on text position</source>
        <translation>Fare clic sulla posizione del testo</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marcatore</translation>
    </message>
    <message>
        <source>Click on reference point</source>
        <translation>Fare clic sul punto di riferimento</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>A text mark cannot hold %1. Greek letters and the signs of the Symbol font can be used; please remove the other characters.</source>
        <translation>Un&apos;etichetta di testo non può contenere %1. Si possono usare le lettere greche e i segni del carattere Symbol; rimuovere gli altri caratteri.</translation>
    </message>
</context>
<context>
    <name>TEvaluation</name>
    <message>
        <source>Evaluation not valid.</source>
        <translation>Valutazione non valida.</translation>
    </message>
    <message>
        <source>Evalution not valid.</source>
        <translation>Valutazione non valida.</translation>
    </message>
</context>
<context>
    <name>TFirmwareImage</name>
    <message>
        <source>, a test pattern that holds no firmware</source>
        <translation>, uno schema di prova senza firmware</translation>
    </message>
</context>
<context>
    <name>TFirmwareTransfer</name>
    <message>
        <source>The serial port is not open.</source>
        <translation>La porta seriale non è aperta.</translation>
    </message>
    <message>
        <source>The serial port failed: %1</source>
        <translation>La porta seriale non ha funzionato: %1</translation>
    </message>
    <message>
        <source>The firmware image must not be programmed: %1</source>
        <translation>L&apos;immagine del firmware non deve essere programmata: %1</translation>
    </message>
    <message>
        <source>The apparatus is not in its loader mode: it sends its status lines. Hold down the keys &apos;REPLAY&apos; and &apos;SCAN&apos; while you press &apos;RESET&apos;, then start the transfer again.</source>
        <translation>L&apos;apparecchio non è in modalità di caricamento: invia le sue righe di stato. Tenere premuti i tasti &apos;REPLAY&apos; e &apos;SCAN&apos; mentre si preme &apos;RESET&apos;, poi avviare di nuovo la trasmissione.</translation>
    </message>
    <message>
        <source>The apparatus did not answer in time.</source>
        <translation>L&apos;apparecchio non ha risposto in tempo.</translation>
    </message>
    <message>
        <source>A byte of the Flash memory was not programmed correctly.</source>
        <translation>Un byte della memoria Flash non è stato programmato correttamente.</translation>
    </message>
    <message>
        <source>A byte of the EEPROM did not read back as it was programmed.</source>
        <translation>Un byte della EEPROM non è stato riletto come era stato programmato.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus could not be read reliably: two readings differ.</source>
        <translation>I byte di calibrazione dell&apos;apparecchio non si sono potuti leggere in modo affidabile: due letture differiscono.</translation>
    </message>
    <message>
        <source>The transfer was cancelled.</source>
        <translation>La trasmissione è stata annullata.</translation>
    </message>
    <message>
        <source>Nothing has been erased or programmed: the apparatus is as it was. Press &apos;RESET&apos; on it to start its firmware again.</source>
        <translation>Non è stato cancellato né programmato nulla: l&apos;apparecchio è com&apos;era. Premere &apos;RESET&apos; sull&apos;apparecchio per riavviare il suo firmware.</translation>
    </message>
    <message>
        <source>Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration is kept. Transmit the firmware again before you use the apparatus.</source>
        <translation>La cancellazione e la programmazione erano iniziate: il firmware dell&apos;apparecchio è incompleto, la sua calibrazione è conservata. Trasmettere di nuovo il firmware prima di usare l&apos;apparecchio.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus were erased and not all programmed back; they held %1. The firmware of the apparatus is incomplete.</source>
        <translation>I byte di calibrazione dell&apos;apparecchio sono stati cancellati e non tutti riprogrammati; contenevano %1. Il firmware dell&apos;apparecchio è incompleto.</translation>
    </message>
    <message>
        <source>The firmware was programmed completely.</source>
        <translation>Il firmware è stato programmato completamente.</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Cerca nella guida</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Indice</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>see &quot;About...&quot;</source>
        <translation>vedere &quot;Informazioni...&quot;</translation>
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
        <translation>Trasmissione</translation>
    </message>
    <message>
        <source>Moseley</source>
        <translation>Moseley</translation>
    </message>
    <message>
        <source>F4 Clear Measurement or Settings</source>
        <translation>F4 Cancella misura o impostazioni</translation>
    </message>
    <message>
        <source>F3 Open Measurement</source>
        <translation>F3 Apri misura</translation>
    </message>
    <message>
        <source>F2 Save Measurement As</source>
        <translation>F2 Salva misura con nome</translation>
    </message>
    <message>
        <source>F9 Start/Stop Measurement</source>
        <translation>F9 Avvia/arresta misura</translation>
    </message>
    <message>
        <source>F5 Settings</source>
        <translation>F5 Impostazioni</translation>
    </message>
    <message>
        <source>F6 Large Display of Status Line</source>
        <translation>F6 Visualizzazione grande della riga di stato</translation>
    </message>
    <message>
        <source>Status and Angle Display</source>
        <translation>Visualizzazione di stato e angoli</translation>
    </message>
    <message>
        <source>Large Display</source>
        <translation>Display grande</translation>
    </message>
    <message>
        <source>F1 Help</source>
        <translation>F1 Guida</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Informazioni...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Proprietà</translation>
    </message>
    <message>
        <source>Select Character Size</source>
        <translation>Scegli dimensione caratteri</translation>
    </message>
    <message>
        <source>&amp;Small Characters</source>
        <translation>Caratteri &amp;piccoli</translation>
    </message>
    <message>
        <source>&amp;Medium Size Characters</source>
        <translation>Caratteri &amp;medi</translation>
    </message>
    <message>
        <source>&amp;Large Characters</source>
        <translation>Caratteri &amp;grandi</translation>
    </message>
    <message>
        <source>Display &amp;Coordinates</source>
        <translation>Mostra &amp;coordinate</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Select Line &amp;Width</source>
        <translation>Scegli &amp;spessore linee</translation>
    </message>
    <message>
        <source>&amp;Thin Lines</source>
        <translation>Linee &amp;sottili</translation>
    </message>
    <message>
        <source>&amp;Medium Lines</source>
        <translation>Linee &amp;medie</translation>
    </message>
    <message>
        <source>Thic&amp;k Lines</source>
        <translation>Linee &amp;spesse</translation>
    </message>
    <message>
        <source>Show &amp;Values</source>
        <translation>Mostra &amp;valori</translation>
    </message>
    <message>
        <source>Show &amp;Connecting Lines</source>
        <translation>Mostra linee di &amp;collegamento</translation>
    </message>
    <message>
        <source>Select &amp;Rulers</source>
        <translation>Scegli &amp;righelli</translation>
    </message>
    <message>
        <source>Rulers &amp;Off</source>
        <translation>Righelli &amp;disattivati</translation>
    </message>
    <message>
        <source>Rulers &amp;Top and Left</source>
        <translation>Righelli in &amp;alto e a sinistra</translation>
    </message>
    <message>
        <source>Rulers &amp;Bottom and Left</source>
        <translation>Righelli in &amp;basso e a sinistra</translation>
    </message>
    <message>
        <source>Show &amp;Grid</source>
        <translation>Mostra &amp;griglia</translation>
    </message>
    <message>
        <source>Logarith&amp;mic Representation</source>
        <translation>Rappresentazione logarit&amp;mica</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom &amp;Off</source>
        <translation>Zoom &amp;disattivato</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copia tabella</translation>
    </message>
    <message>
        <source>Copy Diagram</source>
        <translation>Copia diagramma</translation>
    </message>
    <message>
        <source>Copy Window</source>
        <translation>Copia finestra</translation>
    </message>
    <message>
        <source>Zarn Apparatus</source>
        <translation>Apparecchio Zarn</translation>
    </message>
    <message>
        <source>Connection to the apparatus lost</source>
        <translation>Connessione con l&apos;apparecchio persa</translation>
    </message>
    <message>
        <source>Zarn Apparatus (*.ovx)</source>
        <translation>Apparecchio Zarn (*.ovx)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tutti i file (*)</translation>
    </message>
    <message>
        <source>A scan is running. Opening or clearing a measurement now would cut it in two. Wait until the scan has ended, or end it on the apparatus, and try again.</source>
        <translation>È in corso una scansione. Aprire o cancellare una misura ora la dividerebbe in due. Attendete la fine della scansione, o terminatela sull&apos;apparecchio, e riprovate.</translation>
    </message>
    <message>
        <source>COM port does not exist or is being used by another program.</source>
        <translation>La porta COM non esiste o è usata da un altro programma.</translation>
    </message>
    <message>
        <source>Zarn apparatus not found. Check your Zarn apparatus or select a different interface (press F5 for general settings).</source>
        <translation>Apparecchio Zarn non trovato. Controllate l&apos;apparecchio Zarn o scegliete un&apos;altra interfaccia (premete F5 per le impostazioni generali).</translation>
    </message>
    <message>
        <source>The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now.</source>
        <translation>Il firmware dell&apos;apparecchio Zarn è più vecchio del software. Dovreste aggiornare l&apos;apparecchio Zarn ora.</translation>
    </message>
    <message>
        <source>ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new sofware version from our website</source>
        <translation>ATTENZIONE: il firmware dell&apos;apparecchio Zarn è più recente del software. Potete scaricare una nuova versione del software dal nostro sito web</translation>
    </message>
    <message>
        <source>Do you want to transmit the firmware to the Zarn apparatus?</source>
        <translation>Volete trasmettere il firmware all&apos;apparecchio Zarn?</translation>
    </message>
    <message>
        <source>Hold down the keys  &apos;REPLAY&apos; and &apos;SCAN&apos; on the Zarn apparatus, press &apos;RESET&apos; simultaneously, and then start transmission by clicking &apos;OK&apos;.</source>
        <translation>Tenete premuti i tasti  &apos;REPLAY&apos; e &apos;SCAN&apos; dell&apos;apparecchio Zarn, premete contemporaneamente &apos;RESET&apos; e avviate poi la trasmissione facendo clic su &apos;OK&apos;.</translation>
    </message>
    <message>
        <source>Now, please press the key &apos;RESET&apos; on the Zarn apparatus.</source>
        <translation>Premete ora il tasto &apos;RESET&apos; dell&apos;apparecchio Zarn.</translation>
    </message>
    <message>
        <source>Could not transmit firmware. The connected hardware is not compatible.</source>
        <translation>Impossibile trasmettere il firmware. L&apos;hardware collegato non è compatibile.</translation>
    </message>
    <message>
        <source>Do you want to save your work before clearing?</source>
        <translation>Volete salvare il vostro lavoro prima di cancellare?</translation>
    </message>
    <message>
        <source>Unable to open file &apos;#&apos;.</source>
        <translation>Impossibile aprire il file &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Unable to save file &apos;#&apos;.</source>
        <translation>Impossibile salvare il file &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Do you want to open the new measurement series in addition to the existing one?</source>
        <translation>Volete aprire la nuova serie di misure in aggiunta a quella esistente?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete table column &apos;#&apos;?</source>
        <translation>Volete davvero eliminare la colonna &apos;#&apos; della tabella?</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Elimina colonna</translation>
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
        <translation>Inserisci mar&amp;catore</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Testo</translation>
    </message>
    <message>
        <source>Alt+T</source>
        <translation>Alt+T</translation>
    </message>
    <message>
        <source>&amp;Vertical Line</source>
        <translation>Linea &amp;verticale</translation>
    </message>
    <message>
        <source>Alt+V</source>
        <translation>Alt+V</translation>
    </message>
    <message>
        <source>&amp;Horizontal Line</source>
        <translation>Linea &amp;orizzontale</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+H</translation>
    </message>
    <message>
        <source>Measure &amp;Difference</source>
        <translation>Misura &amp;differenza</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>Calculate &amp;Peak Center</source>
        <translation>Calcola centro del &amp;picco</translation>
    </message>
    <message>
        <source>Draw &amp;K-edge</source>
        <translation>Traccia spigolo &amp;K</translation>
    </message>
    <message>
        <source>Calculate &amp;Best-fit Straight Line</source>
        <translation>Calcola retta di &amp;regressione</translation>
    </message>
    <message>
        <source>Calculate Straight Line through &amp;Origin</source>
        <translation>Calcola retta per l&apos;&amp;origine</translation>
    </message>
    <message>
        <source>Calculate &amp;Integral</source>
        <translation>Calcola &amp;integrale</translation>
    </message>
    <message>
        <source>Delete &amp;Last Evaluation</source>
        <translation>Elimina l&apos;&amp;ultima valutazione</translation>
    </message>
    <message>
        <source>Delete &amp;All Evaluations</source>
        <translation>Elimina &amp;tutte le valutazioni</translation>
    </message>
    <message>
        <source>Export Diagram as Picture...</source>
        <translation>Esporta diagramma come immagine...</translation>
    </message>
    <message>
        <source>Export Table as CSV...</source>
        <translation>Esporta tabella come CSV...</translation>
    </message>
    <message>
        <source>Export Diagram</source>
        <translation>Esporta diagramma</translation>
    </message>
    <message>
        <source>PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)</source>
        <translation>Immagine PNG (*.png);;Immagine SVG (*.svg);;Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Export Table</source>
        <translation>Esporta tabella</translation>
    </message>
    <message>
        <source>Print Diagram</source>
        <translation>Stampa diagramma</translation>
    </message>
    <message>
        <source>Fit Kramers &amp;Edge</source>
        <translation>Adatta il &amp;bordo secondo Kramers</translation>
    </message>
    <message>
        <source>Zarn was not ended properly while a measurement was recorded (last reading %1).</source>
        <translation>Zarn non è stato chiuso correttamente durante la registrazione di una misura (ultima lettura %1).</translation>
    </message>
    <message>
        <source>Zarn was ended from outside (%1) and kept the measurement that was not saved.</source>
        <translation>Zarn è stato terminato dall&apos;esterno (%1) e ha conservato la misura non salvata.</translation>
    </message>
    <message>
        <source>Restore this measurement?

Yes restores it as unsaved work, No discards it, Cancel keeps it for the next start.

%1</source>
        <translation>Ripristinare questa misura?

Sì la ripristina come lavoro non salvato, No la scarta, Annulla la conserva per il prossimo avvio.

%1</translation>
    </message>
    <message>
        <source>No recovery file: %1</source>
        <translation>Nessun file di recupero: %1</translation>
    </message>
    <message>
        <source>The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows the state. Save the measurement to be safe.

%2</source>
        <translation>Il file di recupero non può essere scritto (%1). Se Zarn terminasse ora in modo imprevisto, il lavoro non salvato andrebbe perso. La registrazione continua; Zarn riprova ogni pochi secondi e la barra di stato ne mostra lo stato. Salvare la misura per sicurezza.

%2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the file are damaged and cannot be read; they are skipped, everything else is restored.</source>
        <translation>
            <numerusform>%n record del file è danneggiato e non può essere letto; viene saltato, tutto il resto viene ripristinato.</numerusform>
            <numerusform>%n record del file sono danneggiati e non possono essere letti; vengono saltati, tutto il resto viene ripristinato.</numerusform>
        </translation>
    </message>
    <message>
        <source>Experiments</source>
        <translation>Esperimenti</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabella</translation>
    </message>
    <message>
        <source>Diagram</source>
        <translation>Diagramma</translation>
    </message>
    <message>
        <source>Horizontal Axis</source>
        <translation>Asse orizzontale</translation>
    </message>
    <message>
        <source>Vertical Axis</source>
        <translation>Asse verticale</translation>
    </message>
    <message>
        <source>CSV table, fields separated by &quot;%1&quot;, decimal separator &quot;%2&quot; (*.csv)</source>
        <translation>Tabella CSV, campi separati da «%1», separatore decimale «%2» (*.csv)</translation>
    </message>
    <message>
        <source>Do you want to save your work before closing?</source>
        <translation>Volete salvare il vostro lavoro prima di chiudere?</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Digitazione</translation>
    </message>
    <message>
        <source>Delete Value</source>
        <translation>Cancella il valore</translation>
    </message>
    <message>
        <source>Drop Value</source>
        <translation>Rilascia il valore</translation>
    </message>
    <message>
        <source>Add Evaluation</source>
        <translation>Aggiungi valutazione</translation>
    </message>
    <message>
        <source>Crystal Settings</source>
        <translation>Impostazioni del cristallo</translation>
    </message>
    <message>
        <source>Load in Addition</source>
        <translation>Carica in aggiunta</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Ripeti</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Ripeti: %1</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Annulla: %1</translation>
    </message>
    <message>
        <source>Print &amp;Report...</source>
        <translation>Stampa &amp;relazione...</translation>
    </message>
    <message>
        <source>Export Report as &amp;PDF...</source>
        <translation>Esporta relazione come &amp;PDF...</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Esporta relazione</translation>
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
        <translation>Porta: %1</translation>
    </message>
    <message>
        <source>Port: %1 (%2)</source>
        <translation>Porta: %1 (%2)</translation>
    </message>
    <message>
        <source>There is no device %1. Connect the apparatus (a USB serial adapter appears as /dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).</source>
        <translation>Il dispositivo %1 non esiste. Collegate l&apos;apparecchio (un adattatore seriale USB appare come /dev/ttyUSB0 o /dev/ttyACM0) o sceglietene la porta nelle impostazioni (F5).</translation>
    </message>
    <message>
        <source>You may not open %1: serial ports may be used only by members of the group &apos;%2&apos;. Join it with  sudo usermod -aG %2 &quot;$USER&quot;  and log out and in again.</source>
        <translation>Non potete aprire %1: solo i membri del gruppo &apos;%2&apos; possono usare le porte seriali. Unitevi ad esso con  sudo usermod -aG %2 &quot;$USER&quot;  e uscite e rientrate nella sessione.</translation>
    </message>
    <message>
        <source>Another program (a second Zarn, a terminal program) may have %1 open.</source>
        <translation>Un altro programma (un secondo Zarn, un programma di terminale) potrebbe avere aperto %1.</translation>
    </message>
    <message>
        <source>To try Zarn without an apparatus, start it with  zarn --simulate</source>
        <translation>Per provare Zarn senza apparecchio, avviatelo con  zarn --simulate</translation>
    </message>
    <message>
        <source>Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.</source>
        <translation>In attesa dell&apos;apparecchio Zarn su %1 ... Chiudete questa finestra per continuare senza.</translation>
    </message>
    <message>
        <source>%1 cannot be opened. Close this box to go on.</source>
        <translation>Impossibile aprire %1. Chiudete questa finestra per continuare.</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>none (the x axis is the angle β)</source>
        <translation>nessuno (l&apos;asse x è l&apos;angolo β)</translation>
    </message>
    <message>
        <source>molybdenum (Mo); x axis: photon energy E</source>
        <translation>molibdeno (Mo); asse x: energia dei fotoni E</translation>
    </message>
    <message>
        <source>copper (Cu); x axis: photon energy E</source>
        <translation>rame (Cu); asse x: energia dei fotoni E</translation>
    </message>
    <message>
        <source>not chosen; x axis: wavelength nλ</source>
        <translation>non scelto; asse x: lunghezza d&apos;onda nλ</translation>
    </message>
    <message>
        <source>not chosen; x axis: angle β</source>
        <translation>non scelto; asse x: angolo β</translation>
    </message>
    <message>
        <source>%1, firmware %2</source>
        <translation>%1, firmware %2</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Misura</translation>
    </message>
    <message>
        <source>Lab report: %1</source>
        <translation>Relazione di laboratorio: %1</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>non noto</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Data e ora</translation>
    </message>
    <message>
        <source>Apparatus</source>
        <translation>Apparecchio</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Cristallo</translation>
    </message>
    <message>
        <source>Anode</source>
        <translation>Anodo</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Colonna</translation>
    </message>
    <message>
        <source>Voltage U</source>
        <translation>Tensione U</translation>
    </message>
    <message>
        <source>Current I</source>
        <translation>Corrente I</translation>
    </message>
    <message>
        <source>Gate time Δt</source>
        <translation>Tempo di porta Δt</translation>
    </message>
    <message>
        <source>Angle step Δβ</source>
        <translation>Passo angolare Δβ</translation>
    </message>
    <message>
        <source>Angle range β</source>
        <translation>Intervallo angolare β</translation>
    </message>
    <message>
        <source>reference %1</source>
        <translation>riferimento %1</translation>
    </message>
    <message>
        <source>Scan parameters</source>
        <translation>Parametri di misura</translation>
    </message>
    <message>
        <source>fit of Kramers&apos; law</source>
        <translation>adattamento della legge di Kramers</translation>
    </message>
    <message>
        <source>straight line through the edge</source>
        <translation>retta per il bordo</translation>
    </message>
    <message>
        <source>weighted by the errors of λmin</source>
        <translation>pesato con gli errori di λmin</translation>
    </message>
    <message>
        <source>weighted by the errors of λK</source>
        <translation>pesato con gli errori di λK</translation>
    </message>
    <message>
        <source>widened by √(χ²/ν) = %1</source>
        <translation>allargato di √(χ²/ν) = %1</translation>
    </message>
    <message>
        <source>error from the scatter of %1 points with Student&apos;s t</source>
        <translation>errore dalla dispersione di %1 punti con la t di Student</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spettro</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Metodo</translation>
    </message>
    <message>
        <source>In the table</source>
        <translation>Nella tabella</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sì</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>entered in the table</source>
        <translation>inserito nella tabella</translation>
    </message>
    <message>
        <source>Short-wavelength limit λmin per voltage</source>
        <translation>Limite delle onde corte λmin per tensione</translation>
    </message>
    <message>
        <source>the straight line through the origin fitted on &apos;%1&apos;</source>
        <translation>la retta per l&apos;origine adattata su «%1»</translation>
    </message>
    <message>
        <source>the straight line fitted on &apos;%1&apos;</source>
        <translation>la retta adattata su «%1»</translation>
    </message>
    <message>
        <source>the straight line through the origin over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>la retta per l&apos;origine su tutta la tabella di «%1» (nel diagramma non è stata adattata alcuna retta)</translation>
    </message>
    <message>
        <source>Planck&apos;s constant h</source>
        <translation>Costante di Planck h</translation>
    </message>
    <message>
        <source>The table of &apos;%1&apos; gives no straight line.</source>
        <translation>La tabella di «%1» non dà alcuna retta.</translation>
    </message>
    <message>
        <source>As the window shows it: %1</source>
        <translation>Come lo mostra la finestra: %1</translation>
    </message>
    <message>
        <source>Deviation from the accepted value %1: %2</source>
        <translation>Scostamento dal valore accettato %1: %2</translation>
    </message>
    <message>
        <source>h: %1, λmin over 1/U</source>
        <translation>h: %1, λmin in funzione di 1/U</translation>
    </message>
    <message>
        <source>%1 × straight line through the edge</source>
        <translation>%1 × retta per il bordo</translation>
    </message>
    <message>
        <source>%1 × fit of Kramers&apos; law</source>
        <translation>%1 × adattamento della legge di Kramers</translation>
    </message>
    <message>
        <source>%1 × entered in the table</source>
        <translation>%1 × inserito nella tabella</translation>
    </message>
    <message>
        <source>Absorber</source>
        <translation>Assorbitore</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Trasmissione</translation>
    </message>
    <message>
        <source>K-edge of the transmission</source>
        <translation>bordo K della trasmissione</translation>
    </message>
    <message>
        <source>K-edge λK per absorber</source>
        <translation>Bordo K λK per assorbitore</translation>
    </message>
    <message>
        <source>the straight line over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>la retta su tutta la tabella di «%1» (nel diagramma non è stata adattata alcuna retta)</translation>
    </message>
    <message>
        <source>Rydberg constant R and screening constant σK</source>
        <translation>Costante di Rydberg R e costante di schermo σK</translation>
    </message>
    <message>
        <source>Deviation of R from the accepted value %1: %2</source>
        <translation>Scostamento di R dal valore accettato %1: %2</translation>
    </message>
    <message>
        <source>R and σK: %1, Z over 1/√λK</source>
        <translation>R e σK: %1, Z in funzione di 1/√λK</translation>
    </message>
    <message>
        <source>%1 × K-edge of the transmission</source>
        <translation>%1 × bordo K della trasmissione</translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation>Valutazioni</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Risultati</translation>
    </message>
    <message>
        <source>Which method gave which number</source>
        <translation>Quale metodo ha dato quale numero</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Cristallo</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Lattice-plane spacing 2d:</source>
        <translation>Distanza reticolare 2d:</translation>
    </message>
    <message>
        <source>pm</source>
        <translation>pm</translation>
    </message>
    <message>
        <source>Enter NaCl</source>
        <translation>Inserisci NaCl</translation>
    </message>
    <message>
        <source>Enter LiF</source>
        <translation>Inserisci LiF</translation>
    </message>
    <message>
        <source>Delete Spacing</source>
        <translation>Cancella distanza</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Rappresentazione</translation>
    </message>
    <message>
        <source>Angular represenation</source>
        <translation>Rappresentazione angolare</translation>
    </message>
    <message>
        <source>Energy conversion for Mo anode</source>
        <translation>Conversione in energia per anodo Mo</translation>
    </message>
    <message>
        <source>Energy conversion for Cu anode</source>
        <translation>Conversione in energia per anodo Cu</translation>
    </message>
    <message>
        <source>Serial Interface:</source>
        <translation>Interfaccia seriale:</translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation>Identificazione:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Lingua:</translation>
    </message>
    <message>
        <source>Save New Parameters</source>
        <translation>Salva nuovi parametri</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Update Zarn apparatus</source>
        <translation>Aggiorna l&apos;apparecchio Zarn</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation>Software dell&apos;apparecchio a raggi X Zarn.</translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it. A programme may follow: bragg (the default), planck, transmission, moseley or classroom (all of them in turn).</source>
        <translation>Avviare il simulatore dell&apos;apparecchio zarn-sim e collegarsi. Può seguire un programma: bragg (predefinito), planck, transmission, moseley o classroom (tutti di seguito).</translation>
    </message>
    <message>
        <source>Use this serial device instead of the stored port (this run only).</source>
        <translation>Usa questo dispositivo seriale invece della porta salvata (solo questa esecuzione).</translation>
    </message>
    <message>
        <source>End the program after this many milliseconds (unsaved data go to a recovery file).</source>
        <translation>Termina il programma dopo questi millisecondi (i dati non salvati vanno in un file di recupero).</translation>
    </message>
    <message>
        <source>Print how long the start took, up to the first painted window, and end.</source>
        <translation>Mostrare quanto è durato l’avvio fino alla prima finestra disegnata, poi terminare.</translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation>Un file di misura (.ovx) da aprire.</translation>
    </message>
    <message>
        <source>Answer the offer to restore a measurement that an earlier run left unsaved without asking: restore, discard or keep (for the next start).</source>
        <translation>Rispondere senza chiedere all&apos;offerta di ripristinare una misura lasciata non salvata da un&apos;esecuzione precedente: restore (ripristina), discard (scarta) o keep (conserva per il prossimo avvio).</translation>
    </message>
</context>
</TS>
