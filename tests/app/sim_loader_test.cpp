// The simulated loader on its own: what it takes at which rate, what it
// echoes and answers, and where the bytes end up.
#include "SimLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TStage = TSimLoader::TStage;

std::string Feed(TSimLoader &loader, const std::string &bytes, int rate, double *seconds = nullptr)
{
    std::string replies;
    for (char byte : bytes) {
        const TSimLoader::TReply reply = loader.Receive(static_cast<std::uint8_t>(byte), rate);
        replies += reply.Bytes;
        if (seconds)
            *seconds += reply.Seconds;
    }
    return replies;
}

// Up to the command phase, with one second-stage record of two bytes at 0x0200.
void ToCommands(TSimLoader &loader)
{
    Feed(loader, "\xFF", 1200);
    Feed(loader, std::string(TSimLoader::BootstrapSize, '\x42'), 1200);
    Feed(loader, std::string("\x1B\x01\x02\x02\x00\xAB\xCD\x00", 8), 9600);
    ASSERT_EQ(loader.Stage(), TStage::Commands);
}

TEST(SimLoader, BootstrapTakesOnlyItsRateAndEchoesTheLoader)
{
    TSimLoader loader{TLoaderConfig{}};
    // 0xFF at the wrong rate is garbled: nothing happens.
    EXPECT_EQ(Feed(loader, "\xFF", 9600), "");
    EXPECT_EQ(loader.Stage(), TStage::Bootstrap);
    EXPECT_FALSE(loader.TakeComplaints().empty());
    // The sync byte is not echoed, the 256 bytes are.
    EXPECT_EQ(Feed(loader, "\xFF", 1200), "");
    const std::string boot(TSimLoader::BootstrapSize, '\x42');
    EXPECT_EQ(Feed(loader, boot, 1200), boot);
    EXPECT_EQ(loader.Stage(), TStage::SecondStage);
    EXPECT_EQ(loader.Memory()[0], 0x42);
    EXPECT_EQ(loader.Memory()[255], 0x42);
    // The second stage wants 9600 bit/s.
    EXPECT_EQ(Feed(loader, "\x1B", 1200), "");
    const std::string records("\x1B\x01\x02\x02\x00\xAB\xCD\x00", 8);
    EXPECT_EQ(Feed(loader, records, 9600), records);
    EXPECT_EQ(loader.Stage(), TStage::Commands);
    EXPECT_EQ(loader.Memory()[0x0200], 0xAB);
    EXPECT_EQ(loader.Memory()[0x0201], 0xCD);
}

TEST(SimLoader, CommandsAnswerProgramAndTakeTheirTime)
{
    TLoaderConfig config;
    TSimLoader loader{config};
    ToCommands(loader);
    // Read a calibration byte, then the closing 0x10 0x36 without reply.
    EXPECT_EQ(Feed(loader, std::string("\x1B\x01\xFE\x00", 4), 9600), std::string(1, char(config.Calibration[0])));
    EXPECT_EQ(Feed(loader, "\x10\x36", 9600), "");
    EXPECT_EQ(Feed(loader, std::string("\x1B\x03", 2), 9600), "\x1B");
    double seconds = 0;
    EXPECT_EQ(Feed(loader, std::string("\x1B\x04\xFE\x00", 4), 9600, &seconds), "\x1B");
    EXPECT_EQ(loader.Memory()[0xFE00], 0xFF);
    EXPECT_EQ(Feed(loader, std::string("\x1B\x05\xFE\x00\x12", 5), 9600, &seconds), "\x1B");
    EXPECT_EQ(loader.Memory()[0xFE00], 0x12);
    EXPECT_DOUBLE_EQ(seconds, 2 * config.EepromProgramSeconds);
    EXPECT_EQ(Feed(loader, std::string("\x1B\x07\x80\x00\x5A", 5), 9600), "\x5A");
    EXPECT_EQ(loader.Memory()[0x8000], 0x5A);
    EXPECT_EQ(Feed(loader, std::string("\x1B\x06", 2), 9600), "");
    EXPECT_EQ(Feed(loader, std::string("\x1B\x08", 2), 9600), "\x1B");
    EXPECT_TRUE(loader.TakeComplaints().empty());
    // The closing writes end the loader.
    Feed(loader, std::string("\x1B\x02\x10\x5D\xF5\x10\x36", 7), 9600);
    EXPECT_EQ(loader.Stage(), TStage::Commands);
    Feed(loader, std::string("\x1B\x02\x10\x5F\x01\x10\x36", 7), 9600);
    EXPECT_EQ(loader.Stage(), TStage::Finished);
    // Calibration, 0xFE00 now 0x12, and the Flash byte.
    const auto memory = loader.NonVolatileMemory();
    ASSERT_EQ(memory.size(), 7u);
    EXPECT_EQ(memory.front(), (std::pair<unsigned, std::uint8_t>{0x8000, 0x5A}));
}

TEST(SimLoader, InjectedFaults)
{
    TLoaderConfig config;
    config.Faults = {TLoaderFaults::TKind::WrongFlashReply, 2};
    TSimLoader flash{config};
    ToCommands(flash);
    EXPECT_EQ(Feed(flash, std::string("\x1B\x07\x80\x00\x5A", 5), 9600), "\x5A");
    EXPECT_EQ(Feed(flash, std::string("\x1B\x07\x80\x01\x5A", 5), 9600), "\xA5");

    config.Faults = {TLoaderFaults::TKind::EepromDiffers, 1};
    TSimLoader eeprom{config};
    ToCommands(eeprom);
    Feed(eeprom, std::string("\x1B\x05\xFF\xF0\x12", 5), 9600);
    EXPECT_EQ(Feed(eeprom, std::string("\x1B\x01\xFF\xF0", 4), 9600), "\x13");

    config.Faults = {TLoaderFaults::TKind::Silence, 2};
    TSimLoader silent{config};
    ToCommands(silent);
    EXPECT_EQ(Feed(silent, std::string("\x1B\x03", 2), 9600), "\x1B");
    EXPECT_EQ(Feed(silent, std::string("\x1B\x03", 2), 9600), "");
    EXPECT_EQ(Feed(silent, std::string("\x1B\x08", 2), 9600), "");
}

} // namespace
