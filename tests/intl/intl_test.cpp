#include "intl/Intl.h"
#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Every test starts from the program's list with nothing shown yet.
class IntlTest : public ::testing::Test
{
protected:
    void SetUp() override { TIntlLanguagesList::Instance().SetLanguages(ZarnLanguages()); }
    TIntlLanguagesList &List() { return TIntlLanguagesList::Instance(); }
};

} // namespace

TEST(LanguageCode, ConvertsBothWays)
{
    const struct
    {
        const char *Code;
        int Id;
        const char *Back;
    } cases[] = {
        {"EN", 20037, "EN"},
        {"en", 20037, "EN"},
        {"FR", 21062, "FR"},
        {"SP", 20563, "SP"},
        {"IT", 21577, "IT"},
        {"DFM", BaseLanguageId, "dfm"},
        {"dfm", BaseLanguageId, "dfm"},
        {"", NoLanguageId, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LanguageIdFromCode(QString::fromLatin1(c.Code)), c.Id) << c.Code;
        if (c.Back) {
            EXPECT_EQ(CodeFromLanguageId(c.Id), QString::fromLatin1(c.Back)) << c.Code;
        }
    }
    // Bit 7 of the low byte marks property lists; the code text ignores it.
    EXPECT_EQ(CodeFromLanguageId(20037 | 0x80), QStringLiteral("EN"));
}

TEST_F(IntlTest, ListsTheFiveLanguagesInTheirOrder)
{
    ASSERT_EQ(List().Count(), 5);
    const int ids[] = {10, 20037, 21062, 20563, 21577};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(List().Item(i).LanguageId, ids[i]);
    EXPECT_EQ(List().IndexOfName(QStringLiteral("english")), 1);
    EXPECT_EQ(List().IndexOfName(QStringLiteral("Klingon")), -1);
    EXPECT_EQ(List().IndexOfId(21577), 4);
    EXPECT_EQ(List().IndexOfId(NoLanguageId), List().CurrentIndex());
    EXPECT_EQ(List().IndexOfId(12345), -1);
    EXPECT_THROW(List().SelectIndex(5), EListIndexError);
    EXPECT_EQ(List().CurrentId(), BaseLanguageId);
}

TEST_F(IntlTest, SelectingALanguageAppliesItsSeparatorsAndNames)
{
    List().SelectId(20037);
    EXPECT_EQ(DecimalSeparator(), QChar(u'.'));
    EXPECT_EQ(FormatGeneralLocal(1.5), QStringLiteral("1.5"));
    const QDateTime christmas(QDate(2026, 12, 25), QTime(14, 5, 9));
    EXPECT_EQ(FormatDateTime(FormatSettings().ShortDateFormat, christmas), QStringLiteral("12-25-2026"));
    EXPECT_EQ(FormatDateTime(FormatSettings().LongTimeFormat, christmas), QStringLiteral("14:05:09"));

    List().SelectId(BaseLanguageId);
    EXPECT_EQ(DecimalSeparator(), QChar(u','));
    EXPECT_EQ(FormatGeneralLocal(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(FormatDateTime(FormatSettings().ShortDateFormat, christmas), QStringLiteral("25.12.2026"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d. mmmm"), christmas), QString::fromUtf8("Freitag, 25. Dezember"));

    List().SelectId(21577);
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd d mmm"), christmas), QStringLiteral("ven 25 dic"));
}

TEST_F(IntlTest, SelectingTheCurrentLanguageAgainOnlyReappliesItsFormats)
{
    int changes = 0;
    List().OnLanguageChanged = [&] { ++changes; };
    List().SelectIndex(1);
    EXPECT_EQ(changes, 1);
    SetDecimalSeparator(QChar(u';')); // as if something else had changed it
    List().SelectIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(DecimalSeparator(), QChar(u'.'));
    List().SelectIndex(-1);
    EXPECT_EQ(changes, 1);
    List().OnLanguageChanged = nullptr;
}

TEST(FormatDateTime, FollowsTheClassicSpecifiers)
{
    TFormatSettings s;
    s.DateSeparator = QChar(u'/');
    s.TimeSeparator = QChar(u'.');
    s.ShortDateFormat = QStringLiteral("d/m/yy");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.ShortTimeFormat = QStringLiteral("h:nn");
    s.TimeAMString = QStringLiteral("vorm.");
    s.TimePMString = QStringLiteral("nachm.");
    s.ShortMonthNames =
        QStringList{QStringLiteral("Jan")} + QStringList(10, QString()) + QStringList{QStringLiteral("Dez")};
    const QDateTime morning(QDate(2026, 1, 5), QTime(0, 7, 3, 45));
    const QDateTime evening(QDate(2026, 12, 25), QTime(23, 59, 0));
    const struct
    {
        const char *Format;
        const QDateTime &Value;
        const char *Expected;
    } cases[] = {
        {"dd/mm/yyyy", morning, "05/01/2026"},
        {"hh:mm", evening, "23.59"}, // mm right after an hour is the minute
        {"h:nn am/pm", morning, "12.07 am"},
        {"h:nn AM/PM", evening, "11.59 PM"},
        {"h a/p", evening, "11 p"},
        {"hh ampm", morning, "12 vorm."},
        {"mmm d, yyyy", evening, "Dez 25, 2026"},
        {"s.zzz", morning, "3.045"},
        {"\"day\" d 'of' m", morning, "day 5 of 1"},
        {"t", evening, "23.59"},
        {"", morning, "5/1/26 00.07.03"},
        {"", QDateTime(QDate(2026, 1, 5), QTime(0, 0)), "5/1/26"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.Format), c.Value, s), QString::fromUtf8(c.Expected)) << c.Format;
}
