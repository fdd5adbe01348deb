#include "parser/Parser.h"

#include "parser/ParserFunctions.h"
#include "parser/ParserScanner.h"
#include "common/UnitStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

QString SyntaxErrorText()
{
    return QCoreApplication::translate("Parser", "Syntax error in formula");
}

QString ValueNotValidText()
{
    return QCoreApplication::translate("Parser", "Value not valid");
}

QString ParserErrorText()
{
    return QCoreApplication::translate("Parser", "Parser Error");
}

ESyntaxError::ESyntaxError(int position) : EParserError(SyntaxErrorText()), FPosition(position) {}

EValueNotValid::EValueNotValid() : EParserError(ValueNotValidText()) {}

namespace {

// What one compile produces; taken over by the parser only as a whole.
struct TCompiled
{
    std::vector<TKnoten> Nodes;
    std::vector<TOperand> Amplitudes;
    std::vector<int> Used; // indices into the available channels, in order of first use
    int LookAhead = 0;
    int ErrorPosition = 0;
};

// A function waiting for the operand that follows it.
struct TPendingFunction
{
    TParserFunction Function;
    bool Negative;
    int Position;
};

struct TPendingOperator
{
    TParserFunction Function;
    int Precedence;
};

// One level of parentheses (the formula itself is the outermost).
struct TFrame
{
    std::vector<TOperand> Operands;
    std::vector<TPendingOperator> Operators;
    std::vector<TPendingFunction> Functions;       // waiting inside this frame
    std::vector<TPendingFunction> ParentFunctions; // applied to this frame's result
    std::vector<TOperand> Amplitudes;              // the argument of SYNTH
    bool Synth = false;                            // the parenthesis right after SYNTH: ":" separates amplitudes
    bool NumbersOnly = false;                      // inside the argument of SYNTH
    bool Negative = false;                         // the sign in front of the parenthesis
};

class TCompiler
{
public:
    TCompiler(int length, const TParserScanner &scanner, int channelCount)
        : FLength(length), FScanner(scanner), FChannelCount(channelCount)
    {}

    TCompiled Run()
    {
        FFrames.emplace_back();
        int pos = 0;
        bool expectOperand = true;
        TToken token;
        int errorPos = 0;
        while (true) {
            TFrame &frame = FFrames.back();
            if (expectOperand) {
                const bool numbersOnly =
                    frame.NumbersOnly || (!frame.Functions.empty() && frame.Functions.back().Function == pfSynth);
                if (!FScanner.ScanOperand(pos, numbersOnly, token, errorPos))
                    return Fail(errorPos);
                pos = token.End;
                if (token.Kind == tkFunction) {
                    frame.Functions.push_back({token.Function, token.Negative, token.Position});
                } else if (token.Kind == tkOpen) {
                    TFrame inner;
                    inner.Negative = token.Negative;
                    inner.NumbersOnly = numbersOnly;
                    inner.Synth = !frame.Functions.empty() && frame.Functions.back().Function == pfSynth;
                    inner.ParentFunctions.swap(frame.Functions);
                    FFrames.push_back(std::move(inner));
                } else {
                    TOperand operand;
                    operand.Negative = token.Negative;
                    if (token.Kind == tkNumber) {
                        operand.Kind = okNumber;
                        operand.Number = token.Number;
                    } else {
                        operand.Kind = okVariable;
                        operand.Index = token.Variable;
                        if (token.Variable >= 0)
                            Use(token.Variable);
                    }
                    std::vector<TPendingFunction> functions;
                    functions.swap(frame.Functions);
                    std::vector<TOperand> amplitudes;
                    if (!functions.empty() && functions.back().Function == pfSynth)
                        amplitudes.push_back(operand);
                    if (!Apply(functions, operand, amplitudes))
                        return Fail(FFailPosition);
                    FFrames.back().Operands.push_back(operand);
                    expectOperand = false;
                }
                continue;
            }
            const bool open = FFrames.size() > 1;
            if (FScanner.SkipBlanks(pos) >= FLength) {
                if (open)
                    return Fail(FLength);
                break;
            }
            if (!FScanner.ScanOperator(pos, frame.Synth, open, token, errorPos))
                return Fail(errorPos);
            pos = token.End;
            if (token.Kind == tkClose) {
                if (!Close())
                    return Fail(FFailPosition);
                continue;
            }
            if (token.Function == pfColon) {
                ReduceAll(frame);
                frame.Amplitudes.push_back(frame.Operands.back());
                frame.Operands.pop_back();
            } else {
                while (!frame.Operators.empty() && frame.Operators.back().Precedence <= token.Precedence)
                    Reduce(frame);
                frame.Operators.push_back({token.Function, token.Precedence});
            }
            expectOperand = true;
        }
        TFrame &top = FFrames.back();
        ReduceAll(top);
        const TOperand result = top.Operands.back();
        if (result.Kind != okNode || result.Negative || result.Index != static_cast<int>(FResult.Nodes.size()) - 1)
            AddZero(result);
        for (int position : FSynthPositions)
            if (FResult.Used.empty()) {
                if (FChannelCount == 0)
                    return Fail(position);
                FResult.Used.push_back(0);
            }
        return FResult;
    }

private:
    TCompiled Fail(int position)
    {
        TCompiled failed;
        failed.ErrorPosition = position + 1;
        return failed;
    }

    void Use(int channel)
    {
        if (std::find(FResult.Used.begin(), FResult.Used.end(), channel) == FResult.Used.end())
            FResult.Used.push_back(channel);
    }

    int FirstOf(const TOperand &operand, int fallback) const
    {
        return operand.Kind == okNode ? std::min(fallback, FResult.Nodes[static_cast<size_t>(operand.Index)].First)
                                      : fallback;
    }

    int DepthOf(const TOperand &operand) const
    {
        return operand.Kind == okNode ? FDepth[static_cast<size_t>(operand.Index)] : 0;
    }

    int ReachOf(const TOperand &operand) const
    {
        return operand.Kind == okNode ? FReach[static_cast<size_t>(operand.Index)] : 0;
    }

    TOperand AddNode(TKnoten node, int depth, int reach)
    {
        const int index = static_cast<int>(FResult.Nodes.size());
        node.First = FirstOf(node.Right, FirstOf(node.Left, index));
        for (int k = 0; k < node.AmplitudeCount; ++k)
            node.First = FirstOf(FResult.Amplitudes[static_cast<size_t>(node.AmplitudeFirst + k)], node.First);
        FResult.Nodes.push_back(node);
        FDepth.push_back(depth);
        FReach.push_back(reach);
        FResult.LookAhead = std::max(FResult.LookAhead, reach);
        TOperand ref;
        ref.Kind = okNode;
        ref.Index = index;
        return ref;
    }

    // A node that adds 0: what a lone operand (or one whose sign must stay
    // with it) becomes.
    TOperand AddZero(const TOperand &operand)
    {
        TKnoten node;
        node.Left = operand;
        node.Function = pfAdd;
        node.Right.Kind = okNumber;
        return AddNode(node, DepthOf(operand), ReachOf(operand));
    }

    void Reduce(TFrame &frame)
    {
        const TPendingOperator op = frame.Operators.back();
        frame.Operators.pop_back();
        TKnoten node;
        node.Right = frame.Operands.back();
        frame.Operands.pop_back();
        node.Left = frame.Operands.back();
        frame.Operands.pop_back();
        node.Function = op.Function;
        // A leading sign of the base belongs to the power: -2^2 is -4.
        bool negative = false;
        if (op.Function == pfPower && node.Left.Negative) {
            node.Left.Negative = false;
            negative = true;
        }
        TOperand result = AddNode(node, std::max(DepthOf(node.Left), DepthOf(node.Right)),
                                  std::max(ReachOf(node.Left), ReachOf(node.Right)));
        result.Negative = negative;
        frame.Operands.push_back(result);
    }

    void ReduceAll(TFrame &frame)
    {
        while (!frame.Operators.empty())
            Reduce(frame);
    }

    // Applies the waiting functions, the innermost (last) first. SYNTH takes
    // the amplitudes instead of the operand.
    bool Apply(const std::vector<TPendingFunction> &functions, TOperand &operand, const std::vector<TOperand> &amplitudes)
    {
        for (auto f = functions.rbegin(); f != functions.rend(); ++f) {
            TKnoten node;
            node.Function = f->Function;
            int depth = DepthOf(operand);
            int reach = ReachOf(operand);
            if (f->Function == pfSynth) {
                node.AmplitudeFirst = static_cast<int>(FResult.Amplitudes.size());
                node.AmplitudeCount = static_cast<int>(amplitudes.size());
                depth = 0;
                reach = 0;
                for (const TOperand &a : amplitudes) {
                    FResult.Amplitudes.push_back(a);
                    depth = std::max(depth, DepthOf(a));
                    reach = std::max(reach, ReachOf(a));
                }
                FSynthPositions.push_back(f->Position);
            } else {
                node.Left = operand;
                if (IsRowFunction(f->Function)) {
                    ++depth;
                    if (f->Function == pfNext)
                        ++reach;
                    if (depth > TParser::MaxRowFunctionNesting) {
                        FFailPosition = f->Position;
                        return false;
                    }
                }
            }
            operand = AddNode(node, depth, reach);
            operand.Negative = f->Negative;
        }
        return true;
    }

    bool Close()
    {
        TFrame frame = std::move(FFrames.back());
        FFrames.pop_back();
        ReduceAll(frame);
        TOperand result = frame.Operands.back();
        std::vector<TOperand> amplitudes;
        if (frame.Synth) {
            frame.Amplitudes.push_back(result);
            amplitudes = std::move(frame.Amplitudes);
            for (TOperand &a : amplitudes)
                a.Negative = a.Negative != frame.Negative;
        } else {
            // The parenthesis keeps its inner sign: (-2)^2 is 4.
            if (result.Kind != okNode || result.Negative)
                result = AddZero(result);
            result.Negative = frame.Negative;
        }
        if (!Apply(frame.ParentFunctions, result, amplitudes))
            return false;
        FFrames.back().Operands.push_back(result);
        return true;
    }

    const int FLength;
    const TParserScanner &FScanner;
    const int FChannelCount;
    std::vector<TFrame> FFrames;
    TCompiled FResult;
    std::vector<int> FDepth; // nesting of row functions per node
    std::vector<int> FReach; // rows NEXT looks ahead per node
    std::vector<int> FSynthPositions;
    int FFailPosition = 0;
};

QDateTime LocalNow()
{
    return QDateTime::currentDateTime();
}

} // namespace

TParser::TParser() : Clock(LocalNow)
{
    Compile(FFormula);
    FParameterList = ParameterList();
}

TParser::~TParser()
{
    if (FChannels)
        UntrackKey(FChannels);
    for (TChannel *channel : FListenedTo)
        channel->SetListener(this, nullptr);
    if (FTarget)
        FTarget->SetListener(this, nullptr);
}

void TParser::SetFormula(const QString &Formula)
{
    FFormula = Formula;
    CompileAndRecompute();
    if (FErrorPosition != 0)
        throw ESyntaxError(FErrorPosition);
}

void TParser::SetChannels(TChannels *Channels)
{
    if (FChannels)
        UntrackKey(FChannels);
    FChannels = Channels;
    // The parser hears when the list dies (it is not its owner).
    if (FChannels)
        TrackKey(FChannels);
    ChannelsChanged();
}

void TParser::KeyDestroyed(TObject *Key)
{
    if (Key != FChannels)
        return;
    FChannels = nullptr;
    // Its channels may live on; the formula now has none to refer to.
    CompileAndRecompute();
    AnnounceParameters();
}

void TParser::ChannelsChanged()
{
    CompileAndRecompute();
    AnnounceParameters();
}

void TParser::SetTarget(TChannel *Target)
{
    if (Target == FTarget)
        return;
    if (FTarget && std::find(FListenedTo.begin(), FListenedTo.end(), FTarget) == FListenedTo.end())
        FTarget->SetListener(this, nullptr);
    FTarget = Target;
    if (FTarget)
        FTarget->SetListener(this, [this](TObject *sender, TChangedFlag kind) { ChannelChanged(sender, kind); });
    CompileAndRecompute();
    AnnounceParameters();
}

QString TParser::ParameterList() const
{
    QString text = QStringLiteral("(time,date");
    if (FChannels)
        for (TChannel *channel : *FChannels)
            if (channel && channel != FTarget && channel != FDying)
                text += QLatin1Char(',') + StripCarets(StripUnderscores(channel->Symbol()));
    text += FTarget ? QStringLiteral(",old)") : QStringLiteral(")");
    return text;
}

void TParser::Compile(const QString &Text)
{
    FAvailable.clear();
    if (FChannels)
        for (TChannel *channel : *FChannels)
            if (channel && channel != FTarget && channel != FDying)
                FAvailable.push_back(channel);

    std::vector<TSymbolText> symbols;
    for (int i = 0; i < static_cast<int>(FAvailable.size()); ++i) {
        const QString stored = FAvailable[static_cast<size_t>(i)]->Symbol();
        const QString plain = StripUnderscores(stored);
        for (const QString &form : {stored, plain, StripCarets(plain)})
            if (!form.isEmpty())
                symbols.push_back({form, i});
    }

    // The comment behind ";" is no part of the formula; "," is a decimal point.
    QString text = Text.left(Text.indexOf(QLatin1Char(';')) < 0 ? Text.size() : Text.indexOf(QLatin1Char(';')));
    text.replace(QLatin1Char(','), QLatin1Char('.'));

    const TParserScanner scanner(text, std::move(symbols), FTarget != nullptr, Clock().date().year());
    TCompiler compiler(static_cast<int>(text.size()), scanner, static_cast<int>(FAvailable.size()));
    TCompiled compiled = compiler.Run();

    FErrorPosition = compiled.ErrorPosition;
    // Signs of numbers are folded in once the powers have taken theirs.
    auto fold = [](TOperand &operand) {
        if (operand.Kind == okNumber && operand.Negative) {
            operand.Number = -operand.Number;
            operand.Negative = false;
        }
    };
    for (TKnoten &node : compiled.Nodes) {
        fold(node.Left);
        fold(node.Right);
    }
    for (TOperand &a : compiled.Amplitudes)
        fold(a);
    FNodes = std::move(compiled.Nodes);
    FAmplitudes = std::move(compiled.Amplitudes);
    FLookAhead = compiled.LookAhead;
    FUsed.clear();
    FUsedIndex = compiled.Used;
    FSynthChannel = compiled.Used.empty() ? -1 : compiled.Used.front();
    FCache.assign(FAvailable.size(), 0);
    FCacheValid.assign(FAvailable.size(), 0);
    FCacheRow = -1;
    FUsesClock = false;
    for (const TKnoten &node : FNodes)
        for (const TOperand *operand : {&node.Left, &node.Right})
            if (operand->Kind == okVariable && (operand->Index == pvTime || operand->Index == pvDate))
                FUsesClock = true;
    for (int index : compiled.Used)
        FUsed.push_back(FAvailable[static_cast<size_t>(index)]);
    FValues.assign(FNodes.size(), 0);
    FValid.assign(FNodes.size(), 0);
    // "old" is the row before in the target, which the rows before must
    // have been stored for; SYNTH's amplitudes are read row by row.
    FColumnWise = !FNodes.empty();
    auto readsOld = [](const TOperand &operand) { return operand.Kind == okVariable && operand.Index == pvOld; };
    for (const TKnoten &node : FNodes)
        if (node.Function == pfSynth || readsOld(node.Left) || readsOld(node.Right))
            FColumnWise = false;
    for (const TOperand &a : FAmplitudes)
        if (readsOld(a))
            FColumnWise = false;
    FColumnValues.clear();
    FColumnValid.clear();
    Listen();
}

void TParser::Listen()
{
    for (TChannel *channel : FListenedTo)
        if (std::find(FAvailable.begin(), FAvailable.end(), channel) == FAvailable.end() && channel != FTarget
            && channel != FDying)
            channel->SetListener(this, nullptr);
    FListenedTo = FAvailable;
    for (TChannel *channel : FAvailable)
        if (!channel->HasListener(this))
            channel->SetListener(this, [this](TObject *sender, TChangedFlag kind) { ChannelChanged(sender, kind); });
}

void TParser::CompileAndRecompute()
{
    FBusy = true;
    Compile(FFormula);
    FBusy = false;
    if (FErrorPosition != 0) {
        FComputedCount = 0;
        if (FTarget)
            FTarget->ClearValues(); // its notification comes back as the target's and is ignored
        AnnounceUsed();
        return;
    }
    Recompute();
}

void TParser::ChannelChanged(TObject *Sender, TChangedFlag Kind)
{
    auto *channel = dynamic_cast<TChannel *>(Sender);
    if (!channel || (FBusy && Kind != chgDestroyed))
        return;
    if (Kind == chgDestroyed) {
        const bool wasTarget = channel == FTarget;
        if (wasTarget)
            FTarget = nullptr;
        FListenedTo.erase(std::remove(FListenedTo.begin(), FListenedTo.end(), channel), FListenedTo.end());
        if (std::find(FAvailable.begin(), FAvailable.end(), channel) != FAvailable.end() || wasTarget) {
            // The channel lists drop it only after this call: leave it out
            // by hand.
            FDying = channel;
            CompileAndRecompute();
            AnnounceParameters();
            FDying = nullptr;
        }
        return;
    }
    if (channel == FTarget)
        return; // a formula column follows its formula, not edits of its own rows
    switch (Kind) {
    case chgText:
        CompileAndRecompute();
        AnnounceParameters();
        break;
    case chgValues:
        if (IsRelevant(channel))
            Recompute();
        break;
    case chgAppended:
        // From the first row this channel had not yet when the rows were
        // computed: a row computed while another channel had its value
        // first, and this one had none, is computed again now.
        if (IsRelevant(channel))
            RecomputeFrom(std::min(FComputedCount, CountAtStore(channel)) - FLookAhead);
        break;
    case chgLiveValue:
        // A constant stands in every row with its live value.
        if (channel->ConstValue() && IsRelevant(channel))
            Recompute();
        break;
    default: break;
    }
}

bool TParser::IsRelevant(const TChannel *Channel) const
{
    if (FErrorPosition != 0)
        return false;
    if (FUsed.empty())
        return std::find(FAvailable.begin(), FAvailable.end(), Channel) != FAvailable.end();
    return std::find(FUsed.begin(), FUsed.end(), Channel) != FUsed.end();
}

int TParser::CountAtStore(const TChannel *Channel) const
{
    for (const auto &[channel, count] : FCountsAtStore)
        if (channel == Channel)
            return count;
    return 0;
}

int TParser::RowCount() const
{
    int rows = 0;
    for (const TChannel *channel : FUsed.empty() ? FAvailable : FUsed)
        rows = std::max(rows, channel->Count());
    return rows;
}

void TParser::Recompute()
{
    if (FErrorPosition == 0 && FTarget)
        Store(0, RowCount(), true);
    AnnounceUsed();
}

void TParser::RecomputeFrom(int From)
{
    if (FErrorPosition == 0 && FTarget)
        Store(std::max(0, From), RowCount(), false);
    AnnounceUsed();
}

void TParser::Store(int From, int To, bool Whole)
{
    TChannel &target = *FTarget;
    const int formerCount = target.Count();
    bool changed = false, appended = false;
    FBusy = true;
    target.BeginUpdate();
    TakeClock();
    {
        auto put = [&](int row, bool valid, double value) {
            const double *present = target.FindValueAt(row);
            if (valid) {
                if (present && *present == value)
                    return;
                target.SetValueAt(row, value);
                (row < formerCount ? changed : appended) = true;
            } else if (present) {
                target.ClearValueAt(row);
                changed = true;
            }
        };
        if (FColumnWise && FErrorPosition == 0) {
            FCacheRow = -1;
            const size_t last = (FNodes.size() - 1) * ColumnStride;
            for (int first = From; first < To;) {
                const int end = std::min(To, (first / ColumnRows + 1) * ColumnRows);
                RunColumns(first, end - first);
                for (int row = first; row < end; ++row) {
                    const size_t j = last + static_cast<size_t>(row - first);
                    put(row, FColumnValid[j] != 0, FColumnValues[j]);
                }
                first = end;
            }
        } else {
            for (int row = From; row < To; ++row) {
                double value;
                const bool valid = EvaluateAt({row, 0}, value);
                put(row, valid, value);
            }
        }
        // Rows that an earlier formula or more rows left behind.
        if (Whole)
            for (int row = To; row < target.Count(); ++row)
                if (target.HasValueAt(row)) {
                    target.ClearValueAt(row);
                    changed = true;
                }
    }
    FComputedCount = To;
    FCountsAtStore.clear();
    for (const TChannel *channel : FUsed.empty() ? FAvailable : FUsed)
        FCountsAtStore.emplace_back(channel, channel->Count());
    FBusy = false;
    target.EndUpdate(changed ? chgValues : appended ? chgAppended : chgSilent);
}

void TParser::AnnounceUsed()
{
    if (OnUsedChannelsChange)
        OnUsedChannelsChange();
}

void TParser::AnnounceParameters()
{
    const QString list = ParameterList();
    if (list == FParameterList)
        return;
    FParameterList = list;
    if (OnParameterListChange)
        OnParameterListChange();
}

double TParser::Value()
{
    return ValueAt(FRow);
}

double TParser::ValueAt(int Row)
{
    double result;
    if (!Evaluate(Row, result))
        throw EValueNotValid();
    return result;
}

bool TParser::Evaluate(int Row, double &Result)
{
    TakeClock();
    return EvaluateAt({Row < 0 ? -1 : Row, 0}, Result);
}

void TParser::TakeClock()
{
    if (!FUsesClock)
        return;
    const QDateTime now = Clock();
    const QTime time = now.time();
    // The clock counts whole hundredths of a second.
    const int hundredths = time.msec() / 10;
    FTime = time.hour() * 3600.0 + time.minute() * 60.0 + time.second() + hundredths * 0.01;
    const QDate date = now.date();
    FDate = date.year() >= 1901 && date.year() <= 2099 ? DayNumber(date.year(), date.month(), date.day()) : 0;
}

bool TParser::EvaluateAt(const TContext &Context, double &Result)
{
    if (FErrorPosition != 0 || FNodes.empty())
        return false;
    const int last = static_cast<int>(FNodes.size()) - 1;
    // Each channel is read once per row, however often the formula names it.
    FCacheRow = -1;
    if (Context.Row >= 0) {
        for (int k : FUsedIndex)
            FCacheValid[static_cast<size_t>(k)] = ReadVariable(k, Context, FCache[static_cast<size_t>(k)]) ? 1 : 0;
        FCacheRow = Context.Row;
    }
    if (!Run(0, last, Context))
        return false;
    Result = FValues[static_cast<size_t>(last)];
    return true;
}

bool TParser::FetchVariable(int Variable, const TContext &Context, double &Value)
{
    if (Variable >= 0 && Context.Row == FCacheRow && Context.Row >= 0) {
        Value = FCache[static_cast<size_t>(Variable)];
        return FCacheValid[static_cast<size_t>(Variable)] != 0;
    }
    return ReadVariable(Variable, Context, Value);
}

bool TParser::ReadVariable(int Variable, const TContext &Context, double &Value)
{
    const TChannel *channel;
    int row = Context.Row;
    int history = Context.History;
    switch (Variable) {
    case pvTime: Value = FTime; return true;
    case pvDate: Value = FDate; return true;
    case pvOld:
        // The target's previous row; with the live values its present live
        // value, which the previous evaluation gave.
        channel = FTarget;
        if (!channel)
            return false;
        if (row >= 0) {
            // Read under NEXT, "old" would be the row being computed (or one
            // after it): a value defined by itself, which has none.
            if (row == 0 || Context.Ahead > 0)
                return false;
            --row;
        }
        break;
    default:
        channel = FAvailable[static_cast<size_t>(Variable)];
        if (channel->ConstValue()) {
            row = -1;
            history = 0;
        }
        break;
    }
    if (row >= 0) {
        const double *value = channel->FindValueAt(row);
        if (!value)
            return false;
        Value = *value;
        return true;
    }
    if (history == 0) {
        if (!channel->HasValue())
            return false;
        Value = channel->Value();
        return true;
    }
    try {
        Value = channel->HistoryValue(history);
        return true;
    } catch (const EListIndexError &) {
        return false;
    }
}

// Inline: every node of every row fetches its operands.
inline bool TParser::Fetch(const TOperand &Operand, const TContext &Context, double &Value)
{
    bool valid;
    const auto index = static_cast<size_t>(Operand.Index);
    switch (Operand.Kind) {
    case okNumber: Value = Operand.Number; return true;
    case okNode:
        Value = FValues[index];
        valid = FValid[index] != 0;
        break;
    case okVariable:
        if (Operand.Index >= 0 && Context.Row == FCacheRow && Context.Row >= 0) {
            Value = FCache[index];
            valid = FCacheValid[index] != 0;
        } else {
            valid = FetchVariable(Operand.Index, Context, Value);
        }
        break;
    default: return false;
    }
    if (Operand.Negative)
        Value = -Value;
    return valid;
}

// The operand in another row: its subtree is evaluated there again.
bool TParser::FetchIn(const TOperand &Operand, const TContext &Context, double &Value)
{
    if (Operand.Kind == okNode) {
        const int index = Operand.Index;
        Run(FNodes[static_cast<size_t>(index)].First, index, Context);
    }
    return Fetch(Operand, Context, Value);
}

bool TParser::Synth(const TKnoten &Node, const TContext &Context, double &Value)
{
    double t;
    if (FSynthChannel < 0 || !FetchVariable(FSynthChannel, Context, t))
        return false;
    double sum = 0;
    for (int i = 0; i < Node.AmplitudeCount; ++i) {
        double a;
        if (!Fetch(FAmplitudes[static_cast<size_t>(Node.AmplitudeFirst + i)], Context, a))
            return false;
        sum += a * SineOfTurns((i + 1) * t);
    }
    Value = sum;
    return true;
}

bool TParser::Run(int First, int Last, const TContext &Context)
{
    for (int i = First; i <= Last; ++i) {
        const TKnoten &node = FNodes[static_cast<size_t>(i)];
        double a = 0, b = 0, result = 0;
        bool valid;
        if (IsBinaryOperator(node.Function)) {
            const bool va = Fetch(node.Left, Context, a);
            const bool vb = Fetch(node.Right, Context, b);
            // The common cases here, the others with their rules there.
            if (va && vb && node.Function == pfAdd) {
                result = a + b;
                valid = true;
            } else if (va && vb && node.Function == pfSubtract) {
                result = a - b;
                valid = true;
            } else if (va && vb && node.Function == pfMultiply && std::abs(a) <= 1e100 && std::abs(b) <= 1e100) {
                result = a * b;
                valid = true;
            } else if (va && vb && node.Function == pfDivide && std::abs(b) >= 1e-100) {
                result = a / b;
                valid = true;
            } else if (va && vb && node.Function == pfPower && b == 2 && std::abs(a) > 1e-43 && std::abs(a) < 1e43) {
                result = a * a; // what the power rule gives for a square, without pow
                valid = true;
            } else {
                valid = ApplyOperator(node.Function, va, a, vb, b, result);
            }
        } else if (IsRowFunction(node.Function)) {
            const bool now = Fetch(node.Left, Context, a);
            valid = RowFunction(node, now, a, Context, result);
        } else if (node.Function == pfSynth) {
            valid = Synth(node, Context, result);
        } else {
            const bool va = Fetch(node.Left, Context, a);
            valid = ApplyFunction(node.Function, va, a, result);
        }
        if (valid && !std::isfinite(result))
            valid = false;
        FValues[static_cast<size_t>(i)] = result;
        FValid[static_cast<size_t>(i)] = valid ? 1 : 0;
    }
    return FValid[static_cast<size_t>(Last)] != 0;
}

// NEW, DELTA, LAST and NEXT: the operand's value a in this row (valid when
// now) and in the row before or after it.
bool TParser::RowFunction(const TKnoten &Node, bool Now, double A, const TContext &Context, double &Result)
{
    // The row before (or after) this one; with the live values the history
    // entry before (or after) this one.
    TContext other = Context;
    bool exists;
    if (Node.Function == pfNext) {
        // The last representable row has no next one: counting past it
        // would overflow.
        if (Context.Row >= 0 && Context.Row < std::numeric_limits<int>::max()) {
            ++other.Row;
            ++other.Ahead;
        } else if (Context.Row < 0) {
            --other.History;
        }
        exists = other.History >= 0 && Context.Row < std::numeric_limits<int>::max();
    } else {
        if (Context.Row >= 0) {
            --other.Row;
            --other.Ahead;
        } else {
            ++other.History;
        }
        exists = Context.Row >= 0 ? Context.Row > 0 : other.History < TChannel::HistoryLength;
    }
    double b = 0;
    const bool then = exists && FetchIn(Node.Left, other, b);
    // The operand's subtree now holds the other row's values; only this node
    // reads it, so nothing needs them restored.
    switch (Node.Function) {
    case pfNew: Result = !then || A != b ? 1 : 0; return Now;
    case pfDelta: Result = then ? A - b : A; return Now;
    default: // LAST, NEXT
        Result = b;
        return then;
    }
}
