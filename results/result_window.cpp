#include "result_window.h"

#include <QLabel>
#include <QPalette>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "result_labels.h"
#include "server_access.h"

namespace {
constexpr int kRequestTimeoutMs = 10000;
}

ResultWindow::ResultWindow(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    IdHTTP1 = std::make_unique<HttpClient>(HttpClient::Kind::Window);
    Timer_show = new QTimer(this);
    Timer_show->setObjectName(QStringLiteral("Timer_show"));
    Timer_show->setInterval(100);
    Timer_show->setSingleShot(true);
    connect(Timer_show, &QTimer::timeout, this, &ResultWindow::Timer_showTimer);
}

ResultWindow::~ResultWindow() = default;

void ResultWindow::finishCreate()
{
    for (QWidget* panel : infoPanels())
        result_labels::copyCaptionsToHints(panel);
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

void ResultWindow::Timer_showTimer()
{
    Timer_show->stop();
    QString body;
    try {
        IdHTTP1->setReadTimeout(kRequestTimeoutMs);
        IdHTTP1->setConnectTimeout(kRequestTimeoutMs);
        body = IdHTTP1->getText(TMyFun::serverUrl(QStringLiteral("/All/pk/op/91/id/") + m_dzid->toolTip()));
    } catch (const std::exception&) {
        TMyFun::ShowMessage(QStringLiteral("没有登录或连接错误！"));
        return;
    }

    try {
        const JsonEnvelope answer(body);
        const QString message = answer.text(QStringLiteral("message"));
        if (answer.text(QStringLiteral("status")) != QLatin1String("ok")) {
            TMyFun::ShowMessage(message);
            return;
        }
        const nlohmann::json& data = answer.member(QStringLiteral("data"));
        if (!data.is_object())
            throw JsonError("data is not an object");
        showAnswers(data);
        const QColor colour = wonColour(TMyFun::JsonGetValueByObject(data, QStringLiteral("won"), true));
        if (colour.isValid() && m_won) {
            QPalette p = m_won->palette();
            p.setColor(QPalette::WindowText, colour);
            m_won->setPalette(p);
        }
        for (QWidget* panel : infoPanels())
            result_labels::applyRecord(panel, data);
        emit recordShown();
    } catch (const std::exception&) {
        TMyFun::ShowMessage(QStringLiteral("数据解释错误或没有登录！"));
    }
}
