#include "control/ZarnMain.h"

#include "control/About.h"
#include "measurement/BraggParams.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "control/HelpViewer.h"
#include "intl/Intl.h"
#include "measurement/ExperimentErrors.h"
#include "displays/LargeDisplay.h"
#include "control/MainStatusBar.h"
#include "components/MathCtrls.h"
#include "common/NumberText.h"
#include "control/Properties.h"
#include "components/Scales.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "displays/Status.h"
#include "components/Tabulars.h"
#include "control/ToolWindowPlaces.h"
#include "control/ToolbarIcons.h"
#include "control/UndoHistory.h"
#include "common/VersionInfo.h"
#include "control/WindowView.h"
#include "link/ZarnSerial.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The table on the left, the splitter bar and the diagram with its scales on
// the right. The bar sizes its neighbours itself; a resize of the whole keeps
// the table's width and gives the diagram the rest.
class TTabularDiagramPanel : public QWidget
{
public:
    TTabularDiagramPanel(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("TabularDiagramPanel")); }
    void SetParts(QWidget *left, QWidget *bar, QWidget *right)
    {
        FLeft = left;
        FBar = bar;
        FRight = right;
        FUserWidth = left->width();
    }
    // The table's width as the user set it; a larger character size may
    // widen the table beyond it for a while.
    void SetUserWidth(int width) { FUserWidth = width; }
    // Widens the table so that its first two columns (the x quantity and
    // the first values) are in view, up to 60 % of the panel; back to the
    // user's width when they fit in that.
    void FitTable(TTabular *tabular)
    {
        if (!FLeft)
            return;
        // Large characters: columns as wide as their numbers and captions
        // need (at least six digits), not wider than the character size's
        // default, so that more than one of them finds room.
        const int frame = 2 * tabular->frameWidth() + tabular->verticalScrollBar()->sizeHint().width();
        if (2 * (tabular->DefaultColWidth() + 1) + frame > FUserWidth) {
            const QFontMetrics metrics(tabular->font());
            const int pad = metrics.horizontalAdvance(QLatin1Char('0'));
            for (int c = 0; c < tabular->Channels().Count(); ++c) {
                const TChannel *channel = tabular->Channels().Channel(c);
                int widest = metrics.horizontalAdvance(QStringLiteral("000000"));
                for (int row = 0; row < channel->Count(); ++row)
                    if (channel->HasValueAt(row))
                        widest = std::max(widest, metrics.horizontalAdvance(channel->CellText(row).trimmed()));
                widest = std::max(widest, MathTextWidth(tabular->font(), channel->SymbolUnit()));
                tabular->SetColWidth(c, std::min(tabular->DefaultColWidth(), widest + pad));
            }
        }
        int needed = frame;
        for (int c = 0; c < 2; ++c)
            needed += tabular->ColWidth(c) + 1;
        const int room = std::max(FUserWidth, width() * 6 / 10);
        const int wanted = std::clamp(needed, FUserWidth, room);
        if (wanted == FLeft->width())
            return;
        FLeft->resize(wanted, FLeft->height());
        QResizeEvent event(size(), size());
        resizeEvent(&event);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (!FLeft)
            return;
        const int h = height();
        const int leftWidth = std::min(FLeft->width(), std::max(0, width() - FBar->width()));
        FLeft->setGeometry(0, 0, leftWidth, h);
        FBar->setGeometry(leftWidth, 0, FBar->width(), h);
        const int x = leftWidth + FBar->width();
        FRight->setGeometry(x, 0, std::max(0, width() - x), h);
    }

private:
    QWidget *FLeft = nullptr;
    QWidget *FBar = nullptr;
    QWidget *FRight = nullptr;
    int FUserWidth = 0;
};

} // namespace

TMainForm::TMainForm(const QString &portOverride, QWidget *parent)
    : QMainWindow(parent), FUndo(std::make_unique<TUndoHistory>(FSession.Measurement()))
{
    // The languages are known before any window asks for its texts.
    if (TIntlLanguagesList::Instance().Count() == 0)
        TIntlLanguagesList::Instance().SetLanguages(ZarnLanguages());
    FormCreate();
    CreateForms(portOverride);
    // Setting the window up is no work of the user's.
    SetModified(false);
    FUndo->Reset();
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    FAboutTimer.stop();
    FIdleTimer.stop();
    FModifiedTimer.stop();
    FToolWindowPlaces->SaveAll();
    // No more records from the apparatus, then the views go before the
    // channels they show.
    FSession.Unbind();
    FSession.Serial().Close();
    disconnect(&FSession, nullptr, this, nullptr);
    FSession.SetView(nullptr);
    FView.reset();
    delete FCommands;
    FCommands = nullptr;
    FDiagram->OnStatusChange = nullptr;
    FDiagram->OnZoom = nullptr;
    FDiagram->OnCurveClick = nullptr;
    FTabular->OnChannelClick = nullptr;
    FTabular->OnMouseDown = nullptr;
    delete FBraggProperties;
    delete FStatusDisplay;
    delete FLargeDisplay;
    delete FAboutBox;
    delete FSettingsForm;
    FDiagram->Curves().Clear();
    FTabular->Channels().Clear();
    delete takeCentralWidget();
}

// --- Creation ---

void TMainForm::FormCreate()
{
    setObjectName(QStringLiteral("MainForm"));
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    FOpenFileName.clear();
    FStarted = false;
    FKeysEnabled = true;
    FMessages.SetStrings(MainFormMessages());

    BuildLayout();
    BuildToolbar();
    FCommands = new TDiagramCommands(FSession, {this, FZarnControl, FTabular, FDiagramPanel, &FMessages}, this);
    FView = std::make_unique<TWindowView>(FSession, *FDiagram, *FZarnControl, *FCommands);
    SetUpUndo();
    connect(PrintButton, &QToolButton::clicked, this, [this] { FCommands->PrintButtonClick(QCursor::pos()); });
    RetranslateUi();
    // AppMessage: the function keys, wherever in the program's windows they
    // are pressed.
    qApp->installEventFilter(this);

    resize(792, 573 + 29 + 19);
    setWindowState(Qt::WindowMaximized);

    FSession.SetDefaultView(FDiagram->Zoom());
    FSession.SetView(FView.get());
    connect(&FSession, &TRecordingSession::LayoutChanged, this, [this] { ZarnControlChange(); });
    connect(&FSession, &TRecordingSession::Reading, this,
            [this](const TBragg &bragg) { FStatusDisplay->UpdateState(bragg); });
    connect(&FSession, &TRecordingSession::RecordingAboutToChange, this,
            [this](bool recording) { RecordingAboutToChange(recording); });
    connect(&FSession, &TRecordingSession::LinkStateChanged, this, [this](bool lost) { LinkStateChanged(lost); });
    connect(&FSession, &TRecordingSession::JournalStateChanged, this,
            [this](bool failed) { JournalStateChanged(failed); });
    connect(&FSession, &TRecordingSession::ModifiedChanged, this, [this] { UpdateCaption(); });

    FAboutTimer.setObjectName(QStringLiteral("AboutTimer"));
    FAboutTimer.setInterval(3000);
    connect(&FAboutTimer, &QTimer::timeout, this, [this] { AboutTimerTimer(); });
    // Channels and diagram change in many places and tell nobody; the mark
    // in the title bar follows them a few times a second.
    FModifiedTimer.setInterval(250);
    connect(&FModifiedTimer, &QTimer::timeout, this, [this] {
        if (IsModified() != isWindowModified())
            UpdateCaption();
    });
    FModifiedTimer.start();
    FIdleTimer.setSingleShot(true);
    FIdleTimer.setInterval(0);
    connect(&FIdleTimer, &QTimer::timeout, this, [this] { StartupIdle(); });
}

void TMainForm::CreateForms(const QString &portOverride)
{
    FSettingsForm = new TSettingsForm(&FSession.Serial(), &FSession.Measurement(), this);
    if (!portOverride.isEmpty() && portOverride != FSession.Serial().CommPort()) {
        FSession.Serial().Close();
        FSession.Serial().SetCommPort(portOverride);
        try {
            FSession.Serial().Open();
        } catch (const ESerialError &) {
            // CheckApparatus tells the user.
        }
    }
    FSettingsForm->OnCheckApparatus = [this] { CheckApparatus(); };
    FSettingsForm->OnShowMessage = [this](int n, int flags, const QString &detail) {
        return ::MessageBox(this, JoinedMessage(MessageText(FMessages, n, QString()), detail), flags,
                            tr("Zarn Apparatus"));
    };
    FSettingsForm->GetDisplayFlags = [this] { return FCommands->GetDisplayFlags(); };
    FSettingsForm->OnSetLanguage = [this](int index) {
        // Installing the language's translations sends every window a
        // LanguageChange, on which each retranslates itself in place.
        TIntlLanguagesList &languages = TIntlLanguagesList::Instance();
        languages.SelectId(TSettingsForm::LanguageIdOfIndex(index));
        RetranslateUi();
        FTabular->viewport()->update();
        FDiagram->Invalidate();
        return TSettingsForm::LanguageIndexOfId(languages.CurrentId());
    };
    FSettingsForm->OnApplyCrystal = [this] {
        // The x axis of 'Bragg' may now be another quantity: a zoom kept for
        // the former one would show an arbitrary stretch of the new one.
        FSession.SetKeptView(etBragg, FSession.DefaultView());
        ZarnControlChange();
    };

    FAboutBox = new TAboutBox(this);
    FLargeDisplay = new TLargeDisplayForm(this);
    FLargeDisplay->setObjectName(QStringLiteral("LargeDisplayForm"));
    // Wide enough for the longest line the program shows there.
    FLargeDisplay->resize(LargeDisplayDefaultSize(MoseleyStatusLineForms(), screen()->availableGeometry().width()));
    // The large display repeats whatever the status line shows: a result, a
    // point's values, or nothing once it was cleared.
    FLargeDisplay->SetDisplayText(FStatusBar->PanelText(0));
    connect(FStatusBar, &TMainStatusBar::PanelTextChanged, FLargeDisplay, [this](int panel, const QString &text) {
        if (panel == 0)
            FLargeDisplay->SetDisplayText(text);
    });
    FStatusDisplay = new TStatusForm(this);
    FStatusDisplay->setObjectName(QStringLiteral("StatusForm"));
    FBraggProperties = new TBraggProperties(this);
    FBraggProperties->setObjectName(QStringLiteral("BraggProperties"));
    FCommands->SetPropertiesDialog(FBraggProperties);

    // The displays open beside the window, clear of its toolbar and tabs.
    FToolWindowPlaces = new TToolWindowPlaces(this);
    const auto topClear = [this] {
        return (geometry().top() - frameGeometry().top()) + FSpeedPanel->height() + FZarnControl->height();
    };
    FToolWindowPlaces->Add(FStatusDisplay, QStringLiteral("StatusDisplayPlace"), topClear);
    FToolWindowPlaces->Add(FLargeDisplay, QStringLiteral("LargeDisplayPlace"), topClear);
    RetranslateToolWindows();
}

void TMainForm::RetranslateToolWindows()
{
    if (FStatusDisplay)
        FStatusDisplay->SetWindowName(tr("Status and Angle Display"));
    if (FLargeDisplay)
        FLargeDisplay->SetWindowName(tr("Large Display"));
}

void TMainForm::BuildLayout()
{
    auto *mainPanel = new QWidget(this);
    mainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto *layout = new QVBoxLayout(mainPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FSpeedPanel = new QWidget(mainPanel);
    FSpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    FSpeedPanel->setFixedHeight(29);
    layout->addWidget(FSpeedPanel);

    FZarnControl = new QTabBar(mainPanel);
    FZarnControl->setObjectName(QStringLiteral("ZarnControl"));
    FZarnControl->setDrawBase(true);
    FZarnControl->setExpanding(false);
    for (int i = 0; i < ExperimentTabCount; ++i)
        FZarnControl->addTab(QString());
    layout->addWidget(FZarnControl);

    auto *panel = new TTabularDiagramPanel(mainPanel);
    FTabular = new TTabular(panel);
    FTabular->setObjectName(QStringLiteral("Tabular"));
    FTabular->resize(180, 100);
    FTabular->SetDefaultColWidth(55);
    FTabular->SetDefaultRowHeight(17);
    FTabular->SetChannelColor(true);
    FTabular->SetAutoScroll(true);
    FBorderLine = new TBorderLine(panel);
    FBorderLine->setObjectName(QStringLiteral("BorderLine2"));
    FBorderLine->SetKind(borVertical);
    FBorderLine->SetSize(8);
    FBorderLine->resize(8, 100);
    FBorderLine->SetGrip(true);
    // The table keeps the width the user gave it.
    FBorderLine->OnMoved = [panel](int position) {
        panel->SetUserWidth(position);
        WriteStringSetting(QStringLiteral("TableWidth"), QString::number(position));
    };
    bool widthKept = false;
    const int keptWidth = StringSettingOr(QStringLiteral("TableWidth"), QString()).toInt(&widthKept);
    if (widthKept && keptWidth >= 40 && keptWidth <= 4000)
        FTabular->resize(keptWidth, 100);
    FDiagramPanel = new TDiagramPanel(panel);
    FDiagramPanel->setObjectName(QStringLiteral("DiagramPanel"));
    FDiagram = FDiagramPanel->Diagram();
    FDiagram->setObjectName(QStringLiteral("Diagram"));
    FXScale = FDiagramPanel->XScale();
    FYScale = FDiagramPanel->YScale();
    FDiagram->viewport()->setCursor(Qt::CrossCursor);
    FDiagram->SetGrid(true);
    FDiagram->SetGridPen(QPen(QColor(192, 192, 192)));
    FDiagram->SetStyle(cstLines);
    FDiagram->SetLineWidth(1);
    // Value drops and the text command make text marks.
    SetupEvaluations(*FDiagram);
    panel->SetParts(FTabular, FBorderLine, FDiagramPanel);
    // A new character size changes the column widths right after the font
    // (see eventFilter): the table is fitted once both are in place.
    FFitTable = [this, panel] { panel->FitTable(FTabular); };
    layout->addWidget(panel, 1);
    setCentralWidget(mainPanel);

    FStatusBar = new TMainStatusBar(this);
    setStatusBar(FStatusBar);

    connect(FZarnControl, &QTabBar::currentChanged, this, [this](int) {
        // ZarnControlChanging: an open cell editor is closed before the
        // columns change under it.
        FTabular->SetEditorMode(false);
        ZarnControlChange();
    });
    FTabular->OnChannelClick = [this](TChannel *channel, int row) { TabularChannelClick(channel, row); };
    FTabular->OnEdit = [this](TTabular *) { FCommands->TabularEdit(); };
    FDiagram->OnCurveClick = [this](TCurve *curve, int row) { DiagramCurveClick(curve, row); };
    FDiagram->OnZoom = [this](TDiagram *) { KeepZoom(); };

    // One context menu for the window, the diagram, the scales and the table.
    FTabular->OnMouseDown = [this](TTabular *, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        // TabularMouseDown: the column under the mouse decides what the
        // column items of the menu do.
        if (button == Qt::RightButton)
            FCommands->ShowPopupMenu(FTabular->viewport()->mapToGlobal(QPoint(x, y)), FTabular->ColumnAt(x));
    };
    for (QWidget *w : std::initializer_list<QWidget *>{FDiagram, FXScale, FYScale, this}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
            if (FDiagram->ModeActive())
                return;
            FCommands->ShowPopupMenu(w->mapToGlobal(pos), -1);
        });
    }
}

void TMainForm::BuildToolbar()
{
    struct TSpeedButtonLayout
    {
        QToolButton *&Button;
        const char *Name;
        int Left;
        TToolbarIcon Icon;
        bool Checkable;
    };
    const TSpeedButtonLayout buttons[] = {
        {FileNewButton, "FileNewButton", 2, TToolbarIcon::New, false},
        {FileOpenButton, "FileOpenButton", 26, TToolbarIcon::Open, false},
        {FileSaveButton, "FileSaveButton", 50, TToolbarIcon::Save, false},
        {PrintButton, "PrintButton", 74, TToolbarIcon::Print, false},
        {StartButton, "StartButton", 102, TToolbarIcon::Start, true},
        {ToolButton, "ToolButton", 113, TToolbarIcon::Settings, false},
        {LargeDisplayButton, "LargeDisplayButton", 137, TToolbarIcon::LargeDisplay, true},
        {StatusButton, "StatusButton", 161, TToolbarIcon::StatusDisplay, true},
        {HelpButton, "HelpButton", 200, TToolbarIcon::Help, false},
        {AboutButton, "AboutButton", 224, TToolbarIcon::About, false},
    };
    for (const TSpeedButtonLayout &layout : buttons) {
        auto *button = new QToolButton(FSpeedPanel);
        button->setObjectName(QString::fromLatin1(layout.Name));
        button->setGeometry(layout.Left, 2, 25, 25);
        button->setAutoRaise(true);
        button->setIcon(ToolbarIcon(layout.Icon));
        button->setCheckable(layout.Checkable);
        button->setFocusPolicy(Qt::NoFocus);
        layout.Button = button;
    }
    // Only the apparatus moves the start button: it shows nothing.
    StartButton->setVisible(false);
    connect(FileNewButton, &QToolButton::clicked, this, [this] { FileNewButtonClick(); });
    connect(FileOpenButton, &QToolButton::clicked, this, [this] { FileOpenButtonClick(); });
    connect(FileSaveButton, &QToolButton::clicked, this, [this] { FileSaveButtonClick(); });
    connect(ToolButton, &QToolButton::clicked, this, [this] { ToolButtonClick(); });
    connect(LargeDisplayButton, &QToolButton::clicked, this, [this] { LargeDisplayButtonClick(); });
    connect(StatusButton, &QToolButton::clicked, this, [this] { StatusButtonClick(); });
    connect(HelpButton, &QToolButton::clicked, this, [this] { HelpButtonClick(); });
    connect(AboutButton, &QToolButton::clicked, this, [this] { AboutButtonClick(); });
}

void TMainForm::ReformShownNumbers()
{
    const QChar was = FShownDecimal, now = DecimalSeparator();
    FShownDecimal = now;
    if (was.isNull() || was == now)
        return;
    const QString panel = ReformDecimals(FStatusBar->PanelText(0), was, now);
    FDiagram->SetStatusLine(ReformDecimals(FDiagram->StatusLine(), was, now));
    // The status line may show a selected point's values instead.
    FStatusBar->SetPanelText(0, panel);
}

void TMainForm::RetranslateUi()
{
    UpdateCaption();
    if (FStatusBar && FLargeDisplay && FDiagram)
        ReformShownNumbers();
    const char *tabs[] = {QT_TR_NOOP("Bragg"), QT_TR_NOOP("Planck"), QT_TR_NOOP("Transmission"), QT_TR_NOOP("Moseley")};
    for (int i = 0; i < ExperimentTabCount; ++i)
        FZarnControl->setTabText(i, tr(tabs[i]));
    FileNewButton->setToolTip(tr("F4 Clear Measurement or Settings"));
    FileOpenButton->setToolTip(tr("F3 Open Measurement"));
    FileSaveButton->setToolTip(tr("F2 Save Measurement As"));
    StartButton->setToolTip(tr("F9 Start/Stop Measurement"));
    ToolButton->setToolTip(tr("F5 Settings"));
    LargeDisplayButton->setToolTip(tr("F6 Large Display of Status Line"));
    StatusButton->setToolTip(tr("Status and Angle Display"));
    HelpButton->setToolTip(tr("F1 Help"));
    AboutButton->setToolTip(tr("About..."));

    PrintButton->setToolTip(tr("Print Diagram"));
    // A screen reader names each button by what it does; its key stays in the tip.
    static const QRegularExpression keyPrefix(QStringLiteral("^F[0-9]+\\s+"));
    for (QToolButton *button : {FileNewButton, FileOpenButton, FileSaveButton, PrintButton, StartButton, ToolButton,
                                LargeDisplayButton, StatusButton, HelpButton, AboutButton})
        button->setAccessibleName(button->toolTip().remove(keyPrefix));
    UpdateUndoItems();
    FZarnControl->setAccessibleName(tr("Experiments"));
    FTabular->setAccessibleName(tr("Table"));
    FDiagram->setAccessibleName(tr("Diagram"));
    FXScale->setAccessibleName(tr("Horizontal Axis"));
    FYScale->setAccessibleName(tr("Vertical Axis"));
    FCommands->Retranslate();
    FMessages.SetStrings(MainFormMessages());
    RetranslateToolWindows();
}

void TMainForm::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LanguageChange: RetranslateUi(); break;
    case QEvent::EnabledChange: FKeysEnabled = isEnabled(); break;
    case QEvent::WindowStateChange:
        if (isMinimized() && !FMinimized) {
            FMinimized = true;
            AppMinimize();
        } else if (!isMinimized() && FMinimized) {
            FMinimized = false;
            AppRestore();
        }
        break;
    default: break;
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::AppMinimize()
{
    FOwnedWindows.HideOwnedWindows(this);
}

void TMainForm::AppRestore()
{
    FOwnedWindows.ShowOwnedWindows();
}

void TMainForm::ActivateFromOutside()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// --- Messages and caption ---

int TMainForm::ShowMessageText(int n, const QString &argument, int flags)
{
    return ::ShowMessageText(FMessages, n, argument, flags, this, tr("Zarn Apparatus"));
}

void TMainForm::UpdateCaption()
{
    QString caption = tr("Zarn Apparatus");
    const QString &named = SaveFileName().isEmpty() ? FCaptionFileName : SaveFileName();
    if (!named.isEmpty()) {
        caption += QStringLiteral(" - ") + named.section(QLatin1Char('/'), -1);
        // The extension goes, as far as it lies in the file name.
        for (qsizetype i = caption.size() - 1; i >= 0; --i) {
            const QChar c = caption.at(i);
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
                break;
            if (c == QLatin1Char('.')) {
                caption.truncate(i);
                break;
            }
        }
    }
    // The desktop marks unsaved work in the title bar its own way; the
    // placeholder is there only while there is something to mark, so the
    // caption of a saved measurement stays as it reads. A "[*]" in the file
    // name is doubled to show as it stands.
    const bool modified = FDiagram && IsModified();
    caption = LiteralTitleText(caption);
    setWindowTitle(modified ? caption + QStringLiteral("[*]") : caption);
    setWindowModified(modified);
}

// --- Modified state and channel updates ---


void TMainForm::BeginChannelUpdate()
{
    FSession.Measurement().BeginChannelUpdate();
}

void TMainForm::EndChannelUpdate(TChangedFlag kind)
{
    FSession.Measurement().EndChannelUpdate(kind);
}

// --- The tabs ---

void TMainForm::SelectTab(int tab)
{
    FTabular->SetEditorMode(false);
    {
        const QSignalBlocker blocker(FZarnControl);
        FZarnControl->setCurrentIndex(tab);
    }
    ZarnControlChange();
}

void TMainForm::ZarnControlChange()
{
    // A rebuild shows the measurement anew; it changes nothing worth saving.
    const bool channelsModified = FSession.Measurement().IsModified();
    const bool diagramModified = FDiagram->SettingsChanged();
    const int tab = std::clamp(FZarnControl->currentIndex(), 0, ExperimentTabCount - 1);

    const QList<TChannel *> columns = FSession.Measurement().TableColumns(tab);
    TChannels &shown = FTabular->Channels();
    bool same = shown.Count() == columns.size();
    for (int i = 0; same && i < shown.Count(); ++i)
        same = shown.Channel(i) == columns.at(i);
    if (!same) {
        // 'Bragg' and 'Transmission' share the rows of the angle grid: the
        // table stays where the user was, and keeps following a running scan
        // when it did so before.
        const int topRow = FTabular->TopRow();
        shown.Clear();
        for (TChannel *channel : columns)
            shown.Add(channel);
        FTabular->SetTopRow(topRow);
    }

    FDiagram->SetXScale(FXScale);
    FDiagram->SetYScale(FYScale);
    FXScale->SetChannel(FSession.Measurement().DiagramXChannel(tab));
    FYScale->SetChannel(FSession.Measurement().DiagramYChannel(tab));
    ApplyKeptView();

    FSession.Measurement().AssignColumnColors();
    RebuildCurves(tab);

    FSession.Measurement().SetModified(channelsModified);
    FDiagram->SetSettingsChanged(diagramModified);
}

void TMainForm::ApplyKeptView()
{
    const int tab = std::clamp(FZarnControl->currentIndex(), 0, ExperimentTabCount - 1);
    const TZoomWindow view = FSession.KeptView(tab);
    FDiagram->SetZoom(view.XMin, view.XMax, view.YMin, view.YMax);
}

void TMainForm::RebuildCurves(int tab)
{
    // Curves already in place keep their settings and drawing state; only
    // places whose channels do not match get a new curve.
    TCurves &curves = FDiagram->Curves();
    const std::vector<TCurveSlot> table = FSession.Measurement().CurveTable(tab);
    // The diagram places its curves once, for the whole new list.
    curves.BeginUpdate();
    for (size_t k = 0; k < table.size(); ++k) {
        const int i = int(k);
        const TCurveSlot &slot = table[k];
        if (i >= curves.Count() || !curves.Curve(i) || curves.Curve(i)->YAxis() != slot.YChannel)
            curves.Insert(i, nullptr);
        TCurve *curve = curves.Curve(i);
        if (!curve || curve->XAxis() != slot.XChannel) {
            auto *fresh = new TCurve(FDiagram);
            fresh->SetStyle(FDiagram->Style());
            fresh->SetLineWidth(FDiagram->LineWidth());
            fresh->SetYAxis(slot.YChannel);
            fresh->SetXAxis(slot.XChannel);
            curves.SetItem(i, fresh);
            curve = fresh;
        }
        curve->SetVisible(slot.Visible);
        curve->SetMarkPoints(slot.MarkPoints);
    }
    // What lies behind the table belongs to no channel of the measurement.
    while (curves.Count() > int(table.size()))
        curves.Delete(curves.Count() - 1);
    curves.EndUpdate();
}

// --- Link events and the recording ---

void TMainForm::RecordingAboutToChange(bool recording)
{
    // An open cell editor is closed before the columns change under it.
    FTabular->SetEditorMode(false);
    StartButton->setChecked(recording);
}

void TMainForm::LinkStateChanged(bool lost)
{
    ShowStatePanel();
    if (lost)
        FStatusDisplay->setWindowTitle(tr("Connection to the apparatus lost"));
    else
        FStatusDisplay->FormShow();
}

void TMainForm::ShowStatePanel()
{
    QString text;
    if (LinkLost())
        text = tr("Connection to the apparatus lost");
    else if (JournalFailed())
        text = tr("No recovery file: %1").arg(Journal() ? Journal()->ErrorText() : QString());
    else
        text = VersionString(QStringLiteral("LegalCopyright"));
    FStatusBar->SetWarning(LinkLost() || JournalFailed());
    FStatusBar->SetPanelText(1, text + QStringLiteral("       "));
}

// --- Table and diagram clicks ---

void TMainForm::TabularChannelClick(TChannel *channel, int row)
{
    if (channel == &FSession.Measurement().LambdaKChannel)
        channel = &FSession.Measurement().LambdaK1Channel;
    FDiagram->SelectPoint(channel, row);
}

void TMainForm::DiagramCurveClick(TCurve *curve, int row)
{
    if (!curve)
        return;
    TChannel *channel = curve->YAxis();
    if (channel == &FSession.Measurement().LambdaK1Channel)
        channel = &FSession.Measurement().LambdaKChannel;
    // Only up or down: the table keeps its x column in sight.
    FTabular->SelectCell(channel, row, false);
    // The point's values, where the coordinates are shown.
    QStringList values;
    for (const TChannel *axis :
         {static_cast<const TChannel *>(curve->XAxis()), static_cast<const TChannel *>(curve->YAxis())}) {
        if (!axis || !axis->HasValueAt(row))
            continue;
        QString text = axis->Symbol() + QStringLiteral(" = ") + axis->CellText(row).trimmed();
        if (!axis->Units().isEmpty())
            text += QLatin1Char(' ') + axis->Units();
        values << text;
    }
    if (!values.isEmpty()) {
        FStatusBar->SetPanelText(0, values.join(QStringLiteral(",  ")));
        FShownDecimal = DecimalSeparator();
    }
}

void TMainForm::DiagramStatusChange()
{
    FStatusBar->SetPanelText(0, FDiagram->StatusLine());
    FShownDecimal = DecimalSeparator();
}

void TMainForm::KeepZoom()
{
    if (FCommands) // the diagram may zoom while the window is still being built
        FCommands->DiagramZoom();
}

// --- Buttons ---

void TMainForm::ToolButtonClick()
{
    FTabular->SetEditorMode(false);
    if (FSettingsForm->exec() != QDialog::Accepted)
        return;
    repaint();
    // Only a crystal that really differs changes the work; the port, the
    // language or an OK without an edit leave it as saved.
    if (!FSettingsForm->Changed() || !FSettingsForm->CrystalEdited()) {
        ZarnControlChange();
        return;
    }
    BeginChannelUpdate();
    try {
        const TBusyCursor busy;
        FSettingsForm->ApplyCrystal();
        ZarnControlChange();
    } catch (...) {
        EndChannelUpdate(chgValues);
        NoteWorkChanged();
        throw;
    }
    EndChannelUpdate(chgValues);
    NoteWorkChanged();
    RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Crystal Settings"));
}

void TMainForm::HelpButtonClick()
{
    // Help on a tab opens the guide to its experiment, which leads on to the
    // reference of the menus.
    ShowHelp(TabHelpContext(FZarnControl->currentIndex()), this);
}

void TMainForm::AboutButtonClick()
{
    if (!FAboutBox->isVisible())
        FAboutBox->exec();
}

void TMainForm::LargeDisplayButtonClick()
{
    // The button follows the window also when the user closes it.
    FLargeDisplay->OnShow = [this] { LargeDisplayButton->setChecked(true); };
    FLargeDisplay->OnHide = [this] { LargeDisplayButton->setChecked(false); };
    FLargeDisplay->setVisible(LargeDisplayButton->isChecked());
}

void TMainForm::StatusButtonClick()
{
    FStatusDisplay->OnShow = [this] { StatusButton->setChecked(true); };
    FStatusDisplay->OnHide = [this] { StatusButton->setChecked(false); };
    FStatusDisplay->setVisible(StatusButton->isChecked());
}

// --- Function keys ---

bool TMainForm::KeysEnabled() const
{
    return FKeysEnabled && isEnabled() && !QApplication::activeModalWidget();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonRelease)
        NoteWorkChanged();
    if (watched == FTabular && event->type() == QEvent::FontChange && FFitTable)
        QTimer::singleShot(0, this, [this] { FFitTable(); });
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !KeysEnabled())
            return false;
        // Keys of this window and of its tool windows (the displays hand
        // their keys to their owner), not of menus or foreign windows.
        QWidget *top = widget->window();
        auto *key = static_cast<QKeyEvent *>(event);
        if (auto *menu = qobject_cast<QMenu *>(top)) {
            return key->key() == Qt::Key_F1 && FCommands->MenuHelp(menu);
        }
        if (top->windowType() == Qt::Popup || (top != this && top->parentWidget() != this))
            return false;
        return AppKeyDown(key->key(), key->modifiers(), widget);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::AppKeyDown(int key, Qt::KeyboardModifiers modifiers, QWidget *receiver)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && ctrl) {
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        const int count = FZarnControl->count();
        const int next = (FZarnControl->currentIndex() + (back ? count - 1 : 1)) % count;
        SelectTab(next);
        return true;
    }
    // Undo and redo, wherever in the window; a text field (the cell editor,
    // the help window's search) keeps them for its own typing.
    const bool typing = FTabular->EditorMode() || qobject_cast<QLineEdit *>(receiver)
                        || qobject_cast<QAbstractSpinBox *>(receiver) || qobject_cast<QTextEdit *>(receiver)
                        || qobject_cast<QPlainTextEdit *>(receiver);
    if (ctrl && (key == Qt::Key_Z || key == Qt::Key_Y) && !typing) {
        if (key == Qt::Key_Y || (modifiers & Qt::ShiftModifier))
            RedoClick();
        else
            UndoClick();
        return true;
    }
    switch (key) {
    case Qt::Key_F1: HelpButtonClick(); return true;
    case Qt::Key_F2: FileSaveButtonClick(); return true;
    case Qt::Key_F3: FileOpenButtonClick(); return true;
    case Qt::Key_F4: FileNewButtonClick(); return true;
    case Qt::Key_F5: ToolButtonClick(); return true;
    case Qt::Key_F6:
        LargeDisplayButton->setChecked(!LargeDisplayButton->isChecked());
        LargeDisplayButtonClick();
        return true;
    case Qt::Key_F7:
        StatusButton->setChecked(!StatusButton->isChecked());
        StatusButtonClick();
        return true;
    default: return false;
    }
}
