#include "platform_api.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The server as scripts use it: first line, clean stop on a signal, clear refusals of bad options.
TEST(ServerLifecycle, PrintsItsAddressFirstAndStopsCleanlyOnSignals)
{
    QTemporaryDir dir;
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess server;
        server.start(ServerProcess::executable(),
                     {"--port", "0", "--db", dir.filePath("life.db"), "--practice-opponent", "off"});
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(server.waitForReadyRead(10000));
        const QString first = QString::fromUtf8(server.readLine()).trimmed();
        EXPECT_TRUE(QRegularExpression("^listening on http://127\\.0\\.0\\.1:[1-9]\\d*$").match(first).hasMatch())
            << first.toStdString();
        ::kill(static_cast<pid_t>(server.processId()), signal);
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server.exitCode(), 0);
    }
}

TEST(ServerLifecycle, RefusesUnusableCommandLines)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("x.db");
    const QList<QStringList> cases = {
        {"--port", "0"},                             // no database
        {"--db", db},                                // no port
        {"--port", "70000", "--db", db},             // port out of range
        {"--port", "0", "--db", db, "--bogus", "1"}, // unknown option
        {"--port", "0", "--db", db, "--practice-opponent", "maybe"},
        {"--port", "0", "--db", db, "--opponent-accuracy", "1.5"},
        {"--port", "0", "--db", db, "--recall-ms", "ten"},
        {"adduser", "--db", db}, // no name
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess server;
        server.start(ServerProcess::executable(), args);
        server.closeWriteChannel();
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_NE(server.exitCode(), 0);
        EXPECT_FALSE(server.readAllStandardError().isEmpty());
        EXPECT_TRUE(server.readAllStandardOutput().isEmpty());
    }
}

} // namespace
