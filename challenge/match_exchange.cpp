/*
 * Builds the request paths and form fields of a discipline's match from its ExchangeTraits and
 * reads the start, recall and submit answers into outcome records. Every reader goes through
 * readAnswer. A missing body becomes NoAnswer, a throw while reading becomes Unreadable, and a
 * status other than "ok" becomes Refused with the server's message. Cipher keys are looked up in
 * ClientSettings::current() on each call, chosen by the traits' CipherKey.
 */
#include "match_exchange.h"

#include "request_defaults.h"
#include "server_access.h"

namespace {

const QString kSenderDone = QStringLiteral("发起挑战成功");

// The steps every answer goes through: nothing came back, or it is read as an envelope by
// `read`, whose failure to find or convert a member makes the answer unreadable.
template <typename Outcome, typename Read>
Outcome readAnswer(const std::optional<QString>& body, Read read)
{
    Outcome out;
    if (!body) {
        out.failure = ExchangeFailure::NoAnswer;
        out.message = request_defaults::connectionError();
        return out;
    }
    try {
        // A throw from building the envelope or from `read` lands in the catch below and
        // overwrites any failure `read` had already set. This is why readStart catches its own
        // decipher failure.
        out.answer = std::make_shared<const JsonEnvelope>(*body);
        read(*out.answer, out);
    } catch (const std::exception&) {
        out.failure = ExchangeFailure::Unreadable;
        out.message = request_defaults::matchAnswerUnreadable();
    }
    return out;
}

// A "status" other than "ok" refuses: the server's message is the text.
bool refused(const QString& status, const QString& message, ExchangeOutcome& out)
{
    if (status == QLatin1String("ok"))
        return false;
    out.failure = ExchangeFailure::Refused;
    out.message = message;
    return true;
}

} // namespace

// Surrounding whitespace is trimmed, so " 42 " gives 42. Text such as "4.2" or "" throws
// JsonError, which inside readAnswer makes the answer Unreadable.
int64_t readInteger(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw JsonError("not an integer: " + text.toStdString());
    return v;
}

MatchExchange::MatchExchange(ExchangeTraits traits) : m_traits(std::move(traits)) {}

QString MatchExchange::listingPath(const QString& page) const
{
    // With path "abc" and page "3" this gives "/abc/pk/op/90/qytype/1/page/3".
    return QStringLiteral("/%1/pk/op/90/qytype/1/page/%2").arg(m_traits.path, page);
}

QString MatchExchange::initiatePath() const
{
    return QStringLiteral("/%1/pk/op/1").arg(m_traits.path);
}

QString MatchExchange::acceptPath(int64_t id) const
{
    // With path "abc" and id 57 this gives "/abc/pk/op/11/id/57".
    return QStringLiteral("/%1/pk/op/11/id/%2").arg(m_traits.path).arg(id);
}

QString MatchExchange::recallPath() const
{
    return QStringLiteral("/%1/pk/op/2").arg(m_traits.path);
}

QString MatchExchange::submitPath() const
{
    // The submit posts to the bare path; the operation travels in the "op" field of submitFields.
    return QStringLiteral("/%1/pk/").arg(m_traits.path);
}

FormFields MatchExchange::submitFields(const QString& payload) const
{
    return {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), payload}};
}

FormFields MatchExchange::recallFields(int64_t memoriseMs) const
{
    // The memorise time in milliseconds goes as "ck", enciphered with the content key.
    return {{QStringLiteral("op"), QStringLiteral("2")},
            {QStringLiteral("ck"),
             TMyFun::encryptforMd5ToBase64(QString::number(memoriseMs), keyText(CipherKey::Content))}};
}

QString MatchExchange::keyText(CipherKey key)
{
    // Keys are read from the current settings at each call, so a changed setting applies to the
    // next request.
    switch (key) {
    case CipherKey::None:
        return {};
    case CipherKey::Content:
        return ClientSettings::current().contentKey;
    case CipherKey::Card:
        return ClientSettings::current().cardKey;
    }
    // Reached only for a value outside the enum's cases.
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
    return readAnswer<StartOutcome>(body, [this](const JsonEnvelope& a, StartOutcome& out) {
        const QString status = a.text(QStringLiteral("status"));
        if (refused(status, a.text(QStringLiteral("message")), out))
            return;
        const QString data = a.text(QStringLiteral("data"));
        // The status is checked first, so a refused answer never reads pktime. A pktime that is
        // not an integer makes the whole answer Unreadable.
        if (m_traits.startNeedsPktime || a.has(QStringLiteral("pktime")))
            out.pktimeMs = readInteger(a.text(QStringLiteral("pktime")));
        if (m_traits.contentKey == CipherKey::None) {
            out.content = data;
            return;
        }
        // Caught here so a decipher failure stays Undecipherable with the discipline's own message
        // instead of becoming Unreadable in readAnswer.
        try {
            out.content = TMyFun::decryptforMd5FormBase64(data, keyText(m_traits.contentKey));
        } catch (const std::exception&) {
            out.failure = ExchangeFailure::Undecipherable;
            out.message = m_traits.decipherError;
        }
    });
}

RecallOutcome MatchExchange::readRecall(const std::optional<QString>& body) const
{
    return readAnswer<RecallOutcome>(body, [this](const JsonEnvelope& a, RecallOutcome& out) {
        const QString status = a.text(QStringLiteral("status"));
        // mmtime is checked before the status, so a refused answer that lacks a required mmtime
        // counts as Unreadable, not Refused.
        const bool hasLimit = a.has(QStringLiteral("mmtime"));
        if (m_traits.recallNeedsMmtime && !hasLimit)
            throw JsonError("mmtime missing");
        if (refused(status, a.text(QStringLiteral("message")), out))
            return;
        if (hasLimit)
            out.mmtimeMs = readInteger(a.text(QStringLiteral("mmtime")));
    });
}

SubmitOutcome MatchExchange::readSubmit(const std::optional<QString>& body) const
{
    return readAnswer<SubmitOutcome>(body, [](const JsonEnvelope& a, SubmitOutcome& out) {
        // The sender's own submission is recognised only by this exact message text and needs no
        // result id.
        out.senderDone = a.text(QStringLiteral("message")) == kSenderDone;
        if (out.senderDone)
            return;
        try {
            out.dzid = a.text(QStringLiteral("dzid"));
            // The parsed value is discarded; only the check counts. On failure the id is cleared,
            // so the outcome never carries an id that failed it.
            readInteger(out.dzid);
        } catch (const std::exception&) {
            out.dzid.clear();
            out.failure = ExchangeFailure::NoResultId;
            out.message = request_defaults::resultWindowError();
        }
    });
}

QString MatchExchange::scoreText(const JsonEnvelope& a, bool withMemoriseTime)
{
    const QString crlf = QStringLiteral("\r\n");
    // The memorise-time line appears only when asked for, between the rate line and the
    // answer-time line.
    const QString memorised =
        withMemoriseTime ? QStringLiteral("记忆用时:") + a.text(QStringLiteral("jytime")) + crlf : QString();
    // answertime arrives in milliseconds and shows as whole seconds, truncated: 12345 gives "12秒".
    // A non-integer answertime throws JsonError out of this method.
    return QStringLiteral("得分:") + a.text(QStringLiteral("pkcore")) + crlf + QStringLiteral("正确:") +
           a.text(QStringLiteral("rightnum")) + crlf + QStringLiteral("正确率:") + a.text(QStringLiteral("rate")) +
           crlf + memorised + QStringLiteral("作答耗时:") +
           QString::number(readInteger(a.text(QStringLiteral("answertime"))) / 1000) + QStringLiteral("秒") + crlf +
           QStringLiteral("发起挑战已成功!") + crlf + QStringLiteral("对战ID为: ") + a.text(QStringLiteral("dzid"));
}
