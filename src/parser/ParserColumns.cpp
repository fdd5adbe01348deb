// The column-wise interpreter of a compiled formula: a block of rows at a
// time, node by node, with the common arithmetic in loops without branches
// and every other case by the same rules as the row-wise evaluation.
#include "parser/Parser.h"

#include "parser/ParserFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct TNodeResult
{
    double Value;
    bool Valid;
};

// An operator by its rules, for the rows that the common cases leave.
[[gnu::noinline]] TNodeResult OperatorByRules(TParserFunction f, bool va, double a, bool vb, double b)
{
    double r = 0;
    const bool valid = ApplyOperator(f, va, a, vb, b, r);
    return {r, valid && std::isfinite(r)};
}

#ifdef __SSE2__
namespace V {
inline __m128d Abs(__m128d x)
{
    return _mm_andnot_pd(_mm_set1_pd(-0.0), x);
}
inline __m128d Always(__m128d, __m128d)
{
    return _mm_castsi128_pd(_mm_set1_epi32(-1));
}
} // namespace V
#define ZARN_VECTOR(body) [](__m128d x, __m128d y) { return body; }
#else
#define ZARN_VECTOR(body) 0
#endif

// A binary operator over columns of n rows: where applies(a, b) holds for
// two valid operands the result is op(a, b), elsewhere the operator's rules
// give it; Shortcut tells whether those rules can make a valid result of an
// invalid operand (0 * x). Exactly what the row-wise evaluation gives.
// Returns whether every row's result is valid.
// VApplies and VOp are the same for two rows at a time.
template<bool Shortcut, class Applies, class Op, class VApplies, class VOp>
bool BinaryColumn(TParserFunction f, int n, const double *a, const unsigned char *va, const double *b,
                  const unsigned char *vb, double *out, unsigned char *ok, Applies applies, Op op,
                  [[maybe_unused]] VApplies vapplies, [[maybe_unused]] VOp vop, [[maybe_unused]] bool bothValid)
{
    // One pass without a branch, the rows that need the rules are done
    // again afterwards.
    unsigned char all = 1, others = 0;
    int j = 0;
#ifdef __SSE2__
    // Two rows at a time: the compiler does not make a vector loop of one
    // that mixes bytes and numbers.
    int allBits = 3, otherBits = 0;
    // Where both operands are valid in every row, their validity is not read.
    auto pairs = [&](auto everyValid) {
        for (; j + 2 <= n; j += 2) {
            const __m128d x = _mm_loadu_pd(a + j), y = _mm_loadu_pd(b + j);
            const __m128d r = vop(x, y);
            _mm_storeu_pd(out + j, r);
            // r - r is 0 exactly for every finite r and no number otherwise.
            const int finite = _mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(r, r), _mm_setzero_pd()));
            const int both = everyValid ? 3 : (va[j] & vb[j]) | ((va[j + 1] & vb[j + 1]) << 1);
            const int common = both & _mm_movemask_pd(vapplies(x, y));
            const int valid = common & finite;
            ok[j] = static_cast<unsigned char>(valid & 1);
            ok[j + 1] = static_cast<unsigned char>(valid >> 1);
            allBits &= valid;
            otherBits |= Shortcut ? common ^ 3 : both & (common ^ 3);
        }
    };
    if (bothValid)
        pairs(std::true_type());
    else
        pairs(std::false_type());
    all = allBits == 3 ? 1 : 0;
    others = otherBits != 0 ? 1 : 0;
#endif
    for (; j < n; ++j) {
        const double x = a[j], y = b[j];
        const unsigned char both = va[j] & vb[j];
        const unsigned char common = both & static_cast<unsigned char>(applies(x, y));
        const double r = op(x, y);
        // r - r is 0 exactly for every finite r and no number otherwise.
        const unsigned char valid = common & static_cast<unsigned char>(r - r == 0);
        out[j] = r;
        ok[j] = valid;
        all &= valid;
        others |= Shortcut ? common ^ 1 : both & (common ^ 1);
    }
    if (!others)
        return all != 0;
    all = 1;
    for (j = 0; j < n; ++j) {
        const bool both = va[j] && vb[j];
        if (both ? !applies(a[j], b[j]) : Shortcut) {
            const TNodeResult s = OperatorByRules(f, va[j] != 0, a[j], vb[j] != 0, b[j]);
            out[j] = s.Value;
            ok[j] = s.Valid ? 1 : 0;
        }
        all &= ok[j];
    }
    return all != 0;
}

// An operator that only its rules compute.
bool RulesColumn(TParserFunction f, int n, const double *a, const unsigned char *va, const double *b,
                 const unsigned char *vb, double *out, unsigned char *ok)
{
    unsigned char all = 1;
    for (int j = 0; j < n; ++j) {
        const TNodeResult s = OperatorByRules(f, va[j] != 0, a[j], vb[j] != 0, b[j]);
        out[j] = s.Value;
        ok[j] = s.Valid ? 1 : 0;
        all &= ok[j];
    }
    return all != 0;
}

// A function of one operand over a column of n rows, F known here.
template<TParserFunction F>
bool FunctionColumn(int n, const double *a, const unsigned char *va, double *out, unsigned char *ok)
{
    unsigned char all = 1;
    for (int j = 0; j < n; ++j) {
        double r = 0;
        const bool valid = ApplyFunction(F, va[j] != 0, a[j], r) && std::isfinite(r);
        out[j] = r;
        ok[j] = valid ? 1 : 0;
        all &= ok[j];
    }
    return all != 0;
}

bool FunctionColumn(TParserFunction f, int n, const double *a, const unsigned char *va, double *out, unsigned char *ok)
{
    switch (f) {
#define ZARN_FUNCTION_COLUMN(F) \
    case F: return FunctionColumn<F>(n, a, va, out, ok);
        ZARN_FUNCTION_COLUMN(pfNot)
        ZARN_FUNCTION_COLUMN(pfSin)
        ZARN_FUNCTION_COLUMN(pfCos)
        ZARN_FUNCTION_COLUMN(pfTan)
        ZARN_FUNCTION_COLUMN(pfArcSin)
        ZARN_FUNCTION_COLUMN(pfArcCos)
        ZARN_FUNCTION_COLUMN(pfArcTan)
        ZARN_FUNCTION_COLUMN(pfSqr)
        ZARN_FUNCTION_COLUMN(pfExp)
        ZARN_FUNCTION_COLUMN(pfLn)
        ZARN_FUNCTION_COLUMN(pfLog)
        ZARN_FUNCTION_COLUMN(pfInt)
        ZARN_FUNCTION_COLUMN(pfFrac)
        ZARN_FUNCTION_COLUMN(pfAbs)
        ZARN_FUNCTION_COLUMN(pfSgn)
#undef ZARN_FUNCTION_COLUMN
    default: {
        unsigned char all = 1;
        for (int j = 0; j < n; ++j) {
            double r = 0;
            const bool valid = ApplyFunction(f, va[j] != 0, a[j], r) && std::isfinite(r);
            out[j] = r;
            ok[j] = valid ? 1 : 0;
            all &= ok[j];
        }
        return all != 0;
    }
    }
}

} // namespace

void TParser::RunColumns(int First, int Count)
{
    // Columns lie ColumnStride apart: whole blocks apart, the loads of one
    // column would wait for the stores into another at the same place in a
    // 4 KiB page.
    constexpr size_t R = ColumnStride;
    const size_t nodes = FNodes.size();
    if (FColumnValues.size() != nodes * R) {
        FColumnValues.assign(nodes * R, 0);
        FColumnValid.assign(nodes * R, 0);
        FColumnAll.assign(nodes, 0);
        FNumberValues.assign(nodes * 2 * R, 0);
        for (size_t i = 0; i < nodes; ++i)
            for (size_t side = 0; side < 2; ++side) {
                const TOperand &op = side == 0 ? FNodes[i].Left : FNodes[i].Right;
                if (op.Kind == okNumber)
                    std::fill_n(&FNumberValues[(2 * i + side) * R], R, op.Negative ? -op.Number : op.Number);
            }
        FAllValid.assign(R, 1);
    }
    if (FVariableValues.size() != FAvailable.size() * R) {
        FVariableValues.assign(FAvailable.size() * R, 0);
        FVariableValid.assign(FAvailable.size() * R, 0);
        FVariableAll.assign(FAvailable.size(), 0);
    }
    if (FOperandValues.size() != 2 * R) {
        FOperandValues.assign(2 * R, 0);
        FOperandValid.assign(2 * R, 1);
    }
    const size_t n = static_cast<size_t>(Count);
    // The used channels' values in these rows, as ReadVariable reads them.
    for (int k : FUsedIndex) {
        const size_t at = static_cast<size_t>(k);
        double *v = &FVariableValues[at * R];
        unsigned char *ok = &FVariableValid[at * R];
        const TChannel *channel = FAvailable[at];
        const int block = First / TChannel::BlockSize;
        if (channel->ConstValue()) {
            const bool has = channel->HasValue();
            std::fill_n(v, n, has ? channel->Value() : 0.0);
            std::fill_n(ok, n, static_cast<unsigned char>(has ? 1 : 0));
            FVariableAll[at] = has ? 1 : 0;
        } else if (block >= channel->BlockCount()) {
            std::fill_n(v, n, 0.0);
            std::fill_n(ok, n, static_cast<unsigned char>(0));
            FVariableAll[at] = 0;
        } else {
            const size_t slot = static_cast<size_t>(First % TChannel::BlockSize);
            const double *values = channel->BlockValues(block);
            const std::bitset<TChannel::BlockSize> &valid = channel->BlockValid(block);
            if (valid.all()) {
                std::copy_n(values + slot, n, v);
                std::fill_n(ok, n, static_cast<unsigned char>(1));
                FVariableAll[at] = 1;
            } else {
                unsigned char all = 1;
                for (size_t j = 0; j < n; ++j) {
                    const bool has = valid[slot + j];
                    ok[j] = has ? 1 : 0;
                    v[j] = has ? values[slot + j] : 0.0;
                    all &= ok[j];
                }
                FVariableAll[at] = all;
            }
        }
    }
    // An operand's column, and whether every row of it is valid: straight
    // from a node, a channel or the numbers' columns, or made in scratch
    // column `scratch` when it is the clock or negated.
    auto operand = [&](size_t node, const TOperand &op, int scratch, const double *&v, const unsigned char *&ok) -> bool {
        double *sv = &FOperandValues[static_cast<size_t>(scratch) * R];
        unsigned char *sok = &FOperandValid[static_cast<size_t>(scratch) * R];
        bool all;
        switch (op.Kind) {
        case okNumber:
            // Made once for the formula.
            v = &FNumberValues[(2 * node + static_cast<size_t>(scratch)) * R];
            ok = FAllValid.data();
            return true;
        case okVariable:
            if (op.Kind == okNumber || op.Index < 0) {
                const double value = op.Kind == okNumber ? op.Number : op.Index == pvTime ? FTime : FDate;
                std::fill_n(sv, n, op.Negative ? -value : value);
                std::fill_n(sok, n, static_cast<unsigned char>(1));
                v = sv;
                ok = sok;
                return true;
            }
            v = &FVariableValues[static_cast<size_t>(op.Index) * R];
            ok = &FVariableValid[static_cast<size_t>(op.Index) * R];
            all = FVariableAll[static_cast<size_t>(op.Index)] != 0;
            break;
        case okNode:
            v = &FColumnValues[static_cast<size_t>(op.Index) * R];
            ok = &FColumnValid[static_cast<size_t>(op.Index) * R];
            all = FColumnAll[static_cast<size_t>(op.Index)] != 0;
            break;
        default:
            std::fill_n(sv, n, 0.0);
            std::fill_n(sok, n, static_cast<unsigned char>(0));
            v = sv;
            ok = sok;
            return false;
        }
        if (op.Negative) {
            for (size_t j = 0; j < n; ++j)
                sv[j] = -v[j];
            v = sv;
        }
        return all;
    };
    for (size_t i = 0; i < nodes; ++i) {
        const TKnoten &node = FNodes[i];
        double *out = &FColumnValues[i * R];
        unsigned char *ok = &FColumnValid[i * R];
        const double *a, *b;
        const unsigned char *va, *vb;
        const bool leftValid = operand(i, node.Left, 0, a, va);
        bool all;
        if (IsBinaryOperator(node.Function)) {
            const bool bothValid = operand(i, node.Right, 1, b, vb) && leftValid;
            const TParserFunction f = node.Function;
            auto always = [](double, double) { return true; };
            switch (f) {
            case pfAdd:
                all = BinaryColumn<false>(
                    f, Count, a, va, b, vb, out, ok, always, [](double x, double y) { return x + y; },
                    ZARN_VECTOR(V::Always(x, y)), ZARN_VECTOR(_mm_add_pd(x, y)), bothValid);
                break;
            case pfSubtract:
                all = BinaryColumn<false>(
                    f, Count, a, va, b, vb, out, ok, always, [](double x, double y) { return x - y; },
                    ZARN_VECTOR(V::Always(x, y)), ZARN_VECTOR(_mm_sub_pd(x, y)), bothValid);
                break;
            case pfMultiply:
                all = BinaryColumn<true>(
                    f, Count, a, va, b, vb, out, ok,
                    [](double x, double y) { return (std::abs(x) <= 1e100) & (std::abs(y) <= 1e100); },
                    [](double x, double y) { return x * y; },
                    ZARN_VECTOR(_mm_and_pd(_mm_cmple_pd(V::Abs(x), _mm_set1_pd(1e100)),
                                           _mm_cmple_pd(V::Abs(y), _mm_set1_pd(1e100)))),
                    ZARN_VECTOR(_mm_mul_pd(x, y)), bothValid);
                break;
            case pfDivide:
                all = BinaryColumn<false>(
                    f, Count, a, va, b, vb, out, ok, [](double, double y) { return std::abs(y) >= 1e-100; },
                    [](double x, double y) { return x / y; },
                    ZARN_VECTOR(((void)x, _mm_cmpge_pd(V::Abs(y), _mm_set1_pd(1e-100)))), ZARN_VECTOR(_mm_div_pd(x, y)),
                    bothValid);
                break;
            case pfPower:
                // What the power rule gives for a square, without pow.
                all = BinaryColumn<false>(
                    f, Count, a, va, b, vb, out, ok,
                    [](double x, double y) { return (y == 2) & (std::abs(x) > 1e-43) & (std::abs(x) < 1e43); },
                    [](double x, double) { return x * x; },
                    ZARN_VECTOR(_mm_and_pd(_mm_cmpeq_pd(y, _mm_set1_pd(2)),
                                           _mm_and_pd(_mm_cmpgt_pd(V::Abs(x), _mm_set1_pd(1e-43)),
                                                      _mm_cmplt_pd(V::Abs(x), _mm_set1_pd(1e43))))),
                    ZARN_VECTOR(((void)y, _mm_mul_pd(x, x))), bothValid);
                break;
            default: all = RulesColumn(f, Count, a, va, b, vb, out, ok); break;
            }
        } else if (IsRowFunction(node.Function)) {
            // The operand in the row before or after: its subtree is
            // evaluated there row by row.
            unsigned char every = 1;
            for (size_t j = 0; j < n; ++j) {
                double r = 0;
                const bool valid =
                    RowFunction(node, va[j] != 0, a[j], {First + static_cast<int>(j), 0}, r) && std::isfinite(r);
                out[j] = r;
                ok[j] = valid ? 1 : 0;
                every &= ok[j];
            }
            all = every != 0;
        } else {
            all = FunctionColumn(node.Function, Count, a, va, out, ok);
        }
        FColumnAll[i] = all ? 1 : 0;
    }
}
