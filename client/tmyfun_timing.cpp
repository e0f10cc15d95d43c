#include "server_access.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

struct Clock
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// "H:M:S[:...]" -> fields; further parts are ignored. "0" stands for `zero`.
std::optional<Clock> parseClock(const QString& s, Clock zero)
{
    if (s == QLatin1String("0"))
        return zero;
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return std::nullopt;
    int fields[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        fields[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return Clock{fields[0], fields[1], fields[2]};
}

QString formatClock(const Clock& c)
{
    return QString::asprintf("%.2d:%.2d:%.2d", c.hours, c.minutes, c.seconds);
}

const QString failedClock = QStringLiteral("88:88:88");

// One step of a clock field; false at the end of int's range, which no clock reaches by
// counting: the step then fails as an unreadable text does.
bool step(int& field, int by)
{
    return !__builtin_add_overflow(field, by, &field);
}

} // namespace

QString TMyFun::TimingAdd(const QString& s)
{
    auto c = parseClock(s, Clock{0, 0, 0});
    if (!c)
        return failedClock;
    if (c->seconds != 59) {
        if (!step(c->seconds, 1))
            return failedClock;
    } else {
        c->seconds = 0;
        if (c->minutes != 59) {
            if (!step(c->minutes, 1))
                return failedClock;
        } else {
            c->minutes = 0;
            if (c->hours >= 98) // the next hour would be 99 or more
                c->hours = 0;
            else
                ++c->hours;
        }
    }
    return formatClock(*c);
}

QString TMyFun::TimingSub(const QString& s)
{
    auto c = parseClock(s, Clock{1, 0, 0});
    if (!c)
        return failedClock;
    if (c->seconds != 0) {
        if (!step(c->seconds, -1))
            return failedClock;
    } else {
        c->seconds = 59;
        if (c->minutes != 0) {
            if (!step(c->minutes, -1))
                return failedClock;
        } else {
            c->minutes = 59;
            c->hours = c->hours <= 1 ? 0 : c->hours - 1;
        }
    }
    return formatClock(*c);
}

int32_t TMyFun::timeStrToSec(const QString& s)
{
    const auto c = parseClock(s, Clock{1, 0, 0});
    if (!c)
        return 0;
    const int64_t total = int64_t{c->hours} * 3600 + int64_t{c->minutes} * 60 + c->seconds;
    if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(total);
}

QString TMyFun::timeSecToStr(int32_t sec)
{
    // Time of day: whole days drop away; a negative count is taken before midnight.
    const int32_t day = ((sec % 86400) + 86400) % 86400;
    return formatClock(Clock{day / 3600, day / 60 % 60, day % 60});
}

int64_t TMyFun::RoundEx(double r)
{
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
        return 0;
    const double whole = std::trunc(r);
    return static_cast<int64_t>(whole) + (r - whole >= 0.5 ? 1 : 0);
}

QDateTime TMyFun::UnixDateToDateTime(int64_t uSec)
{
    return QDateTime::fromSecsSinceEpoch(uSec + 28800, Qt::UTC);
}
