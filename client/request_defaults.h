#pragma once

#include <QString>
#include <QtGlobal>

// What every window's requests share: the time-out of a request, the most an answer may hold
// and the fixed texts that report a failed exchange.
namespace request_defaults {

// Connect and read time-out of every request, in milliseconds.
constexpr int kTimeoutMs = 10000;

// The most an answer may hold, by what the request asks for: many times the largest answer
// the platform sends, so that a real one never comes near. A longer answer is cut off where it
// passes the bound and fails as a request that brought nothing back; it is never held whole.
constexpr qint64 kMiB = 1024 * 1024;
// Login, listings, the text disciplines' match answers (the largest are a few kilobytes).
constexpr qint64 kMaxTextAnswerBytes = 4 * kMiB;
// A match answer carrying 100 pictures (a few kilobytes each as Base64).
constexpr qint64 kMaxPictureAnswerBytes = 16 * kMiB;
// A result record: the picture disciplines' hold their 100 pictures.
constexpr qint64 kMaxResultRecordBytes = 16 * kMiB;

// The card archive: 53 small JPEGs (a few hundred kilobytes, zipped or not). Its download is written
// to disk as it comes, and unpacking counts what it writes.
struct ArchiveLimits
{
    qint64 downloadBytes;  // the archive file
    qint64 unpackedBytes;  // all entries together, as written
    int entries;           // files and folders
    qint64 ratio;          // unpacked bytes per packed byte of one entry (JPEGs barely pack)
    qint64 ratioAllowance; // bytes any entry may unpack to whatever its packed size
};
constexpr ArchiveLimits kCardArchive{16 * kMiB, 32 * kMiB, 256, 100, kMiB};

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
