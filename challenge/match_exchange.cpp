#include "match_exchange.h"

#include "request_defaults.h"
#include "server_access.h"

namespace {

const QString kSenderDone = QStringLiteral("发起挑战成功");

int64_t toInt64(const QString& s)
{
    bool ok = false;
    const qlonglong v = s.trimmed().toLongLong(&ok);
    if (!ok)
        throw JsonError("not an integer: " + s.toStdString());
    return v;
}

template <typename Outcome>
Outcome failed(ExchangeFailure failure, const QString& message)
{
    Outcome out;
    out.failure = failure;
    out.message = message;
    return out;
}

// The envelope of a body, or null when it is not a JSON object.
std::shared_ptr<const JsonEnvelope> envelopeOf(const QString& body)
{
    try {
        return std::make_shared<const JsonEnvelope>(body);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

MatchExchange::MatchExchange(ExchangeTraits traits) : m_traits(std::move(traits)) {}

QString MatchExchange::listingPath(const QString& page) const
{
    return QStringLiteral("/%1/pk/op/90/qytype/1/page/%2").arg(m_traits.path, page);
}

QString MatchExchange::initiatePath() const
{
    return QStringLiteral("/%1/pk/op/1").arg(m_traits.path);
}

QString MatchExchange::acceptPath(int64_t id) const
{
    return QStringLiteral("/%1/pk/op/11/id/%2").arg(m_traits.path).arg(id);
}

QString MatchExchange::recallPath() const
{
    return QStringLiteral("/%1/pk/op/2").arg(m_traits.path);
}

QString MatchExchange::submitPath() const
{
    return QStringLiteral("/%1/pk/").arg(m_traits.path);
}

FormFields MatchExchange::submitFields(const QString& payload) const
{
    return {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), payload}};
}

QString MatchExchange::keyText(CipherKey key)
{
    switch (key) {
    case CipherKey::None:
        return {};
    case CipherKey::Content:
        return ClientSettings::current().contentKey;
    case CipherKey::Card:
        return ClientSettings::current().cardKey;
    }
    return {};
}

QString MatchExchange::encipherAnswer(const QString& answer) const
{
    if (m_traits.answerKey == CipherKey::None)
        return answer;
    return TMyFun::encryptforMd5ToBase64(answer, keyText(m_traits.answerKey));
}

StartOutcome MatchExchange::readStart(const std::optional<QString>& body) const
{
    if (!body)
        return failed<StartOutcome>(ExchangeFailure::NoAnswer, request_defaults::connectionError());
    StartOutcome out;
    QString data;
    try {
        out.answer = std::make_shared<const JsonEnvelope>(*body);
        const JsonEnvelope& a = *out.answer;
        const QString status = a.text(QStringLiteral("status"));
        const QString message = a.text(QStringLiteral("message"));
        if (status != QLatin1String("ok")) {
            out.failure = ExchangeFailure::Refused;
            out.message = message;
            return out;
        }
        data = a.text(QStringLiteral("data"));
        if (m_traits.startNeedsPktime || a.has(QStringLiteral("pktime")))
            out.pktimeMs = toInt64(a.text(QStringLiteral("pktime")));
    } catch (const std::exception&) {
        out.failure = ExchangeFailure::Unreadable;
        out.message = request_defaults::matchAnswerUnreadable();
        return out;
    }

    if (m_traits.contentKey == CipherKey::None) {
        out.content = data;
        return out;
    }
    try {
        out.content = TMyFun::decryptforMd5FormBase64(data, keyText(m_traits.contentKey));
    } catch (const std::exception&) {
        out.failure = ExchangeFailure::Undecipherable;
        out.message = m_traits.decipherError;
    }
    return out;
}

RecallOutcome MatchExchange::readRecall(const std::optional<QString>& body) const
{
    if (!body)
        return failed<RecallOutcome>(ExchangeFailure::NoAnswer, request_defaults::connectionError());
    RecallOutcome out;
    try {
        out.answer = std::make_shared<const JsonEnvelope>(*body);
        const JsonEnvelope& a = *out.answer;
        const QString status = a.text(QStringLiteral("status"));
        const bool hasLimit = a.has(QStringLiteral("mmtime"));
        if (m_traits.recallNeedsMmtime && !hasLimit)
            throw JsonError("mmtime missing");
        const QString message = a.text(QStringLiteral("message"));
        if (status != QLatin1String("ok")) {
            out.failure = ExchangeFailure::Refused;
            out.message = message;
            return out;
        }
        if (hasLimit)
            out.mmtimeMs = toInt64(a.text(QStringLiteral("mmtime")));
    } catch (const std::exception&) {
        out.failure = ExchangeFailure::Unreadable;
        out.message = request_defaults::matchAnswerUnreadable();
    }
    return out;
}

SubmitOutcome MatchExchange::readSubmit(const std::optional<QString>& body) const
{
    if (!body)
        return failed<SubmitOutcome>(ExchangeFailure::NoAnswer, request_defaults::connectionError());
    SubmitOutcome out;
    out.answer = envelopeOf(*body);
    if (!out.answer || !out.answer->has(QStringLiteral("message"))) {
        out.failure = ExchangeFailure::Unreadable;
        out.message = request_defaults::matchAnswerUnreadable();
        return out;
    }
    const JsonEnvelope& a = *out.answer;
    out.senderDone = a.text(QStringLiteral("message")) == kSenderDone;
    if (out.senderDone)
        return out;
    try {
        out.dzid = a.text(QStringLiteral("dzid"));
        toInt64(out.dzid);
    } catch (const std::exception&) {
        out.dzid.clear();
        out.failure = ExchangeFailure::NoResultId;
        out.message = request_defaults::resultWindowError();
    }
    return out;
}

QString MatchExchange::scoreText(const JsonEnvelope& a)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("得分:") + a.text(QStringLiteral("pkcore")) + crlf + QStringLiteral("正确:") +
           a.text(QStringLiteral("rightnum")) + crlf + QStringLiteral("正确率:") + a.text(QStringLiteral("rate")) +
           crlf + QStringLiteral("作答耗时:") + QString::number(toInt64(a.text(QStringLiteral("answertime"))) / 1000) +
           QStringLiteral("秒") + crlf + QStringLiteral("发起挑战已成功!") + crlf + QStringLiteral("对战ID为: ") +
           a.text(QStringLiteral("dzid"));
}
