#pragma once
// The records of evaluations in measurement files, one line each, as text:
// the common head (kind code, curve index, "C" and colour index, x- and
// y-channel index) and the kind's own fields. This is the file side only and
// needs no diagram: the live evaluations are made from and written to these
// records, and the headless tool checks and adds records with them.
#include "common/ZarnErrors.h"

#include <QList>
#include <QString>

// A record that cannot be read; the text says why.
class EEvaluationRecordError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

struct TEvaluationHead
{
    int Kind = 0;
    int Curve = -1;    // index in the diagram's curve list, -1 for none
    int Color = -1;    // index in the curve palette, -1 for none (older records)
    int XChannel = -1; // indices in the file's channel list, -1 for none
    int YChannel = -1;
    bool operator==(const TEvaluationHead &) const = default;
};

struct TEvaluationRecord
{
    TEvaluationHead Head;
    // The kind's numbers in record order (reals; the integers of the row
    // ranges and of kind 60 as reals too, they are exact).
    QList<double> Numbers;
    // Text marks: the text (also the formula of kind 46), size and orientation.
    QString Text;
    int FontSize = 9;
    int Orientation = 0;
    // The kind's fields exactly as they stand, for records kept unchanged.
    QString Tail;
};

// Whether the file reader knows the kind, respectively whether a command of
// this system makes it (the others are kept as they are).
bool IsKnownEvaluationKind(int kind);
bool IsMadeEvaluationKind(int kind);
// The class name of a kind ("TPeakMeanValue"), for messages.
QString EvaluationKindName(int kind);

// Reads one record line. Raises EEvaluationRecordError for an unknown kind, a
// missing or unreadable field. Text after the kind's fields is ignored.
TEvaluationRecord ParseEvaluationRecord(const QString &line);

// "13 0 C2 5 6 ": the head with its closing blank.
QString EvaluationHeadText(const TEvaluationHead &head);
// Reals as files hold them: up to 10 significant digits, '.'.
QString EvaluationRealText(double value);
// The own fields of the kinds: numbers separated by blanks (integers for the
// row ranges), and the text mark's "S20 O-1 x y text".
QString EvaluationNumbersTail(int kind, const QList<double> &numbers);
QString TextMarkTail(int fontSize, int orientation, double x, double y, const QString &text);
// Head and the tail that the record's kind writes.
QString EvaluationRecordText(const TEvaluationRecord &record);

// The Kramers edge fit has no kind code of its own: it is a record of the
// free-formula-fit kind (46), whose four reals are the edge and its standard
// error in the axis quantity, A and B, and whose formula text is "Kramers"
// with the axis (0 wavelength, 1 angle, 2 energy) and the axis values the fit
// spans. A reader that knows only the classical kinds keeps or skips it as a
// free fit and never misreads the records after it.
struct TKramersRecord
{
    TEvaluationHead Head;
    double Edge = 0, EdgeError = 0, A = 0, B = 0;
    int Axis = 0;
    double XFrom = 0, XTo = 0;
    double C = 0; // the efficiency slope of the fit, 0 for the plain law
};

bool IsKramersRecord(const TEvaluationRecord &record);
// Raises EEvaluationRecordError when the formula text is not a Kramers one.
TKramersRecord KramersRecordFrom(const TEvaluationRecord &record);
// The own fields of the record ("28.35 0.12 5000 3.5 Kramers 0 20 40", and
// the efficiency slope after them where it is not zero).
QString KramersRecordTail(const TKramersRecord &record);
// The record as parsed, the way EvaluationRecordText writes it back.
TEvaluationRecord KramersEvaluationRecord(const TKramersRecord &record);
