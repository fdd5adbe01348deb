// Fuzz target: the evaluation records of measurement files. The input is a
// record block, one record a line in the files' character set. Each record
// is read, written back and read again. Besides the sanitizers it checks
// what must always hold: a record that reads writes a record that reads to
// the same head, texts and numbers (to the ten digits written), and writing
// that again gives the same text; the same for the Kramers fit that a free
// fit's record may carry.
#include "evaluation_core/EvaluationMath.h"
#include "evaluation_core/EvaluationRecords.h"
#include "common/Windows1252.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "evaluation record fuzz: %s\n", what);
        std::abort();
    }
}

bool SameNumber(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

void KramersRoundTrip(const TEvaluationRecord &record)
{
    TKramersRecord first;
    try {
        first = KramersRecordFrom(record);
    } catch (const EEvaluationRecordError &) {
        return;
    }
    const QString written = EvaluationRecordText(KramersEvaluationRecord(first));
    TKramersRecord second;
    try {
        second = KramersRecordFrom(ParseEvaluationRecord(written));
    } catch (const EEvaluationRecordError &) {
        Check(false, "a Kramers fit written back that does not read");
    }
    Check(second.Head == first.Head && second.Axis == first.Axis,
          "a Kramers fit's head that changes when written back");
    for (auto field : {&TKramersRecord::Edge, &TKramersRecord::EdgeError, &TKramersRecord::A, &TKramersRecord::B,
                       &TKramersRecord::XFrom, &TKramersRecord::XTo})
        Check(SameNumber(first.*field, second.*field), "a Kramers fit's number that changes when written back");
    Check(EvaluationRecordText(KramersEvaluationRecord(second)) == written,
          "a Kramers fit that writes other text on the second round");
}

void RoundTrip(const QString &line)
{
    TEvaluationRecord first;
    try {
        first = ParseEvaluationRecord(line);
    } catch (const EEvaluationRecordError &) {
        return;
    }
    Check(IsKnownEvaluationKind(first.Head.Kind), "a record of an unknown kind");
    const QString written = EvaluationRecordText(first);
    TEvaluationRecord second;
    try {
        second = ParseEvaluationRecord(written);
    } catch (const EEvaluationRecordError &) {
        Check(false, "a record written back that does not read");
    }
    Check(second.Head == first.Head, "a head that changes when written back");
    Check(second.Text == first.Text, "a text that changes when written back");
    Check(second.FontSize == first.FontSize && second.Orientation == first.Orientation,
          "a text mark's form that changes when written back");
    Check(second.Numbers.size() == first.Numbers.size(), "numbers lost when written back");
    for (qsizetype i = 0; i < first.Numbers.size(); ++i)
        Check(SameNumber(first.Numbers[i], second.Numbers[i]), "a number that changes when written back");
    Check(EvaluationRecordText(second) == written, "a record that writes other text on the second round");
    Check(IsKramersRecord(second) == IsKramersRecord(first), "a Kramers fit that changes when written back");
    if (IsKramersRecord(first))
        KramersRoundTrip(first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView block(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype start = 0;
    while (start <= block.size()) {
        qsizetype end = block.indexOf('\n', start);
        if (end < 0)
            end = block.size();
        QByteArrayView record = block.sliced(start, end - start);
        if (record.endsWith('\r'))
            record.chop(1);
        RoundTrip(DecodeWindows1252(record));
        start = end + 1;
    }
    return 0;
}
