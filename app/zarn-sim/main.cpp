// zarn-sim: the Zarn X-ray apparatus, simulated on a pseudo-terminal.
#include "SimLoaderRunner.h"
#include "SimOptions.h"
#include "SimRunner.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    TSimOptions options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The shell completion, made from the option table at build time; not
    // in the usage text.
    if (args == std::vector<std::string>{"--completion", "bash"}) {
        std::fputs(SimBashCompletion().c_str(), stdout);
        return 0;
    }
    const std::string error = ParseSimOptions(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "zarn-sim: %s\nTry 'zarn-sim --help'.\n", error.c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(SimUsage().c_str(), stdout);
        return 0;
    }
    if (options.Loader)
        return RunLoaderSimulator(options);
    return RunSimulator(options);
}
