#pragma once

#include <mutex>
#include <optional>

#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

// A loopback HTTP server for widget tests that need an answer the platform server would not
// give (a reply that never comes, a connection dropped, a reply late by design). Links
// Qt6::Network.
// Answers each request path with the body the test set for it; a path set to hang gets no
// answer at all (the connection stays open), a path set to drop has its connection closed
// unanswered, a path not set gets a 404. It runs on a thread of its own, since the window
// client waits on the window thread.
class ScriptedServer
{
public:
    ScriptedServer()
    {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                m_server->listen(QHostAddress::LocalHost, 0);
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                    while (QTcpSocket* s = m_server->nextPendingConnection())
                        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                });
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ScriptedServer()
    {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    void answer(const QString& path, const QByteArray& json) { set(path, json); }
    void hang(const QString& path) { set(path, QByteArray()); }
    void drop(const QString& path) { set(path, QByteArray("\0", 1)); }
    // Answers `path` after `ms` milliseconds.
    void answerAfter(const QString& path, const QByteArray& json, int ms)
    {
        set(path, json);
        std::lock_guard lock(m_mutex);
        m_delays[path] = ms;
    }
    // Every path requested so far, in order.
    QStringList paths() const
    {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    // The request line and headers of the latest request for `path` (empty when none came).
    QByteArray headOf(const QString& path) const
    {
        std::lock_guard lock(m_mutex);
        return m_heads.value(path);
    }

private:
    void set(const QString& path, const QByteArray& body)
    {
        std::lock_guard lock(m_mutex);
        m_bodies[path] = body;
    }

    void serve(QTcpSocket* s)
    {
        QByteArray& in = m_pending[s];
        in += s->readAll();
        const qsizetype headEnd = in.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Wait for the whole body of a POST before answering.
        const QByteArray head = in.left(headEnd).toLower();
        const qsizetype lengthAt = head.indexOf("content-length:");
        if (lengthAt >= 0) {
            const qsizetype lineEnd = head.indexOf("\r\n", lengthAt);
            const int length = head.mid(lengthAt + 15, lineEnd < 0 ? -1 : lineEnd - lengthAt - 15).trimmed().toInt();
            if (in.size() < headEnd + 4 + length)
                return;
        }
        const QString path = QString::fromUtf8(in.left(in.indexOf("\r\n")).split(' ').value(1));
        std::optional<QByteArray> body;
        int delay = 0;
        {
            std::lock_guard lock(m_mutex);
            m_paths << path;
            m_heads[path] = in.left(headEnd);
            if (m_bodies.contains(path))
                body = m_bodies[path];
            delay = m_delays.value(path);
        }
        m_pending.remove(s);
        if (body && body->isEmpty())
            return; // hang
        if (body && *body == QByteArray("\0", 1)) {
            s->abort();
            return;
        }
        const QByteArray text = body ? *body : QByteArray("not found");
        const QByteArray reply = (body ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                                 QByteArray("Content-Type: application/json\r\nConnection: close\r\nContent-Length: ") +
                                 QByteArray::number(text.size()) + "\r\n\r\n" + text;
        QTimer::singleShot(delay, s, [s, reply] {
            s->write(reply);
            s->disconnectFromHost();
        });
    }

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_bodies;
    QHash<QString, int> m_delays;
    QStringList m_paths;
    QHash<QString, QByteArray> m_heads;
    QHash<QTcpSocket*, QByteArray> m_pending; // server thread only
};

