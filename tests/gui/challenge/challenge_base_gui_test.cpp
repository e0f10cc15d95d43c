// The shared challenge-window machinery on a discipline of the test's own ("Probe": plain
// text content, nothing enciphered, requests on the background fetch) against a scripted
// loopback server: windows destroyed while a request waits, clocks counting up or running on
// a timer of the discipline's, the hooks each step hands the answers to, messages that a
// discipline silences, and what the challenge table offers to keyboard and assistive
// technology.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "challenge_window.h"
#include "result_opening.h"
#include "content_pager.h"
#include "dialog_recorder.h"
#include "paged_table.h"
#include "scripted_server.h"
#include "server_access.h"

namespace {

using Phase = ChallengeWindow::Phase;

ChallengeTraits probeTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("Probe");
    t.exchange.contentKey = CipherKey::None;
    t.exchange.answerKey = CipherKey::None;
    t.layoutError = QStringLiteral("内容错误");
    t.releaseTrace = QStringLiteral("探针窗口释放！");
    t.matchInBackground = true;
    return t;
}

// A discipline reduced to a text to memorise and a line to type it back into; it records
// what the hooks were handed.
class ProbeWindow : public ChallengeWindow
{
public:
    explicit ProbeWindow(const ChallengeTraits& traits = probeTraits()) : ChallengeWindow(traits)
    {
        view = new QLineEdit(contentArea());
        view->setAccessibleName(QStringLiteral("探针内容"));
        resize(900, 640);
    }

    QLineEdit* view = nullptr;
    bool answerFails = false; // writing the answer raises
    QStringList calls;
    QString recallMember, okanswer;
    using ChallengeWindow::clockTick;
    using ChallengeWindow::setRecallTimer;

protected:
    void layoutContent(const QString& content) override { view->setText(content); }
    QString itemCountText() const override { return QString::number(view->text().size()); }
    void startFailed() override { calls << QStringLiteral("startFailed"); }
    void recallFailed() override { calls << QStringLiteral("recallFailed"); }
    void submitFailed() override { calls << QStringLiteral("submitFailed"); }
    void recallAnswerRead(const JsonEnvelope& a) override { recallMember = a.text(QStringLiteral("events")); }
    void toAnswerView() override { view->clear(); }
    void markBeforeSend() override { calls << QStringLiteral("markBeforeSend"); }
    QString answerText() const override
    {
        if (answerFails)
            throw std::runtime_error("answer cannot be written");
        return view->text();
    }
    void markAnswer(const JsonEnvelope* a) override
    {
        calls << QStringLiteral("markAnswer");
        okanswer = a ? a->text(QStringLiteral("okanswer")) : QStringLiteral("(none)");
    }
    ResultOpening* createResultWindow() override { return makeResult ? makeResult() : nullptr; }

public:
    std::function<ResultOpening*()> makeResult;
};

// A result window that notes the challenges it was opened for.
class NotedResult : public QWidget, public ResultOpening
{
public:
    using QWidget::QWidget;
    void openResult(const QString& dzid) override { opened << dzid; }
    QStringList opened;
};

const QByteArray kStart = R"({"status":"ok","message":"","pktime":"2000","data":"1234"})";
const QByteArray kRecall = R"({"status":"ok","message":"","mmtime":"3000","events":"甲|乙"})";
const QByteArray kSenderDone =
    R"({"message":"发起挑战成功","pkcore":"4","rightnum":"4","rate":"100%","answertime":"1500","dzid":"77","okanswer":"1234"})";

// The accessible interfaces below `root` whose role and name match.
QList<QAccessibleInterface*> accessibleFind(QAccessibleInterface* root, QAccessible::Role role, const QString& name)
{
    QList<QAccessibleInterface*> found;
    if (!root)
        return found;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        found << root;
    for (int i = 0; i < root->childCount(); ++i)
        found << accessibleFind(root->child(i), role, name);
    return found;
}

QByteArray listing(const QStringList& ids)
{
    QStringList rows;
    for (const QString& id : ids)
        rows << QStringLiteral(R"({"dzid":"%1","senduser":"bob","sendusertime":"1700000000000","pt":"pcPro",)"
                               R"("lang":"cn","pktime":"300000","mmtime":"600000","num":"200"})")
                    .arg(id);
    return QStringLiteral(R"({"status":"ok","message":"","count":"%1","page":"1","data":[%2]})")
        .arg(ids.size())
        .arg(rows.join(QLatin1Char(',')))
        .toUtf8();
}

} // namespace

class ChallengeBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void destroyedWhileStartWaits();
    void destroyedWhileRecallWaits();
    void secondStartRefusedWhileOneWaits();
    void hooksSeeEveryAnswer();
    void recallButtonEndsMemorising();
    void oneResultWindowServesEveryAcceptedChallenge();
    void refusalsShowTheServersReason();
    void nothingCameCanBeSilent();
    void deeplyNestedAnswersAreUnreadable();
    void clockCountsUpOrRunsOnOwnTimer();
    void failingClockStepIsCaught();
    void answerPastTheTimeOutIsNotTaken();
    void rowButtonsReachableWithoutMouse();
    void liveLabelsReadTheirText();
    void contentPagerSteps();

private:
    std::unique_ptr<ScriptedServer> m_server;
};

void ChallengeBaseTest::init()
{
    m_server = std::make_unique<ScriptedServer>();
    ClientSettings::current().serverBase = m_server->base();
    m_server->answer(QStringLiteral("/Probe/pk/op/90/qytype/1/page/1"), listing({QStringLiteral("9000000001")}));
}

void ChallengeBaseTest::destroyedWhileStartWaits()
{
    DialogRecorder dialogs;
    m_server->hang(QStringLiteral("/Probe/pk/op/1"));
    auto* w = new ProbeWindow;
    w->show();
    QPointer<ProbeWindow> watch(w);
    // The window goes away while its start waits; the handler must return without touching it
    // (AddressSanitizer reports any read of the freed window).
    QTimer::singleShot(300, [w] { delete w; });
    w->ButtonStartClick();
    QVERIFY(watch.isNull());
    QCOMPARE(dialogs.count(), 0);
}

void ChallengeBaseTest::destroyedWhileRecallWaits()
{
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->hang(QStringLiteral("/Probe/pk/op/2"));
    auto* w = new ProbeWindow;
    w->show();
    w->ButtonStartClick();
    QCOMPARE(w->phase(), Phase::Memorising);
    QPointer<ProbeWindow> watch(w);
    QTimer::singleShot(300, [w] { delete w; });
    w->Button_okClick();
    QVERIFY(watch.isNull());
    QCOMPARE(dialogs.count(), 0);
}

void ChallengeBaseTest::secondStartRefusedWhileOneWaits()
{
    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    const QString first = QStringLiteral("/Probe/pk/op/11/id/9000000001");
    const QString second = QStringLiteral("/Probe/pk/op/11/id/9000000002");
    m_server->answer(QStringLiteral("/Probe/pk/op/90/qytype/1/page/1"),
                     listing({QStringLiteral("9000000001"), QStringLiteral("9000000002")}));
    m_server->answerAfter(first, kStart, 3000);
    m_server->answer(second, R"({"status":"ok","message":"","pktime":"2000","data":"5678"})");
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), R"({"status":"ok","message":"","pktime":"2000","data":"9"})");
    ProbeWindow w;
    w.show();
    QTRY_COMPARE(w.ListView1->rowCount(), 2);

    // While the first accept waits, every way to another start is tried: the other row's
    // button, the accept itself (double-click and Enter end there), the start button's slot
    // and the refresh button.
    struct Seen
    {
        bool seen = false, loadingShown = false, tableEnabled = true, refreshEnabled = true;
        Qt::CursorShape cursor = Qt::ArrowCursor;
    } during;
    // The attempts run once the server holds the first accept (it answers 3 s later).
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, &w, [&] {
        if (!m_server->paths().contains(first))
            return;
        probe.stop();
        during.seen = true;
        during.loadingShown = w.ProgressLoading->isVisible() && w.LabelLoading->isVisible();
        during.tableEnabled = w.RzPanel3->isEnabled() && w.RzPanel3->rowButton(1)->isEnabled();
        during.refreshEnabled = w.Button1Refresh->isEnabled();
        during.cursor = w.cursor().shape();
        // KELVRA_CHALLENGE_SHOTS=<folder> keeps a picture of the window while it loads.
        const QString shots = qEnvironmentVariable("KELVRA_CHALLENGE_SHOTS");
        if (!shots.isEmpty())
            w.grab().save(shots + QStringLiteral("/challenge-loading.png"));
        w.RzPanel3->rowButton(1)->click();
        w.acceptChallenge(QStringLiteral("9000000002"));
        w.ButtonStartClick();
        w.Button1RefreshClick();
    });
    probe.start();
    w.RzPanel3->rowButton(0)->click();

    QVERIFY(during.seen);
    QVERIFY(during.loadingShown);
    QCOMPARE(during.cursor, Qt::BusyCursor);
    QVERIFY(!during.tableEnabled);
    QVERIFY(!during.refreshEnabled);
    // One challenge asked for, taken and laid out; nothing else went out.
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    QVERIFY(m_server->paths().contains(first));
    QVERIFY(!m_server->paths().contains(second));
    QVERIFY(!m_server->paths().contains(QStringLiteral("/Probe/pk/op/1")));
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.view->text(), QStringLiteral("1234"));
    QCOMPARE(w.pktyp, QStringLiteral("发起挑战"));
    QVERIFY(!w.ProgressLoading->isVisible());
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!w.Button1Refresh->isEnabled()); // memorising: the table waits for the end

    // A refused start puts everything back for the next try.
    dialogs.clear();
    m_server->answerAfter(QStringLiteral("/Probe/pk/op/1"), R"({"status":"fail","message":"今日挑战已满"})", 300);
    ProbeWindow again;
    again.show();
    again.ButtonStartClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("今日挑战已满")});
    QVERIFY(again.ButtonStart->isEnabled() && again.Button1Refresh->isEnabled() && again.RzPanel3->isEnabled());
    QVERIFY(!again.ProgressLoading->isVisible());
    QCOMPARE(again.cursor().shape(), Qt::ArrowCursor);
}

void ChallengeBaseTest::hooksSeeEveryAnswer()
{
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), kRecall);
    m_server->answer(QStringLiteral("/Probe/pk/"), kSenderDone);
    ProbeWindow w;
    w.show();
    w.ButtonStartClick();
    QCOMPARE(w.view->text(), QStringLiteral("1234"));
    QCOMPARE(w.Label2->text(), QStringLiteral("4"));
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:02"));
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    QCOMPARE(w.recallMember, QStringLiteral("甲|乙"));
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:03"));
    w.view->setText(QStringLiteral("1243"));
    w.Button_subit->click();
    QCOMPARE(w.phase(), Phase::Finished);
    // The answer left plain (this discipline enciphers nothing), marked after the score box
    // with the submit answer in hand.
    QCOMPARE(w.calls, (QStringList{QStringLiteral("markBeforeSend"), QStringLiteral("markAnswer")}));
    QCOMPARE(w.okanswer, QStringLiteral("1234"));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith(QStringLiteral("得分:4\r\n")));
    QVERIFY(dialogs.last().text.endsWith(QStringLiteral("对战ID为: 77")));
}

void ChallengeBaseTest::recallButtonEndsMemorising()
{
    // "开始回忆" stands in the top bar from the start, usable only while memorising; pressed, it
    // starts recall at once with the request the clock sends when it runs out.
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"),
                     R"({"status":"ok","message":"","pktime":"300000","data":"1234"})");
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), kRecall);
    ProbeWindow w;
    w.show();
    QVERIFY(w.Button_ok->isVisible() && !w.Button_ok->isEnabled());
    QCOMPARE(w.Button_ok->accessibleName(), QStringLiteral("开始回忆"));
    QVERIFY(w.Button_ok->focusPolicy() & Qt::TabFocus);
    w.ButtonStartClick();
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:05:00"));
    QVERIFY(w.Button_ok->isEnabled());
    w.Button_ok->setFocus();
    QTest::keyClick(w.Button_ok, Qt::Key_Space);
    QCOMPARE(w.phase(), Phase::Recalling);
    QCOMPARE(m_server->paths().count(QStringLiteral("/Probe/pk/op/2")), 1);
    QVERIFY(w.Button_ok->isVisible() && !w.Button_ok->isEnabled());
    QCOMPARE(dialogs.count(), 0);
}

// Every accepted challenge shows its record in the challenge window's one result window, instead
// of a new window each time that would stay (hidden) until the end of the program.
void ChallengeBaseTest::oneResultWindowServesEveryAcceptedChallenge()
{
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), kRecall);
    ProbeWindow w;
    int made = 0;
    w.makeResult = [&w, &made] {
        ++made;
        return new NotedResult(&w);
    };
    w.show();
    for (const char* id : {"81", "82", "83"}) {
        m_server->answer(
            QStringLiteral("/Probe/pk/"),
            QStringLiteral(R"({"message":"应战成功","dzid":"%1","okanswer":""})").arg(QLatin1String(id)).toUtf8());
        w.ButtonStartClick();
        w.Button_okClick();
        w.view->setText(QStringLiteral("1234"));
        w.Button_subit->click();
        QCOMPARE(w.phase(), Phase::Finished);
    }
    QCOMPARE(made, 1);
    int resultWindows = 0;
    for (QWidget* child : w.findChildren<QWidget*>())
        resultWindows += dynamic_cast<NotedResult*>(child) != nullptr;
    QCOMPARE(resultWindows, 1);
    auto* result = dynamic_cast<NotedResult*>(w.lastResultWindow());
    QVERIFY(result);
    QCOMPARE(result->opened, (QStringList{QStringLiteral("81"), QStringLiteral("82"), QStringLiteral("83")}));
    QCOMPARE(dialogs.count(), 0);
}

void ChallengeBaseTest::refusalsShowTheServersReason()
{
    // A refusal carries every member the client reads, with no value where it has none: the
    // player sees the server's reason, not the unreadable-answer text.
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->answer(QStringLiteral("/Probe/pk/op/2"),
                     R"({"status":"fail","message":"没有进行中的挑战","mmtime":"","data":""})");
    ProbeWindow w;
    w.show();
    w.ButtonStartClick();
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有进行中的挑战")});
    QCOMPARE(w.calls, QStringList{QStringLiteral("recallFailed")});
    QCOMPARE(w.phase(), Phase::Memorising);
    QVERIFY(w.Button_ok->isVisible() && w.Button_ok->isEnabled());

    // An answer without "mmtime" at all cannot be read.
    dialogs.clear();
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), R"({"status":"fail","message":"x"})");
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("数据提交发生错误!")});

    // A submission that brings nothing back keeps the answer and the way to send it again.
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), kRecall);
    m_server->drop(QStringLiteral("/Probe/pk/"));
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    w.view->setText(QStringLiteral("12"));
    dialogs.clear();
    w.calls.clear();
    w.Button_subit->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QCOMPARE(w.calls, (QStringList{QStringLiteral("markBeforeSend"), QStringLiteral("submitFailed")}));
    QCOMPARE(w.phase(), Phase::Recalling);
    QCOMPARE(w.view->text(), QStringLiteral("12"));
    QVERIFY(w.Button_subit->isEnabled());

    // A failed start hands the discipline its own clean-up step.
    dialogs.clear();
    w.calls.clear();
    m_server->answer(QStringLiteral("/Probe/pk/op/1"),
                     R"({"status":"fail","message":"今日挑战已满","pktime":"","data":""})");
    w.ButtonStartClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("今日挑战已满")});
    QCOMPARE(w.calls, QStringList{QStringLiteral("startFailed")});
    QVERIFY(w.ButtonStart->isEnabled());
}

void ChallengeBaseTest::nothingCameCanBeSilent()
{
    struct Case
    {
        bool silent;
        QStringList shown;
    };
    const Case cases[] = {{false, {QStringLiteral("没有登录或连接错误！")}}, {true, {}}};
    for (const Case& c : cases) {
        DialogRecorder dialogs;
        ChallengeTraits t = probeTraits();
        t.silentWhenNothingCame = c.silent;
        ProbeWindow w(t);
        // A connection closed unanswered: the background fetch brings back nothing.
        m_server->drop(QStringLiteral("/Probe/pk/op/1"));
        w.ButtonStartClick();
        QCOMPARE(dialogs.texts(), c.shown);
        QVERIFY(w.ButtonStart->isEnabled());
    }
}

void ChallengeBaseTest::deeplyNestedAnswersAreUnreadable()
{
    // Whatever answers in the server's place may nest a member far deeper than any real
    // answer: the window reports an unreadable answer and stays usable.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    const QByteArray deep = nested(100000);
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/90/qytype/1/page/1"),
                     R"({"status":"ok","message":"","count":"1","page":"1","data":[{"dzid":"1","senduser":)" + deep +
                         "}]}");
    ProbeWindow w;
    w.show();
    QTRY_COMPARE(dialogs.texts(), QStringList{QStringLiteral("数据解释错误或没有登录！")});
    QCOMPARE(w.ListView1->rowCount(), 0);

    dialogs.clear();
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), R"({"status":"fail","message":)" + deep + R"(,"mmtime":""})");
    w.ButtonStartClick();
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("数据提交发生错误!")});
    QCOMPARE(w.phase(), Phase::Memorising);

    // Nesting a real answer could hold still reads.
    dialogs.clear();
    m_server->answer(QStringLiteral("/Probe/pk/op/2"),
                     R"({"status":"ok","message":"","mmtime":"3000","events":"甲","extra":)" + nested(40) + "}");
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.phase(), Phase::Recalling);
}

void ChallengeBaseTest::clockCountsUpOrRunsOnOwnTimer()
{
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), R"({"status":"ok","message":"","data":"12"})");
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), kRecall);
    ChallengeTraits t = probeTraits();
    t.exchange.startNeedsPktime = false;
    t.memoriseClock = ClockDirection::Up;
    ProbeWindow w(t);
    QTimer timer2;
    timer2.setInterval(1000);
    QObject::connect(&timer2, &QTimer::timeout, &w, &ProbeWindow::clockTick);
    w.setRecallTimer(&timer2);
    w.show();

    // No limit: the memorise clock counts up from zero and never ends the phase by itself.
    w.ButtonStartClick();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:00"));
    for (int k = 0; k < 3; ++k)
        w.clockTick();
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:03"));
    QCOMPARE(w.phase(), Phase::Memorising);

    // Recall counts down on the discipline's timer; Timer1 rests.
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    QVERIFY(timer2.isActive());
    QVERIFY(!w.Timer1->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(w.Label_time->text(), QStringLiteral("00:00:02"), 3000);
    w.Button_subit->click();
    QVERIFY(!timer2.isActive());
}

void ChallengeBaseTest::failingClockStepIsCaught()
{
    // The recall clock runs out and the submission it presses raises: the clock stops with its
    // message and the program goes on.
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), R"({"status":"ok","message":"","mmtime":"1000","events":""})");
    ProbeWindow w;
    w.show();
    w.ButtonStartClick();
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    w.answerFails = true;
    QVERIFY(w.Timer1->isActive());
    w.clockTick(); // 00:00:01 → zero: the clock submits
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("时间发生错误1!")});
    QVERIFY(!w.Timer1->isActive());
    QVERIFY(!m_server->paths().contains(QStringLiteral("/Probe/pk/")));
}

void ChallengeBaseTest::answerPastTheTimeOutIsNotTaken()
{
    // The submission is answered 12 s after it went out, past the 10-s read time-out (checked
    // about once a second): the window counts it as nothing came back and keeps the answer.
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/Probe/pk/op/1"), kStart);
    m_server->answer(QStringLiteral("/Probe/pk/op/2"), kRecall);
    m_server->answerAfter(QStringLiteral("/Probe/pk/"), kSenderDone, 12000);
    ProbeWindow w;
    w.show();
    w.ButtonStartClick();
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    w.view->setText(QStringLiteral("1234"));
    w.Button_subit->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QVERIFY(w.answerUnsent());
    QCOMPARE(w.phase(), Phase::Recalling);
}

void ChallengeBaseTest::rowButtonsReachableWithoutMouse()
{
    DialogRecorder dialogs;
    ProbeWindow w;
    w.show();
    QTRY_COMPARE(w.ListView1->rowCount(), 1);
    QPushButton* row = w.RzPanel3->rowButton(0);
    QVERIFY(row && row->isVisible());
    QCOMPARE(row->toolTip(), QStringLiteral("9000000001"));
    // It lies over the last column of its row.
    const QRect cell = w.ListView1->visualRect(w.ListView1->model()->index(0, 8));
    const QPoint centre = w.ListView1->viewport()->mapTo(&w, cell.center());
    QCOMPARE(w.childAt(centre), row);

    // The 10-digit id its 60-px column cuts reads whole on hover.
    QCOMPARE(w.ListView1->item(0, 0)->toolTip(), QStringLiteral("9000000001"));
    QCOMPARE(w.ListView1->item(0, 4)->toolTip(), QString()); // "cn" fits

    // Over the accessibility bus: a push button "接受挑战", pressed by its action.
    const auto buttons =
        accessibleFind(QAccessible::queryAccessibleInterface(&w), QAccessible::Button, QStringLiteral("接受挑战"));
    QCOMPARE(buttons.size(), 1);
    QVERIFY(buttons[0]->text(QAccessible::Description).contains(QStringLiteral("9000000001")));
    buttons[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});

    // By keyboard: the button takes focus and Space presses it; Enter on a selected row too.
    dialogs.clear();
    QVERIFY(row->focusPolicy() & Qt::TabFocus);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Space);
    w.ListView1->selectRow(0);
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    QCOMPARE(dialogs.texts(),
             (QStringList{QStringLiteral("真的要接受挑战吗？"), QStringLiteral("真的要接受挑战吗？")}));
}

void ChallengeBaseTest::liveLabelsReadTheirText()
{
    ProbeWindow w;
    w.show();
    QTRY_COMPARE(w.ListView1->rowCount(), 1);
    const auto nameOf = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(w.Label_time), QStringLiteral("00:00:00"));
    w.Label_time->setText(QStringLiteral("00:04:59"));
    QCOMPARE(nameOf(w.Label_time), QStringLiteral("00:04:59"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Label_time)->text(QAccessible::Description),
             QStringLiteral("计时"));
    QCOMPARE(nameOf(w.LabelCountRecord), QStringLiteral("共:1条挑战"));
    QCOMPARE(nameOf(w.LabelPageCur), QStringLiteral("1"));
    QCOMPARE(nameOf(w.Label2), QStringLiteral("0"));
    QCOMPARE(nameOf(w.ButtonStart), QStringLiteral("发起挑战")); // fixed controls keep their caption
}

void ChallengeBaseTest::contentPagerSteps()
{
    // Four pages of 550 px with end messages (images), and two silent pages.
    DialogRecorder dialogs;
    QWidget host;
    auto* area = new QScrollArea(&host);
    auto* page = new QWidget;
    page->setFixedSize(400, 4 * 550 + 300);
    area->setWidget(page);
    area->resize(420, 300);
    host.show();
    ContentPager pager(4, ContentPager::scrollSteps(area, 550), true, &host);
    pager.ButtonPageUp->click();
    QCOMPARE(dialogs.texts(WidgetDialogs::Kind::Information), QStringList{QStringLiteral("已到第一页!")});
    for (int k = 0; k < 3; ++k)
        pager.ButtonPageDown->click();
    QCOMPARE(pager.index(), 3);
    QCOMPARE(pager.LabelPage->text(), QStringLiteral("4"));
    QCOMPARE(area->verticalScrollBar()->value(), 1650);
    pager.ButtonPageDown->click();
    QCOMPARE(dialogs.texts(WidgetDialogs::Kind::Information).last(), QStringLiteral("已到最后一页!"));
    QCOMPARE(pager.index(), 3);
    pager.ButtonPageUp->click();
    QCOMPARE(area->verticalScrollBar()->value(), 1100);

    dialogs.clear();
    int shown = -1;
    ContentPager silent(
        2, [&shown](int i) { shown = i; }, false, &host);
    silent.ButtonPageUp->click();
    silent.ButtonPageDown->click();
    silent.ButtonPageDown->click();
    QCOMPARE(shown, 1);
    QCOMPARE(silent.LabelPage->text(), QStringLiteral("2"));
    QCOMPARE(dialogs.count(), 0);
}

QTEST_MAIN(ChallengeBaseTest)
#include "challenge_base_gui_test.moc"
