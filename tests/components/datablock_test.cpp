// The data block records of a channel list give every value exactly as the
// common number text writes and reads it.
#include "Channels.h"
#include "NumberText.h"
#include "ZarnErrors.h"

#include <QIODevice>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

std::vector<double> Values()
{
    std::vector<double> values = {0, -0.0, 1, -1, 0.5, 2.5, 1e-4, 9.9999e-5, 1e-5, 1.5e12, 12345678901.0, 1234567890.0,
                                  9999999999.5, 99999999995.0, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 1e8, 123.456, 1e300, -1e-300,
                                  4.99999999995, 1.00000000005, 0.12345678905, 8.2, 45.2337973};
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 14), count(0, 100000), divisor(1, 9);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        values.push_back(double(count(random)) / divisor(random));
    }
    return values;
}

} // namespace

TEST(DataBlock, ValuesAreWrittenAsTheNumberTextWritesThem)
{
    const std::vector<double> values = Values();
    TChannel channel;
    for (size_t i = 0; i < values.size(); ++i)
        channel.SetValueAt(int(i), values[i]);
    TChannels list(false);
    list.Add(&channel);
    QString text;
    {
        QTextStream out(&text);
        list.WriteValues(out, 0, 1);
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines[0], QStringLiteral("1 %1").arg(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(lines[qsizetype(i) + 1], FormatGeneral(channel.ValueAt(int(i))) + QLatin1Char('\t'))
            << "value " << values[i];
}

TEST(DataBlock, TokensAreReadAsTheNumberTextReadsThem)
{
    const char *const tokens[] = {"12.5", "-3", "1E-5", "1e5", "2,5", "+7", "7.", ".5", "-.5", "NAN", "INF", "nan",
                                  "inf", "1e999", "1e-999", "0x10", "1-2", "e5", "", "-", "1.2.3", "00012", "-0"};
    QString text = QStringLiteral("1 %1\n").arg(std::size(tokens));
    for (const char *token : tokens)
        text += QString::fromLatin1(token) + QLatin1String("\t\n");
    TChannel channel;
    TChannels list(false);
    list.Add(&channel);
    QTextStream in(&text, QIODevice::ReadOnly);
    list.ReadValues(in, 0, false, 0, 1);
    for (size_t i = 0; i < std::size(tokens); ++i) {
        const QString token = QString::fromLatin1(tokens[i]);
        bool number = true;
        double expected = 0;
        try {
            expected = ParseNumber(token);
        } catch (const EConvertError &) {
            number = false;
        }
        ASSERT_EQ(channel.HasValueAt(int(i)), number) << tokens[i];
        if (number) {
            EXPECT_EQ(channel.ValueAt(int(i)), expected) << tokens[i];
            EXPECT_EQ(std::signbit(channel.ValueAt(int(i))), std::signbit(expected)) << tokens[i];
        }
    }
}
