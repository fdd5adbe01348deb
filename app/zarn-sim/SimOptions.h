#pragma once
// The simulator's command line.
#include "SimApparatus.h"
#include "SimLoader.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

struct TSimOptions
{
    TApparatusConfig Apparatus;
    double Speed = 1.0;     // virtual seconds per real second
    bool Unpaced = false;   // as fast as the port takes the bytes
    bool ExitOnEof = false; // end when standard input closes
    bool Help = false;
    // --loader: the apparatus can be put into its loader mode and takes a
    // firmware transfer; ImageOut names the file its memory is written to.
    bool Loader = false;
    TLoaderConfig LoaderConfig;
    std::string ImageOut;
    // --dump-out: where the memory goes when the simulator ends, also after
    // a transfer that did not finish.
    std::string DumpOut;
};

// Parses the loader's options (--loader, --calibration, --loader-fault,
// --image-out, --dump-out); false when `name` is none of them.
bool ParseLoaderOption(const std::string &name, const std::function<bool(std::string &)> &takeValue,
                       TSimOptions &options, std::string &error);

// Parse the arguments after the program name. Return an error text, empty
// on success.
std::string ParseSimOptions(const std::vector<std::string> &args, TSimOptions &options);

std::string SimUsage();

// Every option the simulator takes, and whether a value follows it. The
// parser refuses any other, and the shell completion offers these.
struct TSimOption
{
    const char *Name;
    bool TakesValue;
};
std::span<const TSimOption> SimOptionTable();

// The bash completion script of zarn-sim (zarn-sim --completion bash): the
// option table, with the anodes, crystals, absorbers and programmes the
// simulator knows as the words after their options.
std::string SimBashCompletion();
