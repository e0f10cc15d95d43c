#include "result_window.h"

#include <atomic>
#include <map>
#include <thread>
#include <utility>

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "json_envelope.h"
#include "request_defaults.h"
#include "result_labels.h"
#include "server_access.h"

// A record as read: the answer and what the window's preparation made of its "data", or
// unreadable (the answer, its "data" or the preparation failed).
struct ResultRead
{
    std::unique_ptr<JsonEnvelope> answer;
    std::any prepared;
    bool unreadable = false;
};

// One worker fetch: the worker fills the read, then marks itself done.
struct ResultFetch
{
    std::thread worker;
    ResultRead read;
    std::atomic<bool> done{false};
};

namespace {

// Program-wide, per result-window class (by class name); used on the window thread only.
std::map<QByteArray, QPointer<ResultWindow>>& resultSlots()
{
    static std::map<QByteArray, QPointer<ResultWindow>> s;
    return s;
}

// Reads the answer, checks its "data" and prepares it; on any thread, touching no widget.
ResultRead readRecord(const QString& body, const std::function<std::any(const nlohmann::json&)>& preparation)
{
    ResultRead read;
    try {
        read.answer = std::make_unique<JsonEnvelope>(body);
        if (read.answer->text(QStringLiteral("status")) == QLatin1String("ok")) {
            const nlohmann::json& data = read.answer->member(QStringLiteral("data"));
            if (!data.is_object())
                throw JsonError("data is not an object");
            if (preparation)
                read.prepared = preparation(data);
        }
    } catch (const std::exception&) {
        read.unreadable = true;
    }
    return read;
}

} // namespace

ResultWindow::ResultWindow(QWidget* parent, FetchMode mode) : QWidget(parent, Qt::Dialog), m_fetchMode(mode)
{
    IdHTTP1 = std::make_unique<HttpClient>(HttpClient::Kind::Window);
    IdHTTP1->setMaxAnswerBytes(request_defaults::kMaxResultRecordBytes);
    Timer_show = new QTimer(this);
    Timer_show->setObjectName(QStringLiteral("Timer_show"));
    Timer_show->setInterval(100);
    Timer_show->setSingleShot(true);
    connect(Timer_show, &QTimer::timeout, this, &ResultWindow::Timer_showTimer);
}

ResultWindow::~ResultWindow()
{
    // The worker uses this window's client: wait for it before the client goes.
    if (m_fetch && m_fetch->worker.joinable())
        m_fetch->worker.join();
}

void ResultWindow::finishCreate()
{
    for (QWidget* panel : infoPanels())
        result_labels::copyCaptionsToHints(panel);
    resultSlots()[QByteArray(metaObject()->className())] = this;
}

ResultWindow* ResultWindow::inSlot(const QMetaObject& cls)
{
    const auto it = resultSlots().find(QByteArray(cls.className()));
    return it == resultSlots().end() ? nullptr : it->second.data();
}

void ResultWindow::clearSlots()
{
    resultSlots().clear();
}

QColor ResultWindow::wonColour(const QString& won)
{
    if (won == QStringLiteral("红方胜"))
        return Qt::red;
    if (won == QStringLiteral("蓝方胜"))
        return Qt::blue;
    if (won == QStringLiteral("平局"))
        return Qt::magenta; // fuchsia
    return {};
}

void ResultWindow::openResult(const QString& dzid)
{
    m_dzid->setToolTip(dzid);
    Timer_show->start();
    show();
    raise();
}

void ResultWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred on the main window the first time it shows.
    if (!m_centred && parentWidget()) {
        m_centred = true;
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
}

void ResultWindow::setScoringRule(const QString& rule)
{
    for (const char* name : {"senduserpkcore", "acceptuserpkcore"})
        if (auto* score = findChild<QLabel*>(QLatin1String(name))) {
            score->setToolTip(rule);
            score->setAccessibleDescription(rule);
        }
}

void ResultWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        setAccessibleName(windowTitle());
}

bool ResultWindow::fetchRecord(const QString& url, ResultRead& read)
{
    IdHTTP1->setReadTimeout(request_defaults::kTimeoutMs);
    IdHTTP1->setConnectTimeout(request_defaults::kTimeoutMs);
    if (m_fetchMode == FetchMode::WindowThread) {
        try {
            read = readRecord(IdHTTP1->getText(url), m_preparation);
            return true;
        } catch (const std::exception&) {
            TMyFun::ShowMessage(request_defaults::connectionError());
            return false;
        }
    }

    // Worker: every window fetches its own record on its own client, also while another
    // window of its class is fetching.
    if (m_fetch && m_fetch->worker.joinable())
        m_fetch->worker.join();
    auto fetch = std::make_shared<ResultFetch>();
    m_fetch = fetch;
    HttpClient* client = IdHTTP1.get();
    fetch->worker = std::thread([fetch, client, url, preparation = m_preparation] {
        QByteArray body;
        try {
            body = client->get(url);
        } catch (...) {
            body.clear(); // an empty text: reported as unreadable
        }
        fetch->read = readRecord(QString::fromUtf8(body), preparation);
        fetch->done = true;
    });

    // Wait with the window alive to events; this window may be destroyed meanwhile (its
    // destructor joins the worker), so only locals are touched until the check below.
    QPointer<ResultWindow> alive(this);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, fetch] {
        if (fetch->done)
            loop.quit();
    });
    poll.start(10);
    if (!fetch->done)
        loop.exec();
    if (!alive)
        return false;
    if (fetch->worker.joinable())
        fetch->worker.join();
    read = std::move(fetch->read);
    return true;
}

void ResultWindow::Timer_showTimer()
{
    Timer_show->stop();
    if (m_loading) {
        // Opened again while a record is being fetched or shown (the window waits on its
        // worker or on a message box): the running load fetches once more when it is done,
        // so one record is shown whole and never two mixed.
        m_reopened = true;
        return;
    }
    if (!readyToLoad()) {
        m_loadWaiting = true; // resumeLoad() starts it
        return;
    }
    QPointer<ResultWindow> alive(this);
    m_loading = true;
    do {
        m_reopened = false;
        ResultRead read;
        const bool fetched =
            fetchRecord(TMyFun::serverUrl(QStringLiteral("/All/pk/op/91/id/") + m_dzid->toolTip()), read);
        if (!alive)
            return;
        if (m_reopened)
            continue; // an older record: fetch the one asked for last
        if (fetched)
            showRecord(read);
        if (!alive)
            return;
    } while (m_reopened);
    m_loading = false;
}

void ResultWindow::resumeLoad()
{
    if (m_loadWaiting && readyToLoad()) {
        m_loadWaiting = false;
        Timer_show->start();
    }
}

void ResultWindow::noteAfterShowing(const QString& text)
{
    if (!m_notes.contains(text))
        m_notes << text;
}

void ResultWindow::showRecord(ResultRead& read)
{
    if (read.unreadable) {
        TMyFun::ShowMessage(request_defaults::listingUnreadable());
        return;
    }
    try {
        const JsonEnvelope& answer = *read.answer;
        const QString message = answer.text(QStringLiteral("message"));
        if (answer.text(QStringLiteral("status")) != QLatin1String("ok")) {
            TMyFun::ShowMessage(message);
            return;
        }
        const nlohmann::json& data = answer.member(QStringLiteral("data"));
        m_prepared = std::move(read.prepared);
        showAnswers(data);
        m_prepared.reset();
        const QColor colour = wonColour(TMyFun::JsonGetValueByObject(data, QStringLiteral("won"), true));
        if (colour.isValid() && m_won) {
            QPalette p = m_won->palette();
            p.setColor(QPalette::WindowText, colour);
            m_won->setPalette(p);
        }
        for (QWidget* panel : infoPanels())
            result_labels::applyRecord(panel, data);
    } catch (const std::exception&) {
        m_prepared.reset();
        m_notes.clear();
        TMyFun::ShowMessage(request_defaults::listingUnreadable());
        return;
    }
    // What the window noted while filling is said once the record stands complete.
    const QStringList notes = std::exchange(m_notes, {});
    emit recordShown();
    for (const QString& note : notes)
        TMyFun::StandardMessage(note);
}
