#pragma once
// The scanner of the formula compiler: cuts a formula text into tokens, one
// at a time, as the compiler asks for an operand or for an operator.
#include "parser/ParserNodes.h"

#include <QString>

#include <vector>

enum TTokenKind : unsigned char {
    tkNumber = 0,    // Number, with sign (also time and date literals)
    tkVariable = 1,  // Variable, with sign
    tkReference = 2, // the result of an earlier node (made by the compiler, never scanned)
    tkOperator = 3,  // Function, Precedence
    tkFunction = 4,  // Function, with sign
    tkOpen = 5,      // "(", with sign
    tkClose = 6      // ")" or the end of the formula
};

struct TToken
{
    TTokenKind Kind = tkClose;
    int Position = 0; // 0-based index of the token's first character (after the sign)
    int End = 0;      // index just behind the token
    bool Negative = false;
    double Number = 0;
    int Variable = 0;
    TParserFunction Function = pfAdd;
    int Precedence = 0;
};

// A text a channel variable is written as: a channel's symbol as stored or
// one of its plain forms.
struct TSymbolText
{
    QString Text;
    int Channel;
};

// Precedence of the binary operators; a lower number binds tighter.
int OperatorPrecedence(TParserFunction f);

// Day number of a date: 1 January 1901 is day 1.
int DayNumber(int year, int month, int day);

class TParserScanner
{
public:
    // Text is the formula cut at its comment with "," already read as ".".
    // CurrentYear completes date literals without a year.
    TParserScanner(const QString &text, std::vector<TSymbolText> symbols, bool hasOld, int currentYear);

    int Length() const { return static_cast<int>(FText.size()); }
    // Index of the next character that is no blank, from Pos on.
    int SkipBlanks(int pos) const;

    // The operand starting at Pos (blanks skipped): a variable, a time or
    // date literal, a number, a function name or "(", each with an optional
    // sign; in NumbersOnly mode (the argument of SYNTH) only numbers and "(".
    // False when nothing fits; ErrorPos then names the character.
    bool ScanOperand(int pos, bool numbersOnly, TToken &token, int &errorPos) const;
    // The binary operator starting at Pos (":" only with ColonAllowed), or
    // ")" when CloseAllowed. False when nothing fits.
    bool ScanOperator(int pos, bool colonAllowed, bool closeAllowed, TToken &token, int &errorPos) const;

private:
    bool ScanVariable(int pos, TToken &token) const;
    bool ScanTime(int pos, TToken &token) const;
    bool ScanDate(int pos, TToken &token) const;
    bool ScanNumber(int pos, TToken &token) const;
    bool ScanFunction(int pos, TToken &token) const;
    // Up to maxDigits decimal digits at Pos; their count, 0 when none.
    int Digits(int pos, int maxDigits, int &value) const;
    bool MatchesNoCase(int pos, const char *word) const;

    QString FText;
    std::vector<TSymbolText> FSymbols;
    bool FHasOld;
    int FCurrentYear;
};
