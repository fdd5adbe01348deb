#pragma once
// Puts the simulated apparatus on a pseudo-terminal and keeps its pace.
#include "SimOptions.h"

#include <memory>
#include <string>

// The master side of a pseudo-terminal set up like the apparatus's line:
// raw bytes, no echo, no line editing.
class TSimPort
{
public:
    TSimPort(); // throws std::runtime_error when no pseudo-terminal can be made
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

// What both modes of the simulator share on the way in.
void SimLog(const std::string &text);    // one line on stderr
std::unique_ptr<TSimPort> OpenSimPort(); // null, with the reason logged
// SIGINT and SIGTERM become a byte on the returned handle, for the main
// loop to poll; SIGPIPE is ignored. -1, with the reason logged, without a pipe.
int CatchStopSignals();

// Runs until SIGINT, SIGTERM, the 'q' key or (when asked) the end of
// standard input. Writes the slave path as the only line on stdout.
// Returns the process exit code.
int RunSimulator(const TSimOptions &options);
