#include "evaluation_core/EvaluationRecords.h"

#include "evaluation_core/EvaluationMath.h"
#include "common/NumberText.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace {

struct TKindInfo
{
    int Kind;
    const char *Name;
    const char *Fields; // R real, I integer, T text to the end of the line; "M" the text mark
    bool Made;
};

const TKindInfo Kinds[] = {
    {ekTextMark, "TTextMark", "M", true},
    {ekVertMark, "TVertMark", "R", true},
    {ekHorzMark, "THorzMark", "R", true},
    {ekDistMark, "TDistMark", "RRRR", true},
    {ekYMeanValue, "TYMeanValue", "R", false},
    {ekXMeanValue, "TXMeanValue", "R", true},
    {ekPoissonMeanValue, "TPoissonMeanValue", "RR", false},
    {ekPeakMeanValue, "TPeakMeanValue", "RR", true},
    {ekFormFaktor, "TFormFaktor", "RRR", false},
    {ekWelligkeit, "TWelligkeit", "RRR", false},
    {ekLineFit, "TLineFit", "RR", true},
    {ekLineFitOrigin, "TLineFitOrigin", "RR", true},
    {ekXLineFit, "TXLineFit", "RR", true},
    {ekParabolaFit, "TParabolaFit", "RRR", false},
    {ekParabolaFitOrigin, "TParabolaFitOrigin", "RRR", false},
    {ekHyperbola1Fit, "THyperbola1Fit", "RR", false},
    {ekHyperbola2Fit, "THyperbola2Fit", "RR", false},
    {ekEnvelopFit, "TEnvelopFit", "RRR", false},
    {ekPoissonFit, "TPoissonFit", "RRR", false},
    {ekGaussFit, "TGaussFit", "RRR", false},
    {ekExpFit, "TExpFit", "RRR", false},
    {ekFreeFit, "TFreeFit", "RRRRT", false},
    {ekPeakIntegral, "TPeakIntegral", "II", false},
    {ekXIntegral, "TXIntegral", "II", false},
    {ekPeakSum, "TPeakSum", "II", true},
    {ekXSum, "TXSum", "II", false},
    {ekEquivPoint, "TEquivPoint", "RRRRI", false},
    {ekSystoleDiastole, "TSystoleDiastole", "RR", false},
};

const TKindInfo *FindKind(int kind)
{
    for (const TKindInfo &info : Kinds)
        if (info.Kind == kind)
            return &info;
    return nullptr;
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("TEvaluationRecord", text);
}

[[noreturn]] void Unreadable(const QString &why)
{
    throw EEvaluationRecordError(why);
}

// Reads a record line the way the file reader reads its text: numbers are
// tokens between separators (blank, tab, line ends, character 26).
class TCursor
{
public:
    explicit TCursor(const QString &line) : FLine(line) {}

    void SkipBlanks()
    {
        while (FPos < FLine.size() && IsNumberSeparator(FLine[FPos]))
            ++FPos;
    }
    bool AtEnd() const { return FPos >= FLine.size(); }
    int Position() const { return FPos; }
    // The next character after blanks; null at the end.
    QChar ReadChar()
    {
        SkipBlanks();
        return AtEnd() ? QChar() : FLine[FPos++];
    }
    // The token from the present position to the next separator.
    QString Token()
    {
        const int start = FPos;
        while (FPos < FLine.size() && !IsNumberSeparator(FLine[FPos]))
            ++FPos;
        return FLine.mid(start, FPos - start);
    }
    double Real(const char *field)
    {
        SkipBlanks();
        return RealFrom(Token(), field);
    }
    static double RealFrom(const QString &token, const char *field)
    {
        if (token.isEmpty())
            Unreadable(Tr("%1 missing").arg(Tr(field)));
        try {
            return ParseNumber(token);
        } catch (const EZarnError &) {
            Unreadable(Tr("%1 '%2' is no number").arg(Tr(field), token));
        }
    }
    int Integer(const char *field)
    {
        SkipBlanks();
        return IntegerFrom(Token(), field);
    }
    static int IntegerFrom(const QString &token, const char *field)
    {
        if (token.isEmpty())
            Unreadable(Tr("%1 missing").arg(Tr(field)));
        bool ok = false;
        const int value = token.toInt(&ok);
        if (!ok)
            Unreadable(Tr("%1 '%2' is no whole number").arg(Tr(field), token));
        return value;
    }
    QString Rest() const { return FLine.mid(FPos); }

private:
    const QString &FLine;
    int FPos = 0;
};

QString IntegerText(double value)
{
    return QString::number(qint64(std::llround(value)));
}

} // namespace

bool IsKnownEvaluationKind(int kind)
{
    return FindKind(kind) != nullptr;
}

bool IsMadeEvaluationKind(int kind)
{
    const TKindInfo *info = FindKind(kind);
    return info && info->Made;
}

QString EvaluationKindName(int kind)
{
    const TKindInfo *info = FindKind(kind);
    return info ? QLatin1String(info->Name) : QStringLiteral("kind %1").arg(kind);
}

TEvaluationRecord ParseEvaluationRecord(const QString &line)
{
    TCursor in(line);
    TEvaluationRecord r;
    r.Head.Kind = in.Integer("kind code");
    const TKindInfo *info = FindKind(r.Head.Kind);
    if (!info)
        Unreadable(Tr("unknown kind %1").arg(r.Head.Kind));
    r.Head.Curve = in.Integer("curve index");
    const QChar c = in.ReadChar();
    if (c == QLatin1Char('C')) {
        r.Head.Color = TCursor::IntegerFrom(in.Token(), "colour index");
        r.Head.XChannel = in.Integer("x-channel index");
    } else {
        // The older record has no colour; the x index starts with c.
        if (c.isNull())
            Unreadable(Tr("%1 missing").arg(Tr("x-channel index")));
        const double x = TCursor::RealFrom(QString(c) + in.Token(), "x-channel index");
        if (!(std::fabs(x) < 1e9))
            Unreadable(Tr("x-channel index out of range"));
        r.Head.XChannel = int(std::lround(x));
    }
    r.Head.YChannel = in.Integer("y-channel index");
    in.SkipBlanks();
    const int tailStart = in.Position();

    if (r.Head.Kind == ekTextMark) {
        QChar mark = in.ReadChar();
        if (mark == QLatin1Char('S')) {
            r.FontSize = TCursor::IntegerFrom(in.Token(), "size");
            mark = in.ReadChar();
        }
        if (mark == QLatin1Char('O')) {
            r.Orientation = TCursor::IntegerFrom(in.Token(), "orientation");
            mark = in.ReadChar();
        }
        if (mark.isNull())
            Unreadable(Tr("%1 missing").arg(Tr("x")));
        r.Numbers << TCursor::RealFrom(QString(mark) + in.Token(), "x");
        r.Numbers << in.Real("y");
        QString text = in.Rest();
        while (!text.isEmpty() && (text[0] == QLatin1Char(' ') || text[0] == QLatin1Char('\t')))
            text.remove(0, 1);
        r.Text = text;
    } else {
        for (const char *f = info->Fields; *f; ++f) {
            switch (*f) {
            case 'R': r.Numbers << in.Real("value"); break;
            case 'I': r.Numbers << in.Integer("row"); break;
            case 'T': {
                QString text = in.Rest();
                while (!text.isEmpty() && (text[0] == QLatin1Char(' ') || text[0] == QLatin1Char('\t')))
                    text.remove(0, 1);
                r.Text = text;
                break;
            }
            }
        }
    }
    r.Tail = line.mid(tailStart);
    return r;
}

QString EvaluationHeadText(const TEvaluationHead &head)
{
    return QStringLiteral("%1 %2 C%3 %4 %5 ").arg(head.Kind).arg(head.Curve).arg(head.Color).arg(head.XChannel).arg(head.YChannel);
}

QString EvaluationRealText(double value)
{
    return FormatGeneral(value, 10);
}

QString EvaluationNumbersTail(int kind, const QList<double> &numbers)
{
    const TKindInfo *info = FindKind(kind);
    QStringList fields;
    for (int i = 0; i < numbers.size(); ++i) {
        const bool integer = info && i < int(qstrlen(info->Fields)) && info->Fields[i] == 'I';
        fields << (integer ? IntegerText(numbers[i]) : EvaluationRealText(numbers[i]));
    }
    return fields.join(QLatin1Char(' '));
}

QString TextMarkTail(int fontSize, int orientation, double x, double y, const QString &text)
{
    QString tail;
    if (fontSize != 9)
        tail += QStringLiteral("S%1 ").arg(fontSize);
    if (orientation != 0)
        tail += QStringLiteral("O%1 ").arg(orientation);
    return tail + EvaluationRealText(x) + QLatin1Char(' ') + EvaluationRealText(y) + QLatin1Char(' ') + text;
}

QString EvaluationRecordText(const TEvaluationRecord &record)
{
    const int kind = record.Head.Kind;
    QString tail;
    if (!IsMadeEvaluationKind(kind))
        tail = record.Tail;
    else if (kind == ekTextMark)
        tail = TextMarkTail(record.FontSize, record.Orientation, record.Numbers.value(0), record.Numbers.value(1),
                            record.Text);
    else
        tail = EvaluationNumbersTail(kind, record.Numbers);
    return EvaluationHeadText(record.Head) + tail;
}

namespace {

const QLatin1String KramersTag("Kramers");

} // namespace

bool IsKramersRecord(const TEvaluationRecord &record)
{
    if (record.Head.Kind != ekFreeFit)
        return false;
    const QStringList words = record.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return !words.isEmpty() && words[0] == KramersTag;
}

TKramersRecord KramersRecordFrom(const TEvaluationRecord &record)
{
    if (!IsKramersRecord(record) || record.Numbers.size() < 4)
        Unreadable(Tr("no Kramers fit"));
    TKramersRecord k;
    k.Head = record.Head;
    k.Edge = record.Numbers[0];
    k.EdgeError = record.Numbers[1];
    k.A = record.Numbers[2];
    k.B = record.Numbers[3];
    QString rest = record.Text.mid(record.Text.indexOf(KramersTag) + KramersTag.size());
    TCursor in(rest);
    k.Axis = in.Integer("axis");
    if (k.Axis < 0 || k.Axis > 2)
        Unreadable(Tr("axis %1 out of range").arg(k.Axis));
    k.XFrom = in.Real("value");
    k.XTo = in.Real("value");
    // The efficiency slope follows where the fit freed it; records without
    // it are fits of the plain law.
    in.SkipBlanks();
    if (!in.AtEnd())
        k.C = in.Real("value");
    return k;
}

QString KramersRecordTail(const TKramersRecord &k)
{
    QStringList fields{EvaluationRealText(k.Edge),
                       EvaluationRealText(k.EdgeError),
                       EvaluationRealText(k.A),
                       EvaluationRealText(k.B),
                       KramersTag,
                       QString::number(k.Axis),
                       EvaluationRealText(k.XFrom),
                       EvaluationRealText(k.XTo)};
    if (k.C != 0)
        fields << EvaluationRealText(k.C);
    return fields.join(QLatin1Char(' '));
}

TEvaluationRecord KramersEvaluationRecord(const TKramersRecord &k)
{
    TEvaluationRecord r;
    r.Head = k.Head;
    r.Head.Kind = ekFreeFit;
    r.Tail = KramersRecordTail(k);
    r.Numbers = {k.Edge, k.EdgeError, k.A, k.B};
    r.Text = r.Tail.mid(r.Tail.indexOf(KramersTag));
    return r;
}
