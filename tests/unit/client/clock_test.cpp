// Clock texts, rounding and the server's time stamps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "server_access.h"

namespace {

// One row: a clock text, the texts TimingAdd and TimingSub must return for it (one second later
// and one earlier), and the value timeStrToSec must read it as.
struct ClockCase
{
    const char* input;
    const char* add;
    const char* sub;
    int32_t seconds;
};

TEST(ClockText, StepsAndConversions)
{
    // The rows pin the rules: "1:2:3" reads as 3600 + 120 + 3 = 3723 and is written back padded; a
    // fourth field, as in "00:00:05:77", is ignored; fields need not lie in clock range, so
    // "88:88:88" is 88·3600 + 88·60 + 88 = 322168; unreadable text gives "88:88:88" from both
    // steps and 0 seconds; a borrow from "00:00:00" gives "00:59:59"; and a total beyond int32,
    // such as 2147483647 minutes, reads as 0.
    const ClockCase cases[] = {
        {"00:00:01", "00:00:02", "00:00:00", 1},
        {"00:00:00", "00:00:01", "00:59:59", 0},
        {"00:01:00", "00:01:01", "00:00:59", 60},
        {"10:00:00", "10:00:01", "09:59:59", 36000},
        {"01:00:00", "01:00:01", "00:59:59", 3600},
        {"00:00:59", "00:01:00", "00:00:58", 59},
        {"00:59:59", "01:00:00", "00:59:58", 3599},
        {"98:59:59", "00:00:00", "98:59:58", 98 * 3600 + 3599},
        {"99:59:59", "00:00:00", "99:59:58", 99 * 3600 + 3599},
        {"120:00:00", "120:00:01", "119:59:59", 432000},
        {"0", "00:00:01", "00:59:59", 3600},
        {"1:2:3", "01:02:04", "01:02:02", 3723},
        {"00:00:05:77", "00:00:06", "00:00:04", 5},
        {"88:88:88", "88:88:89", "88:88:87", 322168},
        {"abc", "88:88:88", "88:88:88", 0},
        {"1:2", "88:88:88", "88:88:88", 0},
        {"", "88:88:88", "88:88:88", 0},
        {"00:x1:00", "88:88:88", "88:88:88", 0},
        {"00:00:1.5", "88:88:88", "88:88:88", 0},
        // A field that cannot take one more step fails the step; every other field keeps its
        // ordinary rule, however far out of a clock's range it lies.
        {"00:00:2147483647", "88:88:88", "00:00:2147483646", 2147483647},
        {"00:00:-2147483648", "00:00:-2147483647", "88:88:88", -2147483647 - 1},
        {"00:2147483647:59", "88:88:88", "00:2147483647:58", 0},
        {"00:-2147483648:00", "00:-2147483648:01", "88:88:88", 0},
        {"2147483647:59:59", "00:00:00", "2147483647:59:58", 0},
        {"-2147483648:00:00", "-2147483648:00:01", "00:59:59", 0},
        {"-2147483648:59:59", "-2147483647:00:00", "-2147483648:59:58", 0},
        {"2147483647:00:00", "2147483647:00:01", "2147483646:59:59", 0},
        {"00:00:2147483648", "88:88:88", "88:88:88", 0}, // beyond int: unreadable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const QString in = QString::fromLatin1(c.input);
        EXPECT_EQ(TMyFun::TimingAdd(in), QString::fromLatin1(c.add));
        EXPECT_EQ(TMyFun::TimingSub(in), QString::fromLatin1(c.sub));
        EXPECT_EQ(TMyFun::timeStrToSec(in), c.seconds);
    }
}

TEST(ClockText, FailedClockNeverExpires)
{
    // A countdown stuck on a bad text keeps showing "88:88:88" and never reaches 0.
    QString clock = QStringLiteral("garbage");
    // TimingSub("garbage") gives "88:88:88", which reads as 322168 seconds; the next steps give
    // "88:88:87" and "88:88:86", so the count never reaches 0.
    for (int i = 0; i < 3; ++i) {
        clock = TMyFun::TimingSub(clock);
        EXPECT_NE(TMyFun::timeStrToSec(clock), 0);
    }
}

TEST(ClockText, SecondsToTimeOfDay)
{
    // The day wraps: 86400 is midnight again, 90000 is 25 hours and so 01:00:00, and -1 lands on
    // the previous day's last second.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00:00:00"},     {300, "00:05:00"},   {3661, "01:01:01"},          {59, "00:00:59"}, {86399, "23:59:59"},
        {86400, "00:00:00"}, {90000, "01:00:00"}, {300000 / 1000, "00:05:00"}, {-1, "23:59:59"},
    };
    for (const auto& [sec, text] : cases)
        EXPECT_EQ(TMyFun::timeSecToStr(sec), QString::fromLatin1(text)) << sec;
}

TEST(RoundEx, HalfUpTowardZeroForNegatives)
{
    // Halves round up, while negatives move toward zero, so -0.5 gives 0, -2.5 gives -2 and -2.7
    // gives -2; 1e12 + 0.5 is exact in a double and checks that the result is not cut to 32 bits.
    const std::pair<double, int64_t> cases[] = {
        {2.5, 3},   {2.49, 2}, {0.5, 1},
        {0.0, 0},   {-0.5, 0}, {-2.5, -2},
        {-2.7, -2}, {7.0, 7},  {1e12 + 0.5, 1000000000001},
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(TMyFun::RoundEx(value), rounded) << value;
}

TEST(UnixDate, WallClockOfUtcPlus8WhateverTheZone)
{
    // ctest runs this binary with TZ far from UTC+8; set it here too for direct runs.
    setenv("TZ", "America/Los_Angeles", 1);
    // tzset makes the C library reread TZ now; without it the zone read earlier could stay in use.
    tzset();
    // The expected values are UTC+8 wall clock: 57600 s is 16 hours, so 16:00 UTC on the 1st is
    // midnight of the 2nd; -28800 is 8 hours before the epoch; 1700000000 is 2023-11-14 22:13:20
    // UTC, which is 06:13:20 on the 15th at UTC+8.
    const struct
    {
        int64_t unix;
        QDate date;
        QTime time;
    } cases[] = {
        {0, QDate(1970, 1, 1), QTime(8, 0, 0)},      {57599, QDate(1970, 1, 1), QTime(23, 59, 59)},
        {57600, QDate(1970, 1, 2), QTime(0, 0, 0)},  {1700000000, QDate(2023, 11, 15), QTime(6, 13, 20)},
        {-28800, QDate(1970, 1, 1), QTime(0, 0, 0)},
    };
    for (const auto& c : cases) {
        const QDateTime t = TMyFun::UnixDateToDateTime(c.unix);
        EXPECT_EQ(t.date(), c.date) << c.unix;
        EXPECT_EQ(t.time(), c.time) << c.unix;
    }
    // The formatted text must also show 08:00, not the wall clock of the zone set above.
    EXPECT_EQ(TMyFun::UnixDateToDateTime(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("1970-01-01 08:00:00"));
}

} // namespace
