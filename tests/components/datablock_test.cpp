// The data block records of a channel list give every value exactly as the
// common number text writes and reads it.
#include "channels/Channels.h"
#include "common/NumberText.h"
#include "common/ZarnErrors.h"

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
                                  4.99999999995, 1.00000000005, 0.12345678905, 8.2, 45.2337973,
                                  // Where ten digits leave the exact powers of ten, and halves of the
                                  // tenth digit that the 17 digits round either way.
                                  1e-13, 9.9999999995e-14, 1.23456789e-14, 1e31, 9.9999999995e31, 1.2345678905e32,
                                  9999999999.4999999, 9999999999.5000001, 0.0009999999999, 0.00099999999995,
                                  std::nextafter(1e10, 0.0), std::nextafter(1e-3, 0.0), 5e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308};
    // Every decimal of eleven digits that ends in 5, and its neighbours.
    for (double half : {1234567890.5, 0.12345678915, 98765.432105, 3.0000000005, 7.9999999995})
        for (double x : {std::nextafter(half, 0.0), half, std::nextafter(half, 1e300)})
            values.push_back(x);
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 14), wide(-40, 40), count(0, 100000), divisor(1, 9);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        values.push_back(mantissa(random) * std::pow(10.0, wide(random)));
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

// From a text stream and from the bytes of a file (with its CR LF), alike.
TEST(DataBlock, TokensAreReadAsTheNumberTextReadsThem)
{
    const char *const tokens[] = {"12.5", "-3",  "1E-5",  "1e5",   "2,5",   "+7",     "7.",   ".5",  "-.5",
                                  "NAN",  "INF", "nan",   "inf",   "1e999", "1e-999", "0x10", "1-2", "e5",
                                  "",     "-",   "1.2.3", "00012", "-0",    "1\xb5",  "1.5e", "--1"};
    for (const bool bytes : {false, true}) {
        const char *lineEnd = bytes ? "\t\r\n" : "\t\n";
        QByteArray text = QByteArray::number(qsizetype(std::size(tokens))).prepend("1 ") + '\n';
        for (const char *token : tokens)
            text += QByteArray(token) + lineEnd;
        TChannel channel;
        TChannels list(false);
        list.Add(&channel);
        if (bytes) {
            list.ReadValues(QByteArrayView(text), 0, false, 0, 1);
        } else {
            QString decoded = QString::fromLatin1(text);
            QTextStream in(&decoded, QIODevice::ReadOnly);
            list.ReadValues(in, 0, false, 0, 1);
        }
        for (size_t i = 0; i < std::size(tokens); ++i) {
            const QString token = QString::fromLatin1(tokens[i]);
            bool number = true;
            double expected = 0;
            try {
                expected = ParseNumber(token);
            } catch (const EConvertError &) {
                number = false;
            }
            ASSERT_EQ(channel.HasValueAt(int(i)), number) << tokens[i] << (bytes ? " from bytes" : " from a stream");
            if (number) {
                EXPECT_EQ(channel.ValueAt(int(i)), expected) << tokens[i];
                EXPECT_EQ(std::signbit(channel.ValueAt(int(i))), std::signbit(expected)) << tokens[i];
            }
        }
    }
}
