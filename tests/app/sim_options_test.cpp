// The simulator's option table against its parser: the table is what the
// shell completion offers, so the parser must take every option in it and
// nothing else.
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <set>

TEST(SimOptions, ParserTakesEveryOptionOfTheTable)
{
    for (const TSimOption &option : SimOptionTable()) {
        std::vector<std::string> args{option.Name};
        if (option.TakesValue)
            args.push_back("x");
        TSimOptions options;
        const std::string error = ParseSimOptions(args, options);
        EXPECT_NE(error.rfind("unknown option", 0), 0u) << option.Name << ": " << error;
        if (option.TakesValue) {
            // Without its value the option says so.
            TSimOptions alone;
            EXPECT_NE(ParseSimOptions({option.Name}, alone), "") << option.Name << " takes a value";
        }
    }
}

TEST(SimOptions, ParserRefusesWhatTheTableLacks)
{
    std::set<std::string> names;
    for (const TSimOption &option : SimOptionTable())
        EXPECT_TRUE(names.insert(option.Name).second) << option.Name << " twice in the table";
    for (const char *name : {"--speeds", "--colour", "-x", "seed"}) {
        TSimOptions options;
        EXPECT_EQ(ParseSimOptions({name}, options), std::string("unknown option ") + name);
    }
}

TEST(SimOptions, CompletionOffersTheTableAndTheNamesTheSimulatorKnows)
{
    const std::string script = SimBashCompletion();
    for (const TSimOption &option : SimOptionTable()) {
        if (std::string(option.Name) != "-h") {
            const std::string name = option.Name;
            EXPECT_TRUE(script.find(name + " ") != std::string::npos || script.find(name + "'") != std::string::npos)
                << name;
        }
    }
    for (const char *word : {"'Mo Cu'", "'NaCl LiF'", "none'", "classroom'", "complete -o default -F _zarn_sim zarn-sim"})
        EXPECT_NE(script.find(word), std::string::npos) << word;
}
