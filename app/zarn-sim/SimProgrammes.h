#pragma once
// Named scan programmes: the scans of one experiment of the course, so that
// the demo can show every tab without an apparatus. Each programme is a
// plain list of scans for the simulated apparatus.
#include "SimApparatus.h"

#include <optional>
#include <string>
#include <vector>

struct TSimProgramme
{
    std::string Name;
    std::string Description;          // one line for the usage text
    std::vector<TScanSettings> Scans; // run one after the other
    bool Repeat = false;              // run the list again and again
};

// All programmes, in the order of the experiment tabs; "classroom" last.
const std::vector<TSimProgramme> &SimProgrammes();

// A programme by name, case-insensitive; nullopt when there is none.
std::optional<TSimProgramme> FindSimProgramme(const std::string &name);

// "bragg, planck, transmission, moseley or classroom"
std::string SimProgrammeList();
