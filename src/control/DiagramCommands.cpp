#include "control/DiagramCommands.h"
#include "control/MainFormText.h"

#include "evaluation/EvaluationResults.h"
#include "evaluation/Evaluations.h"
#include "control/HelpViewer.h"
#include "control/Properties.h"
#include "session/RecordingSession.h"
#include "control/StringRessource.h"
#include "components/Tabulars.h"
#include "control/UndoHistory.h"
#include "control/WindowUtils.h"
#include "components/Diagrams.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>

namespace {

// Where a menu item keeps the help page it is described on.
const char *const HelpContextProperty = "HelpContext";

// The items of a menu and of its submenus, without separators and submenu titles.
QList<QAction *> LeafActions(const QMenu *menu)
{
    QList<QAction *> leaves;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            leaves += LeafActions(action->menu());
        else if (!action->isSeparator())
            leaves << action;
    }
    return leaves;
}

// The menu's texts are the main window's: their translations are filed
// under its name (QT_TRANSLATE_NOOP marks them so for the translation tools).
} // namespace

TDiagramCommands::TDiagramCommands(TRecordingSession &session, const TDiagramCommandWidgets &widgets, QObject *parent)
    : QObject(parent), FSession(session), FWidgets(widgets)
{
    setObjectName(QStringLiteral("DiagramCommands"));
    BuildPopupMenu();
    BuildPrintMenu();
    // Ctrl+C in the table copies the table, as everywhere else.
    auto *copy = new QShortcut(QKeySequence::Copy, FWidgets.Tabular, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this] { CopyTabularClick(); });
    TDiagram *diagram = Diagram();
    diagram->OnEvaluationAdded() = [this](TDiagramEvaluation *e) { DiagramEvaluationAdded(e); };
    diagram->OnEvaluationRemoved() = [this](TDiagramEvaluation *) { DiagramEvaluationRemoved(); };
    // The fits on the tables follow their values, once the change is done.
    TMeasurement &m = FSession.Measurement();
    for (TChannel *channel : {&m.LambdaMinChannel, &m.U1Channel, &m.LambdaK1Channel, &m.Z1Channel}) {
        channel->SetListener(&FTableListener, [this](TObject *, TChangedFlag) {
            if (FRefitPending)
                return;
            FRefitPending = true;
            QTimer::singleShot(0, this, [this] { RefitChangedLineFits(); });
        });
    }
}

TDiagramCommands::~TDiagramCommands()
{
    TDiagram *diagram = Diagram();
    if (diagram) {
        diagram->OnEvaluationAdded() = nullptr;
        diagram->OnEvaluationRemoved() = nullptr;
    }
}

TDiagram *TDiagramCommands::Diagram() const
{
    return FWidgets.Panel ? FWidgets.Panel->Diagram() : nullptr;
}

int TDiagramCommands::ShowCommandMessage(int n, const QString &argument, int flags)
{
    return ::ShowMessageText(*FWidgets.Messages, n, argument, flags, FWidgets.Window,
                             MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Zarn Apparatus")));
}

int TDiagramCommands::Tab() const
{
    return std::clamp(FWidgets.Tabs->currentIndex(), 0, ExperimentTabCount - 1);
}

// --- Building ---

void TDiagramCommands::BuildPopupMenu()
{
    FPopupMenu = new QMenu(FWidgets.Window);
    FPopupMenu->setObjectName(QStringLiteral("DiagramPopupMenu"));
    auto item = [this](QMenu *menu, const char *name, const std::function<void()> &handler, bool checkable = false) {
        QAction *action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [handler] { handler(); });
        return action;
    };
    auto submenu = [](QMenu *parent, const char *name) {
        QMenu *menu = parent->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto radio = [this](std::initializer_list<QAction *> actions) {
        auto *group = new QActionGroup(this);
        for (QAction *a : actions)
            group->addAction(a);
    };
    QMenu *m = FPopupMenu;

    // The last edit first, where a slip of the hand is taken back.
    UndoItem = item(m, "UndoItem", [this] {
        if (FUndoRedo)
            FUndoRedo(false);
    });
    RedoItem = item(m, "RedoItem", [this] {
        if (FUndoRedo)
            FUndoRedo(true);
    });
    m->addSeparator();
    PropertyColumn = item(m, "PropertyColumn", [this] { PropertyColumnClick(FPropColumn); });
    DeleteColumn = item(m, "DeleteColumn", [this] { DeleteColumnClick(); });
    TabularText = submenu(m, "TabularText");
    TabularSmallText = item(
        TabularText, "TabularSmallText", [this] { TabularSmallTextClick(); }, true);
    TabularMediumText = item(
        TabularText, "TabularMediumText", [this] { TabularMediumTextClick(); }, true);
    TabularBigText = item(
        TabularText, "TabularBigText", [this] { TabularBigTextClick(); }, true);
    radio({TabularSmallText, TabularMediumText, TabularBigText});

    m->addSeparator();
    ShowCoordinates = item(
        m, "ShowCoordinates", [this] { ShowCoordinatesClick(); }, true);
    SelectLineWidth = submenu(m, "SelectLineWidth");
    ThinLines = item(
        SelectLineWidth, "ThinLines", [this] { ThinLinesClick(); }, true);
    MediumLines = item(
        SelectLineWidth, "MediumLines", [this] { MediumLinesClick(); }, true);
    ThickLines = item(
        SelectLineWidth, "ThickLines", [this] { ThickLinesClick(); }, true);
    radio({ThinLines, MediumLines, ThickLines});
    DisplayValues = item(
        m, "DisplayValues", [this] { DisplayValuesClick(); }, true);
    DisplayLines = item(
        m, "DisplayLines", [this] { DisplayLinesClick(); }, true);
    SelectRulers = submenu(m, "SelectRulers");
    RulersOff = item(
        SelectRulers, "RulersOff", [this] { RulersOffClick(); }, true);
    RulersLeftTop = item(
        SelectRulers, "RulersLeftTop", [this] { RulersLeftTopClick(); }, true);
    RulersLeftBottom = item(
        SelectRulers, "RulersLeftBottom", [this] { RulersLeftBottomClick(); }, true);
    radio({RulersOff, RulersLeftTop, RulersLeftBottom});
    ShowGrid = item(
        m, "ShowGrid", [this] { ShowGridClick(); }, true);
    LogDisplay = item(
        m, "LogDisplay", [this] { LogDisplayClick(true); }, true);
    Zoom = item(m, "Zoom", [this] { ZoomClick(); });
    ZoomOff = item(m, "ZoomOff", [this] { ZoomOffClick(); });

    m->addSeparator();
    SetMark = submenu(m, "SetMark");
    TextMark = item(SetMark, "TextMark", [this] { TextMarkClick(); });
    VertMark = item(SetMark, "VertMark", [this] { VertMarkClick(); });
    HorzMark = item(SetMark, "HorzMark", [this] { HorzMarkClick(); });
    DistMark = item(SetMark, "DistMark", [this] { DistMarkClick(); });
    pMeanValue = item(m, "pMeanValue", [this] { pMeanValueClick(); });
    xMeanValue = item(m, "xMeanValue", [this] { xMeanValueClick(); });
    LineFit = item(m, "LineFit", [this] { LineFitClick(); });
    LineFitOrigin = item(m, "LineFitOrigin", [this] { LineFitOriginClick(); });
    KramersFit = item(m, "KramersFit", [this] { KramersFitClick(); });
    pIntegral = item(m, "pIntegral", [this] { pIntegralClick(); });

    m->addSeparator();
    DeleteLastEvaluation = item(m, "DeleteLastEvaluation", [this] { DeleteLastEvaluationClick(); });
    DeleteAllEvaluations = item(m, "DeleteAllEvaluations", [this] { DeleteAllEvaluationsClick(); });

    m->addSeparator();
    CopyTabular = item(m, "CopyTabular", [this] { CopyTabularClick(); });
    CopyDiagram = item(m, "CopyDiagram", [this] { CopyDiagramClick(); });
    CopyWindow = item(m, "CopyWindow", [this] { CopyWindowClick(); });
    ExportDiagram = item(m, "ExportDiagram", [this] { ExportDiagramClick(); });
    ExportTabular = item(m, "ExportTabular", [this] { ExportTabularClick(); });

    // Help asked for while an item is highlighted opens that item's page.
    const std::pair<QAction *, int> contexts[] = {
        {PropertyColumn, 100},
        {DeleteColumn, 101},
        {TabularText->menuAction(), 102},
        {TabularSmallText, 102},
        {TabularMediumText, 102},
        {TabularBigText, 102},
        {ShowCoordinates, 111},
        {SelectLineWidth->menuAction(), 112},
        {ThinLines, 112},
        {MediumLines, 112},
        {ThickLines, 112},
        {DisplayValues, 113},
        {DisplayLines, 114},
        {SelectRulers->menuAction(), 115},
        {RulersOff, 115},
        {RulersLeftTop, 115},
        {RulersLeftBottom, 115},
        {ShowGrid, 116},
        {LogDisplay, 117},
        {Zoom, 118},
        {ZoomOff, 119},
        {SetMark->menuAction(), 120},
        {TextMark, 121},
        {VertMark, 122},
        {HorzMark, 123},
        {DistMark, 124},
        {pMeanValue, 131},
        {xMeanValue, 132},
        {LineFit, 133},
        {LineFitOrigin, 134},
        {KramersFit, 133},
        {pIntegral, 140},
        {DeleteLastEvaluation, 150},
        {DeleteAllEvaluations, 151},
        {CopyTabular, 160},
        {CopyDiagram, 160},
        {CopyWindow, 160},
        {ExportDiagram, 160},
        {ExportTabular, 160},
    };
    for (const auto &[action, context] : contexts)
        action->setProperty(HelpContextProperty, context);
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { DiagramPopupMenuPopup(); });
    // Alt+Backspace works without the menu, so what the menu found at its
    // last opening must not keep it switched off once evaluations were made.
    connect(FPopupMenu, &QMenu::aboutToHide, this, [this] {
        DeleteLastEvaluation->setEnabled(true);
        DeleteAllEvaluations->setEnabled(true);
    });
    // Every shortcut the menu shows works from the whole window without
    // opening it: the items carry their shortcuts and belong to the window too.
    for (QAction *action : LeafActions(FPopupMenu)) {
        action->setShortcutContext(Qt::WindowShortcut);
        FWidgets.Window->addAction(action);
    }
    SyncChecks();
    UpdateZoomOffEnabled();
}

void TDiagramCommands::BuildPrintMenu()
{
    FPrintMenu = new QMenu(FWidgets.Window);
    FPrintMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    // These two captions are German in every language.
    PrintDiagram = FPrintMenu->addAction(QStringLiteral("&Diagramm drucken"));
    PrintDiagram->setObjectName(QStringLiteral("PrintDiagram"));
    connect(PrintDiagram, &QAction::triggered, this, [this] { PrintDiagramClick(); });
    PrintTabular = FPrintMenu->addAction(QStringLiteral("&Tabelle drucken"));
    PrintTabular->setObjectName(QStringLiteral("PrintTabular"));
    connect(PrintTabular, &QAction::triggered, this, [this] { PrintTabularClick(); });
    FPrintMenu->addSeparator();
    PrintReport = FPrintMenu->addAction(QString());
    PrintReport->setObjectName(QStringLiteral("PrintReport"));
    connect(PrintReport, &QAction::triggered, this, [this] { PrintReportClick(); });
    ExportReport = FPrintMenu->addAction(QString());
    ExportReport->setObjectName(QStringLiteral("ExportReport"));
    connect(ExportReport, &QAction::triggered, this, [this] { ExportReportClick(); });
    PrintReport->setProperty(HelpContextProperty, 170);
    ExportReport->setProperty(HelpContextProperty, 170);
}

void TDiagramCommands::Retranslate()
{
    UpdateUndoItems();
    PrintReport->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Print &Report...")));
    ExportReport->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Export Report as &PDF...")));
    PropertyColumn->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Properties")));
    DeleteColumn->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Delete Column")));
    TabularText->setTitle(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Select Character Size")));
    TabularSmallText->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Small Characters")));
    TabularMediumText->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Medium Size Characters")));
    TabularBigText->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Large Characters")));
    ShowCoordinates->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Display &Coordinates")));
    ShowCoordinates->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+C"))));
    SelectLineWidth->setTitle(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Select Line &Width")));
    ThinLines->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Thin Lines")));
    MediumLines->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Medium Lines")));
    ThickLines->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Thic&k Lines")));
    DisplayValues->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Show &Values")));
    DisplayLines->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Show &Connecting Lines")));
    SelectRulers->setTitle(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Select &Rulers")));
    RulersOff->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Rulers &Off")));
    RulersLeftTop->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Rulers &Top and Left")));
    RulersLeftBottom->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Rulers &Bottom and Left")));
    ShowGrid->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Show &Grid")));
    LogDisplay->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Logarith&mic Representation")));
    Zoom->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Zoom")));
    Zoom->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+Z"))));
    ZoomOff->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Zoom &Off")));
    ZoomOff->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+O"))));
    SetMark->setTitle(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Set Mar&ker")));
    TextMark->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Text")));
    TextMark->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+T"))));
    VertMark->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Vertical Line")));
    VertMark->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+V"))));
    HorzMark->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Horizontal Line")));
    HorzMark->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+H"))));
    DistMark->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Measure &Difference")));
    DistMark->setShortcut(QKeySequence(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Alt+D"))));
    pMeanValue->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Calculate &Peak Center")));
    xMeanValue->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Draw &K-edge")));
    LineFit->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Calculate &Best-fit Straight Line")));
    LineFitOrigin->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Calculate Straight Line through &Origin")));
    KramersFit->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Fit Kramers &Edge")));
    pIntegral->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Calculate &Integral")));
    DeleteLastEvaluation->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Delete &Last Evaluation")));
    DeleteLastEvaluation->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace));
    DeleteAllEvaluations->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Delete &All Evaluations")));
    CopyTabular->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Copy Table")));
    CopyDiagram->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Copy Diagram")));
    CopyWindow->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Copy Window")));
    ExportDiagram->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Export Diagram as Picture...")));
    ExportTabular->setText(MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Export Table as CSV...")));
}

// --- The display word ---

TDisplayWord TDiagramCommands::DisplayWord() const
{
    TDisplayWord word = FWord;
    word.Coordinates = Diagram()->Coordinates();
    return word;
}

void TDiagramCommands::SetDisplayFlags(int bits)
{
    const TDisplayWord word = TDisplayWord::FromBits(bits, FWord);
    const bool logarithmic = word.Logarithmic;
    Diagram()->SetCoordinates(word.Coordinates);
    ApplyLineWidth(word.LineWidth);
    FWord.Values = word.Values;
    FWord.Lines = word.Lines;
    ApplyStyle();
    ApplyRulers(word.Rulers);
    FWord.Grid = word.Grid;
    Diagram()->SetGrid(word.Grid);
    ApplyTableText(word.TableText);
    // The representation is switched only when it changes, so ranges read
    // from a file stay as they were stored.
    if (logarithmic != FSession.Measurement().RateTemplateChannel.LogScale()) {
        FWord.Logarithmic = !logarithmic;
        LogDisplayClick(false);
    }
    FWord.Logarithmic = logarithmic;
    SyncChecks();
}

void TDiagramCommands::SyncChecks()
{
    ShowCoordinates->setChecked(Diagram()->Coordinates());
    ThinLines->setChecked(FWord.LineWidth == TDisplayWord::lwThin);
    MediumLines->setChecked(FWord.LineWidth == TDisplayWord::lwMedium);
    ThickLines->setChecked(FWord.LineWidth == TDisplayWord::lwThick);
    DisplayValues->setChecked(FWord.Values);
    DisplayLines->setChecked(FWord.Lines);
    RulersOff->setChecked(FWord.Rulers == TDisplayWord::rmOff);
    RulersLeftTop->setChecked(FWord.Rulers == TDisplayWord::rmTopLeft);
    RulersLeftBottom->setChecked(FWord.Rulers == TDisplayWord::rmBottomLeft);
    ShowGrid->setChecked(FWord.Grid);
    LogDisplay->setChecked(FWord.Logarithmic);
    TabularSmallText->setChecked(FWord.TableText == TDisplayWord::ttSmall);
    TabularMediumText->setChecked(FWord.TableText == TDisplayWord::ttMedium);
    TabularBigText->setChecked(FWord.TableText == TDisplayWord::ttLarge);
}

void TDiagramCommands::ApplyLineWidth(TDisplayWord::TLineWidth width)
{
    FWord.LineWidth = width;
    Diagram()->SetLineWidth(int(width));
}

void TDiagramCommands::ApplyStyle()
{
    TCurveStyle style = Diagram()->Style();
    style.setFlag(cstAutoMarks, FWord.Values);
    style.setFlag(cstLines, FWord.Lines);
    Diagram()->SetStyle(style);
}

void TDiagramCommands::ApplyRulers(TDisplayWord::TRulerMode rulers)
{
    FWord.Rulers = rulers;
    static const TDiagram::TRulers modes[] = {TDiagram::rulOff, TDiagram::rulTopLeft, TDiagram::rulBottomLeft};
    Diagram()->SetRulers(modes[rulers]);
}

void TDiagramCommands::ApplyTableText(TDisplayWord::TTableText size)
{
    struct TTextSize
    {
        const char *Family;
        int PointSize;
        int ColumnWidth;
    };
    static const TTextSize sizes[] = {{"", 9, 65}, {"Arial", 24, 155}, {"Arial", 48, 310}};
    const TTextSize &s = sizes[size];
    FWord.TableText = size;
    QFont font = *s.Family ? QFont(QString::fromLatin1(s.Family)) : QApplication::font();
    font.setPointSize(s.PointSize);
    FWidgets.Tabular->setFont(font);
    FWidgets.Tabular->SetDefaultColWidth(s.ColumnWidth);
}

// --- Opening the menu ---

void TDiagramCommands::SetTableColumn(int column)
{
    FDeleteColumn = column;
    FPropColumn = CanShowColumnProperties(column) ? column : -1;
    if (column == 0 && (Tab() == etBragg || Tab() == etTransmission))
        FDeleteColumn = -1;
}

void TDiagramCommands::ShowPopupMenu(const QPoint &globalPos, int column)
{
    SetTableColumn(column);
    FPopupMenu->exec(globalPos);
    FPropColumn = -1;
    FDeleteColumn = -1;
}

bool TDiagramCommands::CanShowColumnProperties(int column) const
{
    if (Tab() != etBragg || column <= 0)
        return false;
    const int i = column - 1;
    const TChannels &rates = FSession.Measurement().FRateChannels;
    return i < rates.Count() && rates.Channel(i)->AttachedObject();
}

void TDiagramCommands::DiagramPopupMenuPopup()
{
    FWidgets.Tabular->SetEditorMode(false);
    TMeasurement &m = FSession.Measurement();
    FPropChannel = FPropColumn >= 1 && FPropColumn - 1 < m.FRateChannels.Count()
                       ? m.FRateChannels.Channel(FPropColumn - 1)
                       : nullptr;
    const TChannels &shown = FWidgets.Tabular->Channels();
    FDeleteChannel = FDeleteColumn >= 0 && FDeleteColumn < shown.Count() ? shown.Channel(FDeleteColumn) : nullptr;
    UpdateUndoItems();
    PropertyColumn->setEnabled(FPropChannel != nullptr);
    DeleteColumn->setEnabled(FDeleteChannel != nullptr);
    ShowCoordinates->setChecked(Diagram()->Coordinates());
    LogDisplay->setEnabled(Tab() == etBragg);
    UpdateZoomOffEnabled();
    xMeanValue->setEnabled(Tab() == etTransmission && m.Crystal.Spacing() > 0 && m.Crystal.EnergyMode() == emAngular);
    // Spectra are on 'Bragg' only.
    KramersFit->setEnabled(Tab() == etBragg);
    const bool any = Diagram()->Evaluations().VisibleCount() > 0;
    DeleteLastEvaluation->setEnabled(any);
    DeleteAllEvaluations->setEnabled(any);
}

bool TDiagramCommands::MenuHelp(QMenu *menu)
{
    if (menu != FPopupMenu && menu->parent() != FPopupMenu && menu != FPrintMenu)
        return false;
    const QAction *item = menu->activeAction();
    const int context = item ? item->property(HelpContextProperty).toInt() : 0;
    if (context <= 0)
        return false;
    menu->close();
    ShowHelp(context, FWidgets.Window);
    return true;
}

// --- Table commands ---

void TDiagramCommands::PropertyColumnClick(int column)
{
    if (!CanShowColumnProperties(column))
        return;
    // Over the window's upper left corner, clear of the table's right edge.
    FProperties->ShowFor(*FSession.Measurement().FRateChannels.Channel(column - 1),
                         FWidgets.Window->mapToGlobal(QPoint(100, 100)));
}

void TDiagramCommands::DeleteColumnClick()
{
    TChannel *channel = FDeleteChannel;
    if (!channel)
        return;
    if (channel->Count() > 0) {
        QString symbol = channel->Symbol();
        symbol.remove(QLatin1Char('&'));
        while (symbol.size() > 1 && symbol.contains(QLatin1Char('_')))
            symbol.remove(symbol.indexOf(QLatin1Char('_')), 1);
        if (ShowCommandMessage(msgDeleteColumn, symbol, mbYesNo | mbIconQuestion) != idYes)
            return;
    }
    TMeasurement &m = FSession.Measurement();
    const QList<TChannel *> freed = m.ColumnsFreedWith(channel);
    const TBusyCursor busy;
    FSession.Measurement().BeginChannelUpdate();
    try {
        if (!freed.isEmpty())
            FSession.StopMeasurement();
        // The curves of the columns that go, and what was evaluated on them,
        // go first: nothing may keep pointing at a freed column.
        TCurves &curves = Diagram()->Curves();
        for (int i = curves.Count() - 1; i >= 0; --i) {
            TCurve *curve = curves.Curve(i);
            if (curve && freed.contains(curve->YAxis())) {
                Diagram()->Evaluations().RemoveForCurve(curve);
                curves.Delete(i);
            }
        }
        FDeleteChannel = nullptr;
        m.DeleteColumn(channel);
    } catch (...) {
        FSession.Measurement().EndChannelUpdate(chgFormat);
        throw;
    }
    FSession.Measurement().EndChannelUpdate(chgFormat);
    FSession.NotifyLayoutChanged();
    RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Delete Column"));
}

void TDiagramCommands::TabularSmallTextClick()
{
    ApplyTableText(TDisplayWord::ttSmall);
    SyncChecks();
}

void TDiagramCommands::TabularMediumTextClick()
{
    ApplyTableText(TDisplayWord::ttMedium);
    SyncChecks();
}

void TDiagramCommands::TabularBigTextClick()
{
    ApplyTableText(TDisplayWord::ttLarge);
    SyncChecks();
}

void TDiagramCommands::TabularEdit()
{
    if (Tab() == etBragg)
        FSession.Measurement().ResetRateChannels();
    // A cell left as it was is no step (readings may have changed the work
    // meanwhile, so the work itself cannot tell).
    if (!FWidgets.Tabular->LastEditChanged())
        return;
    switch (FWidgets.Tabular->LastEditKind()) {
    case TTabular::TEditKind::Typed: RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Typing")); break;
    case TTabular::TEditKind::Erased: RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Delete Value")); break;
    case TTabular::TEditKind::Dropped: RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Drop Value")); break;
    }
}

// --- Undo and redo ---

void TDiagramCommands::SetUndo(TUndoHistory *history, std::function<void(bool redo)> undoRedo)
{
    FUndo = history;
    FUndoRedo = std::move(undoRedo);
    UpdateUndoItems();
}

void TDiagramCommands::RecordEdit(const char *what)
{
    if (FUndo)
        FUndo->Record(QString::fromLatin1(what));
}

void TDiagramCommands::AmendUndo()
{
    if (FUndo)
        FUndo->Amend();
}

void TDiagramCommands::UpdateUndoItems()
{
    if (!UndoItem)
        return;
    UndoItem->setText(UndoStepText(FUndo, false));
    RedoItem->setText(UndoStepText(FUndo, true));
    UndoItem->setEnabled(FUndo && FUndo->CanUndo());
    RedoItem->setEnabled(FUndo && FUndo->CanRedo());
}

// --- Display options ---

void TDiagramCommands::ShowCoordinatesClick()
{
    Diagram()->SetCoordinates(!Diagram()->Coordinates());
    SyncChecks();
}

void TDiagramCommands::ThinLinesClick()
{
    ApplyLineWidth(TDisplayWord::lwThin);
    SyncChecks();
}

void TDiagramCommands::MediumLinesClick()
{
    ApplyLineWidth(TDisplayWord::lwMedium);
    SyncChecks();
}

void TDiagramCommands::ThickLinesClick()
{
    ApplyLineWidth(TDisplayWord::lwThick);
    SyncChecks();
}

void TDiagramCommands::DisplayValuesClick()
{
    FWord.Values = !FWord.Values;
    // At least one of values and connecting lines stays on.
    if (!FWord.Values && !FWord.Lines)
        FWord.Lines = true;
    ApplyStyle();
    SyncChecks();
}

void TDiagramCommands::DisplayLinesClick()
{
    FWord.Lines = !FWord.Lines;
    if (!FWord.Values && !FWord.Lines)
        FWord.Values = true;
    ApplyStyle();
    SyncChecks();
}

void TDiagramCommands::RulersOffClick()
{
    ApplyRulers(TDisplayWord::rmOff);
    SyncChecks();
}

void TDiagramCommands::RulersLeftTopClick()
{
    ApplyRulers(TDisplayWord::rmTopLeft);
    SyncChecks();
}

void TDiagramCommands::RulersLeftBottomClick()
{
    ApplyRulers(TDisplayWord::rmBottomLeft);
    SyncChecks();
}

void TDiagramCommands::ShowGridClick()
{
    FWord.Grid = !FWord.Grid;
    Diagram()->SetGrid(FWord.Grid);
    SyncChecks();
}

void TDiagramCommands::LogDisplayClick(bool fromMenu)
{
    FWord.Logarithmic = !FWord.Logarithmic;
    SyncChecks();
    if (fromMenu) {
        TZoomWindow view = FSession.KeptView(etBragg);
        view.YMin = 0;
        view.YMax = 1;
        FSession.SetKeptView(etBragg, view);
    }
    TMeasurement &m = FSession.Measurement();
    const bool on = FWord.Logarithmic;
    FSession.Measurement().BeginChannelUpdate();
    try {
        m.RateTemplateChannel.SetLogScale(on);
        for (int i = 0; i < m.FRateChannels.Count(); ++i)
            m.FRateChannels.Channel(i)->SetLogScale(on);
        m.ResetRateChannels();
    } catch (...) {
        FSession.Measurement().EndChannelUpdate(chgFormat);
        throw;
    }
    FSession.Measurement().EndChannelUpdate(chgFormat);
    FSession.NotifyLayoutChanged();
}

// --- Zoom ---

void TDiagramCommands::ZoomClick()
{
    Diagram()->StartZoom();
}

void TDiagramCommands::ZoomOffClick()
{
    const TZoomWindow view = FSession.DefaultView();
    Diagram()->SetZoom(view.XMin, view.XMax, view.YMin, view.YMax);
}

void TDiagramCommands::DiagramZoom()
{
    FSession.SetKeptView(Tab(), Diagram()->Zoom());
    // Its shortcut works without the menu, so its state cannot wait for the menu.
    UpdateZoomOffEnabled();
}

void TDiagramCommands::UpdateZoomOffEnabled()
{
    if (!ZoomOff)
        return;
    const TZoomWindow z = Diagram()->Zoom();
    ZoomOff->setEnabled(!(z.XMax - z.XMin >= 1 && z.YMax - z.YMin >= 1));
}

// --- Marks and evaluations ---

void TDiagramCommands::TextMarkClick()
{
    StartTextMarkCommand(*Diagram());
}

void TDiagramCommands::VertMarkClick()
{
    StartVertMarkCommand(*Diagram());
}

void TDiagramCommands::HorzMarkClick()
{
    StartHorzMarkCommand(*Diagram());
}

void TDiagramCommands::DistMarkClick()
{
    StartDistMarkCommand(*Diagram());
}

void TDiagramCommands::StartRange(int kind)
{
    // The Kramers fit weights each rate by the counts of its scan's gate time.
    StartRangeEvaluationCommand(*Diagram(), kind, &TRecordingSession::GateTime);
}

void TDiagramCommands::pMeanValueClick()
{
    StartRange(ekPeakMeanValue);
}

void TDiagramCommands::xMeanValueClick()
{
    StartRange(ekXMeanValue);
}

void TDiagramCommands::LineFitClick()
{
    // On 'Bragg' and 'Moseley' the result is where the line meets the x axis.
    StartRange(Tab() == etBragg || Tab() == etMoseley ? ekXLineFit : ekLineFit);
}

void TDiagramCommands::LineFitOriginClick()
{
    StartRange(ekLineFitOrigin);
}

void TDiagramCommands::KramersFitClick()
{
    StartRange(ekKramersFit);
}

void TDiagramCommands::pIntegralClick()
{
    StartRange(ekPeakSum);
}

void TDiagramCommands::DeleteLastEvaluationClick()
{
    Diagram()->Evaluations().DeleteLast();
    RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Delete &Last Evaluation"));
}

void TDiagramCommands::DeleteAllEvaluationsClick()
{
    Diagram()->Evaluations().DeleteAll();
    RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Delete &All Evaluations"));
}

void TDiagramCommands::DiagramEvaluationAdded(TDiagramEvaluation *sender)
{
    FSession.NoteWorkChanged();
    ShowEvaluationResult(sender);
    // The evaluation with the values it entered into a table: one step.
    RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Add Evaluation"));
}

void TDiagramCommands::ShowEvaluationResult(TDiagramEvaluation *sender)
{
    auto *evaluation = dynamic_cast<TEvaluation *>(sender);
    if (!evaluation || !evaluation->Curve())
        return;
    const QString shown = Diagram()->StatusLine();
    const QString line = ResultLine(evaluation, shown);
    if (line != shown)
        Diagram()->SetStatusLine(line);
    FShownResult = evaluation;
    FShownLine = line;
}

QString TDiagramCommands::ResultLine(TEvaluation *evaluation, const QString &statusLine)
{
    return EvaluationResultLine(*evaluation, statusLine, FSession.Measurement(), &FSession.Measurement());
}

void TDiagramCommands::DiagramEvaluationRemoved()
{
    FSession.NoteWorkChanged();
    FShownResult = nullptr;
    Diagram()->SetStatusLine(QString());
}

bool TDiagramCommands::IsTableFitChannel(const TChannel *channel) const
{
    const TMeasurement &m = FSession.Measurement();
    return channel == &m.LambdaMinChannel || channel == &m.U1Channel || channel == &m.LambdaK1Channel
           || channel == &m.Z1Channel;
}

void TDiagramCommands::RefitChangedLineFits()
{
    FRefitPending = false;
    TDiagramEvaluations &evaluations = Diagram()->Evaluations();
    QList<TLineFits *> fits;
    for (int i = 0; i < evaluations.Count(); ++i) {
        auto *fit = dynamic_cast<TLineFits *>(evaluations.Items(i));
        if (fit && fit->Curve() && IsTableFitChannel(fit->Curve()->XAxis()) && IsTableFitChannel(fit->Curve()->YAxis()))
            fits << fit;
    }
    for (TLineFits *fit : fits) {
        const bool shown = fit == FShownResult && Diagram()->StatusLine() == FShownLine;
        bool changed = false;
        try {
            changed = fit->Refit();
        } catch (const EZarnError &) {
            // Its rows give no line any more: no constant the table does not give.
            evaluations.Remove(fit);
            AmendUndo();
            continue;
        }
        if (!changed)
            continue;
        FSession.NoteWorkChanged();
        Diagram()->SetSettingsChanged(true);
        Diagram()->Invalidate();
        if (shown) {
            FShownLine = ResultLine(fit, fit->StatusLine());
            Diagram()->SetStatusLine(FShownLine);
        }
        // The fit follows the edit (or the undo) that changed its table:
        // part of that state, no step of its own.
        AmendUndo();
    }
}
