<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Channels</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Index de liste hors limites (%1)</translation>
    </message>
    <message>
        <source>Invalid data block header &apos;%1&apos;</source>
        <translation>En-tête de bloc de données non valide &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>DynaArray</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Index de liste hors limites (%1)</translation>
    </message>
</context>
<context>
    <name>ExperimentErrors</name>
    <message>
        <source>   (weighted by the errors of &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (pondéré par les erreurs de &amp;l_min: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_min, widened by &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</source>
        <translation>   (pondéré par les erreurs de &amp;l_min, élargi de &amp;Ö(&amp;c^2 /&amp;n) = %3: h = %1, &amp;Dh = %2*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %2 points with Student&apos;s t: &amp;Dh = %1*10^-34 Js)</source>
        <translation>   (d&apos;après la dispersion de %2 points avec le t de Student: &amp;Dh = %1*10^-34 Js)</translation>
    </message>
    <message>
        <source>   (from the scatter of %3 points with Student&apos;s t: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</source>
        <translation>   (d&apos;après la dispersion de %3 points avec le t de Student: &amp;DR = %1*10^7 /m,   &amp;D&amp;s_K = %2)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K, widened by &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (pondéré par les erreurs de &amp;l_K, élargi de &amp;Ö(&amp;c^2 /&amp;n) = %5: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
    <message>
        <source>   (weighted by the errors of &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</source>
        <translation>   (pondéré par les erreurs de &amp;l_K: R = %1, &amp;DR = %2*10^7 /m,   &amp;s_K = %3, &amp;D&amp;s_K = %4)</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>Table and markup</source>
        <translation>Tableau et notation</translation>
    </message>
    <message>
        <source>Diagram and scales</source>
        <translation>Diagramme et échelles</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Balayage</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copier le tableau</translation>
    </message>
</context>
<context>
    <name>MeasurementFile</name>
    <message>
        <source>The file ends before its records are complete.</source>
        <translation>Le fichier se termine avant que ses enregistrements soient complets.</translation>
    </message>
    <message>
        <source>Unreadable scan line.</source>
        <translation>Ligne de balayage illisible.</translation>
    </message>
    <message>
        <source>Unreadable zoom window.</source>
        <translation>Fenêtre de zoom illisible.</translation>
    </message>
    <message>
        <source>Unreadable Planck table.</source>
        <translation>Tableau de Planck illisible.</translation>
    </message>
    <message>
        <source>Unreadable Moseley table.</source>
        <translation>Tableau de Moseley illisible.</translation>
    </message>
    <message>
        <source>Unreadable tab index.</source>
        <translation>Index d&apos;onglet illisible.</translation>
    </message>
    <message>
        <source>Unreadable display options.</source>
        <translation>Options d&apos;affichage illisibles.</translation>
    </message>
    <message>
        <source>Unreadable evaluation block.</source>
        <translation>Bloc d&apos;évaluation illisible.</translation>
    </message>
    <message>
        <source>Invalid File Format.</source>
        <translation>Format de fichier non valide.</translation>
    </message>
    <message>
        <source>Unreadable data block.</source>
        <translation>Bloc de données illisible.</translation>
    </message>
    <message>
        <source>Unreadable angle header.</source>
        <translation>En-tête d&apos;angle illisible.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Le fichier ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>A line is longer than any record of a measurement file.</source>
        <translation>Une ligne est plus longue que tout enregistrement d&apos;un fichier de mesure.</translation>
    </message>
    <message>
        <source>Unreadable crystal line.</source>
        <translation>Ligne de cristal illisible.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; n&apos;est pas une valeur en virgule flottante correcte</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Syntax error in formula</source>
        <translation>Erreur de syntaxe dans la formule</translation>
    </message>
    <message>
        <source>Value not valid</source>
        <translation>Valeur non valide</translation>
    </message>
    <message>
        <source>Parser Error</source>
        <translation>Erreur d&apos;analyse</translation>
    </message>
</context>
<context>
    <name>RecordingJournal</name>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Le dossier %1 ne peut pas être créé.</translation>
    </message>
    <message>
        <source>The recovery file is damaged.</source>
        <translation>Le fichier de récupération est endommagé.</translation>
    </message>
    <message>
        <source>The recovery file %1 was removed.</source>
        <translation>Le fichier de récupération %1 a été supprimé.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Registry key not found</source>
        <translation>Clé de registre introuvable</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Impossible d&apos;obtenir les données de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Type de données non valide pour &apos;%1&apos;</translation>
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
        <translation>Micrologiciel de l&apos;appareil %1 : %2</translation>
    </message>
</context>
<context>
    <name>TBraggProperties</name>
    <message>
        <source>Properties of Measurement</source>
        <translation>Propriétés de la mesure</translation>
    </message>
    <message>
        <source>Measurement Quantity:</source>
        <translation>Grandeur mesurée :</translation>
    </message>
    <message>
        <source>High Voltage U:</source>
        <translation>Haute tension U :</translation>
    </message>
    <message>
        <source>Current I:</source>
        <translation>Courant I :</translation>
    </message>
    <message>
        <source>Gate Time</source>
        <translation>Temps de mesure</translation>
    </message>
    <message>
        <source>Angle Step</source>
        <translation>Pas d&apos;angle</translation>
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
        <translation>Le simulateur d&apos;appareil zarn-sim est introuvable.</translation>
    </message>
    <message>
        <source>The apparatus simulator did not name its port.</source>
        <translation>Le simulateur d&apos;appareil n&apos;a pas indiqué son port.</translation>
    </message>
</context>
<context>
    <name>TDiagram</name>
    <message>
        <source>Enter Text Marker</source>
        <translation>Saisir une marque de texte</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Texte :</translation>
    </message>
    <message>
        <source>Character Size</source>
        <translation>Taille des caractères</translation>
    </message>
    <message>
        <source>small</source>
        <translation>petite</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>moyenne</translation>
    </message>
    <message>
        <source>large</source>
        <translation>grande</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Coordonnées</translation>
    </message>
    <message>
        <source>Click on start of zoom</source>
        <translation>Cliquez sur le début du zoom</translation>
    </message>
    <message>
        <source>Click on end of zoom</source>
        <translation>Cliquez sur la fin du zoom</translation>
    </message>
    <message>
        <source>Click on start of range</source>
        <translation>Cliquez sur le début de la plage</translation>
    </message>
    <message>
        <source>Click on end of range</source>
        <translation>Cliquez sur la fin de la plage</translation>
    </message>
    <message>
        <source>Click on text position</source>
        <translation>Cliquez sur la position du texte</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marque</translation>
    </message>
    <message>
        <source>Click on reference point</source>
        <translation>Cliquez sur le point de référence</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>A text mark cannot hold %1. Greek letters and the signs of the Symbol font can be used; please remove the other characters.</source>
        <translation>Une marque de texte ne peut pas contenir %1. Les lettres grecques et les signes de la police Symbol sont possibles ; veuillez supprimer les autres caractères.</translation>
    </message>
</context>
<context>
    <name>TEvaluation</name>
    <message>
        <source>Evaluation not valid.</source>
        <translation>Évaluation impossible.</translation>
    </message>
    <message>
        <source>Evalution not valid.</source>
        <translation>Évaluation impossible.</translation>
    </message>
</context>
<context>
    <name>TFirmwareImage</name>
    <message>
        <source>, a test pattern that holds no firmware</source>
        <translation>, un motif de test sans micrologiciel</translation>
    </message>
</context>
<context>
    <name>TFirmwareTransfer</name>
    <message>
        <source>The serial port is not open.</source>
        <translation>Le port série n&apos;est pas ouvert.</translation>
    </message>
    <message>
        <source>The serial port failed: %1</source>
        <translation>Le port série a échoué : %1</translation>
    </message>
    <message>
        <source>The firmware image must not be programmed: %1</source>
        <translation>L&apos;image du micrologiciel ne doit pas être programmée : %1</translation>
    </message>
    <message>
        <source>The apparatus is not in its loader mode: it sends its status lines. Hold down the keys &apos;REPLAY&apos; and &apos;SCAN&apos; while you press &apos;RESET&apos;, then start the transfer again.</source>
        <translation>L&apos;appareil n&apos;est pas en mode de chargement : il envoie ses lignes d&apos;état. Maintenez les touches &apos;REPLAY&apos; et &apos;SCAN&apos; enfoncées pendant que vous appuyez sur &apos;RESET&apos;, puis relancez la transmission.</translation>
    </message>
    <message>
        <source>The apparatus did not answer in time.</source>
        <translation>L&apos;appareil n&apos;a pas répondu à temps.</translation>
    </message>
    <message>
        <source>A byte of the Flash memory was not programmed correctly.</source>
        <translation>Un octet de la mémoire Flash n&apos;a pas été programmé correctement.</translation>
    </message>
    <message>
        <source>A byte of the EEPROM did not read back as it was programmed.</source>
        <translation>Un octet de l&apos;EEPROM n&apos;a pas été relu tel qu&apos;il avait été programmé.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus could not be read reliably: two readings differ.</source>
        <translation>Les octets d&apos;étalonnage de l&apos;appareil n&apos;ont pas pu être lus de façon fiable : deux lectures diffèrent.</translation>
    </message>
    <message>
        <source>The transfer was cancelled.</source>
        <translation>La transmission a été annulée.</translation>
    </message>
    <message>
        <source>Nothing has been erased or programmed: the apparatus is as it was. Press &apos;RESET&apos; on it to start its firmware again.</source>
        <translation>Rien n&apos;a été effacé ni programmé : l&apos;appareil est tel qu&apos;il était. Appuyez sur &apos;RESET&apos; sur l&apos;appareil pour relancer son micrologiciel.</translation>
    </message>
    <message>
        <source>Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration is kept. Transmit the firmware again before you use the apparatus.</source>
        <translation>L&apos;effacement et la programmation avaient commencé : le micrologiciel de l&apos;appareil est incomplet, son étalonnage est conservé. Transmettez de nouveau le micrologiciel avant d&apos;utiliser l&apos;appareil.</translation>
    </message>
    <message>
        <source>The calibration bytes of the apparatus were erased and not all programmed back; they held %1. The firmware of the apparatus is incomplete.</source>
        <translation>Les octets d&apos;étalonnage de l&apos;appareil ont été effacés et pas tous reprogrammés ; ils contenaient %1. Le micrologiciel de l&apos;appareil est incomplet.</translation>
    </message>
    <message>
        <source>The firmware was programmed completely.</source>
        <translation>Le micrologiciel a été entièrement programmé.</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Rechercher dans l&apos;aide</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Sommaire</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>see &quot;About...&quot;</source>
        <translation>voir « À propos... »</translation>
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
        <translation>F4 Effacer la mesure ou les réglages</translation>
    </message>
    <message>
        <source>F3 Open Measurement</source>
        <translation>F3 Ouvrir une mesure</translation>
    </message>
    <message>
        <source>F2 Save Measurement As</source>
        <translation>F2 Enregistrer la mesure sous</translation>
    </message>
    <message>
        <source>F9 Start/Stop Measurement</source>
        <translation>F9 Démarrer/arrêter la mesure</translation>
    </message>
    <message>
        <source>F5 Settings</source>
        <translation>F5 Réglages</translation>
    </message>
    <message>
        <source>F6 Large Display of Status Line</source>
        <translation>F6 Grand affichage de la ligne d&apos;état</translation>
    </message>
    <message>
        <source>Status and Angle Display</source>
        <translation>Affichage de l&apos;état et des angles</translation>
    </message>
    <message>
        <source>Large Display</source>
        <translation>Grand affichage</translation>
    </message>
    <message>
        <source>F1 Help</source>
        <translation>F1 Aide</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>Select Character Size</source>
        <translation>Choisir la taille des caractères</translation>
    </message>
    <message>
        <source>&amp;Small Characters</source>
        <translation>&amp;Petits caractères</translation>
    </message>
    <message>
        <source>&amp;Medium Size Characters</source>
        <translation>Caractères &amp;moyens</translation>
    </message>
    <message>
        <source>&amp;Large Characters</source>
        <translation>&amp;Grands caractères</translation>
    </message>
    <message>
        <source>Display &amp;Coordinates</source>
        <translation>Afficher les &amp;coordonnées</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Select Line &amp;Width</source>
        <translation>Choisir l&apos;&amp;épaisseur des traits</translation>
    </message>
    <message>
        <source>&amp;Thin Lines</source>
        <translation>Traits &amp;fins</translation>
    </message>
    <message>
        <source>&amp;Medium Lines</source>
        <translation>Traits &amp;moyens</translation>
    </message>
    <message>
        <source>Thic&amp;k Lines</source>
        <translation>Traits é&amp;pais</translation>
    </message>
    <message>
        <source>Show &amp;Values</source>
        <translation>Afficher les &amp;valeurs</translation>
    </message>
    <message>
        <source>Show &amp;Connecting Lines</source>
        <translation>Afficher les lignes de &amp;liaison</translation>
    </message>
    <message>
        <source>Select &amp;Rulers</source>
        <translation>Choisir les &amp;règles</translation>
    </message>
    <message>
        <source>Rulers &amp;Off</source>
        <translation>&amp;Sans règles</translation>
    </message>
    <message>
        <source>Rulers &amp;Top and Left</source>
        <translation>Règles en &amp;haut et à gauche</translation>
    </message>
    <message>
        <source>Rulers &amp;Bottom and Left</source>
        <translation>Règles en &amp;bas et à gauche</translation>
    </message>
    <message>
        <source>Show &amp;Grid</source>
        <translation>Afficher la &amp;grille</translation>
    </message>
    <message>
        <source>Logarith&amp;mic Representation</source>
        <translation>Représentation logarith&amp;mique</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>Zoom &amp;Off</source>
        <translation>Zoom &amp;désactivé</translation>
    </message>
    <message>
        <source>Copy Table</source>
        <translation>Copier le tableau</translation>
    </message>
    <message>
        <source>Copy Diagram</source>
        <translation>Copier le diagramme</translation>
    </message>
    <message>
        <source>Copy Window</source>
        <translation>Copier la fenêtre</translation>
    </message>
    <message>
        <source>Zarn Apparatus</source>
        <translation>Appareil Zarn</translation>
    </message>
    <message>
        <source>Connection to the apparatus lost</source>
        <translation>Connexion à l&apos;appareil perdue</translation>
    </message>
    <message>
        <source>Zarn Apparatus (*.ovx)</source>
        <translation>Appareil Zarn (*.ovx)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>A scan is running. Opening or clearing a measurement now would cut it in two. Wait until the scan has ended, or end it on the apparatus, and try again.</source>
        <translation>Un balayage est en cours. Ouvrir ou effacer une mesure maintenant le couperait en deux. Attendez la fin du balayage, ou arrêtez-le sur l&apos;appareil, puis réessayez.</translation>
    </message>
    <message>
        <source>COM port does not exist or is being used by another program.</source>
        <translation>Le port COM n&apos;existe pas ou est utilisé par un autre programme.</translation>
    </message>
    <message>
        <source>Zarn apparatus not found. Check your Zarn apparatus or select a different interface (press F5 for general settings).</source>
        <translation>Appareil Zarn introuvable. Vérifiez votre appareil Zarn ou choisissez une autre interface (F5 pour les réglages généraux).</translation>
    </message>
    <message>
        <source>The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now.</source>
        <translation>Le micrologiciel de l&apos;appareil Zarn est plus ancien que le logiciel. Vous devriez mettre à jour l&apos;appareil Zarn maintenant.</translation>
    </message>
    <message>
        <source>ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new sofware version from our website</source>
        <translation>ATTENTION : le micrologiciel de l&apos;appareil Zarn est plus récent que le logiciel. Vous pouvez télécharger une nouvelle version du logiciel sur notre site web</translation>
    </message>
    <message>
        <source>Do you want to transmit the firmware to the Zarn apparatus?</source>
        <translation>Voulez-vous transmettre le micrologiciel à l&apos;appareil Zarn ?</translation>
    </message>
    <message>
        <source>Hold down the keys  &apos;REPLAY&apos; and &apos;SCAN&apos; on the Zarn apparatus, press &apos;RESET&apos; simultaneously, and then start transmission by clicking &apos;OK&apos;.</source>
        <translation>Maintenez enfoncées les touches  &apos;REPLAY&apos; et &apos;SCAN&apos; de l&apos;appareil Zarn, appuyez en même temps sur &apos;RESET&apos;, puis lancez la transmission en cliquant sur &apos;OK&apos;.</translation>
    </message>
    <message>
        <source>Now, please press the key &apos;RESET&apos; on the Zarn apparatus.</source>
        <translation>Appuyez maintenant sur la touche &apos;RESET&apos; de l&apos;appareil Zarn.</translation>
    </message>
    <message>
        <source>Could not transmit firmware. The connected hardware is not compatible.</source>
        <translation>Impossible de transmettre le micrologiciel. Le matériel connecté n&apos;est pas compatible.</translation>
    </message>
    <message>
        <source>Do you want to save your work before clearing?</source>
        <translation>Voulez-vous enregistrer votre travail avant de tout effacer ?</translation>
    </message>
    <message>
        <source>Unable to open file &apos;#&apos;.</source>
        <translation>Impossible d&apos;ouvrir le fichier &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Unable to save file &apos;#&apos;.</source>
        <translation>Impossible d&apos;enregistrer le fichier &apos;#&apos;.</translation>
    </message>
    <message>
        <source>Do you want to open the new measurement series in addition to the existing one?</source>
        <translation>Voulez-vous ouvrir la nouvelle série de mesures en plus de celle qui existe ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete table column &apos;#&apos;?</source>
        <translation>Voulez-vous vraiment supprimer la colonne &apos;#&apos; du tableau ?</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Supprimer la colonne</translation>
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
        <translation>Placer une mar&amp;que</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Texte</translation>
    </message>
    <message>
        <source>Alt+T</source>
        <translation>Alt+T</translation>
    </message>
    <message>
        <source>&amp;Vertical Line</source>
        <translation>Ligne &amp;verticale</translation>
    </message>
    <message>
        <source>Alt+V</source>
        <translation>Alt+V</translation>
    </message>
    <message>
        <source>&amp;Horizontal Line</source>
        <translation>Ligne &amp;horizontale</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+H</translation>
    </message>
    <message>
        <source>Measure &amp;Difference</source>
        <translation>Mesurer la &amp;différence</translation>
    </message>
    <message>
        <source>Alt+D</source>
        <translation>Alt+D</translation>
    </message>
    <message>
        <source>Calculate &amp;Peak Center</source>
        <translation>Calculer le centre du &amp;pic</translation>
    </message>
    <message>
        <source>Draw &amp;K-edge</source>
        <translation>Tracer l&apos;arête &amp;K</translation>
    </message>
    <message>
        <source>Calculate &amp;Best-fit Straight Line</source>
        <translation>Calculer la droite de &amp;régression</translation>
    </message>
    <message>
        <source>Calculate Straight Line through &amp;Origin</source>
        <translation>Calculer la droite passant par l&apos;&amp;origine</translation>
    </message>
    <message>
        <source>Calculate &amp;Integral</source>
        <translation>Calculer l&apos;&amp;intégrale</translation>
    </message>
    <message>
        <source>Delete &amp;Last Evaluation</source>
        <translation>Supprimer la &amp;dernière évaluation</translation>
    </message>
    <message>
        <source>Delete &amp;All Evaluations</source>
        <translation>&amp;Supprimer toutes les évaluations</translation>
    </message>
    <message>
        <source>Export Diagram as Picture...</source>
        <translation>Exporter le diagramme en image...</translation>
    </message>
    <message>
        <source>Export Table as CSV...</source>
        <translation>Exporter le tableau en CSV...</translation>
    </message>
    <message>
        <source>Export Diagram</source>
        <translation>Exporter le diagramme</translation>
    </message>
    <message>
        <source>PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)</source>
        <translation>Image PNG (*.png);;Image SVG (*.svg);;Document PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Export Table</source>
        <translation>Exporter le tableau</translation>
    </message>
    <message>
        <source>Print Diagram</source>
        <translation>Imprimer le diagramme</translation>
    </message>
    <message>
        <source>Fit Kramers &amp;Edge</source>
        <translation>A&amp;juster le bord selon Kramers</translation>
    </message>
    <message>
        <source>Zarn was not ended properly while a measurement was recorded (last reading %1).</source>
        <translation>Zarn n&apos;a pas été arrêté correctement pendant l&apos;enregistrement d&apos;une mesure (dernière valeur %1).</translation>
    </message>
    <message>
        <source>Zarn was ended from outside (%1) and kept the measurement that was not saved.</source>
        <translation>Zarn a été arrêté de l&apos;extérieur (%1) et a gardé la mesure non enregistrée.</translation>
    </message>
    <message>
        <source>Restore this measurement?

Yes restores it as unsaved work, No discards it, Cancel keeps it for the next start.

%1</source>
        <translation>Restaurer cette mesure ?

Oui la restaure comme travail non enregistré, Non l&apos;abandonne, Annuler la garde pour le prochain démarrage.

%1</translation>
    </message>
    <message>
        <source>No recovery file: %1</source>
        <translation>Pas de fichier de récupération : %1</translation>
    </message>
    <message>
        <source>The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows the state. Save the measurement to be safe.

%2</source>
        <translation>Le fichier de récupération ne peut pas être écrit (%1). Si Zarn se terminait maintenant de façon inattendue, le travail non enregistré serait perdu. L&apos;enregistrement continue ; Zarn réessaie toutes les quelques secondes et la barre d&apos;état en indique l&apos;état. Enregistrez la mesure par précaution.

%2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the file are damaged and cannot be read; they are skipped, everything else is restored.</source>
        <translation>
            <numerusform>%n enregistrement du fichier est endommagé et ne peut pas être lu ; il est ignoré, tout le reste est restauré.</numerusform>
            <numerusform>%n enregistrements du fichier sont endommagés et ne peuvent pas être lus ; ils sont ignorés, tout le reste est restauré.</numerusform>
        </translation>
    </message>
    <message>
        <source>Experiments</source>
        <translation>Expériences</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tableau</translation>
    </message>
    <message>
        <source>Diagram</source>
        <translation>Diagramme</translation>
    </message>
    <message>
        <source>Horizontal Axis</source>
        <translation>Axe horizontal</translation>
    </message>
    <message>
        <source>Vertical Axis</source>
        <translation>Axe vertical</translation>
    </message>
    <message>
        <source>CSV table, fields separated by &quot;%1&quot;, decimal separator &quot;%2&quot; (*.csv)</source>
        <translation>Tableau CSV, champs séparés par « %1 », séparateur décimal « %2 » (*.csv)</translation>
    </message>
    <message>
        <source>Do you want to save your work before closing?</source>
        <translation>Voulez-vous enregistrer votre travail avant de fermer ?</translation>
    </message>
    <message>
        <source>Typing</source>
        <translation>Saisie</translation>
    </message>
    <message>
        <source>Delete Value</source>
        <translation>Effacer la valeur</translation>
    </message>
    <message>
        <source>Drop Value</source>
        <translation>Déposer la valeur</translation>
    </message>
    <message>
        <source>Add Evaluation</source>
        <translation>Ajouter une évaluation</translation>
    </message>
    <message>
        <source>Crystal Settings</source>
        <translation>Réglages du cristal</translation>
    </message>
    <message>
        <source>Load in Addition</source>
        <translation>Charger en complément</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Rétablir : %1</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Annuler : %1</translation>
    </message>
    <message>
        <source>Print &amp;Report...</source>
        <translation>Imprimer le &amp;compte rendu...</translation>
    </message>
    <message>
        <source>Export Report as &amp;PDF...</source>
        <translation>Exporter le compte rendu en &amp;PDF...</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Exporter le compte rendu</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Document PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TPortHint</name>
    <message>
        <source>Port: %1</source>
        <translation>Port : %1</translation>
    </message>
    <message>
        <source>Port: %1 (%2)</source>
        <translation>Port : %1 (%2)</translation>
    </message>
    <message>
        <source>There is no device %1. Connect the apparatus (a USB serial adapter appears as /dev/ttyUSB0 or /dev/ttyACM0) or choose its port in the settings (F5).</source>
        <translation>Le périphérique %1 n&apos;existe pas. Branchez l&apos;appareil (un adaptateur série USB apparaît comme /dev/ttyUSB0 ou /dev/ttyACM0) ou choisissez son port dans les réglages (F5).</translation>
    </message>
    <message>
        <source>You may not open %1: serial ports may be used only by members of the group &apos;%2&apos;. Join it with  sudo usermod -aG %2 &quot;$USER&quot;  and log out and in again.</source>
        <translation>Vous ne pouvez pas ouvrir %1 : seuls les membres du groupe &apos;%2&apos; peuvent utiliser les ports série. Rejoignez-le avec  sudo usermod -aG %2 &quot;$USER&quot;  puis déconnectez-vous et reconnectez-vous.</translation>
    </message>
    <message>
        <source>Another program (a second Zarn, a terminal program) may have %1 open.</source>
        <translation>Un autre programme (un second Zarn, un programme de terminal) a peut-être ouvert %1.</translation>
    </message>
    <message>
        <source>To try Zarn without an apparatus, start it with  zarn --simulate</source>
        <translation>Pour essayer Zarn sans appareil, démarrez-le avec  zarn --simulate</translation>
    </message>
    <message>
        <source>Waiting for the Zarn apparatus on %1 ... Close this box to go on without it.</source>
        <translation>Attente de l&apos;appareil Zarn sur %1 ... Fermez cette boîte pour continuer sans lui.</translation>
    </message>
    <message>
        <source>%1 cannot be opened. Close this box to go on.</source>
        <translation>%1 ne peut pas être ouvert. Fermez cette boîte pour continuer.</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>none (the x axis is the angle β)</source>
        <translation>aucun (l&apos;axe x est l&apos;angle β)</translation>
    </message>
    <message>
        <source>molybdenum (Mo); x axis: photon energy E</source>
        <translation>molybdène (Mo) ; axe x : énergie des photons E</translation>
    </message>
    <message>
        <source>copper (Cu); x axis: photon energy E</source>
        <translation>cuivre (Cu) ; axe x : énergie des photons E</translation>
    </message>
    <message>
        <source>not chosen; x axis: wavelength nλ</source>
        <translation>non choisie ; axe x : longueur d&apos;onde nλ</translation>
    </message>
    <message>
        <source>not chosen; x axis: angle β</source>
        <translation>non choisie ; axe x : angle β</translation>
    </message>
    <message>
        <source>%1, firmware %2</source>
        <translation>%1, micrologiciel %2</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Mesure</translation>
    </message>
    <message>
        <source>Lab report: %1</source>
        <translation>Compte rendu : %1</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>inconnu</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Apparatus</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Cristal</translation>
    </message>
    <message>
        <source>Anode</source>
        <translation>Anode</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Colonne</translation>
    </message>
    <message>
        <source>Voltage U</source>
        <translation>Tension U</translation>
    </message>
    <message>
        <source>Current I</source>
        <translation>Courant I</translation>
    </message>
    <message>
        <source>Gate time Δt</source>
        <translation>Temps de porte Δt</translation>
    </message>
    <message>
        <source>Angle step Δβ</source>
        <translation>Pas angulaire Δβ</translation>
    </message>
    <message>
        <source>Angle range β</source>
        <translation>Plage angulaire β</translation>
    </message>
    <message>
        <source>reference %1</source>
        <translation>référence %1</translation>
    </message>
    <message>
        <source>Scan parameters</source>
        <translation>Paramètres de mesure</translation>
    </message>
    <message>
        <source>fit of Kramers&apos; law</source>
        <translation>ajustement de la loi de Kramers</translation>
    </message>
    <message>
        <source>straight line through the edge</source>
        <translation>droite par le bord</translation>
    </message>
    <message>
        <source>weighted by the errors of λmin</source>
        <translation>pondéré par les erreurs de λmin</translation>
    </message>
    <message>
        <source>weighted by the errors of λK</source>
        <translation>pondéré par les erreurs de λK</translation>
    </message>
    <message>
        <source>widened by √(χ²/ν) = %1</source>
        <translation>élargi de √(χ²/ν) = %1</translation>
    </message>
    <message>
        <source>error from the scatter of %1 points with Student&apos;s t</source>
        <translation>erreur tirée de la dispersion de %1 points avec le t de Student</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spectre</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Méthode</translation>
    </message>
    <message>
        <source>In the table</source>
        <translation>Dans le tableau</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>entered in the table</source>
        <translation>saisi dans le tableau</translation>
    </message>
    <message>
        <source>Short-wavelength limit λmin per voltage</source>
        <translation>Limite des courtes longueurs d&apos;onde λmin par tension</translation>
    </message>
    <message>
        <source>the straight line through the origin fitted on &apos;%1&apos;</source>
        <translation>la droite par l&apos;origine ajustée sur « %1 »</translation>
    </message>
    <message>
        <source>the straight line fitted on &apos;%1&apos;</source>
        <translation>la droite ajustée sur « %1 »</translation>
    </message>
    <message>
        <source>the straight line through the origin over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>la droite par l&apos;origine sur tout le tableau de « %1 » (aucune droite n&apos;a été ajustée dans le diagramme)</translation>
    </message>
    <message>
        <source>Planck&apos;s constant h</source>
        <translation>Constante de Planck h</translation>
    </message>
    <message>
        <source>The table of &apos;%1&apos; gives no straight line.</source>
        <translation>Le tableau de « %1 » ne donne aucune droite.</translation>
    </message>
    <message>
        <source>As the window shows it: %1</source>
        <translation>Tel que la fenêtre l&apos;affiche : %1</translation>
    </message>
    <message>
        <source>Deviation from the accepted value %1: %2</source>
        <translation>Écart à la valeur admise %1 : %2</translation>
    </message>
    <message>
        <source>h: %1, λmin over 1/U</source>
        <translation>h : %1, λmin en fonction de 1/U</translation>
    </message>
    <message>
        <source>%1 × straight line through the edge</source>
        <translation>%1 × droite par le bord</translation>
    </message>
    <message>
        <source>%1 × fit of Kramers&apos; law</source>
        <translation>%1 × ajustement de la loi de Kramers</translation>
    </message>
    <message>
        <source>%1 × entered in the table</source>
        <translation>%1 × saisi dans le tableau</translation>
    </message>
    <message>
        <source>Absorber</source>
        <translation>Absorbeur</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>K-edge of the transmission</source>
        <translation>bord K de la transmission</translation>
    </message>
    <message>
        <source>K-edge λK per absorber</source>
        <translation>Bord K λK par absorbeur</translation>
    </message>
    <message>
        <source>the straight line over the whole table of &apos;%1&apos; (no line was fitted in the diagram)</source>
        <translation>la droite sur tout le tableau de « %1 » (aucune droite n&apos;a été ajustée dans le diagramme)</translation>
    </message>
    <message>
        <source>Rydberg constant R and screening constant σK</source>
        <translation>Constante de Rydberg R et constante d&apos;écran σK</translation>
    </message>
    <message>
        <source>Deviation of R from the accepted value %1: %2</source>
        <translation>Écart de R à la valeur admise %1 : %2</translation>
    </message>
    <message>
        <source>R and σK: %1, Z over 1/√λK</source>
        <translation>R et σK : %1, Z en fonction de 1/√λK</translation>
    </message>
    <message>
        <source>%1 × K-edge of the transmission</source>
        <translation>%1 × bord K de la transmission</translation>
    </message>
    <message>
        <source>Evaluations</source>
        <translation>Évaluations</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Résultats</translation>
    </message>
    <message>
        <source>Which method gave which number</source>
        <translation>Quelle méthode a donné quel nombre</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Cristal</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Lattice-plane spacing 2d:</source>
        <translation>Distance réticulaire 2d :</translation>
    </message>
    <message>
        <source>pm</source>
        <translation>pm</translation>
    </message>
    <message>
        <source>Enter NaCl</source>
        <translation>Saisir NaCl</translation>
    </message>
    <message>
        <source>Enter LiF</source>
        <translation>Saisir LiF</translation>
    </message>
    <message>
        <source>Delete Spacing</source>
        <translation>Effacer la distance</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Représentation</translation>
    </message>
    <message>
        <source>Angular represenation</source>
        <translation>Représentation angulaire</translation>
    </message>
    <message>
        <source>Energy conversion for Mo anode</source>
        <translation>Conversion en énergie pour l&apos;anode Mo</translation>
    </message>
    <message>
        <source>Energy conversion for Cu anode</source>
        <translation>Conversion en énergie pour l&apos;anode Cu</translation>
    </message>
    <message>
        <source>Serial Interface:</source>
        <translation>Interface série :</translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation>Identification :</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Save New Parameters</source>
        <translation>Enregistrer les nouveaux paramètres</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Update Zarn apparatus</source>
        <translation>Mettre à jour l&apos;appareil Zarn</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Software of the Zarn X-ray apparatus.</source>
        <translation>Logiciel de l&apos;appareil à rayons X Zarn.</translation>
    </message>
    <message>
        <source>Start the apparatus simulator zarn-sim and connect to it. A programme may follow: bragg (the default), planck, transmission, moseley or classroom (all of them in turn).</source>
        <translation>Démarrer le simulateur d&apos;appareil zarn-sim et s&apos;y connecter. Un programme peut suivre : bragg (par défaut), planck, transmission, moseley ou classroom (tous à la suite).</translation>
    </message>
    <message>
        <source>Use this serial device instead of the stored port (this run only).</source>
        <translation>Utiliser ce périphérique série au lieu du port enregistré (pour cette exécution seulement).</translation>
    </message>
    <message>
        <source>End the program after this many milliseconds (unsaved data go to a recovery file).</source>
        <translation>Quitter le programme après ce nombre de millisecondes (les données non enregistrées vont dans un fichier de récupération).</translation>
    </message>
    <message>
        <source>Print how long the start took, up to the first painted window, and end.</source>
        <translation>Afficher la durée du démarrage jusqu’à la première fenêtre dessinée, puis terminer.</translation>
    </message>
    <message>
        <source>A measurement file (.ovx) to open.</source>
        <translation>Un fichier de mesure (.ovx) à ouvrir.</translation>
    </message>
    <message>
        <source>Answer the offer to restore a measurement that an earlier run left unsaved without asking: restore, discard or keep (for the next start).</source>
        <translation>Répondre sans demander à l&apos;offre de restaurer une mesure laissée non enregistrée par une exécution précédente : restore (restaurer), discard (abandonner) ou keep (garder pour le prochain démarrage).</translation>
    </message>
</context>
</TS>
