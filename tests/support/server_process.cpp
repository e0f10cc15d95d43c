/*
 * Runs kelvra-server as a child process for tests. The constructor settles the database address,
 * either a TestDatabase file in a temporary folder or another instance's address. start launches
 * the server on port 0 and learns its real address from its output, addUser drives the server's
 * adduser command, and destruction stops the process. baseUrl is empty until start succeeds;
 * addUser needs only the database address.
 */
#include "server_process.h"

#include "test_database.h"

#include <csignal>

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QRegularExpression>

ServerProcess::ServerProcess()
    : m_database(std::make_unique<TestDatabase>(m_dir.filePath(QStringLiteral("kelvra-test.db")).toStdString())),
      m_databaseAddress(QString::fromStdString(m_database->address()))
{
}

// Only the address is copied. m_database stays null, so this instance creates and drops no
// database.
ServerProcess::ServerProcess(const ServerProcess& sharesDatabaseWith)
    : m_databaseAddress(sharesDatabaseWith.m_databaseAddress)
{
}

ServerProcess::~ServerProcess()
{
    stop();
}

QString ServerProcess::executable()
{
    return QStringLiteral(KELVRA_SERVER_PATH);
}

QString ServerProcess::databasePath() const
{
    return m_databaseAddress;
}

QString ServerProcess::output() const
{
    // Reading consumes the output, so each call returns only what came since the last read. Lines
    // start already read up to "listening on" are not included.
    return QString::fromUtf8(const_cast<QProcess&>(m_process).readAllStandardOutput());
}

bool ServerProcess::start(const QStringList& extraArgs)
{
    // Port 0 lets the system choose a free port; the real one is read from the server's output.
    // extraArgs come after the defaults.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), databasePath(),
                     QStringLiteral("--practice-opponent"), QStringLiteral("off")};
    args += extraArgs;
    // Standard error goes straight to the test's own; standard output stays captured so the
    // listening line can be read.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes or aborts (a sanitizer report) must not leave its server running:
    // it would hold the test's output open, and ctest would wait for it until the time-out.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(executable(), args);
    if (!m_process.waitForStarted(5000))
        return false;

    static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    QByteArray seen;
    QDeadlineTimer deadline(10000);
    // One 10 s deadline covers all the reads. The loop leaves early when no output arrives in the
    // remaining time.
    while (!deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine());
            const auto match = listening.match(line);
            if (match.hasMatch()) {
                m_baseUrl = match.captured(1);
                return true;
            }
        }
    }
    // No listening line came, so the server is stopped rather than left running.
    stop();
    return false;
}

void ServerProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // A polite end first, then a kill if the server has not finished after 3 s.
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool ServerProcess::addUser(const QString& name, const QString& password)
{
    QProcess add;
    add.start(executable(), {QStringLiteral("adduser"), QStringLiteral("--db"), databasePath(), name});
    if (!add.waitForStarted(5000))
        return false;
    // The password goes in on standard input, not on the command line.
    add.write(password.toUtf8() + "\n");
    add.closeWriteChannel();
    // Success needs the command to finish within 10 s, exit normally, and exit with code 0.
    return add.waitForFinished(10000) && add.exitStatus() == QProcess::NormalExit && add.exitCode() == 0;
}
