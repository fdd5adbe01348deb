#pragma once
// The crystal of the Bragg experiments: the lattice-plane spacing 2d and how
// the x axis is shown (angle, or photon energy for a molybdenum or copper
// anode). Other parts read it to derive wavelength and energy rows, and
// measurement files store it as one line "2d mode".
#include <QString>

inline constexpr double NaClSpacing = 564.02; // 2d of rock salt, pm
inline constexpr double LiFSpacing = 402.7;   // 2d of lithium fluoride, pm

enum TEnergyMode : int {
    emAngular = 0,    // nλ (or β without a crystal) on the x axis
    emMolybdenum = 1, // E = hc/λ for wavelengths up to 100 pm
    emCopper = 2,     // E = hc/λ for wavelengths up to 200 pm
};

class TCrystalSettings
{
public:
    double Spacing() const { return FSpacing; }
    int EnergyMode() const { return FEnergyMode; }

    // A negative or undefined spacing counts as no crystal.
    void SetSpacing(double spacing);
    // Without a crystal only the angular representation exists; other values
    // than 0..2 count as angular too.
    void SetEnergyMode(int mode);
    void Reset();

    // The longest wavelength (pm) for which the energy is shown, 0 for none.
    double EnergyLimit() const;

    // "2d mode", numbers in the machine-readable format.
    QString ToFileLine() const;
    // Reads a line written by ToFileLine. What cannot be read counts as 0;
    // false then, so that a file does not lose its crystal unnoticed. A
    // mode outside 0..2 is read, and taken as angular.
    bool FromFileLine(const QString &line);

private:
    double FSpacing = 0;
    int FEnergyMode = emAngular;
};
