#pragma once
// The formula parser: compiles a formula over the symbols of a set of
// channels into TKnoten nodes and computes a target channel row by row from
// it, a formula channel. It follows its channels: changed values recompute
// the target, appended values only the new rows, changed symbols recompile.
#include "channels/Channels.h"
#include "parser/ParserNodes.h"
#include "common/ZarnErrors.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// The parser's failures; each has a fixed message of its own.
class EParserError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// The formula does not compile; Position is the 1-based character where
// compiling stopped.
class ESyntaxError : public EParserError
{
public:
    explicit ESyntaxError(int position);
    int Position() const { return FPosition; }

private:
    int FPosition;
};

// A value that was asked for cannot be computed.
class EValueNotValid : public EParserError
{
public:
    EValueNotValid();
};

// The texts of the parser's messages.
QString SyntaxErrorText();   // "Syntax error in formula"
QString ValueNotValidText(); // "Value not valid"
// Domain failures of functions and operators; they make their node invalid
// instead of ending the evaluation, so this text is never raised.
QString ParserErrorText(); // "Parser Error"

class TParser : public TObject, private TKeyedList
{
public:
    // Row functions (NEW, DELTA, LAST, NEXT) inside each other evaluate their
    // operand twice per level; deeper nesting than this does not compile.
    static constexpr int MaxRowFunctionNesting = 8;

    TParser();
    ~TParser() override;
    TParser(const TParser &) = delete;
    TParser &operator=(const TParser &) = delete;

    // --- The formula ---
    const QString &Formula() const { return FFormula; }
    // Compiles the text and recomputes the target. ESyntaxError when it does
    // not compile; the target's values are cleared then.
    void SetFormula(const QString &Formula);
    // 0 after a successful compile, else the 1-based position where it stopped.
    int ErrorPosition() const { return FErrorPosition; }
    bool Compiled() const { return FErrorPosition == 0; }

    // --- Channels ---
    // The channels whose symbols a formula may use (not owned; when the list
    // is destroyed the parser is left without one). The target,
    // should it be in the list, is no variable: "old" stands for its
    // previous row.
    TChannels *Channels() const { return FChannels; }
    void SetChannels(TChannels *Channels);
    // Tell the parser that channels were added to or removed from its list.
    void ChannelsChanged();
    // The channels the compiled formula refers to, in order of first use.
    const std::vector<TChannel *> &UsedChannels() const { return FUsed; }
    // The channel that receives the results; null for none.
    TChannel *Target() const { return FTarget; }
    void SetTarget(TChannel *Target);
    // "(time,date,...,old)": the variables a formula may use, the channels'
    // symbols in plain form.
    QString ParameterList() const;

    // --- Evaluation ---
    // The row that Value() evaluates; -1 is the live values.
    int Row() const { return FRow; }
    void SetRow(int Row) { FRow = Row < -1 ? -1 : Row; }
    // EValueNotValid when the row cannot be computed.
    double Value();
    double ValueAt(int Row);
    // Without raising: false when the row cannot be computed.
    bool Evaluate(int Row, double &Result);

    // Computes every row of the target anew, or only from row From on.
    void Recompute();
    void RecomputeFrom(int From);

    // The compiled nodes in evaluation order; SYNTH amplitudes.
    const std::vector<TKnoten> &Nodes() const { return FNodes; }
    const std::vector<TOperand> &Amplitudes() const { return FAmplitudes; }

    // --- Events ---
    std::function<void()> OnParameterListChange;
    // After every compile and recompute of the target.
    std::function<void()> OnUsedChannelsChange;

    // The clock that "time" and "date" read (the local date and time).
    std::function<QDateTime()> Clock;

private:
    struct TContext
    {
        int Row;       // >= 0: a stored row; -1: the live values
        int History;   // with the live values: the history entry
        int Ahead = 0; // stored rows: how far NEXT and LAST moved Row from the row computed
    };

    void KeyDestroyed(TObject *Key) override;
    void Compile(const QString &Text);
    void CompileAndRecompute();
    void Listen();
    void ChannelChanged(TObject *Sender, TChangedFlag Kind);
    bool IsRelevant(const TChannel *Channel) const;
    int RowCount() const;
    // The rows a channel had when the target was last computed (0: unknown).
    int CountAtStore(const TChannel *Channel) const;
    void Store(int From, int To, bool Whole);
    void AnnounceUsed();
    void AnnounceParameters();

    bool Run(int First, int Last, const TContext &Context);
    bool Fetch(const TOperand &Operand, const TContext &Context, double &Value);
    bool FetchVariable(int Variable, const TContext &Context, double &Value);
    bool ReadVariable(int Variable, const TContext &Context, double &Value);
    bool FetchIn(const TOperand &Operand, const TContext &Context, double &Value);
    bool Synth(const TKnoten &Node, const TContext &Context, double &Value);
    bool EvaluateAt(const TContext &Context, double &Result);
    bool RowFunction(const TKnoten &Node, bool Now, double A, const TContext &Context, double &Result);
    // Computes rows First ... First + Count - 1, which lie in one block of
    // the channels, node by node over all of them; the last node's column
    // holds the results.
    void RunColumns(int First, int Count);
    void TakeClock();

    QString FFormula = QStringLiteral("0");
    int FErrorPosition = 0;
    TChannels *FChannels = nullptr;
    // The available channels the formula was compiled over: the list without
    // the target (and without a channel being destroyed).
    std::vector<TChannel *> FAvailable;
    std::vector<TChannel *> FListenedTo;
    std::vector<TChannel *> FUsed;
    TChannel *FTarget = nullptr;
    TChannel *FDying = nullptr;
    int FRow = -1;
    std::vector<TKnoten> FNodes;
    std::vector<TOperand> FAmplitudes;
    // The most rows any NEXT looks ahead: appending recomputes that many
    // rows before the new ones too.
    int FLookAhead = 0;
    // Index into FAvailable of the channel whose value SYNTH takes; -1 for none.
    int FSynthChannel = -1;
    int FComputedCount = 0;
    std::vector<std::pair<const TChannel *, int>> FCountsAtStore;
    QString FParameterList;
    std::vector<double> FValues;
    std::vector<unsigned char> FValid;
    // The values of the used channels in row FCacheRow (-1: none cached).
    std::vector<int> FUsedIndex;
    std::vector<double> FCache;
    std::vector<unsigned char> FCacheValid;
    int FCacheRow = -1;
    bool FUsesClock = false;
    double FTime = 0;
    double FDate = 0;
    bool FBusy = false;
    // Column-wise evaluation: a formula that reads no "old" and has no SYNTH
    // is computed for a block of rows at a time, each node over the whole
    // block, instead of row by row through all nodes.
    static constexpr int ColumnRows = TChannel::BlockSize;
    static constexpr int ColumnStride = ColumnRows + 24;
    bool FColumnWise = false;
    std::vector<double> FColumnValues;       // nodes x ColumnRows
    std::vector<unsigned char> FColumnValid; // the same
    std::vector<unsigned char> FColumnAll;   // per node: every row of its column is valid
    std::vector<double> FVariableValues;     // available channels x ColumnRows
    std::vector<unsigned char> FVariableValid;
    std::vector<unsigned char> FVariableAll;
    std::vector<double> FOperandValues; // two operands x ColumnRows
    // The numbers among the nodes' operands as columns (nodes x 2 x ColumnRows), made
    // once for a formula, and a column of rows that are all valid.
    std::vector<double> FNumberValues;
    std::vector<unsigned char> FAllValid;
    std::vector<unsigned char> FOperandValid;
};
