/*
 * Runs the server binary as a child process with QProcess and checks what a script would see.
 * Started on port 0, its first line of standard output is a loopback address with a nonzero port.
 * SIGTERM and SIGINT each end it with a normal exit and code 0. Bad command lines fail with a
 * nonzero code, text on standard error and nothing on standard output. A database another server
 * holds, or one in a missing folder, is refused with code 1 and an error naming the file, and
 * PlatformApi then shows the first server kept serving.
 */
#include "platform_api.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The server as scripts use it: first line, clean stop on a signal, clear refusals of bad options.
TEST(ServerLifecycle, PrintsItsAddressFirstAndStopsCleanlyOnSignals)
{
    // One directory serves both signal runs, so the second run starts on the database file the
    // first run stopped with.
    QTemporaryDir dir;
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess server;
        // With port 0 the system picks the port. The regex below rejects a printed port of 0, so
        // the line must report the port actually bound.
        server.start(ServerProcess::executable(),
                     {"--port", "0", "--db", dir.filePath("life.db"), "--practice-opponent", "off"});
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(server.waitForReadyRead(10000));
        // Only the first line is read, because that is the line the address must be on.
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
        // Closing standard input gives the child end of file there instead of a pipe that never
        // ends.
        server.closeWriteChannel();
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_NE(server.exitCode(), 0);
        EXPECT_FALSE(server.readAllStandardError().isEmpty());
        // An empty standard output means a script reading the first line for the address gets
        // nothing from a refused start.
        EXPECT_TRUE(server.readAllStandardOutput().isEmpty());
    }
}

TEST(ServerLifecycle, RefusesADatabaseItCannotHaveToItselfNamingTheFile)
{
    ServerProcess first;
    ASSERT_TRUE(first.start()) << first.output().toStdString();
    QTemporaryDir dir;
    const struct
    {
        const char* what;
        QString db;
        const char* says;
    } cases[] = {
        {"served by another process", first.databasePath(), "in use by another kelvra-server"},
        {"in a missing folder", dir.filePath("missing/x.db"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess second;
        // No waitForStarted here: the refused server is expected to exit, and waitForFinished
        // covers both starting and ending.
        second.start(ServerProcess::executable(), {"--port", "0", "--db", c.db, "--practice-opponent", "off"});
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 1);
        const std::string error = second.readAllStandardError().toStdString();
        // The error must carry both the exact path given and the reason, checked as two separate
        // substrings.
        EXPECT_NE(error.find(c.db.toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    }
    // The first server is still serving.
    PlatformApi api(first);
    // A new PlatformApi carries no cookie, so this table request gets a refusal. Receiving a JSON
    // reply with HTTP 200 is what shows the first server still answers.
    EXPECT_EQ(api.get("/NumPk/pk/op/90/qytype/1/page/1").value("status", ""), "fail");
    EXPECT_EQ(api.lastStatus(), 200);
}

} // namespace
