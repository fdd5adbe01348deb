// Fuzz target: the formula compiler and evaluator. The first byte chooses
// what happens around the formula (a target channel, edits of the channels
// afterwards), the rest is the formula text as 8-bit characters. Besides the
// sanitizers it checks what must always hold: a compile error lies within
// the text (or just behind it), a compiled formula has nodes whose subtrees
// are well formed, and every valid result is a finite number.
#include "parser/Parser.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "formula fuzz: %s\n", what);
        std::abort();
    }
}

void CheckNodes(const TParser &parser)
{
    const auto &nodes = parser.Nodes();
    Check(!nodes.empty(), "a compiled formula without nodes");
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TKnoten &node = nodes[i];
        Check(node.First >= 0 && node.First <= static_cast<int>(i), "a subtree outside its node");
        for (const TOperand *operand : {&node.Left, &node.Right})
            if (operand->Kind == okNode)
                Check(operand->Index >= node.First && operand->Index < static_cast<int>(i),
                      "an operand outside the node's subtree");
        Check(node.AmplitudeFirst >= 0
                  && node.AmplitudeFirst + node.AmplitudeCount <= static_cast<int>(parser.Amplitudes().size()),
              "amplitudes outside their list");
    }
}

void Evaluate(TParser &parser, int rows)
{
    for (int row = -1; row <= rows; ++row) {
        double value;
        if (parser.Evaluate(row, value))
            Check(std::isfinite(value), "a valid result that is no finite number");
    }
}

// The target, computed block by block, holds what each row evaluates to on its
// own. RANDOM gives another number at every evaluation.
void CheckTarget(TParser &parser, TChannels &channels, const TChannel &target)
{
    for (const TKnoten &node : parser.Nodes())
        if (node.Function == pfRandom)
            return;
    // The rows the formula channel covers: as far as its channels reach.
    int rows = 0;
    for (const TChannel *channel : parser.UsedChannels())
        rows = std::max(rows, channel->Count());
    if (parser.UsedChannels().empty())
        for (int k = 0; k < channels.Count(); ++k)
            rows = std::max(rows, channels.Channel(k)->Count());
    for (int row = 0; row < rows; ++row) {
        double value = 0;
        const bool valid = parser.Evaluate(row, value);
        const double *stored = target.FindValueAt(row);
        Check(valid == (stored != nullptr), "a stored row that the formula does not give, or a missing one");
        // A channel keeps a value that lies within its tolerance of the new
        // one (relative 1e-10 plus 1e-10).
        Check(!valid || std::fabs(*stored - value) < std::fabs(*stored) * 1e-10 + 1e-10,
              "a stored value that differs from the row's own");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const QString formula =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    TChannels channels(true);
    const char *symbols[] = {"R", "R_1", "R_10", "E", "x^2", "&l_min", "c", "1/U"};
    for (int k = 0; k < 8; ++k) {
        auto *channel = new TChannel;
        channel->SetSymbol(QString::fromLatin1(symbols[k]));
        for (int row = 0; row < 6; ++row)
            if ((row + k) % 4 != 3) // holes
                channel->SetValueAt(row, (row + 1) * (k + 1) * (k % 2 ? -0.5 : 1.5));
        channel->SetValue(k);
        channel->SetValue(k * 2.5);
        if (k == 6)
            channel->SetConstValue(true);
        channels.Add(channel);
    }
    auto target = std::make_unique<TChannel>();

    TParser parser;
    parser.Clock = [] { return QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 990)); };
    parser.SetChannels(&channels);
    if (options & 1)
        parser.SetTarget(target.get());

    try {
        parser.SetFormula(formula);
        Check(parser.ErrorPosition() == 0, "success with an error position");
    } catch (const ESyntaxError &e) {
        const qsizetype cut = formula.indexOf(QLatin1Char(';'));
        const int length = static_cast<int>(cut < 0 ? formula.size() : cut);
        Check(e.Position() >= 1 && e.Position() <= length + 1, "an error position outside the formula");
        Check(e.Position() == parser.ErrorPosition(), "two different error positions");
        Check(!target->HasValueAt(0), "a target that keeps values after an error");
        return 0;
    }
    CheckNodes(parser);
    if (options & 1)
        CheckTarget(parser, channels, *target);
    Evaluate(parser, 7);

    // The formula channel follows its channels: appended rows, a changed
    // value, a renamed symbol, a constant's new live value, a deleted channel.
    if (options & 2)
        channels.Channel(options >> 5)->SetValueAt(6, 3.25);
    if (options & 4)
        channels.Channel(1)->SetValueAt(2, -7);
    if (options & 8)
        channels.Channel(3)->SetSymbol(QStringLiteral("R_1"));
    if (options & 16)
        channels.Channel(6)->SetValue(-1);
    if (options & 32)
        delete channels.Channel(0);
    if (options & 64)
        target.reset();
    if (parser.Compiled()) {
        CheckNodes(parser);
        Evaluate(parser, 8);
    }
    return 0;
}
