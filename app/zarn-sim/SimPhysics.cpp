#include "SimPhysics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

bool SameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template<typename T>
const T *FindByName(const std::vector<T> &list, const std::string &name)
{
    for (const T &item : list)
        if (SameName(item.Name, name))
            return &item;
    return nullptr;
}

constexpr double DegToRad = std::numbers::pi / 180.0;

// Continuum scale: with a Mo anode at 35 kV and 1 mA the first-order maximum
// on NaCl lies near a few hundred counts per second, as on the real apparatus.
constexpr double ContinuumScale = 64.0;
// Characteristic lines rise with the overvoltage to this power.
constexpr double OvervoltageExponent = 1.63;
// Counter acceptance around twice the crystal angle (standard deviation).
constexpr double SensorAcceptanceDeg = 0.5;

} // namespace

const std::vector<TAnodeData> &Anodes()
{
    static const std::vector<TAnodeData> list = {
        {"Mo", 42, 71.08, 63.09, 20.0, 4000.0, 800.0},
        {"Cu", 29, 154.18, 139.22, 8.98, 530.0, 95.0},
    };
    return list;
}

const std::vector<TCrystalData> &Crystals()
{
    static const std::vector<TCrystalData> list = {
        {"NaCl", 564.02},
        {"LiF", 402.7},
    };
    return list;
}

const std::vector<TAbsorberData> &Absorbers()
{
    static const std::vector<TAbsorberData> list = {
        {"Zr", 68.88, 0.5, 7.0}, {"Mo", 61.98, 0.5, 7.0},  {"Ag", 48.58, 0.5, 7.0},
        {"In", 44.39, 0.5, 7.0}, {"Cu", 138.05, 0.5, 7.0}, {"Ni", 148.80, 0.5, 7.0},
    };
    return list;
}

const TAnodeData *FindAnode(const std::string &name)
{
    return FindByName(Anodes(), name);
}
const TCrystalData *FindCrystal(const std::string &name)
{
    return FindByName(Crystals(), name);
}
const TAbsorberData *FindAbsorber(const std::string &name)
{
    return FindByName(Absorbers(), name);
}

TSimPhysics::TSimPhysics(const TAnodeData &anode, const TCrystalData &crystal) : FAnode(anode), FCrystal(crystal) {}

double TSimPhysics::OrderEfficiency(int order)
{
    switch (order) {
    case 1: return 1.0;
    case 2: return 0.3;
    case 3: return 0.08;
    default: return 0.0;
    }
}

double TSimPhysics::BraggAngle(double lambdaPm, int order) const
{
    const double s = order * lambdaPm / FCrystal.TwoDPm;
    if (lambdaPm <= 0 || s <= 0 || s >= 1)
        return -1;
    return std::asin(s) / DegToRad;
}

double TSimPhysics::Transmission(const TAbsorberData *absorber, double lambdaPm)
{
    if (!absorber || lambdaPm <= 0)
        return 1.0;
    const double ratio = lambdaPm / absorber->KEdgePm;
    double muX = absorber->MuXAtEdge * ratio * ratio * ratio;
    if (lambdaPm < absorber->KEdgePm)
        muX *= absorber->KEdgeJump; // photons above the edge energy ionise the K shell
    return std::exp(-muX);
}

// Tube window, air and counter window swallow the long wavelengths.
double TSimPhysics::WindowTransmission(double lambdaPm)
{
    const double r = lambdaPm / 250.0;
    return std::exp(-r * r * r);
}

double TSimPhysics::ContinuumRate(double u, double i, double theta, const TAbsorberData *absorber) const
{
    const double lambdaMin = LambdaMin(u);
    if (lambdaMin <= 0 || i <= 0)
        return 0;
    double rate = 0;
    for (int order = 1; order <= 3; ++order) {
        const double lambda = FCrystal.TwoDPm * std::sin(theta * DegToRad) / order;
        if (lambda <= lambdaMin)
            continue;
        // Kramers: intensity per wavelength interval (lambda/lambdaMin - 1)/lambda^2;
        // the crystal passes the band (2d/n)·cos(theta)·dtheta.
        const double spectral = ContinuumScale * i * FAnode.Z * (lambda / lambdaMin - 1.0) / (lambda * lambda);
        const double band = FCrystal.TwoDPm / order * std::cos(theta * DegToRad);
        rate += OrderEfficiency(order) * spectral * band * Transmission(absorber, lambda) * WindowTransmission(lambda);
    }
    return rate;
}

double TSimPhysics::LineRate(double u, double i, double theta, const TAbsorberData *absorber) const
{
    if (u <= FAnode.KExcitationKV || i <= 0)
        return 0;
    const double overvoltage = std::pow(u / FAnode.KExcitationKV - 1.0, OvervoltageExponent);
    const struct
    {
        double Lambda, Scale;
    } lines[] = {
        {FAnode.KAlphaPm, FAnode.KAlphaScale},
        {FAnode.KBetaPm, FAnode.KBetaScale},
    };
    double rate = 0;
    for (const auto &line : lines) {
        const double strength =
            line.Scale * i * overvoltage * Transmission(absorber, line.Lambda) * WindowTransmission(line.Lambda);
        for (int order = 1; order <= 3; ++order) {
            const double peak = BraggAngle(line.Lambda, order);
            if (peak < 0)
                continue;
            const double x = (theta - peak) / FLineWidthDeg;
            rate += OrderEfficiency(order) * strength * std::exp(-0.5 * x * x);
        }
    }
    return rate;
}

double TSimPhysics::Rate(double u, double i, double betaT, double betaS, const TAbsorberData *absorber) const
{
    const double theta = std::fabs(betaT);
    const double miss = (std::fabs(betaS) - 2.0 * theta) / SensorAcceptanceDeg;
    const double acceptance = std::exp(-0.5 * miss * miss);
    double reflected = 0;
    if (acceptance > 1e-9 && theta > 0 && theta < 90)
        reflected = acceptance * (ContinuumRate(u, i, theta, absorber) + LineRate(u, i, theta, absorber));
    return FBackground + reflected;
}

long DrawCounts(std::mt19937_64 &rng, double rate, double seconds)
{
    const double mean = rate * seconds;
    if (!(mean > 0))
        return 0;
    std::poisson_distribution<long> poisson(mean);
    return poisson(rng);
}
