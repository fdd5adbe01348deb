#pragma once
// The status record the apparatus sends several times a second, and the
// reader that turns one received line into it.
//
// The line is Latin-1 text: the letter written 'ß' in the field prefixes is
// the byte 0xDF and the degree sign the byte 0xB0. A typical idle line:
//   "Zarn2.0 0 S=S U=35.0kV I=1.00mA ß1=2.5° ß2=28.5° dß=0.1° dt=1s ßT= 12.3 ° ßS= 24.6 ° R= 123 /s"
// and during a scan the line ends in "|N(dt)= 123".
#include <QtGlobal>
#include <string_view>

struct TBragg
{
    char Mode = 0;    // scan-mode letter after "S="
    double U = 0;     // tube high voltage, kV
    double I = 0;     // emission current, mA
    double dt = 0;    // gate time per angle step, s
    double BetaT = 0; // angle after "ßT=", degree
    double BetaS = 0; // angle after "ßS=", degree
    double Beta = 0;  // the current angle: BetaS in mode 'S', otherwise BetaT
    double Beta1 = 0; // scan start angle, degree
    double Beta2 = 0; // scan end angle, degree
    double dBeta = 0; // angle step width, degree
    qint32 R = 0;     // counting rate, 1/s
    qint32 N = -1;    // counts of the last gate time; -1 when the line has none or no scan runs
};

// The identification every line begins with: this prefix and three version characters.
inline constexpr std::string_view BraggIdentificationPrefix = "Zarn";
inline constexpr int BraggIdentificationLength = 7;

// Reads a number the way the apparatus writes it, independent of any locale
// (ParseNumber of the number text): blanks around it are ignored, ',' counts
// as the decimal point, a trailing point is allowed ("1." is 1.0), a leading
// sign is allowed. Anything else (an empty text, letters, two points) is no number.
bool ParseWireNumber(std::string_view text, double &value);

// The field reader: finds the first `prefix` in `remaining`, drops everything
// up to and including it and the blanks after it, and reads the number that
// runs up to the first `suffix` (an empty suffix: up to the end). `remaining`
// keeps the text after the prefix, so fields are found in the order read.
bool ReadNumber(std::string_view prefix, std::string_view suffix, std::string_view &remaining, double &value);

// Turns status lines into TBragg records and notices every change between
// idle and running. One instance belongs to one receive thread; it is not
// shared between threads.
class TBraggParser
{
public:
    // What a line leads to, called in the order the line is read, on the
    // thread that calls ParseLine.
    class TSink
    {
    public:
        virtual ~TSink() = default;
        // The line begins with the identification prefix; `identification` is
        // the prefix and up to three version characters.
        virtual void Identified(std::string_view identification) = 0;
        // The apparatus changed between idle and running; `start` is the new state.
        virtual void StartStop(bool start) = 0;
        // Every field of a status line was read.
        virtual void ReceiveBragg(TBragg &bragg) = 0;
    };

    // One line, with or without its CR LF. The start/stop change of a line is
    // reported before its fields are read, so it is reported also when a
    // field cannot be read; such a line gives no record.
    void ParseLine(std::string_view line, TSink &sink);

    // The program ended the measurement: the next running line reports a start again.
    void ResetRunning() { FRunning = false; }
    bool Running() const { return FRunning; }
    const TBragg &Bragg() const { return FBragg; }

private:
    bool ReadFields(std::string_view line);

    TBragg FBragg;
    bool FRunning = false;
};
