#include "setup/SetupTexts.h"

#include <array>

namespace {

struct TLanguageTable
{
    // Indexed by (message base - 100) / 10: 100 to 230.
    std::array<const char *, 14> Messages;
    TSetupDialogTexts Dialogs;
};

QString T(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const std::array<TLanguageTable, SetupLanguageCount> &Tables()
{
    static const std::array<TLanguageTable, SetupLanguageCount> tables = {{
        {{"Setup-Fehler", "Das Verzeichnis '%s' kann nicht angelegt werden.", "Die Datei '%s' kann nicht gelesen werden.",
          "Die Datei '%s' kann nicht geschrieben werden. Ist die Festplatte voll?", "Setup wurde abgebrochen.",
          "'%s' wurde nicht gefunden oder ist beschädigt.", "Deinstallation", "Wollen Sie '%s' wirklich deinstallieren?",
          "Die Datei '%s' kann nicht gelöscht werden. Bitte löschen Sie diese Datei von Hand.",
          "'%s' ist älter als die Version der bereits installierten Datei. Wollen Sie die Installation trotzdem "
          "fortsetzen?",
          "Beim Schreiben in die Registrierung ist ein Fehler aufgetreten. Bitte starten Sie das Programm noch einmal "
          "als Administrator.",
          "In '%s' ist nichts installiert.",
          "Sie ist eine symbolische Verknüpfung; Setup installiert nur gewöhnliche Dateien.",
          "Ihr Pfad führt aus ihrem Ordner hinaus (ein absoluter Pfad oder ein Pfad mit '..')."},
         {T("Deutsch"), T("Bitte wählen Sie Ihre Sprache:"),
          T("Bitte geben Sie das Verzeichnis ein, in das die Software installiert werden soll.\n\n"
            "Wenn dieses Verzeichnis nicht existiert, wird es von Setup angelegt."),
          T("Installieren in:"), T("OK"), T("Abbrechen"), T("Beenden"), T("Ja"), T("Nein"),
          T("Bitte haben Sie etwas Geduld: Setup kopiert die Dateien auf die Festplatte."), T("Kopiere Datei:"),
          T("Neuere Versionen finden Sie auf der Website von Kelmar."), T("Die Software wurde erfolgreich installiert."),
          T("Bitte lesen Sie die folgenden Informationen, bevor Sie mit Ihrer neuen Software arbeiten."),
          T("Setup - Installation der Software von Kelmar")}},
        {{"Setup error", "Cannot create directory '%s'.", "Unable to read file '%s'.",
          "Unable to write file '%s'. Is your hard disk full?", "Setup cancelled.", "'%s' not found or damaged.",
          "Uninstall", "Do you really want to uninstall '%s'?", "Cannot delete file '%s'. Please delete this file manually.",
          "'%s' is older than the version of the file already installed. Do you still want to continue the "
          "installation?",
          "A registry write error occurred. Please run the program once more as administrator.",
          "Nothing is installed in '%s'.", "It is a symbolic link; Setup installs only regular files.",
          "Its path leaves its folder (an absolute path or one with '..')."},
         {T("English"), T("Please select your language:"),
          T("Please enter the directory in which you want to install the software.\n\n"
            "If this directory does not exist, Setup will create it."),
          T("Install on:"), T("OK"), T("Cancel"), T("Exit"), T("Yes"), T("No"),
          T("Please be patient: Setup is copying the files to the hard disk."), T("Copying file:"),
          T("Newer versions are available on the Kelmar web site."), T("The software has been successfully installed."),
          T("Please read the information displayed in the following before working with your new software."),
          T("Setup - installing software from Kelmar")}},
        {{"Erreur d'installation", "Impossible de créer le répertoire '%s'.", "Impossible de lire le fichier '%s'.",
          "Impossible d'écrire le fichier '%s'. Votre disque dur est-il plein ?", "Installation annulée.",
          "'%s' introuvable ou endommagé.", "Désinstallation", "Voulez-vous vraiment désinstaller '%s' ?",
          "Impossible de supprimer le fichier '%s'. Veuillez supprimer ce fichier manuellement.",
          "'%s' est plus ancien que la version du fichier déjà installé. Voulez-vous quand même poursuivre "
          "l'installation ?",
          "Une erreur d'écriture dans la base de registre s'est produite. Veuillez relancer le programme en tant "
          "qu'administrateur.",
          "Rien n'est installé dans '%s'.",
          "C'est un lien symbolique ; le programme d'installation n'installe que des fichiers ordinaires.",
          "Son chemin sort de son dossier (chemin absolu ou contenant '..')."},
         {T("Français"), T("Veuillez choisir votre langue :"),
          T("Veuillez indiquer le répertoire dans lequel vous voulez installer le logiciel.\n\n"
            "Si ce répertoire n'existe pas, le programme d'installation le créera."),
          T("Installer dans :"), T("OK"), T("Annuler"), T("Quitter"), T("Oui"), T("Non"),
          T("Veuillez patienter : le programme d'installation copie les fichiers sur le disque dur."),
          T("Copie du fichier :"), T("Les nouvelles versions se trouvent sur le site web de Kelmar."),
          T("Le logiciel a été installé avec succès."),
          T("Veuillez lire les informations qui suivent avant de travailler avec votre nouveau logiciel."),
          T("Installation des logiciels de Kelmar")}},
        {{"Errore di installazione", "Impossibile creare la cartella '%s'.", "Impossibile leggere il file '%s'.",
          "Impossibile scrivere il file '%s'. Il disco rigido è pieno?", "Installazione annullata.",
          "'%s' non trovato o danneggiato.", "Disinstallazione", "Disinstallare veramente '%s'?",
          "Impossibile eliminare il file '%s'. Eliminare il file manualmente.",
          "'%s' è più vecchio della versione del file già installato. Continuare comunque l'installazione?",
          "Si è verificato un errore di scrittura nel registro. Eseguire di nuovo il programma come amministratore.",
          "Non c'è nulla di installato in '%s'.",
          "È un collegamento simbolico; il programma di installazione installa solo file normali.",
          "Il suo percorso esce dalla sua cartella (un percorso assoluto o con '..')."},
         {T("Italiano"), T("Selezionare la lingua:"),
          T("Indicare la cartella in cui installare il software.\n\n"
            "Se la cartella non esiste, verrà creata dal programma di installazione."),
          T("Installa in:"), T("OK"), T("Annulla"), T("Esci"), T("Sì"), T("No"),
          T("Attendere prego: il programma di installazione sta copiando i file sul disco rigido."),
          T("Copia del file:"), T("Le versioni più recenti si trovano sul sito web di Kelmar."),
          T("Il software è stato installato correttamente."),
          T("Leggere le informazioni seguenti prima di lavorare con il nuovo software."),
          T("Installazione del software di Kelmar")}},
        {{"Installatiefout", "Kan de map '%s' niet aanmaken.", "Kan het bestand '%s' niet lezen.",
          "Kan het bestand '%s' niet schrijven. Is de harde schijf vol?", "Installatie afgebroken.",
          "'%s' niet gevonden of beschadigd.", "Verwijderen", "Wilt u '%s' echt verwijderen?",
          "Kan het bestand '%s' niet verwijderen. Verwijder dit bestand handmatig.",
          "'%s' is ouder dan de versie van het reeds geïnstalleerde bestand. Wilt u de installatie toch voortzetten?",
          "Er is een fout opgetreden bij het schrijven naar het register. Start het programma opnieuw als beheerder.",
          "Er is niets geïnstalleerd in '%s'.",
          "Het is een symbolische koppeling; Setup installeert alleen gewone bestanden.",
          "Het pad verlaat zijn map (een absoluut pad of een pad met '..')."},
         {T("Nederlands"), T("Kies uw taal:"),
          T("Geef de map op waarin u de software wilt installeren.\n\n"
            "Als deze map niet bestaat, wordt ze door Setup aangemaakt."),
          T("Installeren in:"), T("OK"), T("Annuleren"), T("Afsluiten"), T("Ja"), T("Nee"),
          T("Even geduld: Setup kopieert de bestanden naar de harde schijf."), T("Bestand wordt gekopieerd:"),
          T("Nieuwere versies vindt u op de website van Kelmar."), T("De software is met succes geïnstalleerd."),
          T("Lees de volgende informatie voordat u met uw nieuwe software gaat werken."),
          T("Setup - installatie van software van Kelmar")}},
        {{"Error de instalación", "No se puede crear el directorio '%s'.", "No se puede leer el archivo '%s'.",
          "No se puede escribir el archivo '%s'. ¿Está lleno el disco duro?", "Instalación cancelada.",
          "No se encontró '%s' o está dañado.", "Desinstalar", "¿Realmente desea desinstalar '%s'?",
          "No se puede eliminar el archivo '%s'. Elimine este archivo manualmente.",
          "'%s' es más antiguo que la versión del archivo ya instalado. ¿Desea continuar la instalación de todos "
          "modos?",
          "Se produjo un error al escribir en el registro. Ejecute el programa de nuevo como administrador.",
          "No hay nada instalado en '%s'.",
          "Es un enlace simbólico; el programa de instalación solo instala archivos normales.",
          "Su ruta sale de su carpeta (una ruta absoluta o con '..')."},
         {T("Español"), T("Seleccione su idioma:"),
          T("Introduzca el directorio en el que desea instalar el software.\n\n"
            "Si el directorio no existe, el programa de instalación lo creará."),
          T("Instalar en:"), T("Aceptar"), T("Cancelar"), T("Salir"), T("Sí"), T("No"),
          T("Tenga paciencia: el programa de instalación está copiando los archivos al disco duro."),
          T("Copiando archivo:"), T("Encontrará versiones más recientes en el sitio web de Kelmar."),
          T("El software se ha instalado correctamente."),
          T("Lea la información que se muestra a continuación antes de trabajar con su nuevo software."),
          T("Instalación del software de Kelmar")}},
        {{"Błąd instalacji", "Nie można utworzyć katalogu '%s'.", "Nie można odczytać pliku '%s'.",
          "Nie można zapisać pliku '%s'. Czy dysk twardy jest pełny?", "Instalacja została przerwana.",
          "Nie znaleziono '%s' lub plik jest uszkodzony.", "Odinstalowanie", "Czy na pewno odinstalować '%s'?",
          "Nie można usunąć pliku '%s'. Proszę usunąć ten plik ręcznie.",
          "'%s' jest starszy niż wersja już zainstalowanego pliku. Czy mimo to kontynuować instalację?",
          "Wystąpił błąd zapisu w rejestrze. Proszę uruchomić program ponownie jako administrator.",
          "W '%s' nic nie jest zainstalowane.", "Jest to dowiązanie symboliczne; instalator instaluje tylko zwykłe pliki.",
          "Jej ścieżka wychodzi poza jej folder (ścieżka bezwzględna lub zawierająca '..')."},
         {T("Polski"), T("Proszę wybrać język:"),
          T("Proszę podać katalog, w którym ma zostać zainstalowane oprogramowanie.\n\n"
            "Jeśli katalog nie istnieje, program instalacyjny go utworzy."),
          T("Instaluj w:"), T("OK"), T("Anuluj"), T("Zakończ"), T("Tak"), T("Nie"),
          T("Proszę czekać: program instalacyjny kopiuje pliki na dysk twardy."), T("Kopiowanie pliku:"),
          T("Nowsze wersje są dostępne na stronie internetowej firmy Kelmar."),
          T("Oprogramowanie zostało pomyślnie zainstalowane."),
          T("Przed rozpoczęciem pracy z nowym oprogramowaniem proszę przeczytać poniższe informacje."),
          T("Instalacja oprogramowania firmy Kelmar")}},
        {{"Erro de instalação", "Não é possível criar a pasta '%s'.", "Não é possível ler o ficheiro '%s'.",
          "Não é possível escrever o ficheiro '%s'. O disco rígido está cheio?", "Instalação cancelada.",
          "'%s' não encontrado ou danificado.", "Desinstalar", "Deseja realmente desinstalar '%s'?",
          "Não é possível eliminar o ficheiro '%s'. Elimine este ficheiro manualmente.",
          "'%s' é mais antigo do que a versão do ficheiro já instalado. Deseja continuar a instalação mesmo assim?",
          "Ocorreu um erro ao escrever no registo. Execute o programa novamente como administrador.",
          "Não há nada instalado em '%s'.",
          "É uma ligação simbólica; o programa de instalação só instala ficheiros normais.",
          "O seu caminho sai da sua pasta (um caminho absoluto ou com '..')."},
         {T("Português"), T("Seleccione o seu idioma:"),
          T("Introduza a pasta na qual pretende instalar o software.\n\n"
            "Se esta pasta não existir, o programa de instalação irá criá-la."),
          T("Instalar em:"), T("OK"), T("Cancelar"), T("Sair"), T("Sim"), T("Não"),
          T("Aguarde por favor: o programa de instalação está a copiar os ficheiros para o disco rígido."),
          T("A copiar o ficheiro:"), T("As versões mais recentes encontram-se no sítio web da Kelmar."),
          T("O software foi instalado com sucesso."),
          T("Leia as informações apresentadas a seguir antes de trabalhar com o seu novo software."),
          T("Instalação do software da Kelmar")}},
    }};
    return tables;
}

} // namespace

bool IsSetupLanguage(int language)
{
    return language >= 1 && language <= SetupLanguageCount;
}

QString SetupString(int id, const QString &argument)
{
    const int language = id % 10;
    const int base = id - language;
    if (!IsSetupLanguage(language) || base < 100 || base > MsgLastText)
        return QString();
    QString text = QString::fromUtf8(Tables()[size_t(language - 1)].Messages[size_t((base - 100) / 10)]);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

QString SetupMessageText(TSetupMessage message, int language, const QString &argument)
{
    return SetupString(int(message) + (IsSetupLanguage(language) ? language : 2), argument);
}

const TSetupDialogTexts &SetupDialogTexts(int language)
{
    return Tables()[size_t((IsSetupLanguage(language) ? language : 2) - 1)].Dialogs;
}
