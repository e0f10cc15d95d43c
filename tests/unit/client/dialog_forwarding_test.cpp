// TMyFun's message boxes go to the installed dialog service; one notification at a time.
#include <gtest/gtest.h>

#include <functional>

#include "server_access.h"

namespace {

// Records each call as "kind:text" in call order; ask returns whatever answer holds at that
// moment.
class RecordingDialogs : public DialogService
{
public:
    QStringList shown;
    bool answer = false;
    std::function<void()> whileOpen; // runs while the notification is "open"

    void notify(const QString& text) override
    {
        shown << QStringLiteral("notify:") + text;
        // std::exchange clears whileOpen before calling it, so a notify reached from inside the
        // callback does not run it again.
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
    }
    void inform(const QString& text) override { shown << QStringLiteral("inform:") + text; }
    bool ask(const QString& text) override
    {
        shown << QStringLiteral("ask:") + text;
        return answer;
    }
    void standardBox(const QString& text) override { shown << QStringLiteral("standard:") + text; }
};

// Installs the service for one test and uninstalls it on scope exit, even when an assertion leaves
// the test early; WithoutServiceNothingIsAcceptedByDefault relies on no service being left
// installed.
struct Installed
{
    explicit Installed(DialogService* s) { DialogService::install(s); }
    ~Installed() { DialogService::install(nullptr); }
};

TEST(DialogForwarding, EachBoxReachesTheService)
{
    RecordingDialogs dialogs;
    Installed installed(&dialogs);
    TMyFun::ShowMessage(QStringLiteral("没有登录或连接错误！"));
    TMyFun::ShowMessage2(QStringLiteral("已到最后一页!"));
    dialogs.answer = true;
    EXPECT_TRUE(TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")));
    dialogs.answer = false;
    EXPECT_FALSE(TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")));
    TMyFun::StandardMessage(QStringLiteral("raw"));
    EXPECT_EQ(dialogs.shown, (QStringList{"notify:没有登录或连接错误！", "inform:已到最后一页!",
                                          "ask:真的要接受挑战吗？", "ask:真的要接受挑战吗？", "standard:raw"}));
}

TEST(DialogForwarding, SecondNotificationWhileOneIsOpenIsDropped)
{
    RecordingDialogs dialogs;
    Installed installed(&dialogs);
    // Runs inside the open notification: ShowMessage must be dropped, while ShowMessage2, which
    // goes to inform, still shows.
    dialogs.whileOpen = [] {
        TMyFun::ShowMessage(QStringLiteral("second")); // a timer firing during the modal box
        TMyFun::ShowMessage2(QStringLiteral("info still shows"));
    };
    TMyFun::ShowMessage(QStringLiteral("first"));
    // "after close" being recorded shows the gate opens again once the first notify returns.
    TMyFun::ShowMessage(QStringLiteral("after close"));
    EXPECT_EQ(dialogs.shown, (QStringList{"notify:first", "inform:info still shows", "notify:after close"}));

    // A service that fails does not leave the gate shut.
    struct Throwing : RecordingDialogs
    {
        void notify(const QString&) override { throw std::runtime_error("boom"); }
    } throwing;
    DialogService::install(&throwing);
    // notify throws out of ShowMessage; the gate must reopen on that path too, as the next
    // ShowMessage through dialogs shows.
    EXPECT_THROW(TMyFun::ShowMessage(QStringLiteral("x")), std::runtime_error);
    DialogService::install(&dialogs);
    TMyFun::ShowMessage(QStringLiteral("shown again"));
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("notify:shown again"));
}

TEST(DialogForwarding, WithoutServiceNothingIsAcceptedByDefault)
{
    // Holds only if every earlier test uninstalled its service.
    ASSERT_EQ(DialogService::current(), nullptr);
    TMyFun::ShowMessage(QStringLiteral("only logged"));
    // With no service, AskQuestion answers false.
    EXPECT_FALSE(TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")));
}

} // namespace
