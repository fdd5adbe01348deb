#pragma once
// Puts the simulated apparatus on a pseudo-terminal and keeps its pace.
#include "SimOptions.h"

#include <string>

// The master side of a pseudo-terminal set up like the apparatus's line:
// raw bytes, no echo, no line editing.
class TSimPort
{
public:
    TSimPort();   // throws std::runtime_error when no pseudo-terminal can be made
    ~TSimPort();
    TSimPort(const TSimPort &) = delete;
    TSimPort &operator=(const TSimPort &) = delete;

    int Handle() const { return FMaster; }
    const std::string &SlavePath() const { return FSlavePath; }

    // Whether some program has the slave side open. Until the first one
    // opens it the master reports a hang-up, as after the last one closed it.
    bool Listened() const;

private:
    int FMaster = -1;
    std::string FSlavePath;
};

// Runs until SIGINT, SIGTERM, the 'q' key or (when asked) the end of
// standard input. Writes the slave path as the only line on stdout.
// Returns the process exit code.
int RunSimulator(const TSimOptions &options);
