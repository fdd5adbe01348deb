#include "SimProgrammes.h"

#include <cctype>

namespace {

TScanSettings Scan(double u, double beta1, double beta2, const char *absorber = "none")
{
    TScanSettings s;
    s.U = u;
    s.I = 1.0;
    s.Beta1 = beta1;
    s.Beta2 = beta2;
    s.dBeta = 0.1;
    s.dt = 1;
    s.Mode = 'C';
    s.Absorber = absorber;
    return s;
}

// The Mo spectrum on NaCl from the continuum's edge to the third order.
std::vector<TScanSettings> BraggScans()
{
    return {Scan(35, 4.0, 30.0)};
}

// The short-wavelength limit hc/U moves from 6.3 degrees (20 kV) to 3.6
// degrees (35 kV); every scan starts below it and ends past the K lines.
std::vector<TScanSettings> PlanckScans()
{
    std::vector<TScanSettings> scans;
    for (int k = 0; k <= 6; ++k)
        scans.push_back(Scan(20.0 + 2.5 * k, 3.0, 8.0));
    return scans;
}

// The reference first: every transmission column is the ratio to scan 0.
std::vector<TScanSettings> TransmissionScans()
{
    return {Scan(35, 4.0, 12.0), Scan(35, 4.0, 12.0, "Zr")};
}

// K edges from In (4.5 degrees) to Zr (7.0 degrees), after the reference.
std::vector<TScanSettings> MoseleyScans()
{
    std::vector<TScanSettings> scans = {Scan(35, 4.0, 9.0)};
    for (const char *foil : {"Zr", "Mo", "Ag", "In"})
        scans.push_back(Scan(35, 4.0, 9.0, foil));
    return scans;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

const std::vector<TSimProgramme> &SimProgrammes()
{
    static const std::vector<TSimProgramme> list = [] {
        std::vector<TSimProgramme> p = {
            {"bragg", "35 kV, 4 to 30 deg, again and again", BraggScans(), true},
            {"planck", "20 to 35 kV in 2.5 kV steps, 3 to 8 deg", PlanckScans(), false},
            {"transmission", "4 to 12 deg without, then with Zr", TransmissionScans(), false},
            {"moseley", "4 to 9 deg without, then Zr, Mo, Ag, In", MoseleyScans(), false},
        };
        TSimProgramme classroom{"classroom", "all of them in turn, once", {}, false};
        for (const TSimProgramme &one : p)
            classroom.Scans.insert(classroom.Scans.end(), one.Scans.begin(), one.Scans.end());
        p.push_back(classroom);
        return p;
    }();
    return list;
}

std::optional<TSimProgramme> FindSimProgramme(const std::string &name)
{
    const std::string wanted = Lower(name);
    for (const TSimProgramme &p : SimProgrammes())
        if (p.Name == wanted)
            return p;
    return std::nullopt;
}

std::string SimProgrammeList()
{
    const auto &list = SimProgrammes();
    std::string text;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (k > 0)
            text += k + 1 == list.size() ? " or " : ", ";
        text += list[k].Name;
    }
    return text;
}
