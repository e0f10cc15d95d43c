#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TestDatabase;

// A real kelvra-server on a free loopback port with a temporary database, for tests (a fresh
// PostgreSQL database in the PostgreSQL runs, see TestDatabase).
//
//   ServerProcess server;
//   ASSERT_TRUE(server.start({"--memorise-ms", "3000"}));
//   server.addUser("alice", "secret123");
//   client.get(server.url("/NumPk/pk/op/90/qytype/1/page/1"));
class ServerProcess
{
public:
    ServerProcess();
    // A second server on the database of another (PostgreSQL: several servers share one).
    explicit ServerProcess(const ServerProcess& sharesDatabaseWith);
    ~ServerProcess();
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server with --port 0 --db <temp> plus extraArgs and waits for its
    // "listening on http://127.0.0.1:PORT" line. The practice opponent is off unless
    // extraArgs turn it on.
    bool start(const QStringList& extraArgs = {});
    void stop();

    // Runs "kelvra-server adduser --db <db> NAME" with the password on standard input.
    bool addUser(const QString& name, const QString& password);

    QString baseUrl() const { return m_baseUrl; }       // "http://127.0.0.1:PORT"
    QString url(const QString& path) const { return m_baseUrl + path; }
    QString databasePath() const; // the --db argument: an SQLite file or a postgresql:// address
    QString output() const;                               // what the server printed so far

    static QString executable();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database; // none when sharing another's
    QString m_databaseAddress;
    QProcess m_process;
    QString m_baseUrl;
};
