#pragma once
// The commands of the diagram and the table: the one context menu the
// window, the diagram, both scales and the table share, with the display
// options, zoom, marks and evaluations, the column commands and the copies;
// the print menu and the exports; and the results of the experiments that
// follow from new evaluations. They act on the recording session and on the
// few widgets they are given; the main window owns one and forwards its
// handlers here, so the window itself is about the window.
#include "measurement/DisplayWord.h"
#include "channels/DynaArray.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPagedPaintDevice;
class QPainter;
class TChannel;
class TDiagramEvaluation;
class QTabBar;
class QWidget;
class TBraggProperties;
class TDiagram;
class TDiagramPanel;
class TEvaluation;
class TRecordingSession;
struct TReportInfo;
class TStringRessource;
class TTabular;
class TUndoHistory;

// The widgets the commands work on.
struct TDiagramCommandWidgets
{
    QWidget *Window = nullptr; // owns the menus and dialogs; its title heads printouts
    QTabBar *Tabs = nullptr;   // the experiment tabs
    TTabular *Tabular = nullptr;
    TDiagramPanel *Panel = nullptr; // the diagram with its scales
    const TStringRessource *Messages = nullptr;
};

class TDiagramCommands : public QObject
{
    Q_OBJECT
public:
    TDiagramCommands(TRecordingSession &session, const TDiagramCommandWidgets &widgets, QObject *parent);
    ~TDiagramCommands() override;

    QMenu *PopupMenu() const { return FPopupMenu; }
    QMenu *PrintMenu() const { return FPrintMenu; }
    void Retranslate();
    // The dialog that shows the properties of a scan's rate column.
    void SetPropertiesDialog(TBraggProperties *dialog) { FProperties = dialog; }

    // --- The display word ---
    TDisplayWord DisplayWord() const;
    int GetDisplayFlags() const { return DisplayWord().Bits(); }
    void SetDisplayFlags(int bits);

    // --- Opening the menu ---
    // A right click in the table over `column` (0 is the first), or -1
    // elsewhere: the column items act on that column while the menu is open.
    void ShowPopupMenu(const QPoint &globalPos, int column);
    // The menu's items enabled and checked for the present state.
    void DiagramPopupMenuPopup();
    // Help for the highlighted item of the menu; false when it has none.
    bool MenuHelp(QMenu *menu);
    int PropColumn() const { return FPropColumn; }
    int DeleteColumnIndex() const { return FDeleteColumn; }
    // Sets the column fields as a right click over `column` does (tests).
    void SetTableColumn(int column);
    bool CanShowColumnProperties(int column) const;

    // --- Table commands ---
    void PropertyColumnClick(int column);
    void DeleteColumnClick();
    void TabularSmallTextClick();
    void TabularMediumTextClick();
    void TabularBigTextClick();
    void TabularEdit();

    // --- Undo and redo ---
    // The undo history the commands record their edits in (null: none), and
    // what the menu's Undo and Redo do (the window's handling of them).
    void SetUndo(TUndoHistory *history, std::function<void(bool redo)> undoRedo);
    // The undo and redo items name the steps they take.
    void UpdateUndoItems();

    // --- Display options ---
    void ShowCoordinatesClick();
    void ThinLinesClick();
    void MediumLinesClick();
    void ThickLinesClick();
    void DisplayValuesClick();
    void DisplayLinesClick();
    void RulersOffClick();
    void RulersLeftTopClick();
    void RulersLeftBottomClick();
    void ShowGridClick();
    // fromMenu: a click also shows the full vertical range on 'Bragg'.
    void LogDisplayClick(bool fromMenu = true);

    // --- Zoom ---
    void ZoomClick();
    void ZoomOffClick();
    void DiagramZoom();
    void UpdateZoomOffEnabled();

    // --- Marks and evaluations ---
    void TextMarkClick();
    void VertMarkClick();
    void HorzMarkClick();
    void DistMarkClick();
    void pMeanValueClick();
    void xMeanValueClick();
    void LineFitClick();
    void LineFitOriginClick();
    void KramersFitClick();
    void pIntegralClick();
    void DeleteLastEvaluationClick();
    void DeleteAllEvaluationsClick();
    // The experiments' results of a new evaluation.
    void DiagramEvaluationAdded(TDiagramEvaluation *sender);
    void DiagramEvaluationRemoved();
    // Line fits on the 'Planck' and 'Moseley' tables whose values changed
    // since (a new edge fit replaced a λ, the user typed one) are fitted
    // again; the status line follows when it shows such a fit's result. A
    // fit whose rows no longer give a line goes. Runs by itself shortly
    // after such a change.
    void RefitChangedLineFits();

    // --- Printing, copies, exports ---
    void PrintButtonClick(const QPoint &globalPos);
    // Without a device the print dialog asks for the printer; with one (a
    // PDF file, tests) the document goes there without a dialog.
    void PrintDiagramClick(QPagedPaintDevice *device = nullptr);
    void PrintTabularClick(QPagedPaintDevice *device = nullptr);
    // The lab report of the whole measurement (every tab with data, the
    // results h and R): printed through the print dialog (or onto `device`
    // without one), or written as a PDF file on the locale's paper (asked
    // for when no name is given; false when it could not be written, and
    // the user was told).
    void PrintReportClick(QPagedPaintDevice *device = nullptr);
    bool ExportReportClick(const QString &fileName = QString());
    void CopyTabularClick();
    void CopyDiagramClick();
    void CopyWindowClick();
    // Asks for a file and writes the diagram as PNG, SVG or PDF, or the
    // table as CSV (numbers in the language's decimal separator, fields
    // separated by ";" beside a decimal comma, else by ","). Given a name, writes it without asking; false when the
    // file could not be written (the user was told).
    bool ExportDiagramClick(const QString &fileName = QString());
    bool ExportTabularClick(const QString &fileName = QString());
    // The title of print jobs and the heading of printouts.
    QString PrintTitle() const;

private:
    void BuildPopupMenu();
    void BuildPrintMenu();
    void ApplyLineWidth(TDisplayWord::TLineWidth width);
    void ApplyStyle();
    void ApplyRulers(TDisplayWord::TRulerMode rulers);
    void ApplyTableText(TDisplayWord::TTableText size);
    void SyncChecks();
    int Tab() const;
    TDiagram *Diagram() const;
    int ShowCommandMessage(int n, const QString &argument, int flags);
    void StartRange(int kind);
    bool PrintDocument(QPagedPaintDevice &device, const std::function<void(QPainter &, QPagedPaintDevice &)> &print);
    // The status line of an evaluation's result with what follows from it
    // (h, R and their errors); enters λmin or λK into their tables.
    QString ResultLine(TEvaluation *evaluation, const QString &statusLine);
    void ShowEvaluationResult(TDiagramEvaluation *sender);
    bool IsTableFitChannel(const TChannel *channel) const;
    // What the report's title block says of the window's measurement.
    TReportInfo ReportInfo() const;

    // One step of the undo history, named by a source text of the window's translations.
    void RecordEdit(const char *what);
    // What followed by itself from the last edit belongs to its state.
    void AmendUndo();

    TRecordingSession &FSession;
    TDiagramCommandWidgets FWidgets;
    TUndoHistory *FUndo = nullptr;
    std::function<void(bool redo)> FUndoRedo;
    TBraggProperties *FProperties = nullptr;
    TDisplayWord FWord;
    int FPropColumn = -1;
    int FDeleteColumn = -1;
    TChannel *FPropChannel = nullptr;
    TChannel *FDeleteChannel = nullptr;

    QMenu *FPopupMenu = nullptr;
    QMenu *FPrintMenu = nullptr;
    // The listener key on the table channels the line fits are made on.
    TObject FTableListener;
    bool FRefitPending = false;
    // The evaluation whose result the status line shows, and that line.
    const TEvaluation *FShownResult = nullptr;
    QString FShownLine;

public:
    // The menu's items, named as the window has always named them.
    QAction *UndoItem = nullptr;
    QAction *RedoItem = nullptr;
    QAction *PropertyColumn = nullptr;
    QAction *DeleteColumn = nullptr;
    QMenu *TabularText = nullptr;
    QAction *TabularSmallText = nullptr;
    QAction *TabularMediumText = nullptr;
    QAction *TabularBigText = nullptr;
    QAction *ShowCoordinates = nullptr;
    QMenu *SelectLineWidth = nullptr;
    QAction *ThinLines = nullptr;
    QAction *MediumLines = nullptr;
    QAction *ThickLines = nullptr;
    QAction *DisplayValues = nullptr;
    QAction *DisplayLines = nullptr;
    QMenu *SelectRulers = nullptr;
    QAction *RulersOff = nullptr;
    QAction *RulersLeftTop = nullptr;
    QAction *RulersLeftBottom = nullptr;
    QAction *ShowGrid = nullptr;
    QAction *LogDisplay = nullptr;
    QAction *Zoom = nullptr;
    QAction *ZoomOff = nullptr;
    QMenu *SetMark = nullptr;
    QAction *TextMark = nullptr;
    QAction *VertMark = nullptr;
    QAction *HorzMark = nullptr;
    QAction *DistMark = nullptr;
    QAction *pMeanValue = nullptr;
    QAction *xMeanValue = nullptr;
    QAction *LineFit = nullptr;
    QAction *LineFitOrigin = nullptr;
    QAction *KramersFit = nullptr;
    QAction *pIntegral = nullptr;
    QAction *DeleteLastEvaluation = nullptr;
    QAction *DeleteAllEvaluations = nullptr;
    QAction *CopyTabular = nullptr;
    QAction *CopyDiagram = nullptr;
    QAction *CopyWindow = nullptr;
    QAction *ExportDiagram = nullptr;
    QAction *ExportTabular = nullptr;
    QAction *PrintDiagram = nullptr;
    QAction *PrintTabular = nullptr;
    QAction *PrintReport = nullptr;
    QAction *ExportReport = nullptr;
};
