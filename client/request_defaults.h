#pragma once

#include <QString>

// What every window's requests share: the time-out of a request and the fixed texts that
// report a failed exchange.
namespace request_defaults {

// Connect and read time-out of every request, in milliseconds.
constexpr int kTimeoutMs = 10000;

// A request that brought nothing back (server away, time-out, refused connection).
inline QString connectionError()
{
    return QStringLiteral("没有登录或连接错误！");
}
// A match answer (start, recall, submit) that cannot be read.
inline QString matchAnswerUnreadable()
{
    return QStringLiteral("数据提交发生错误!");
}
// A listing or result record that cannot be read.
inline QString listingUnreadable()
{
    return QStringLiteral("数据解释错误或没有登录！");
}
// The result window of a finished challenge cannot be opened.
inline QString resultWindowError()
{
    return QStringLiteral("对战展示窗口错误！");
}

} // namespace request_defaults
