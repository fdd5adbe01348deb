#pragma once
// The status line as the apparatus puts it on the wire, byte for byte: the
// identification "Zarn" + three version characters + blank, the state digit,
// the mode, the fields with their units, optionally "|N(dt)=" with the counts,
// and CR LF. 'ß' is the byte 0xDF and '°' the byte 0xB0 (Windows-1252).
#include <cstddef>
#include <random>
#include <string>
#include <vector>

struct TStatusValues
{
    char State = '0'; // '0' idle, '1' scanning, '2' driving to the start angle
    char Mode = 'C';
    double U = 35.0;    // kV
    double I = 1.0;     // mA
    double Beta1 = 4.0; // degree
    double Beta2 = 30.0;
    double dBeta = 0.1;
    int dt = 1; // s, whole seconds
    double BetaT = 0.0;
    double BetaS = 0.0;
    long R = 0;  // 1/s
    long N = -1; // counts of the last gate time; -1 when the line carries none
};

// Deliberate flaws that tests switch on. Every flaw keeps the line readable
// for a correct receiver; only garbage lines are unreadable by design.
struct TLineFaults
{
    bool DecimalComma = false; // "35,0" instead of "35.0"
    bool ExtraBlanks = false;  // additional blanks around values and between fields
    double Garbage = 0.0;      // probability that a noise line precedes a status line
    bool Split = false;        // lines are written in pieces cut at random places
};

inline constexpr char WireSharpS = '\xDF';
inline constexpr char WireDegree = '\xB0';

// One status line including its CR LF. The generator is used only for the
// extra blanks and may be null when they are off.
std::string FormatStatusLine(const std::string &firmware, const TStatusValues &values, const TLineFaults &faults,
                             std::mt19937_64 *rng);

// A line of noise ending in CR LF: random bytes, possibly with a lone CR or
// LF inside, that a receiver must not take for a status line.
std::string GarbageLine(std::mt19937_64 &rng);

// Lengths of the pieces in which a text of the given size is written; they
// add up to size and cut it at random places (one piece when size < 2).
std::vector<std::size_t> SplitLengths(std::size_t size, std::mt19937_64 &rng);

// Fixed-point text with the given decimals and '.' regardless of the locale.
std::string FixedText(double value, int decimals);
