#pragma once
// The physics behind the simulated counting rates: the tube spectrum
// (bremsstrahlung after Kramers plus the anode's K lines), Bragg reflection
// on the crystal in the first three orders, an optional absorber foil in the
// beam and the counter tube's background. Wavelengths are in pm, angles in
// degrees, voltages in kV, currents in mA, rates in 1/s.
#include <random>
#include <string>
#include <vector>

// h·c in keV·pm: the short-wavelength limit is HcKeVPm / U.
inline constexpr double HcKeVPm = 1239.84;

struct TAnodeData
{
    std::string Name;
    int Z; // atomic number; the continuum grows with it
    double KAlphaPm;
    double KBetaPm;
    double KExcitationKV; // lines appear only above this tube voltage
    double KAlphaScale;   // line rate per mA at (U/Uk - 1)^1.63 == 1
    double KBetaScale;
};

struct TCrystalData
{
    std::string Name;
    double TwoDPm; // lattice plane spacing 2d
};

struct TAbsorberData
{
    std::string Name;
    double KEdgePm;
    // Absorption exponent mu·x just on the long-wavelength side of the edge;
    // it falls with lambda^3 away from the edge and jumps by KEdgeJump on the
    // short-wavelength side.
    double MuXAtEdge;
    double KEdgeJump;
};

// Lookup by name, case-insensitive. Return nullptr when the name is unknown.
const TAnodeData *FindAnode(const std::string &name);
const TCrystalData *FindCrystal(const std::string &name);
const TAbsorberData *FindAbsorber(const std::string &name);
const std::vector<TAnodeData> &Anodes();
const std::vector<TCrystalData> &Crystals();
const std::vector<TAbsorberData> &Absorbers();

class TSimPhysics
{
public:
    TSimPhysics(const TAnodeData &anode, const TCrystalData &crystal);

    const TAnodeData &Anode() const { return FAnode; }
    const TCrystalData &Crystal() const { return FCrystal; }

    // Counter background; present at every angle and tube setting.
    double Background() const { return FBackground; }
    void SetBackground(double rate) { FBackground = rate < 0 ? 0 : rate; }

    // Angular spread of a reflected line (standard deviation, degrees),
    // given by the collimator and the crystal's mosaic.
    double LineWidthDeg() const { return FLineWidthDeg; }

    // Reflection efficiency of order n (1 to 3); 0 for any other order.
    static double OrderEfficiency(int order);

    // Short-wavelength limit of the continuum at tube voltage u.
    static double LambdaMin(double u) { return u > 0 ? HcKeVPm / u : 0; }

    // Crystal angle at which order n reflects lambda; negative when it cannot.
    double BraggAngle(double lambdaPm, int order) const;

    // Transmission of the absorber at lambda (1 without absorber).
    static double Transmission(const TAbsorberData *absorber, double lambdaPm);

    // Expected counting rate with the crystal at betaT and the counter tube at
    // betaS. The counter catches the reflection when it stands at twice the
    // crystal angle; away from that only the background remains.
    double Rate(double u, double i, double betaT, double betaS, const TAbsorberData *absorber) const;

private:
    double ContinuumRate(double u, double i, double theta, const TAbsorberData *absorber) const;
    double LineRate(double u, double i, double theta, const TAbsorberData *absorber) const;
    static double WindowTransmission(double lambdaPm);

    TAnodeData FAnode;
    TCrystalData FCrystal;
    double FBackground = 0.5;
    double FLineWidthDeg = 0.12;
};

// Counts of one gate time: a Poisson draw with the expected rate.
long DrawCounts(std::mt19937_64 &rng, double rate, double seconds);
