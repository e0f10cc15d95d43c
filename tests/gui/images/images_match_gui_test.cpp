// The concrete- and abstract-images windows and their result window against a real
// kelvra-server with short clocks: a whole match as sender (100 pictures, the key filter, the
// pager's messages, recall started by the clock, "0" for empty edits, the marking against
// "okanswer"), an accepted challenge ending in the result window with the answer left
// unmarked, content the window refuses, a result window closed during its fetch, two result
// windows whose fetches overlap and one window opened again while it loads or says that an
// answer is missing.

#include <QBuffer>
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

#include "TForm_CPTJxpicMemory.h"
#include "TForm_CPTpicShow.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "grid_probe.h"
#include "request_defaults.h"
#include "scripted_server.h"
#include "server_access.h"
#include "server_process.h"
#include "skins.h"
#include "test_jpeg.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;

const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);
constexpr int kPhaseTimeout = 15000;

QColor baseOf(const QLineEdit* e)
{
    return e->palette().color(QPalette::Base);
}

ImagesSetup setupNamed(const QString& name)
{
    return name == QLatin1String("concrete") ? ImagesSetup::concrete() : ImagesSetup::abstract();
}

void waitForTable(TForm_CPTJxpicMemory& w)
{
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
}

// `count` small JPEGs in Base64, as the server sends pictures.
nlohmann::json pictures(int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int k = 0; k < count; ++k) {
        QImage image(30, 26, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(k * 7 % 360, 200, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        list.push_back(bytes.toBase64().toStdString());
    }
    return list;
}

QByteArray reply(const nlohmann::json& members)
{
    return QByteArray::fromStdString(members.dump());
}

const QString kStartPath = QStringLiteral("/JxpicPk/pk/op/1/");
const QString kRecallPath = QStringLiteral("/JxpicPk/pk/op/2");

// The concrete-images window memorising the scripted server's 100 pictures.
void startScripted(ScriptedServer& scripted, TForm_CPTJxpicMemory& w)
{
    scripted.answer(
        kStartPath,
        reply({{"status", "ok"}, {"message", ""}, {"pktime", "60000"}, {"data", {{"image", pictures(100)}}}}));
    w.Timer_show->stop();
    w.ButtonStartClick();
    QCOMPARE(w.phase(), Phase::Memorising);
}

} // namespace

class ImagesMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void senderPlaysWholeMatch_data();
    void senderPlaysWholeMatch();
    void acceptedChallengeOpensResultWindow_data();
    void acceptedChallengeOpensResultWindow();
    void shortContentIsRefused();
    void recallFailuresAreReported_data();
    void recallFailuresAreReported();
    void digitsMoveOnToTheNextEdit();
    void windowClosedWhileContentArrives();
    void resultWindowClosedDuringFetch();
    void overlappingResultWindowsBothFill();
    void reopenedWhileLoadingOrWhileItsBoxIsUp();

private:
    // Bob sends a challenge by HTTP and answers `answer`; its id.
    QString bobSends(const QString& path, const QString& answer);
    // A challenge of `path` played by both sides over HTTP; the record's answer text.
    QByteArray completedRecord(const QString& path);

    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
};

void ImagesMatchTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore,
                            {QStringLiteral("--memorise-ms"), QStringLiteral("2000"), QStringLiteral("--recall-ms"),
                             QStringLiteral("5000")}));
}

void ImagesMatchTest::init()
{
    ClientSettings::current().serverBase = m_server.baseUrl();
}

QString ImagesMatchTest::bobSends(const QString& path, const QString& answer)
{
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/%1/pk/op/1/").arg(path))));
    if (start.text(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    http.getText(TMyFun::serverUrl(QStringLiteral("/%1/pk/op/2").arg(path)));
    const JsonEnvelope sent(
        http.postText(TMyFun::serverUrl(QStringLiteral("/%1/pk/").arg(path)),
                      {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), answer}}));
    return sent.text(QStringLiteral("dzid"));
}

QByteArray ImagesMatchTest::completedRecord(const QString& path)
{
    QStringList ones(100, QStringLiteral("1"));
    const QString dzid = bobSends(path, ones.join('|'));
    HttpClient alice(HttpClient::Kind::Window);
    alice.getText(TMyFun::serverUrl(QStringLiteral("/%1/pk/op/11/id/%2").arg(path, dzid)));
    alice.getText(TMyFun::serverUrl(QStringLiteral("/%1/pk/op/2").arg(path)));
    alice.postText(
        TMyFun::serverUrl(QStringLiteral("/%1/pk/").arg(path)),
        {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), QStringList(100, "2").join('|')}});
    return alice.get(TMyFun::serverUrl(QStringLiteral("/All/pk/op/91/id/") + dzid));
}

void ImagesMatchTest::senderPlaysWholeMatch_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("concrete") << QStringLiteral("concrete");
    QTest::newRow("abstract") << QStringLiteral("abstract");
}

void ImagesMatchTest::senderPlaysWholeMatch()
{
    QFETCH(QString, setup);
    const ImagesSetup s = setupNamed(setup);
    DialogRecorder dialogs;
    TForm_CPTJxpicMemory w(s);
    w.show();
    waitForTable(w);
    QCOMPARE(w.windowTitle(), s.caption);
    QCOMPARE(w.ListView1->horizontalHeaderItem(4)->text(), s.languageTitle);
    QCOMPARE(w.images.size(), 100);
    QCOMPARE(w.images[99]->objectName(), QStringLiteral("image194"));
    QCOMPARE(w.images[99]->geometry(), QRect(485, 2091, 90, 78));
    QCOMPARE(w.edits[99]->geometry(), QRect(510, 2169, 50, 25));
    QVERIFY(w.Button_ok->isVisible() && !w.Button_ok->isEnabled());

    w.ButtonStart->click();
    QCOMPARE(dialogs.count(), 0);
    QTRY_COMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.Label2->text(), QStringLiteral("100"));
    for (QLabel* image : w.images)
        QVERIFY(!image->pixmap().isNull());
    QCOMPARE(w.images[0]->pixmap().size(), QSize(90, 78));
    QVERIFY(w.Panel_imgEdtlist->isEnabled() && !w.edits[0]->isEnabled());
    // The pictures are shown in their colours, not greyed out.
    // The same pixel of both: textures change colour from one pixel to the next.
    const QPoint middle(45, 39);
    const QColor centre = w.images[0]->grab().toImage().pixelColor(middle);
    const QColor drawn = w.images[0]->pixmap().toImage().pixelColor(middle);
    QVERIFY2(std::abs(centre.red() - drawn.red()) + std::abs(centre.green() - drawn.green()) < 30,
             qPrintable(centre.name() + QLatin1Char(' ') + drawn.name()));
    grid_probe::shoot(&w, "KELVRA_IMAGES_SHOTS", QStringLiteral("images-%1-memorise.png").arg(setup));

    // The pager: four pages of 550 px, with a message at either end.
    w.ButtonPageUp->click();
    QCOMPARE(dialogs.last().text, QStringLiteral("已到第一页!"));
    for (int page = 2; page <= 4; ++page) {
        w.ButtonPageDown->click();
        QCOMPARE(w.LabelPage->text(), QString::number(page));
        QCOMPARE(w.ScrollBox1->verticalScrollBar()->value(),
                 std::min(550 * (page - 1), w.ScrollBox1->verticalScrollBar()->maximum()));
    }
    w.ButtonPageDown->click();
    QCOMPARE(dialogs.last().text, QStringLiteral("已到最后一页!"));
    QCOMPARE(dialogs.count(), 2);

    // The memorise clock starts recall by itself, at the first page.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QCOMPARE(w.LabelPage->text(), QStringLiteral("1"));
    QVERIFY(w.edits[0]->isEnabled());
    for (QLabel* image : w.images)
        QVERIFY(!image->pixmap().isNull());

    // Only the keys 1-5 go in, and one character fits.
    w.edits[0]->setFocus();
    QTest::keyClicks(w.edits[0], QStringLiteral("6a 3"));
    QCOMPARE(w.edits[0]->text(), QStringLiteral("3"));
    QTest::keyClicks(w.edits[0], QStringLiteral("4"));
    QCOMPARE(w.edits[0]->text(), QStringLiteral("3"));
    QTest::keyClick(w.edits[0], Qt::Key_Backspace);
    QCOMPARE(w.edits[0]->text(), QString());
    // The whole first row "1": exactly one of its five is right, so the row scores -1.
    for (int k = 0; k < 5; ++k)
        QTest::keyClicks(w.edits[k], QStringLiteral("1"));
    grid_probe::shoot(&w, "KELVRA_IMAGES_SHOTS", QStringLiteral("images-%1-recall.png").arg(setup));
    // Marked under the program's skin, whose style sheet paints every edit white.
    const QPalette palette = QApplication::palette();
    const auto unskin = qScopeGuard([palette] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(palette);
    });
    skins::apply(*qApp, QStringLiteral("light"));
    w.Button_subit->click();

    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:-1\r\n正确:1\r\n")), qPrintable(dialogs.last().text));
    int right = 0;
    for (int k = 0; k < 5; ++k) {
        QVERIFY(w.edits[k]->isReadOnly());
        const QString hint = w.edits[k]->toolTip();
        QVERIFY(hint.size() == 1 && hint >= QLatin1String("1") && hint <= QLatin1String("5"));
        QCOMPARE(baseOf(w.edits[k]), hint == QLatin1String("1") ? kGreen : kSalmon);
        QVERIFY(grid_probe::colourShare(w.edits[k], baseOf(w.edits[k])) > 0.5);
        right += hint == QLatin1String("1");
    }
    QCOMPARE(right, 1);
    // An empty edit keeps its colour and shows no hint.
    QVERIFY(baseOf(w.edits[5]) != kGreen && baseOf(w.edits[5]) != kSalmon);
    QCOMPARE(w.edits[5]->toolTip(), QString());
    QVERIFY(w.ButtonStart->isEnabled() && w.Button1Refresh->isEnabled() && !w.Button_subit->isEnabled());
    grid_probe::shoot(&w, "KELVRA_IMAGES_SHOTS", QStringLiteral("images-%1-marked.png").arg(setup));
}

void ImagesMatchTest::acceptedChallengeOpensResultWindow_data()
{
    senderPlaysWholeMatch_data();
}

void ImagesMatchTest::acceptedChallengeOpensResultWindow()
{
    QFETCH(QString, setup);
    const ImagesSetup s = setupNamed(setup);
    // Bob answers "3" for every picture of the first row and leaves the rest empty.
    QStringList bobAnswer(100, QStringLiteral("0"));
    for (int k = 0; k < 5; ++k)
        bobAnswer[k] = QStringLiteral("3");
    const QString dzid = bobSends(s.path, bobAnswer.join('|'));
    QVERIFY(!dzid.isEmpty());

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTJxpicMemory w(s);
    w.show();
    waitForTable(w);
    int row = -1;
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (w.ListView1->item(r, 0)->text() == dzid)
            row = r;
    QVERIFY(row >= 0);
    w.RzPanel3->rowButton(row)->click();
    QTRY_COMPARE(w.phase(), Phase::Memorising);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QTest::keyClicks(w.edits[0], QStringLiteral("2"));
    // The recall clock submits by itself.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    // No "okanswer" came: the answer stays unmarked and read-only.
    QVERIFY(w.edits[0]->isReadOnly());
    QCOMPARE(w.edits[0]->toolTip(), QString());
    QVERIFY(baseOf(w.edits[0]) != kGreen && baseOf(w.edits[0]) != kSalmon);

    auto* result = qobject_cast<TForm_CPTpicShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QCOMPARE(result->windowTitle(), s.resultCaption);
    QTRY_VERIFY_WITH_TIMEOUT(!result->wonLabel()->text().isEmpty(), 10000);
    QCOMPARE(result->size(), QSize(1007, 648));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("bob"));
    QCOMPARE(result->dzidLabel()->text(), QStringLiteral("对战ID:") + dzid);
    QCOMPARE(result->sendEdits.size(), 100);
    for (int k = 0; k < 100; ++k) {
        QVERIFY(!result->sendImages[k]->pixmap().isNull());
        QCOMPARE(result->sendImages[k]->pixmap().toImage(), result->acceptImages[k]->pixmap().toImage());
    }
    // Marked side by side: a right digit alone on green, a wrong one "typed(correct)" and a
    // missing one "(correct)" on salmon.
    for (int k = 0; k < 5; ++k) {
        const QString correct = result->sendEdits[k]->toolTip();
        const QString text = result->sendEdits[k]->text();
        if (correct == QLatin1String("3")) {
            QCOMPARE(text, QStringLiteral("3"));
            QCOMPARE(baseOf(result->sendEdits[k]), kGreen);
        } else {
            QCOMPARE(text, QStringLiteral("3(%1)").arg(correct));
            QCOMPARE(baseOf(result->sendEdits[k]), kSalmon);
        }
    }
    QCOMPARE(result->sendEdits[7]->text(), QStringLiteral("(%1)").arg(result->sendEdits[7]->toolTip()));
    QCOMPARE(baseOf(result->sendEdits[7]), kSalmon);
    const QString acceptFirst = result->acceptEdits[0]->text();
    QVERIFY2(acceptFirst == QLatin1String("2") || acceptFirst.startsWith(QLatin1String("2(")), qPrintable(acceptFirst));
    grid_probe::shoot(result, "KELVRA_IMAGES_SHOTS", QStringLiteral("images-%1-result.png").arg(setup));
}

void ImagesMatchTest::shortContentIsRefused()
{
    const QByteArray record = completedRecord(QStringLiteral("JxpicPk"));
    auto images = nlohmann::json::parse(record.toStdString())["data"]["data"]["image"];
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    nlohmann::json short99 = images;
    short99.erase(short99.end() - 1);
    nlohmann::json broken = images;
    broken[4] = "bm90IGEganBlZw=="; // "not a jpeg"
    // Headers claiming far more pixels than their data holds: one too large for any place, one
    // whose data ends early.
    const std::string small = test_jpeg::make(16, 16, 10, 20, 30);
    const auto base64 = [](const std::string& jpeg) {
        return QByteArray::fromStdString(jpeg).toBase64().toStdString();
    };
    nlohmann::json oversized = images;
    oversized[7] = base64(test_jpeg::claimingSize(small, 8192, 8192));
    nlohmann::json endsEarly = images;
    endsEarly[9] = base64(test_jpeg::claimingSize(small, 400, 300));
    // An answer longer than a content answer can be fails as one that never came: quietly.
    const std::string padding(request_defaults::kMaxPictureAnswerBytes, ' ');
    const struct
    {
        nlohmann::json images;
        QString message; // empty: none
        std::string padding = {};
    } cases[] = {{short99, QStringLiteral("图片数据不完整：应有100张图片，收到99张。")},
                 {broken, QStringLiteral("第5张图片无法解码。")},
                 {oversized, QStringLiteral("图片数据不完整：第8张图片的尺寸超出显示范围。")},
                 {endsEarly, QStringLiteral("图片数据不完整：第10张图片的数据提前结束。")},
                 {images, QString(), padding}};
    for (const auto& c : cases) {
        const nlohmann::json reply = {{"status", "ok"},
                                      {"message", ""},
                                      {"pktime", "60000"},
                                      {"data", {{"image", c.images}}},
                                      {"pad", c.padding}};
        scripted.answer(QStringLiteral("/JxpicPk/pk/op/1/"), QByteArray::fromStdString(reply.dump()));
        DialogRecorder dialogs;
        TForm_CPTJxpicMemory w(ImagesSetup::concrete());
        w.Timer_show->stop();
        w.ButtonStartClick();
        QCOMPARE(dialogs.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        QCOMPARE(w.phase(), Phase::Idle);
        QVERIFY(w.ButtonStart->isEnabled());
    }
}

void ImagesMatchTest::windowClosedWhileContentArrives()
{
    // The pictures are read and decoded on the worker that fetched them, which goes on alone
    // once the window is gone.
    const QByteArray record = completedRecord(QStringLiteral("JxpicPk"));
    const auto images = nlohmann::json::parse(record.toStdString())["data"]["data"]["image"];
    const nlohmann::json reply = {
        {"status", "ok"}, {"message", ""}, {"pktime", "60000"}, {"data", {{"image", images}}}};
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    scripted.answerAfter(QStringLiteral("/JxpicPk/pk/op/1/"), QByteArray::fromStdString(reply.dump()), 300);
    DialogRecorder dialogs;
    auto* w = new TForm_CPTJxpicMemory(ImagesSetup::concrete());
    w->Timer_show->stop();
    w->show();
    QTimer::singleShot(0, w, [w] { w->ButtonStartClick(); });
    QTimer::singleShot(150, [w] { delete w; });
    QTRY_VERIFY(scripted.paths().contains(QStringLiteral("/JxpicPk/pk/op/1/")));
    QTest::qWait(1500);
    QCOMPARE(dialogs.count(), 0);
}

void ImagesMatchTest::resultWindowClosedDuringFetch()
{
    const QByteArray record = completedRecord(QStringLiteral("CxpicPk"));
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    scripted.answerAfter(QStringLiteral("/All/pk/op/91/id/5"), record, 800);
    DialogRecorder dialogs;
    auto* w = new TForm_CPTpicShow;
    w->setWindowTitle(QStringLiteral("抽象图形"));
    w->openResult(QStringLiteral("5"));
    // Closed and destroyed while the worker waits for the late reply.
    QTimer::singleShot(300, w, [w] {
        w->close();
        delete w;
    });
    QTest::qWait(1500);
    QCOMPARE(dialogs.count(), 0);
}

void ImagesMatchTest::overlappingResultWindowsBothFill()
{
    const QByteArray first = completedRecord(QStringLiteral("JxpicPk"));
    const QByteArray second = completedRecord(QStringLiteral("CxpicPk"));
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    scripted.answerAfter(QStringLiteral("/All/pk/op/91/id/1"), first, 700);
    scripted.answer(QStringLiteral("/All/pk/op/91/id/2"), second);
    DialogRecorder dialogs;
    TForm_CPTpicShow a;
    TForm_CPTpicShow b;
    QSignalSpy shownA(&a, &ResultWindow::recordShown);
    QSignalSpy shownB(&b, &ResultWindow::recordShown);
    a.openResult(QStringLiteral("1"));
    // The second window opens while the first one's fetch still runs.
    QTimer::singleShot(250, &b, [&b] { b.openResult(QStringLiteral("2")); });
    QTRY_COMPARE_WITH_TIMEOUT(shownA.count(), 1, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(shownB.count(), 1, 8000);
    QVERIFY(!a.sendImages[0]->pixmap().isNull());
    QVERIFY(!b.sendImages[0]->pixmap().isNull());
    QCOMPARE(a.sendEdits[0]->text().left(1), QStringLiteral("1"));
    QCOMPARE(dialogs.count(), 0);
}

// The completed-challenges table reuses the result window: opening it again while its record is
// on the way, or while its "答案数据有错误！" box is up, ends with the last record shown whole.
void ImagesMatchTest::reopenedWhileLoadingOrWhileItsBoxIsUp()
{
    const QByteArray concrete = completedRecord(QStringLiteral("JxpicPk"));
    const QByteArray abstract = completedRecord(QStringLiteral("CxpicPk"));
    nlohmann::json missing = nlohmann::json::parse(concrete.toStdString());
    missing["data"]["acceptuseranswerdata"] = "";
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    scripted.answerAfter(QStringLiteral("/All/pk/op/91/id/1"), concrete, 700);
    scripted.answer(QStringLiteral("/All/pk/op/91/id/2"), abstract);
    scripted.answer(QStringLiteral("/All/pk/op/91/id/3"), QByteArray::fromStdString(missing.dump()));

    // What the abstract record looks like alone, in a window of its own.
    DialogRecorder dialogs;
    TForm_CPTpicShow alone;
    QSignalSpy shownAlone(&alone, &ResultWindow::recordShown);
    alone.openResult(QStringLiteral("2"));
    QVERIFY(shownAlone.wait(8000));
    auto sameAsAlone = [&alone](const TForm_CPTpicShow& w) {
        for (int k = 0; k < 100; ++k)
            for (auto [mine, theirs] :
                 {std::pair{w.sendEdits[k], alone.sendEdits[k]}, std::pair{w.acceptEdits[k], alone.acceptEdits[k]}})
                if (mine->text() != theirs->text() || mine->toolTip() != theirs->toolTip())
                    return false;
        return w.dzidLabel()->text() == alone.dzidLabel()->text();
    };

    TForm_CPTpicShow w;
    w.show();
    QSignalSpy shown(&w, &ResultWindow::recordShown);
    w.openResult(QStringLiteral("1"));
    // Opened again while the first record is on its way.
    QTimer::singleShot(300, &w, [&w] { w.openResult(QStringLiteral("2")); });
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 8000);
    QTest::qWait(300);
    QCOMPARE(shown.count(), 1);
    QVERIFY(sameAsAlone(w));
    QCOMPARE(dialogs.count(), 0);

    // A record whose acceptor's answer is missing: the box comes once the window is filled,
    // and an opening while it is up waits for it.
    dialogs.setAutoClose(false);
    int shownAtBox = -1;
    bool onlyCorrectDigitsAtBox = false;
    QString idAtBox;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        watch.stop();
        shownAtBox = int(shown.count());
        idAtBox = w.dzidLabel()->text();
        onlyCorrectDigitsAtBox = true;
        for (QLineEdit* e : w.acceptEdits)
            onlyCorrectDigitsAtBox &= e->text() == QStringLiteral("(%1)").arg(e->toolTip());
        w.openResult(QStringLiteral("2")); // while the box is up
        QTimer::singleShot(400, box, [box] { box->close(); });
    });
    watch.start(20);
    w.openResult(QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 3, 10000);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("答案数据有错误！")});
    QCOMPARE(shownAtBox, 2); // the box came once the record stood complete
    QCOMPARE(idAtBox,
             QStringLiteral("对战ID:") + TMyFun::JsonGetValueByObject(missing["data"], QStringLiteral("dzid"), true));
    QVERIFY(onlyCorrectDigitsAtBox);
    QVERIFY(sameAsAlone(w));
    QCOMPARE(dialogs.count(), 1);
}

void ImagesMatchTest::recallFailuresAreReported_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: the connection is dropped unanswered
    QTest::addColumn<QString>("shown");
    QTest::newRow("no answer: the fetch stays silent") << QByteArray() << QString();
    QTest::newRow("refused") << reply({{"status", "fail"}, {"message", "对战已结束"}, {"mmtime", "60000"}})
                             << QStringLiteral("对战已结束");
    QTest::newRow("without mmtime") << reply({{"status", "ok"}, {"message", ""}})
                                    << QStringLiteral("数据提交发生错误!--开始回忆发生错误！");
    QTest::newRow("five pictures")
        << reply({{"status", "ok"}, {"message", ""}, {"mmtime", "60000"}, {"data", {{"image", pictures(5)}}}})
        << QStringLiteral("图片数据不完整：应有100张图片，收到5张。--开始回忆发生错误！");
}

// A start of recall that fails leaves the window memorising, with the failure's text followed
// by "--开始回忆发生错误！" where the answer could not be read or shown.
void ImagesMatchTest::recallFailuresAreReported()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    DialogRecorder dialogs;
    TForm_CPTJxpicMemory w(ImagesSetup::concrete());
    startScripted(scripted, w);
    if (answer.isEmpty())
        scripted.drop(kRecallPath);
    else
        scripted.answer(kRecallPath, answer);
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(w.phase(), Phase::Memorising);
}

// A digit typed goes on to the next edit (its digit selected, so the next key replaces it);
// Backspace on an empty edit goes back to the one before.
void ImagesMatchTest::digitsMoveOnToTheNextEdit()
{
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    DialogRecorder dialogs;
    TForm_CPTJxpicMemory w(ImagesSetup::concrete());
    w.show();
    w.activateWindow(); // no window manager under Xvfb
    QVERIFY(QTest::qWaitForWindowActive(&w));
    startScripted(scripted, w);
    scripted.answer(
        kRecallPath,
        reply({{"status", "ok"}, {"message", ""}, {"mmtime", "60000"}, {"data", {{"image", pictures(100)}}}}));
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    QVERIFY(w.edits[0]->hasFocus());

    const auto type = [](const QString& keys) {
        for (const QChar ch : keys)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    };
    type(QStringLiteral("12a63"));
    QCOMPARE(w.edits[0]->text(), QStringLiteral("1"));
    QCOMPARE(w.edits[1]->text(), QStringLiteral("2"));
    QCOMPARE(w.edits[2]->text(), QStringLiteral("3")); // "a" and "6" were refused where they fell
    QVERIFY(w.edits[3]->hasFocus());

    // Backspace on the empty edit goes back; the digit there is selected and goes with the next one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QVERIFY(w.edits[2]->hasFocus());
    QCOMPARE(w.edits[2]->text(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(w.edits[2]->text(), QString());
    QVERIFY(w.edits[2]->hasFocus());
    type(QStringLiteral("5"));
    QCOMPARE(w.edits[2]->text(), QStringLiteral("5"));
    QVERIFY(w.edits[3]->hasFocus());
    // Backspace on the first edit stays there.
    w.edits[0]->setFocus();
    w.edits[0]->clear();
    QTest::keyClick(w.edits[0], Qt::Key_Backspace);
    QVERIFY(w.edits[0]->hasFocus());

    // Typing down the rows scrolls the edit in focus into view; the last edit keeps the focus.
    w.edits[98]->setFocus();
    type(QStringLiteral("44"));
    QCOMPARE(w.edits[99]->text(), QStringLiteral("4"));
    QVERIFY(w.edits[99]->hasFocus());
    const QRect shownArea(QPoint(0, w.ScrollBox1->verticalScrollBar()->value()), w.ScrollBox1->viewport()->size());
    QVERIFY(shownArea.contains(w.edits[99]->geometry()));
    QCOMPARE(dialogs.count(), 0);
    grid_probe::shoot(&w, "KELVRA_IMAGES_SHOTS", QStringLiteral("images-typed.png"));
}

QTEST_MAIN(ImagesMatchTest)
#include "images_match_gui_test.moc"
