#pragma once
// The lab report: the whole measurement on paper in one document. A title
// block (the file's name, when it was measured, the apparatus, crystal and
// anode), a section for every experiment tab that holds data (its diagram
// with the evaluations and marks, the evaluations' result lines, the scan
// parameters of its columns, its table in full) and the results: λ_min per
// voltage and h, λ_K per absorber, R and σ_K, each with its standard error
// and the deviation from the accepted value, and which method gave which
// number. In the language in use, with its number format.
//
// The report draws with QPainter alone and needs no widget: the diagrams
// and tables come from a TReportPictures, which draws them as the print
// commands do (the window and zarn-cli's picture helper each give one).
#include "measurement/ExperimentResults.h"
#include "common/ZarnErrors.h"

#include <QDateTime>
#include <QList>
#include <QPageSize>
#include <QSize>
#include <QString>

class QLocale;
class QPagedPaintDevice;
class QPainter;
class TMeasurement;

class EReportError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// One evaluation of a tab as the report states it.
struct TReportEvaluation
{
    int Kind = 0; // the evaluation's kind (ek... of the evaluations)
    // What it gives for the experiments (Number rnNone for marks and the
    // evaluations that give none).
    TEvaluationOutcome Outcome;
    // Its status line as the window shows it, with what follows from it
    // (formula markup).
    QString Line;
    // The rows of a line fit, -1 for the others.
    int FirstRow = -1, LastRow = -1;
};

// What the report takes from the drawing side.
class TReportPictures
{
public:
    virtual ~TReportPictures() = default;
    // Draws the tab's diagram with its evaluations and marks, heading
    // `title`, onto the painter at its origin, `size` large.
    virtual void DrawDiagram(int tab, QPainter &canvas, QSize size, const QString &title) = 0;
    // Prints the tab's table as the table print command does, beginning on
    // the painter's present page; returns the pages it took.
    virtual int PrintTable(int tab, QPainter &canvas, QPagedPaintDevice &device, const QString &title) = 0;
    // The tab's evaluations in the order they were made.
    virtual QList<TReportEvaluation> Evaluations(int tab) = 0;
};

// What the title block says beyond the measurement itself.
struct TReportInfo
{
    QString Title;          // the file's name without its folder and suffix
    QDateTime Measured;     // when the measurement was saved; invalid: unknown
    QString Identification; // the apparatus's identification ("Zarn2.0"); empty: unknown
};

// The title of a report on a measurement file.
QString ReportTitle(const QString &fileName);

// Whether the tab holds data, and so has a section of its own.
bool ReportTabHasData(const TMeasurement &m, int tab);

// The paper of the locale: Letter in the countries that use it (the United
// States, Canada, Mexico and a few more of the Americas, the Philippines),
// A4 elsewhere.
QPageSize ReportPageSize(const QLocale &locale);
// The locale that sets the paper: LC_ALL, else LC_PAPER, else LANG.
QLocale PaperLocale();

// Draws the report onto the painter's paged device from its present page on.
// Raises EReportError when the device refuses a page.
void DrawReport(QPainter &canvas, QPagedPaintDevice &device, TMeasurement &m, const TReportInfo &info,
                TReportPictures &pictures);

// Writes the report as a PDF file of that paper (fonts embedded, text as
// text). The file is replaced only once complete; raises EReportError with
// the reason when it cannot be written.
void WriteReportPdf(const QString &fileName, TMeasurement &m, const TReportInfo &info, TReportPictures &pictures,
                    const QPageSize &paper);
