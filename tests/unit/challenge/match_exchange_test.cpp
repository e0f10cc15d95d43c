// Reading the three match answers into typed outcomes: which failure, which text the player
// sees, and what the window gets to go on with.

#include "match_exchange.h"

#include <gtest/gtest.h>

#include "request_defaults.h"
#include "server_access.h"

namespace {

// Only the path is set. The other ExchangeTraits defaults are what these tests show: answers
// enciphered with the content key, a start answer needing pktime, and a recall answer needing
// mmtime.
MatchExchange numbers()
{
    ExchangeTraits t;
    t.path = QStringLiteral("NumPk");
    return MatchExchange(t);
}

// No cipher on either side, and neither pktime nor mmtime is required; the plain cases below
// depend on all four settings.
MatchExchange plain()
{
    ExchangeTraits t;
    t.path = QStringLiteral("History");
    t.contentKey = CipherKey::None;
    t.answerKey = CipherKey::None;
    t.startNeedsPktime = false;
    t.recallNeedsMmtime = false;
    return MatchExchange(t);
}

// Enciphers with the content key from the current client settings, the same key MatchExchange is
// expected to use. The expected texts therefore follow whatever key is configured.
QString enciphered(const QString& text)
{
    return TMyFun::encryptforMd5ToBase64(text, ClientSettings::current().contentKey);
}

} // namespace

TEST(MatchExchange, Paths)
{
    const MatchExchange x = numbers();
    // Each path is "/" + the traits path + "/pk/"; acceptPath adds the challenge id and
    // listingPath adds the page.
    EXPECT_EQ(x.initiatePath(), QStringLiteral("/NumPk/pk/op/1"));
    EXPECT_EQ(x.acceptPath(1234), QStringLiteral("/NumPk/pk/op/11/id/1234"));
    EXPECT_EQ(x.recallPath(), QStringLiteral("/NumPk/pk/op/2"));
    EXPECT_EQ(x.submitPath(), QStringLiteral("/NumPk/pk/"));
    EXPECT_EQ(x.listingPath(QStringLiteral("3")), QStringLiteral("/NumPk/pk/op/90/qytype/1/page/3"));
    // The submit form holds op "3" followed by the answer text as given.
    const FormFields f = x.submitFields(QStringLiteral("abc"));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].first, QStringLiteral("op"));
    EXPECT_EQ(f[0].second, QStringLiteral("3"));
    EXPECT_EQ(f[1].second, QStringLiteral("abc"));
    // Enciphered with the content key, or plain.
    EXPECT_EQ(x.encipherAnswer(QStringLiteral("1|2")), enciphered(QStringLiteral("1|2")));
    EXPECT_EQ(plain().encipherAnswer(QStringLiteral("1|2")), QStringLiteral("1|2"));
}

TEST(MatchExchange, StartAnswers)
{
    struct Case
    {
        const char* name;
        std::optional<QString> body;
        ExchangeFailure failure;
        QString message;
    };
    // pktime arrives as a string of milliseconds, and data is "1|2|3" enciphered with the content
    // key.
    const QString ok = QStringLiteral(R"({"status":"ok","message":"","pktime":"300000","data":"%1"})")
                           .arg(enciphered(QStringLiteral("1|2|3")));
    // Each failure kind carries the text the player is shown. A missing body means no connection.
    // A missing or non-numeric pktime makes the answer unreadable. Data that will not decipher
    // gets its own message.
    const Case cases[] = {
        {"nothing came", std::nullopt, ExchangeFailure::NoAnswer, request_defaults::connectionError()},
        {"not JSON", QStringLiteral("<html>"), ExchangeFailure::Unreadable, request_defaults::matchAnswerUnreadable()},
        {"refused", QStringLiteral(R"({"status":"fail","message":"不行","pktime":"","data":""})"),
         ExchangeFailure::Refused, QStringLiteral("不行")},
        {"no pktime", QStringLiteral(R"({"status":"ok","message":"","data":"x"})"), ExchangeFailure::Unreadable,
         request_defaults::matchAnswerUnreadable()},
        {"pktime not a number", QStringLiteral(R"({"status":"ok","message":"","pktime":"abc","data":"x"})"),
         ExchangeFailure::Unreadable, request_defaults::matchAnswerUnreadable()},
        {"not enciphered", QStringLiteral(R"({"status":"ok","message":"","pktime":"1000","data":"%%%"})"),
         ExchangeFailure::Undecipherable, QStringLiteral("数字解密错误!")},
        {"good", ok, ExchangeFailure::None, QString()},
    };
    for (const Case& c : cases) {
        const StartOutcome out = numbers().readStart(c.body);
        EXPECT_EQ(out.failure, c.failure) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
    }
    const StartOutcome good = numbers().readStart(ok);
    EXPECT_EQ(good.content, QStringLiteral("1|2|3"));
    // The pktime string "300000" is read as the number 300000 ms.
    EXPECT_EQ(good.pktimeMs, 300000);

    // A plain discipline without a limit: the content as sent, no clock limit.
    const StartOutcome open = plain().readStart(QStringLiteral(R"({"status":"ok","message":"","data":"甲"})"));
    EXPECT_TRUE(open.ok());
    EXPECT_EQ(open.content, QStringLiteral("甲"));
    EXPECT_FALSE(open.pktimeMs.has_value());
}

TEST(MatchExchange, RecallAnswers)
{
    struct Case
    {
        const char* name;
        QString body;
        ExchangeFailure failure;
        QString message;
    };
    // A fail status with an empty mmtime counts as a refusal. With mmtime absent, the same fail
    // status counts as unreadable.
    const Case cases[] = {
        {"good", QStringLiteral(R"({"status":"ok","mmtime":"600000","message":""})"), ExchangeFailure::None, {}},
        // A refusal's limit carries no value: the server's reason is what the player sees.
        {"refused, empty limit", QStringLiteral(R"({"status":"fail","mmtime":"","message":"没有进行中的挑战"})"),
         ExchangeFailure::Refused, QStringLiteral("没有进行中的挑战")},
        {"no mmtime", QStringLiteral(R"({"status":"fail","message":"x"})"), ExchangeFailure::Unreadable,
         request_defaults::matchAnswerUnreadable()},
        {"mmtime not a number", QStringLiteral(R"({"status":"ok","mmtime":"soon","message":""})"),
         ExchangeFailure::Unreadable, request_defaults::matchAnswerUnreadable()},
    };
    for (const Case& c : cases) {
        const RecallOutcome out = numbers().readRecall(c.body);
        EXPECT_EQ(out.failure, c.failure) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
    }
    // On success the mmtime string is read as milliseconds.
    EXPECT_EQ(numbers().readRecall(cases[0].body).mmtimeMs, 600000);
    // With recallNeedsMmtime off, an answer without mmtime is accepted.
    EXPECT_TRUE(plain().readRecall(QStringLiteral(R"({"status":"ok","message":""})")).ok());
}

TEST(MatchExchange, SubmitAnswers)
{
    // The initiator's answer carries its own score fields and sets senderDone. In the score text,
    // 61500 ms of answer time is shown as 61 seconds.
    const SubmitOutcome sender = numbers().readSubmit(QStringLiteral(
        R"({"message":"发起挑战成功","pkcore":"40","rightnum":"40","rate":"20%","answertime":"61500","dzid":"9"})"));
    EXPECT_TRUE(sender.ok());
    EXPECT_TRUE(sender.senderDone);
    EXPECT_EQ(MatchExchange::scoreText(*sender.answer),
              QStringLiteral("得分:40\r\n正确:40\r\n正确率:20%\r\n作答耗时:61秒\r\n发起挑战已成功!\r\n对战ID为: 9"));

    // The accepting side only gets a message and the match id. senderDone stays false, and dzid is
    // kept to open the result window.
    const SubmitOutcome acceptor = numbers().readSubmit(QStringLiteral(R"({"message":"挑战完成","dzid":"1234"})"));
    EXPECT_TRUE(acceptor.ok());
    EXPECT_FALSE(acceptor.senderDone);
    EXPECT_EQ(acceptor.dzid, QStringLiteral("1234"));

    // An empty dzid leaves nothing to open, so it fails with the result-window message.
    const SubmitOutcome noId = numbers().readSubmit(QStringLiteral(R"({"message":"挑战完成","dzid":""})"));
    EXPECT_EQ(noId.failure, ExchangeFailure::NoResultId);
    EXPECT_EQ(noId.message, request_defaults::resultWindowError());

    // A body that is not JSON is unreadable; no body at all means no answer.
    EXPECT_EQ(numbers().readSubmit(QStringLiteral("oops")).failure, ExchangeFailure::Unreadable);
    EXPECT_EQ(numbers().readSubmit(std::nullopt).failure, ExchangeFailure::NoAnswer);
}
