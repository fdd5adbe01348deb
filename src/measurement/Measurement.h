#pragma once
// The measurement apart from any window: the fixed channels of the four
// experiments, the rate and transmission columns that scans create, the
// crystal settings, the derived quantities and the recording of a scan from
// the apparatus's status records. The main window shows it; the headless tool
// records and exports with the very same code.
#include "channels/Channels.h"
#include "measurement/CrystalSettings.h"

#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct TBragg;

// The experiment tabs, in their order on the screen and in files.
enum TExperimentTab : int { etBragg = 0, etPlanck = 1, etTransmission = 2, etMoseley = 3 };
inline constexpr int ExperimentTabCount = 4;

// Whether an angle (degrees) is one a goniometer reaches. Readings and files
// with others are broken: the grid would grow by millions of rows.
bool IsGoniometerAngle(double degrees);

// The curve that the diagram should hold at one place of its curve list.
struct TCurveSlot
{
    TChannel *YChannel;
    TChannel *XChannel;
    bool Visible;
    // The few values of a table ('Planck', 'Moseley'): each is drawn as a
    // marker, so that a line fitted to them can be judged by eye.
    bool MarkPoints = false;
};

// The standard errors of the values an evaluation entered into a table
// column (λ_min of the Planck table, λ_K of the Moseley table), by row. An
// error belongs to the value it was entered with: once the row holds another
// value (typed over, cleared, entered by an evaluation without an error) it
// no longer counts.
class TTableErrors
{
public:
    // The row holds `value` with standard error `sigma`; a sigma that is not
    // a positive number forgets the row's error.
    void Set(int row, double value, double sigma);
    // The standard error of the column's value in that row, if it has one.
    std::optional<double> At(const TChannel &column, int row) const;
    // Whether any value of the column has an error.
    bool Any(const TChannel &column) const;
    void Clear() { FErrors.clear(); }

private:
    struct TEntry
    {
        double Value, Sigma;
    };
    std::map<int, TEntry> FErrors;
};

class TMeasurement : public TObject
{
public:
    TMeasurement();
    ~TMeasurement() override;
    TMeasurement(const TMeasurement &) = delete;
    TMeasurement &operator=(const TMeasurement &) = delete;

    // --- The fixed channels ---
    TChannel ThetaChannel;         // β of every row of the angle grid
    TChannel LambdaChannel;        // nλ by Bragg's law
    TChannel EnergyChannel;        // photon energy E
    TChannel RateTemplateChannel;  // settings every new rate column copies
    TChannel TransTemplateChannel; // settings every new transmission column copies
    TChannel UChannel;             // tube voltage (Planck table)
    TChannel U1Channel;            // 1/U
    TChannel LambdaMinChannel;     // short-wavelength limit
    TChannel ZChannel;             // atomic number (Moseley table)
    TChannel LambdaKChannel;       // K-edge wavelength
    TChannel Z1Channel;            // copy of Z for the Moseley x axis
    TChannel LambdaK1Channel;      // 1/√λ_K
    TChannel DummyChannel;         // scratch channel for reading files

    // --- The channel sets; the order of FAllChannels is part of the file format ---
    TChannels FAllChannels{false};
    TChannels FRateChannels{true}; // R_0, R_1, ...
    TChannels FPlanckChannels{false};
    TChannels FTransChannels{true}; // T_1, T_2, ... (T_k at index k - 1)
    TChannels FMoseleyChannels{false};

    TCrystalSettings Crystal;

    // The standard errors of λ_min and λ_K as their evaluations gave them.
    TTableErrors LambdaMinErrors;
    TTableErrors LambdaKErrors;

    // --- Hooks to the window (or whatever drives the measurement) ---
    // The columns changed: rebuild table columns, scales and curves.
    std::function<void()> OnLayoutChange;
    // A line for the apparatus link ("S" when a recording ends).
    std::function<void(const QString &)> OnSend;

    // --- The recording ---
    bool Recording() const { return FRecording; }
    // The apparatus started (true) or ended (false) a scan.
    void SetRecording(bool recording);
    // Ends a recording the program stops (before loading, saving, clearing).
    void StopMeasurement();
    // Recording goes on in the last rate column, as it was when the
    // measurement was written (a journal's snapshot taken during a scan).
    void ResumeRecording();
    // One status record from the apparatus; stored only while recording and
    // only when it carries counts.
    void ReceiveBragg(const TBragg &bragg);
    // Makes the angle rows cover start..stop; rows move down when start lies
    // below the first row.
    void ExtendAngleAxis(double stop, double start);
    // The row of the angle grid that an angle falls into.
    int RowOfAngle(double beta) const;
    double FirstAngle() const;
    // With a crystal the wavelength axis spans what the angle axis spans
    // (or the angles given).
    void DeriveWavelengthRange();
    void DeriveWavelengthRange(double thetaMin, double thetaMax);

    void RateOutOfRange(TObject *sender, double min, double max);
    void TransOutOfRange(TObject *sender, double min, double max);
    // Re-derives names and ranges of all rate columns (after a table edit, a
    // switch of the logarithmic representation, a deleted column).
    void ResetRateChannels();

    // Creates rate column R_n (and T_n when n > 0) as a new scan does; the
    // file reader calls the same helpers so that loaded columns look alike.
    TChannel *AddRateColumn();
    // The same with a column whose values were read elsewhere (a file).
    TChannel *AddRateColumn(std::unique_ptr<TChannel> column);
    TChannel *AddTransColumn();
    // Computes T_k = R_k · 100 / R_0 row by row where R_0 is nonzero.
    void ComputeTransColumn(int k);

    // --- Deleting a table column ---
    // The rate and transmission columns that deleting `channel` frees: a
    // rate column with the first transmission column, T_k with R_k. Empty
    // for every other channel.
    QList<TChannel *> ColumnsFreedWith(const TChannel *channel) const;
    // Deletes a rate or transmission column as ColumnsFreedWith says, renames
    // and re-ranges the rate columns left and computes every transmission
    // column anew against the (possibly new) R_0; a column of the Planck or
    // Moseley table is cleared instead, since those stay. False for any
    // other channel, which stays as it is.
    bool DeleteColumn(TChannel *channel);

    // --- Crystal and derived quantities ---
    // Takes 2d and the energy mode and recomputes every λ and E row.
    void ApplyCrystal(double spacing, int energyMode);
    // Angle, wavelength and energy rows for every row of the rate columns
    // (after loading).
    void RecomputeAngleRows();
    void UChannelChange();
    void ZChannelChange();
    void LambdaKChannelChange();

    // --- Clearing and state ---
    // Clears every value, frees the rate and transmission columns and resets
    // the template and angle ranges.
    void ClearChannels();
    // Whether any value was ever stored in a fixed channel.
    bool AnyFixedValues() const;
    // Whether a rate column holds a value (an empty one may have rows).
    bool AnyRateValues() const;
    bool IsModified() const;
    void SetModified(bool modified);
    void BeginChannelUpdate();
    void EndChannelUpdate(TChangedFlag kind);

    // --- What each tab shows ---
    // ThetaChannel without a crystal, else LambdaChannel (angular) or EnergyChannel.
    TChannel *XChannel();
    QList<TChannel *> TableColumns(int tab);
    TChannel *DiagramXChannel(int tab);
    TChannel *DiagramYChannel(int tab);
    // The curve list the diagram holds, in order: rate curves (shown on
    // 'Bragg'), a second curve per rate column (never shown), the Planck
    // curve, the transmission curves, the Moseley curve.
    std::vector<TCurveSlot> CurveTable(int tab);
    // Rate columns take the palette colour of their index; T_k that of R_k.
    void AssignColumnColors();

private:
    void SetUpFixedChannels();
    void ResetRateTemplateRange();
    void FillAngleRow(int k);
    void FillWavelengthRow(int k);
    void BindRateRange(TChannel *column, bool bound);
    void BindTransRange(TChannel *column, bool bound);
    void StartScan();
    void EndScan();

    bool FRecording = false;
};
