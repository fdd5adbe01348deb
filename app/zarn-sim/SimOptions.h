#pragma once
// The simulator's command line.
#include "SimApparatus.h"

#include <string>
#include <vector>

struct TSimOptions
{
    TApparatusConfig Apparatus;
    double Speed = 1.0;        // virtual seconds per real second
    bool Unpaced = false;      // as fast as the port takes the bytes
    bool ExitOnEof = false;    // end when standard input closes
    bool Help = false;
};

// Parse the arguments after the program name. Return an error text, empty
// on success.
std::string ParseSimOptions(const std::vector<std::string> &args, TSimOptions &options);

std::string SimUsage();
