#include "measurement/OpenCommand.h"

#include <gtest/gtest.h>

TEST(OpenCommand, OnlyTheExactFormOfTheFirstLineOpensAFile)
{
    const struct
    {
        const char *command;
        const char *fileName; // nullptr: not an open command
    } cases[] = {
        {"[OPEN(/home/kim/run.ovx)]", "/home/kim/run.ovx"},
        {"[open(/home/kim/run.ovx)]", "/home/kim/run.ovx"},
        {"[Open(a b.ovx)]", "a b.ovx"},
        {"[OPEN(\"quoted.ovx\")]", "\"quoted.ovx\""},
        {"[OPEN( blank.ovx )]", " blank.ovx "},
        {"[OPEN(first.ovx)]\r\n[OPEN(second.ovx)]", "first.ovx"},
        {"[OPEN(first.ovx)]\nrest", "first.ovx"},
        {"[OPEN()]", ""},
        {"[OPEN(x.ovx)] ", nullptr},
        {" [OPEN(x.ovx)]", nullptr},
        {"[OPEN(x.ovx)", nullptr},
        {"[OPEN(x.ovx))", nullptr},
        {"[OPEN(x.ovx)]]", nullptr},
        {"[OPEN)]", nullptr},
        {"[OPEN(]", nullptr},
        {"[CLOSE(x.ovx)]", nullptr},
        {"OPEN(x.ovx)", nullptr},
        {"\r\n[OPEN(x.ovx)]", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto name = ParseOpenCommand(QString::fromUtf8(c.command));
        if (c.fileName) {
            ASSERT_TRUE(name.has_value()) << c.command;
            EXPECT_EQ(*name, QString::fromUtf8(c.fileName)) << c.command;
        } else {
            EXPECT_FALSE(name.has_value()) << c.command;
        }
    }
}

TEST(OpenCommand, BuildsWhatItParses)
{
    for (const char *name : {"/tmp/a.ovx", "", "with ) and ]"}) {
        const QString fileName = QString::fromUtf8(name);
        EXPECT_EQ(ParseOpenCommand(OpenCommand(fileName)), fileName);
    }
}
