// The names-and-faces window and its result window against a real kelvra-server with short
// clocks: a whole match as sender (30 portraits with their names, the pager's messages, the
// language, recall started by the clock with empty edits, the answer marked against
// "okanswer"), an accepted challenge ending in the result window with the answer left
// unmarked, and content the window refuses.

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "TForm_CPTHeadPortrait.h"
#include "TForm_CPTheadShow.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "grid_probe.h"
#include "scripted_server.h"
#include "server_access.h"
#include "server_process.h"
#include "skins.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;

const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);
// Far longer than the server clocks set in initTestCase (2000 ms to memorise, 6000 ms to recall),
// so each phase change the clock makes has time to arrive.
constexpr int kPhaseTimeout = 15000;

QColor baseOf(const QLineEdit* e)
{
    return e->palette().color(QPalette::Base);
}

void waitForTable(TForm_CPTHeadPortrait& w)
{
    // The spy is made before waiting, so the one listing the table makes after creation is caught;
    // a failed QVERIFY here returns from this helper only, while QtTest still records the test as
    // failed.
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
}

// The memorised portrait a recall portrait shows (the same picture decodes the same).
int memorisedIndex(const QList<QImage>& memorised, const QImage& recall)
{
    // QImage equality compares pixels, so a recall portrait decoded from the same Base64 matches
    // its memorised copy; indexOf gives -1 when none matches, which callers reject with `>= 0`.
    return int(memorised.indexOf(recall));
}

// A small JPEG in Base64, as the server sends portraits.
std::string portraitBase64(int k)
{
    // The hue k * 11 % 360 differs for every k from 0 to 32 (k = 29 gives 319), so the 30
    // portraits of a reply are all distinct pictures.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(k * 11 % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG in memory; the buffer writes straight into `bytes`, which is then
    // Base64-encoded.
    image.save(&buffer, "JPG");
    return bytes.toBase64().toStdString();
}

nlohmann::json portraits(int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int k = 0; k < count; ++k)
        list.push_back(portraitBase64(k));
    return list;
}

} // namespace

class HeadsMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void senderPlaysWholeMatch();
    void acceptedChallengeOpensResultWindow();
    void shortContentIsRefused();
    void languageBoxBesideTheStartButtons();
    void recallGoesThroughTheWindowClient_data();
    void recallGoesThroughTheWindowClient();

private:
    // One kelvra-server process serves every test; m_bobStore keeps the cookies of the second
    // player, Bob, whose requests in acceptedChallengeOpensResultWindow go through it.
    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
};

void HeadsMatchTest::initTestCase()
{
    // Starts the server once for the whole case with a 2000 ms memorise clock and a 6000 ms recall
    // clock, so the clock-driven phases pass in seconds.
    QVERIFY(startDuelServer(m_server, m_bobStore,
                            {QStringLiteral("--memorise-ms"), QStringLiteral("2000"),
                             QStringLiteral("--recall-ms"), QStringLiteral("6000")}));
}

void HeadsMatchTest::init()
{
    // Runs before each test: the scripted tests point serverBase at their own server and
    // senderPlaysWholeMatch switches to English, so both are reset here.
    ClientSettings::current().serverBase = m_server.baseUrl();
    ClientSettings::current().defaultLang = QStringLiteral("cn");
}

void HeadsMatchTest::senderPlaysWholeMatch()
{
    ClientSettings::current().defaultLang = QStringLiteral("en");
    DialogRecorder dialogs;
    TForm_CPTHeadPortrait w;
    w.show();
    waitForTable(w);
    QCOMPARE(w.windowTitle(), QStringLiteral("人名头像记忆对战"));
    QCOMPARE(w.ComboBox_lang->currentText(), QStringLiteral("English"));
    QCOMPARE(w.images.size(), 35);
    QCOMPARE(w.images[3]->objectName(), QStringLiteral("image03"));
    QCOMPARE(w.givenEdits[0]->geometry(), QRect(0, 126, 70, 25));
    // The family-name edit starts at x = 70, exactly where the 70-px given-name edit ends.
    QCOMPARE(w.familyEdits[0]->geometry(), QRect(70, 126, 65, 25));

    w.ButtonStart->click();
    // The start reply may arrive through the event loop, so the phase is polled instead of
    // compared once.
    QTRY_COMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.Label2->text(), QStringLiteral("30"));
    QVERIFY(!w.ComboBox_lang->isEnabled());
    QList<QImage> memorised;
    QStringList given, family;
    // Index k of memorised, given and family describe the same person, which lets a recall
    // portrait be traced back to its names.
    for (int k = 0; k < 30; ++k) {
        QVERIFY(!w.images[k]->pixmap().isNull());
        memorised << w.images[k]->pixmap().toImage();
        given << w.givenEdits[k]->text();
        family << w.familyEdits[k]->text();
        QVERIFY(!given.last().isEmpty() && !family.last().isEmpty());
        QVERIFY(w.givenEdits[k]->isReadOnly());
    }
    // English names may hold only letters, apostrophes, blanks and hyphens; the expression is
    // static so it is compiled only once.
    static const QRegularExpression latin(QStringLiteral("^[A-Za-z' -]+$"));
    QVERIFY2(latin.match(family[0]).hasMatch(), qPrintable(family[0]));
    QVERIFY(w.images[30]->pixmap().isNull()); // row 6 stays empty
    grid_probe::shoot(&w, "KELVRA_HEADS_SHOTS", QStringLiteral("heads-memorise.png"));

    // On page 1, "page up" only shows a message; "page down" moves to page 2, whose scroll value
    // is 450 clamped to the bar's maximum (with a maximum of 300 the value is 300); a further
    // "page down" reports the last page, so the content spans two pages.
    w.ButtonPageUp->click();
    QCOMPARE(dialogs.last().text, QStringLiteral("已到第一页!"));
    w.ButtonPageDown->click();
    QCOMPARE(w.LabelPage->text(), QStringLiteral("2"));
    QCOMPARE(w.ScrollBox1->verticalScrollBar()->value(), std::min(450, w.ScrollBox1->verticalScrollBar()->maximum()));
    w.ButtonPageDown->click();
    QCOMPARE(dialogs.last().text, QStringLiteral("已到最后一页!"));

    // The memorise clock, not a click, starts recall: the pager returns to page 1 and the edits
    // become empty and editable.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QCOMPARE(w.LabelPage->text(), QStringLiteral("1"));
    QCOMPARE(w.givenEdits[0]->text(), QString());
    QVERIFY(!w.givenEdits[0]->isReadOnly());
    // The first recall portrait named right, with blanks around the family name; the second
    // with the given name only.
    const int first = memorisedIndex(memorised, w.images[0]->pixmap().toImage());
    const int second = memorisedIndex(memorised, w.images[1]->pixmap().toImage());
    QVERIFY(first >= 0 && second >= 0);
    QTest::keyClicks(w.givenEdits[0], given[first]);
    QTest::keyClicks(w.familyEdits[0], QStringLiteral(" ") + family[first]);
    QTest::keyClicks(w.givenEdits[1], given[second]);
    grid_probe::shoot(&w, "KELVRA_HEADS_SHOTS", QStringLiteral("heads-recall.png"));
    // Marked under the program's skin, whose style sheet paints every edit white.
    const QPalette palette = QApplication::palette();
    // The guard restores the empty style sheet and the saved palette when the function returns,
    // including on a failed check, so the skin does not reach later tests.
    const auto unskin = qScopeGuard([palette] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(palette);
    });
    skins::apply(*qApp, QStringLiteral("light"));
    // Submitting is synchronous: the phase is Finished and the score dialog has been recorded by
    // the next line.
    w.Button_subit->click();

    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    // The blanks are trimmed in the answer, so the server counts three right names.
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:3\r\n正确:3\r\n")), qPrintable(dialogs.last().text));
    // The marking compares the untrimmed text.
    QCOMPARE(baseOf(w.givenEdits[0]), kGreen);
    QCOMPARE(baseOf(w.familyEdits[0]), kSalmon);
    // An edit marked wrong carries the right name as its tool tip.
    QCOMPARE(w.familyEdits[0]->toolTip(), family[first]);
    QCOMPARE(baseOf(w.givenEdits[1]), kGreen);
    QCOMPARE(baseOf(w.familyEdits[1]), kSalmon);
    QCOMPARE(w.familyEdits[1]->toolTip(), family[second]);
    // More than half of the edit's pixels must show the mark, so the skin's white edits do not
    // hide the palette colour.
    QVERIFY(grid_probe::colourShare(w.givenEdits[0], kGreen) > 0.5);
    QVERIFY(grid_probe::colourShare(w.familyEdits[0], kSalmon) > 0.5);
    QVERIFY(w.givenEdits[0]->isReadOnly());
    QVERIFY(w.ComboBox_lang->isEnabled() && w.ButtonStart->isEnabled());
    grid_probe::shoot(&w, "KELVRA_HEADS_SHOTS", QStringLiteral("heads-marked.png"));
}

void HeadsMatchTest::acceptedChallengeOpensResultWindow()
{
    // Bob sends a Chinese challenge and names nobody.
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    // Bob starts a Chinese challenge (op 1), starts recall (op 2) and posts his answer (op 3); the
    // dzid of the reply identifies the challenge in the window's table.
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/HeadPk/pk/op/1/lang/cn"))));
    QCOMPARE(start.text(QStringLiteral("status")), QStringLiteral("ok"));
    http.getText(TMyFun::serverUrl(QStringLiteral("/HeadPk/pk/op/2")));
    // Both arrays are 30 strings of one blank, e.g. `{"firstname":[" "," ",...],"lastname":[" ","
    // ",...]}`; the same list fills both %1 places.
    const QString empty = QStringLiteral(R"({"firstname":[%1],"lastname":[%1]})")
                              .arg(QStringList(30, QStringLiteral("\" \"")).join(','));
    const JsonEnvelope sent(http.postText(TMyFun::serverUrl(QStringLiteral("/HeadPk/pk/")),
                                          {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), empty}}));
    const QString dzid = sent.text(QStringLiteral("dzid"));

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTHeadPortrait w;
    w.show();
    waitForTable(w);
    int row = -1;
    // Finds the table row whose first column holds Bob's dzid; when several match, the last one
    // wins.
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (w.ListView1->item(r, 0)->text() == dzid)
            row = r;
    QVERIFY(row >= 0);
    w.RzPanel3->rowButton(row)->click();
    QTRY_COMPARE(w.phase(), Phase::Memorising);
    QList<QImage> memorised;
    QStringList given;
    for (int k = 0; k < 30; ++k) {
        memorised << w.images[k]->pixmap().toImage();
        given << w.givenEdits[k]->text();
    }
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    const int first = memorisedIndex(memorised, w.images[0]->pixmap().toImage());
    QVERIFY(first >= 0);
    // insert() puts the text in directly, because keyClicks cannot produce Chinese characters.
    w.givenEdits[0]->insert(given[first]); // Chinese text comes from an input method, not keys
    // No click on submit: the 6000 ms recall clock ends the match and the answer goes out.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    // No "okanswer": unmarked and read-only.
    QVERIFY(w.givenEdits[0]->isReadOnly());
    QVERIFY(baseOf(w.givenEdits[0]) != kGreen && baseOf(w.givenEdits[0]) != kSalmon);

    // The result window belongs to the match window, which keeps the last one it opened.
    auto* result = qobject_cast<TForm_CPTheadShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    // The result window fills in after it opens, so the winner label is polled for up to ten
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(result->wonLabel()->text(), QStringLiteral("蓝方胜"), 10000);
    QCOMPARE(result->windowTitle(), QStringLiteral("人名头像对局显示"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuserpkcore"))->text(), QStringLiteral("得分:1"));
    for (int k = 0; k < 30; ++k)
        QCOMPARE(result->send.images[k]->pixmap().toImage(), result->accept.images[k]->pixmap().toImage());
    // Both pictures are scaled to 120×120 first, so a difference in shown size does not decide the
    // comparison.
    QCOMPARE(result->send.images[0]->pixmap().toImage().scaled(120, 120), memorised[first].scaled(120, 120));
    QCOMPARE(result->accept.given[0]->text(), given[first]);
    QCOMPARE(baseOf(result->accept.given[0]), kGreen);
    // Bob's answer keeps its blank, is marked wrong and carries the right name as its tool tip.
    QCOMPARE(result->send.given[0]->text(), QStringLiteral(" "));
    QCOMPARE(baseOf(result->send.given[0]), kSalmon);
    QCOMPARE(result->send.given[0]->toolTip(), given[first]);
    grid_probe::shoot(result, "KELVRA_HEADS_SHOTS", QStringLiteral("heads-result.png"));
}

void HeadsMatchTest::shortContentIsRefused()
{
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    // Only 29 names and no images are sent, one name short of the 30 the window needs.
    QStringList names(29, QStringLiteral("\"王\""));
    scripted.answer(QStringLiteral("/HeadPk/pk/op/1/lang/cn"),
                    QStringLiteral(R"({"status":"ok","message":"","pktime":"60000","data":{"image":[],"firstname":[%1],"lastname":[%1]}})")
                        .arg(names.join(','))
                        .toUtf8());
    DialogRecorder dialogs;
    TForm_CPTHeadPortrait w;
    w.Timer_show->stop();
    // The handler is called directly on a window that is never shown; the refusal leaves the phase
    // Idle and the start controls enabled.
    w.ButtonStartClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("人名数据不完整：应有30个人名，收到29个。")});
    QCOMPARE(w.phase(), Phase::Idle);
    QVERIFY(w.ButtonStart->isEnabled() && w.ComboBox_lang->isEnabled());
}

// The language box stands right of "发起挑战" and of the place of "开始回忆", at 182,11 in the
// 45-px top bar, whether "开始回忆" shows or not.
void HeadsMatchTest::languageBoxBesideTheStartButtons()
{
    TForm_CPTHeadPortrait w;
    w.Timer_show->stop();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.RzPanel1->height(), 45);
    QCOMPARE(w.ButtonStart->geometry(), QRect(6, 6, 83, 33));
    QCOMPARE(w.ComboBox_lang->geometry(), QRect(182, 11, 75, 24));
    // Showing "开始回忆" must not push the language box: after the layout runs, its geometry is
    // unchanged and the button ends left of it.
    w.Button_ok->setVisible(true);
    QCoreApplication::processEvents();
    QCOMPARE(w.ComboBox_lang->geometry(), QRect(182, 11, 75, 24));
    QVERIFY(w.Button_ok->geometry().right() < w.ComboBox_lang->x());
    grid_probe::shoot(&w, "KELVRA_HEADS_SHOTS", QStringLiteral("heads-top-bar.png"));
}

void HeadsMatchTest::recallGoesThroughTheWindowClient_data()
{
    // Each row pairs the recall reply with the one message expected, or none when recall starts.
    QTest::addColumn<QByteArray>("reply"); // empty: the connection is dropped unanswered
    QTest::addColumn<QString>("shown");
    const auto answer = [](const nlohmann::json& reply) { return QByteArray::fromStdString(reply.dump()); };
    const nlohmann::json ok = {
        {"status", "ok"}, {"message", ""}, {"mmtime", "60000"}, {"data", {{"image", portraits(30)}}}};
    QTest::newRow("answered") << answer(ok) << QString();
    QTest::newRow("no answer") << QByteArray() << QStringLiteral("没有登录或连接错误！");
    // A failure status shows the server's own message without any suffix.
    QTest::newRow("refused") << answer({{"status", "fail"}, {"message", "对战已结束"}, {"mmtime", "60000"}})
                             << QStringLiteral("对战已结束");
    // Without "mmtime" the reply is refused, and the start-of-recall suffix is appended.
    QTest::newRow("without mmtime") << answer({{"status", "ok"}, {"message", ""}})
                                    << QStringLiteral("数据提交发生错误!开始回忆发生错误！");
    nlohmann::json few = ok;
    few["data"]["image"] = portraits(5);
    QTest::newRow("five portraits") << answer(few)
                                    << QStringLiteral("图片数据不完整：应有30张图片，收到5张。开始回忆发生错误！");
}

// The start of recall goes out through the window's own client and reports every failure:
// one that brought nothing back as the connection error, one that could not be read or shown
// as its text followed by "开始回忆发生错误！".
void HeadsMatchTest::recallGoesThroughTheWindowClient()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    const std::vector<std::string> names(30, "王");
    const nlohmann::json start = {{"status", "ok"},
                                  {"message", ""},
                                  {"pktime", "60000"},
                                  {"data", {{"image", portraits(30)}, {"firstname", names}, {"lastname", names}}}};
    scripted.answer(QStringLiteral("/HeadPk/pk/op/1/lang/cn"), QByteArray::fromStdString(start.dump()));
    const QString recallPath = QStringLiteral("/HeadPk/pk/op/2");
    if (reply.isEmpty())
        scripted.drop(recallPath);
    else
        scripted.answer(recallPath, reply);

    DialogRecorder dialogs;
    TForm_CPTHeadPortrait w;
    w.Timer_show->stop();
    w.ButtonStartClick();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.phase(), Phase::Memorising);
    // On any failure the window stays in Memorising, so recall can be started again.
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(w.phase(), shown.isEmpty() ? Phase::Recalling : Phase::Memorising);
    // The recorded request head shows which client sent it: these User-Agent and Accept lines mark
    // the window's own client.
    const QByteArray head = scripted.headOf(recallPath);
    QVERIFY2(head.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), head.constData());
    QVERIFY2(head.contains("\r\nAccept: text/html,"), head.constData());
}

QTEST_MAIN(HeadsMatchTest)
#include "heads_match_gui_test.moc"
