// The diagram's and table's commands in the window: enabling rules, the
// experiments' results of new evaluations, column deletion, printing into
// PDF files, the copies and the exports.
#include "SourceFolder.h"
#include "../measurement/ScanPlayer.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "drawing/MathText.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "PdfText.h"
#include "components/Printouts.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "components/Tabulars.h"
#include "TemporarySettings.h"
#include "control/ZarnMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QXmlStreamReader>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

int PdfPages(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class CommandsTest : public ::testing::Test
{
protected:
    CommandsTest()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
        Window->resize(1000, 700);
        Commands = Window->Commands();
        SetDecimalSeparator(QLatin1Char('.'));
    }
    ~CommandsTest() override { Window.reset(); }
    // Spectra on NaCl, one per voltage, 4° .. 12°.
    void Spectra(std::initializer_list<double> voltages)
    {
        TMeasurement &m = Window->Measurement();
        m.ApplyCrystal(564.02, 0);
        for (double u : voltages) {
            TPlayedScan scan;
            scan.U = u;
            scan.Stop = 12;
            Window->BeginChannelUpdate();
            PlayScan(m, scan, [](double beta) { return beta < 6 ? 0.0 : 100 * (beta - 6); });
            Window->EndChannelUpdate(chgValues);
            m.FRateChannels.Channel(m.FRateChannels.Count() - 1)->Setdt(u);
        }
        Window->ZarnControlChange();
    }
    TCurve *CurveOf(const TChannel *y) const
    {
        TCurves &curves = Window->Diagram()->Curves();
        for (int i = 0; i < curves.Count(); ++i)
            if (curves.Curve(i) && curves.Curve(i)->YAxis() == y)
                return curves.Curve(i);
        return nullptr;
    }
    // Makes the evaluation as the end of the diagram's mode does.
    TEvaluation *Evaluate(int kind, const TChannel *y, int first, int last)
    {
        TCurve *curve = CurveOf(y);
        if (!curve)
            return nullptr;
        TEvaluation *e = MakeRangeEvaluation(kind, Window->Diagram(), first, last, curve,
                                             TRecordingSession::GateTime(*curve->YAxis()));
        Window->Diagram()->Evaluations().Add(e);
        return e;
    }
    void Popup(int column = -1)
    {
        Commands->SetTableColumn(column);
        Commands->DiagramPopupMenuPopup();
    }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idYes};
    std::unique_ptr<TMainForm> Window;
    TDiagramCommands *Commands = nullptr;
};

} // namespace

TEST_F(CommandsTest, EnablingFollowsTabColumnAndEvaluations)
{
    Spectra({25, 35});
    struct TCase
    {
        int Tab;
        bool Log, KEdge;
    };
    for (const TCase &c : {TCase{etBragg, true, false}, TCase{etPlanck, false, false},
                           TCase{etTransmission, false, true}, TCase{etMoseley, false, false}}) {
        Window->SelectTab(c.Tab);
        Popup();
        EXPECT_EQ(Commands->LogDisplay->isEnabled(), c.Log) << c.Tab;
        EXPECT_EQ(Commands->xMeanValue->isEnabled(), c.KEdge) << c.Tab;
        EXPECT_FALSE(Commands->PropertyColumn->isEnabled());
        EXPECT_FALSE(Commands->DeleteColumn->isEnabled());
    }
    // K-edges need the wavelength axis.
    Window->Measurement().ApplyCrystal(564.02, 1);
    Window->SelectTab(etTransmission);
    Popup();
    EXPECT_FALSE(Commands->xMeanValue->isEnabled());
    Window->Measurement().ApplyCrystal(564.02, 0);

    // The x column of 'Bragg' is neither deleted nor has properties; a rate
    // column without scan parameters has no properties either.
    Window->SelectTab(etBragg);
    Popup(0);
    EXPECT_FALSE(Commands->PropertyColumn->isEnabled());
    EXPECT_FALSE(Commands->DeleteColumn->isEnabled());
    Popup(1);
    EXPECT_TRUE(Commands->PropertyColumn->isEnabled());
    EXPECT_TRUE(Commands->DeleteColumn->isEnabled());
    // In the Planck table the first column is U, which may be cleared.
    Window->SelectTab(etPlanck);
    Popup(0);
    EXPECT_TRUE(Commands->DeleteColumn->isEnabled());

    Window->SelectTab(etBragg);
    Popup();
    EXPECT_FALSE(Commands->DeleteLastEvaluation->isEnabled());
    EXPECT_FALSE(Commands->DeleteAllEvaluations->isEnabled());
    // Closed, the menu leaves the shortcut working for evaluations made later.
    emit Commands->PopupMenu()->aboutToHide();
    EXPECT_TRUE(Commands->DeleteLastEvaluation->isEnabled());
    ASSERT_TRUE(Evaluate(ekPeakMeanValue, Window->Measurement().FRateChannels.Channel(0), 30, 60));
    Popup();
    EXPECT_TRUE(Commands->DeleteLastEvaluation->isEnabled());
    EXPECT_TRUE(Commands->DeleteAllEvaluations->isEnabled());
    EXPECT_EQ(Commands->DeleteLastEvaluation->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    EXPECT_TRUE(Window->actions().contains(Commands->DeleteLastEvaluation)) << "works from the whole window";
    // Every item has its help page.
    for (QAction *item : {Commands->DeleteColumn, Commands->xMeanValue, Commands->pIntegral,
                          Commands->DeleteAllEvaluations, Commands->TextMark})
        EXPECT_GT(item->property("HelpContext").toInt(), 100) << item->objectName().toStdString();
}

TEST_F(CommandsTest, SpectrumEdgesGiveLambdaMinAndTheirLineGivesPlanck)
{
    Spectra({25, 30});
    TMeasurement &m = Window->Measurement();
    // Rows 20..60 are 6° .. 10°: the rising edge after the limit at 6°.
    TEvaluation *fit = Evaluate(ekXLineFit, m.FRateChannels.Channel(0), 25, 60);
    ASSERT_TRUE(fit);
    ASSERT_EQ(m.UChannel.Count(), 1);
    EXPECT_EQ(m.UChannel.ValueAt(0), 25);
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(0), ParseNumber(fit->ClipboardText()));
    EXPECT_TRUE(Window->Diagram()->StatusLine().startsWith(QStringLiteral("&lmin = ")))
        << Window->Diagram()->StatusLine().toStdString();
    ASSERT_TRUE(Evaluate(ekXLineFit, m.FRateChannels.Channel(1), 25, 60));
    EXPECT_EQ(m.UChannel.ValueAt(1), 30);

    // Removing an evaluation clears the status line.
    Window->Commands()->DeleteLastEvaluationClick();
    EXPECT_TRUE(Window->Diagram()->StatusLine().isEmpty());
    EXPECT_EQ(Window->Diagram()->Evaluations().Count(), 1);

    // On 'Planck': 1240 pm·kV is h = 6.63.
    m.UChannel.ClearValues();
    m.LambdaMinChannel.ClearValues();
    for (int i = 0; i < 4; ++i) {
        const double u = 20 + 5 * i;
        m.UChannel.SetValueAt(i, u);
        m.LambdaMinChannel.SetValueAt(i, 1240 / u);
    }
    Window->SelectTab(etPlanck);
    ASSERT_TRUE(Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 0, 3));
    EXPECT_TRUE(Window->Diagram()->StatusLine().endsWith(QStringLiteral("   (h = 6.63*10^-34 Js)")))
        << Window->Diagram()->StatusLine().toStdString();
}

TEST_F(CommandsTest, LineFitIsTheCrossingOnBraggAndMoseleyOnly)
{
    Spectra({35});
    for (int tab : {etBragg, etPlanck, etTransmission, etMoseley}) {
        Window->SelectTab(tab);
        Commands->LineFitClick();
        EXPECT_TRUE(Window->Diagram()->ModeActive());
        QTest::keyClick(Window->Diagram()->viewport(), Qt::Key_Escape);
        Window->Diagram()->SetStatusLine(QString());
    }
}

TEST_F(CommandsTest, DeletingTheFirstRateColumnTakesItsCurvesAndEvaluations)
{
    Spectra({25, 30, 35});
    TMeasurement &m = Window->Measurement();
    ASSERT_TRUE(Evaluate(ekPeakMeanValue, m.FRateChannels.Channel(0), 30, 60));
    ASSERT_TRUE(Evaluate(ekPeakMeanValue, m.FRateChannels.Channel(1), 30, 60));
    TChannel *second = m.FRateChannels.Channel(1);
    Popup(1);
    Window->Commands()->DeleteColumnClick();
    EXPECT_EQ(Answers.Requests().size(), 1) << "asked first";
    EXPECT_TRUE(Answers.Requests().value(0).Text.contains(QStringLiteral("'R0'")))
        << Answers.Requests().value(0).Text.toStdString();
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(m.FRateChannels.Channel(0), second);
    EXPECT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_EQ(Window->Diagram()->Evaluations().Count(), 1);
    EXPECT_EQ(Window->Tabular()->Channels().Count(), 3);
    // A No keeps the column.
    Answers.SetAnswer(idNo);
    Popup(1);
    Window->Commands()->DeleteColumnClick();
    EXPECT_EQ(m.FRateChannels.Count(), 2);
}

TEST_F(CommandsTest, DisplayWordWithoutMenuChecks)
{
    const int word = dfCoordinates | dfThickLines | dfValues | dfRulersTopLeft | dfTableLarge;
    Window->Commands()->SetDisplayFlags(word);
    EXPECT_EQ(Window->Commands()->GetDisplayFlags(), word);
    EXPECT_EQ(Commands->DisplayWord(), TDisplayWord::FromBits(word));
    EXPECT_TRUE(Commands->ThickLines->isChecked());
    EXPECT_FALSE(Commands->ShowGrid->isChecked());
    // Switching lines off while values are off switches values on.
    Window->Commands()->SetDisplayFlags(dfLines | dfThinLines);
    Window->Commands()->DisplayLinesClick();
    EXPECT_TRUE(Commands->DisplayWord().Values);
    EXPECT_FALSE(Commands->DisplayWord().Lines);
    EXPECT_TRUE(Window->Diagram()->Style() & cstAutoMarks);
}

TEST_F(CommandsTest, TableOfAHundredRowsPrintsOnThreePagesOf36)
{
    TMeasurement &m = Window->Measurement();
    for (int i = 0; i < 100; ++i)
        m.ZChannel.SetValueAt(i, i);
    Window->SelectTab(etMoseley);

    // The line height on a 300 dpi PDF page, then a page 40 lines high.
    int lineHeight = 0;
    {
        QPdfWriter probe(Dir.filePath(QStringLiteral("probe.pdf")));
        probe.setResolution(300);
        QPainter canvas(&probe);
        UsePrintFont(canvas);
        lineHeight = TablePageLayout(canvas, 1000, 1).LineHeight;
    }
    ASSERT_GT(lineHeight, 0);
    const QString file = Dir.filePath(QStringLiteral("table.pdf"));
    QPdfWriter pdf(file);
    pdf.setResolution(300);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int halfLine = lineHeight / 2;
    const double height = (40 * lineHeight + halfLine) * 72.0 / 300;
    pdf.setPageSize(QPageSize(QSizeF(595, height), QPageSize::Point));
    EXPECT_EQ(pdf.height() / lineHeight - 4, 36) << "page height " << pdf.height();
    Window->Commands()->PrintTabularClick(&pdf);
    EXPECT_EQ(PdfPages(file), 3);

    // The arithmetic as it stands: 100 rows at 36 a page, the last with 28.
    const TTablePages pages = TablePageLayout(10, 40 * 15, 100);
    EXPECT_EQ(pages.LineHeight, 15);
    EXPECT_EQ(pages.RowsPerPage, 36);
    EXPECT_EQ(pages.Pages, 3);
    EXPECT_EQ(100 - 2 * pages.RowsPerPage, 28);
    EXPECT_EQ(TablePageLayout(10, 600, 0).Pages, 0);
}

TEST_F(CommandsTest, WideTablePrintsEveryColumnOnBandsOfPages)
{
    // Seven scans and the x column: wider than a portrait A4 page.
    Spectra({20, 22.5, 25, 27.5, 30, 32.5, 35});
    Window->SelectTab(etBragg);
    const TChannels &columns = Window->Tabular()->Channels();
    ASSERT_EQ(columns.Count(), 8);
    // The last column has values of its own, to be found on paper.
    TChannel *last = columns.Channel(7);
    const int rows = columns.MaxCount();
    last->BeginUpdate();
    for (int i = 0; i < rows; ++i)
        last->SetValueAt(i, 9000 + i);
    last->EndUpdate(chgValues);

    const QString file = Dir.filePath(QStringLiteral("planck.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The arithmetic on this printer: rows per page and columns per width.
    int rowPages = 0, fit = 0;
    {
        QPainter canvas(&printer);
        UsePrintFont(canvas);
        const QRect page = canvas.viewport();
        rowPages = TablePageLayout(canvas, page.height(), rows).Pages;
        fit = page.width() / QFontMetrics(canvas.font(), &printer).horizontalAdvance(QStringLiteral("MMM.MMMMMMM"));
        canvas.end();
    }
    ASSERT_GE(rowPages, 2);
    ASSERT_LT(fit, 8) << "the table must not fit the page's width";
    ASSERT_GE(fit, 2);
    // The x column again on every band, beside as many others as fit.
    const int bands = (7 + fit - 2) / (fit - 1);
    Window->Commands()->PrintTabularClick(&printer);

    QString error;
    const QList<TPdfPage> pages = ReadPdfPages(file, &error);
    ASSERT_EQ(pages.size(), rowPages * bands) << error.toStdString();
    QSet<QString> headings, values;
    for (int n = 0; n < pages.size(); ++n) {
        const TPdfPage &page = pages[n];
        for (const TPdfWord &word : page.Words)
            EXPECT_TRUE(QRectF(QPointF(0, 0), page.Size).contains(word.Box))
                << "page " << n + 1 << ": '" << word.Text.toStdString() << "' is cut at the page's edge";
        // Every page is headed, numbered and begins with the x column.
        const QString text = page.Text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Zarn Apparatus "))) << text.left(60).toStdString();
        EXPECT_TRUE(page.HasWord(QString::number(n + 1))) << n + 1;
        // (pdftotext reads the subscripts as words of their own)
        EXPECT_TRUE(text.contains(QStringLiteral("n λ / pm"))) << "page " << n + 1;
        for (int c = 1; c < 8; ++c) // R_0 .. R_6
            if (text.contains(QStringLiteral("R ") + QString::number(c - 1) + QStringLiteral(" / 1/s")))
                headings << columns.Channel(c)->Symbol();
        for (const TPdfWord &word : page.Words)
            values << word.Text;
    }
    for (int c = 1; c < 8; ++c)
        EXPECT_TRUE(headings.contains(columns.Channel(c)->Symbol())) << columns.Channel(c)->Symbol().toStdString();
    for (int i = 0; i < rows; ++i)
        EXPECT_TRUE(values.contains(last->CellText(i))) << last->CellText(i).toStdString();
}

TEST_F(CommandsTest, TableThatFitsPrintsOnItsRowPages)
{
    Spectra({25, 35});
    Window->SelectTab(etBragg);
    const QString file = Dir.filePath(QStringLiteral("narrow.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    int rowPages = 0;
    {
        QPainter canvas(&printer);
        UsePrintFont(canvas);
        rowPages = TablePageLayout(canvas, canvas.viewport().height(), Window->Tabular()->Channels().MaxCount()).Pages;
        canvas.end();
    }
    ASSERT_GE(rowPages, 2);
    Window->Commands()->PrintTabularClick(&printer);
    const QList<TPdfPage> pages = ReadPdfPages(file);
    ASSERT_EQ(pages.size(), rowPages);
    for (const TPdfPage &page : pages)
        EXPECT_TRUE(page.Text().contains(QStringLiteral("n λ / pm R 0 / 1/s R 1 / 1/s")))
            << page.Text().left(120).toStdString();
}

TEST_F(CommandsTest, HeadingsShowTheCaptionWithoutTheUnsavedMark)
{
    Spectra({35});
    struct TCase
    {
        const char *SaveName; // saved under this name first, then changed
        const char *Heading;
    };
    for (const TCase &c : {TCase{nullptr, "Zarn Apparatus"}, TCase{"run[*]1.ovx", "Zarn Apparatus - run[*]1"}}) {
        if (c.SaveName) {
            Window->OnAskSaveFileName = [&](const QString &) { return Dir.filePath(QString::fromUtf8(c.SaveName)); };
            ASSERT_TRUE(Window->SaveMeasurement());
            ASSERT_FALSE(Window->isWindowModified());
        }
        Window->Measurement().UChannel.SetValueAt(0, c.SaveName ? 30 : 25);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window->isWindowModified(); }, 10000));
        ASSERT_TRUE(Window->windowTitle().endsWith(QStringLiteral("[*]"))) << Window->windowTitle().toStdString();
        const QString heading = QString::fromUtf8(c.Heading);
        // Every "[*]" the heading shows belongs to it; the mark shows nowhere.
        auto check = [&](const QString &text, const char *what) {
            EXPECT_TRUE(text.contains(heading)) << what << ": " << text.left(200).toStdString();
            EXPECT_EQ(text.count(QStringLiteral("[*]")), heading.count(QStringLiteral("[*]")))
                << what << ": " << text.left(200).toStdString();
            EXPECT_FALSE(text.contains(heading + QStringLiteral("*"))) << what;
        };
        auto pdfText = [](const QString &file) {
            const QList<TPdfPage> pages = ReadPdfPages(file);
            return pages.isEmpty() ? QString() : pages.front().Text();
        };

        const QString diagram = Dir.filePath(QStringLiteral("diagram.pdf"));
        QPdfWriter diagramPdf(diagram);
        Commands->PrintDiagramClick(&diagramPdf);
        check(pdfText(diagram), "printed diagram");

        const QString table = Dir.filePath(QStringLiteral("table.pdf"));
        QPdfWriter tablePdf(table);
        Commands->PrintTabularClick(&tablePdf);
        check(pdfText(table), "printed table");

        const QString exported = Dir.filePath(QStringLiteral("export.pdf"));
        ASSERT_TRUE(Commands->ExportDiagramClick(exported));
        check(pdfText(exported), "exported PDF");

        const QString svg = Dir.filePath(QStringLiteral("export.svg"));
        ASSERT_TRUE(Commands->ExportDiagramClick(svg));
        QFile svgFile(svg);
        ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svgFile);
        QStringList texts;
        QString title;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("title"))
                title = xml.readElementText();
            else if (xml.name() == QLatin1String("text"))
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        EXPECT_EQ(title, heading);
        check(texts.join(QLatin1Char('\n')), "exported SVG");
    }
}

TEST_F(CommandsTest, DiagramPrintsOnOnePageAt14To10)
{
    EXPECT_EQ(DiagramPrintHeight(1400, 2000), 1000);
    EXPECT_EQ(DiagramPrintHeight(2000, 1000), 1000);
    Spectra({35});
    const QString file = Dir.filePath(QStringLiteral("diagram.pdf"));
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    Window->Commands()->PrintDiagramClick(&pdf);
    EXPECT_EQ(PdfPages(file), 1);
}

TEST_F(CommandsTest, CtrlCInTheTableCopiesTheTable)
{
    // Showing the window clears the measurement: the scans come after.
    Window->show();
    Spectra({35});
    QApplication::setActiveWindow(Window.get());
    Window->Tabular()->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(Window->Tabular(), Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("n&l / pm\tR_0 / 1/s\r\n"))) << text.left(60).toStdString();
    EXPECT_EQ(text, Window->Tabular()->AsText());
}

TEST_F(CommandsTest, ExportsShowCurvesAndEvaluations)
{
    Window->show();
    Spectra({35});
    ASSERT_TRUE(Evaluate(ekXLineFit, Window->Measurement().FRateChannels.Channel(0), 25, 60));

    const QString png = Dir.filePath(QStringLiteral("d.png"));
    ASSERT_TRUE(Commands->ExportDiagramClick(png));
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(1400, 1000));
    // The curve's colour (R_0 takes the palette's first) and the fit's.
    const QColor curve = Window->Measurement().FRateChannels.Channel(0)->Color();
    int curvePixels = 0, other = 0;
    for (int y = 0; y < image.height(); y += 1)
        for (int x = 0; x < image.width(); x += 1) {
            const QRgb p = image.pixel(x, y);
            if (p == curve.rgb())
                ++curvePixels;
            else if (qGray(p) < 100)
                ++other;
        }
    EXPECT_GT(curvePixels, 200);
    EXPECT_GT(other, 200);

    const QString svg = Dir.filePath(QStringLiteral("d.svg"));
    ASSERT_TRUE(Commands->ExportDiagramClick(svg));
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    int lines = 0, texts = 0;
    QString root;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty())
            root = xml.name().toString();
        lines += xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path");
        texts += xml.name() == QLatin1String("text");
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("svg"));
    EXPECT_GT(lines, 10);
    EXPECT_GT(texts, 5);

    const QString pdf = Dir.filePath(QStringLiteral("d.pdf"));
    ASSERT_TRUE(Commands->ExportDiagramClick(pdf));
    EXPECT_EQ(PdfPages(pdf), 1);

    const QString csv = Dir.filePath(QStringLiteral("t.csv"));
    ASSERT_TRUE(Commands->ExportTabularClick(csv));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // Beside a decimal comma (the German window) the fields are split at ';'.
    const QString separator = DecimalSeparator() == QLatin1Char(',') ? QStringLiteral(";") : QStringLiteral(",");
    EXPECT_TRUE(QString::fromUtf8(csvFile.readLine())
                    .startsWith(QStringLiteral("nλ / pm") + separator + QStringLiteral("R₀ / 1/s")));

    // A file that cannot be written is said so.
    Answers.SetAnswer(idOk);
    EXPECT_FALSE(Commands->ExportDiagramClick(Dir.filePath(QStringLiteral("no/such/folder/d.png"))));
    EXPECT_EQ(Answers.Requests().size(), 1);
}

// The table's CSV as a spreadsheet of the language reads it: beside a
// decimal comma the fields are split at ';' and the numbers stand unquoted.
TEST_F(CommandsTest, CsvExportUsesTheFieldSeparatorThatGoesWithTheDecimalSeparator)
{
    Spectra({35});
    for (const char decimal : {',', '.'}) {
        SetDecimalSeparator(QLatin1Char(decimal));
        const QString csv = Dir.filePath(QStringLiteral("t%1.csv").arg(decimal == ',' ? 1 : 2));
        ASSERT_TRUE(Commands->ExportTabularClick(csv));
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 2);
        const QString separator = decimal == ',' ? QStringLiteral(";") : QStringLiteral(",");
        EXPECT_EQ(lines.at(0), QStringLiteral("nλ / pm") + separator + QStringLiteral("R₀ / 1/s"));
        const QStringList fields = lines.at(2).split(separator);
        ASSERT_EQ(fields.size(), 2) << lines.at(2).toStdString();
        for (const QString &field : fields) {
            EXPECT_FALSE(field.contains(QLatin1Char('"'))) << lines.at(2).toStdString();
            bool ok = false;
            QString(field).replace(QLatin1Char(decimal), QLatin1Char('.')).toDouble(&ok);
            EXPECT_TRUE(ok) << field.toStdString();
        }
        EXPECT_TRUE(fields.at(0).contains(QLatin1Char(decimal))) << lines.at(2).toStdString();
    }
}

TEST_F(CommandsTest, AFileOpenedOverEvaluationsShowsItsOwnStatusLine)
{
    const QString source = SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx");
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(source, m, view);
    ASSERT_FALSE(view.StatusLine.trimmed().isEmpty());
    Window->OnAskOpenFileName = [&](const QString &) { return source; };
    Window->FileOpenButtonClick();
    ASSERT_GT(Window->Diagram()->Evaluations().Count(), 0);
    // Opened again, not in addition: the present evaluations go, and their
    // removal must not blank the line the file brings.
    Answers.SetAnswer(idNo);
    Window->FileOpenButtonClick();
    EXPECT_EQ(Window->Diagram()->StatusLine(), view.StatusLine.trimmed());
}

// A text mark typed in the window with Greek letters and an arrow is saved
// in the markup and shows the same characters when the file is opened again;
// a character the file cannot hold keeps the dialog open.
TEST_F(CommandsTest, ATextMarkWithGreekLettersSurvivesSaveAndOpen)
{
    const QString source = SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx");
    Window->OnAskOpenFileName = [&](const QString &) { return source; };
    Window->FileOpenButtonClick();
    const int before = Window->Diagram()->Evaluations().Count();
    const QString typed = QStringLiteral("Kα Kβ → λ");
    bool keptOpen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || dialog->objectName() != QLatin1String("EditTextForm"))
                continue;
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("EditText"));
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OkButton"));
            edit->setText(QStringLiteral("K中"));
            ok->click();
            keptOpen = dialog->isVisible();
            edit->setText(typed);
            ok->click();
        }
    });
    Commands->TextMark->trigger();
    EXPECT_TRUE(keptOpen);
    ASSERT_TRUE(Window->Diagram()->ModeActive());
    // The window is not shown (its start-up would wait for an apparatus): the
    // diagram gets a size of its own for the click.
    Window->Diagram()->resize(800, 500);
    Window->Diagram()->viewport()->resize(780, 480);
    const QPoint at = Window->Diagram()->viewport()->rect().center();
    QTest::mouseMove(Window->Diagram()->viewport(), at);
    QTest::mouseClick(Window->Diagram()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(Window->Diagram()->Evaluations().Count(), before + 1);

    const QString saved = Dir.filePath(QStringLiteral("marked.ovx"));
    Window->OnAskSaveFileName = [&](const QString &) { return saved; };
    ASSERT_TRUE(Window->SaveMeasurement());
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(" K&a K&b &\xAE &l\r\n"));

    Answers.SetAnswer(idNo);
    Window->OnAskOpenFileName = [&](const QString &) { return saved; };
    Window->FileOpenButtonClick();
    ASSERT_EQ(Window->Diagram()->Evaluations().Count(), before + 1);
    auto *mark = dynamic_cast<TTextMark *>(Window->Diagram()->Evaluations().Items(before));
    ASSERT_TRUE(mark);
    QString shown;
    for (const TMathPiece &piece : MathTextPieces(mark->Text()))
        shown += piece.Text;
    EXPECT_EQ(shown, typed);
}

TEST_F(CommandsTest, MenuItemsSwitchOnceAndTheCopiesReachTheClipboard)
{
    Window->show();
    Spectra({35});
    // A click toggles exactly once, however Qt checks the item on its own.
    Commands->LogDisplay->trigger();
    EXPECT_TRUE(Commands->LogDisplay->isChecked());
    EXPECT_TRUE(Window->Measurement().RateTemplateChannel.LogScale());
    EXPECT_TRUE(Window->Measurement().FRateChannels.Channel(0)->LogScale());
    Commands->LogDisplay->trigger();
    EXPECT_FALSE(Window->Measurement().RateTemplateChannel.LogScale());
    Commands->ShowGrid->trigger();
    EXPECT_FALSE(Commands->ShowGrid->isChecked());
    EXPECT_FALSE(Window->Diagram()->Grid());
    Commands->TabularMediumText->trigger();
    EXPECT_EQ(Window->Tabular()->DefaultColWidth(), 155);
    EXPECT_EQ(Commands->DisplayWord().TableText, TDisplayWord::ttMedium);

    QApplication::clipboard()->clear();
    Window->Commands()->CopyDiagramClick();
    // What the screen shows of the panel: clipped to the screen.
    const QImage copy = QApplication::clipboard()->image();
    ASSERT_FALSE(copy.isNull());
    EXPECT_LE(copy.width(), Window->DiagramPanel()->width());
    EXPECT_LE(copy.height(), Window->DiagramPanel()->height());
    QApplication::clipboard()->clear();
    Window->Commands()->CopyTabularClick();
    EXPECT_EQ(QApplication::clipboard()->text(), Window->Tabular()->AsText());
}
