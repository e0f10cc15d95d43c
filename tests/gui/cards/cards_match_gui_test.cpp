// The speed-cards windows against a real kelvra-server: the card folder (downloaded once off
// the window thread, again when incomplete, refused when the archive is unsafe), a whole
// duel as sender with the mouse and the keyboard (the clock counting up, the marker, pick-up
// and drop, returning a card, the marks on the pictures, the score text), and an accepted
// challenge ending in the result window with both marked sides.
//
// KELVRA_CARDS_SHOTS=<folder> saves pictures of the windows there (run under xvfb-run with
// QT_QPA_PLATFORM=xcb for real fonts).

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <zip.h>

#include "TForm_CPTpokerMemory.h"
#include "TForm_CPTpokerShow.h"
#include "card_download_progress.h"
#include "card_folder.h"
#include "card_image.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "paged_table.h"
#include "scripted_server.h"
#include "server_access.h"
#include "server_process.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;

const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);
const QString kPictureFailed = QStringLiteral("下载扑克图片失败！");

void shoot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("KELVRA_CARDS_SHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(folder + QLatin1Char('/') + name);
}

int jpgCount(const QString& folder)
{
    return int(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
}

QImage shown(QWidget* w)
{
    return w->grab().toImage();
}

// The cross's pen is pure red; the red of the hearts and diamonds is darker.
bool crossRed(const QColor& c)
{
    return c.red() > 235 && c.green() < 70 && c.blue() < 70;
}

// Whether the red cross lies in the part of the picture it is drawn on ((3,40)-(12,50) in
// picture pixels, shown 135/150 as high).
bool hasCross(const QImage& image)
{
    int red = 0;
    for (int y = 34; y <= 47; ++y)
        for (int x = 2; x <= 13; ++x)
            red += crossRed(image.pixelColor(x, y));
    return red >= 4;
}

// A zip with the given entries, each holding a few bytes, and with `bombZeros` > 0 an entry
// "bomb.jpg" of that many zero bytes (packed to a thousandth of it).
QByteArray zipOf(const QStringList& names, qint64 bombZeros = 0)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    static const char bytes[] = "not really a picture";
    for (const QString& name : names)
        zip_file_add(archive, name.toUtf8().constData(), zip_source_buffer(archive, bytes, sizeof bytes, 0), 0);
    const QByteArray zeros(bombZeros, '\0');
    if (bombZeros > 0)
        zip_file_add(archive, "bomb.jpg", zip_source_buffer(archive, zeros.constData(), zeros.size(), 0), 0);
    zip_close(archive);
    QByteArray out;
    zip_source_open(buffer);
    char chunk[4096];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        out.append(chunk, int(n));
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

void doubleClick(QWidget* w)
{
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(10, 20));
}

void press(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(w, button, {}, QPoint(10, 20));
    QTest::mouseRelease(w, button, {}, QPoint(10, 20));
}

} // namespace

class CardsMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folderIsFilledOnceAndAgainWhenIncomplete();
    void unsafeArchiveIsRefusedAndNothingWritten();
    void senderPlaysWithMouseAndKeys();
    void initiatePathAndPagerNames();
    void acceptedChallengeShowsBothMarkedSides();
    void practiceOpponentsChallengeEndsInTheResultWindow();
    void resultWindowWaitsForThePictures();

private:
    // Bob initiates and answers the first `right` cards right, the rest empty; returns the id.
    QString bobSendsChallenge(int right, QStringList& deck);
    int paletteIndex(TForm_CPTpokerMemory& w, const QString& code) const;

    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
    QTemporaryDir m_cards;
};

void CardsMatchTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore));
    QVERIFY(m_cards.isValid());
    CardFolder::useFolder(m_cards.path());
}

void CardsMatchTest::folderIsFilledOnceAndAgainWhenIncomplete()
{
    QTemporaryDir folder;
    CardFolder::useFolder(folder.path());
    const auto restore = qScopeGuard([this] { CardFolder::useFolder(m_cards.path()); });
    DialogRecorder dialogs;
    {
        TForm_CPTpokerMemory w;
        w.Timer_show->stop();
        // The window is there at once; the download runs beside it and holds the start.
        QCOMPARE(CardFolder::shared().state(), CardFolder::State::Loading);
        QVERIFY(!w.Panel_download->isHidden());
        QCOMPARE(w.Panel_download->label()->text(), QStringLiteral("下载扑克图片…"));
        QVERIFY(!w.ButtonStart->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
        QVERIFY(w.Panel_download->isHidden());
        QVERIFY(w.ButtonStart->isEnabled());
    }
    QCOMPARE(jpgCount(folder.path()), 53);
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("blank.jpg"))));
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("413.jpg"))));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 53);
    QCOMPARE(CardFolder::shared().downloadsStarted(), 1);

    // A second window of either kind finds the folder complete.
    {
        TForm_CPTpokerMemory again;
        again.Timer_show->stop();
        TForm_CPTpokerShow result;
        QCOMPARE(CardFolder::shared().state(), CardFolder::State::Ready);
        QVERIFY(again.ButtonStart->isEnabled());
    }
    QCOMPARE(CardFolder::shared().downloadsStarted(), 1);

    // 52 pictures are not enough: the next window downloads again.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("blank.jpg"))));
    {
        TForm_CPTpokerMemory third;
        third.Timer_show->stop();
        QCOMPARE(CardFolder::shared().downloadsStarted(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
    }
    QCOMPARE(jpgCount(folder.path()), 53);
    QCOMPARE(dialogs.count(), 0);
}

void CardsMatchTest::unsafeArchiveIsRefusedAndNothingWritten()
{
    QStringList cards;
    for (int i = 0; i < 53; ++i)
        cards << QStringLiteral("%1.jpg").arg(100 + i);
    // One entry writing outside the folder; one unpacking to 40 MiB from about 40 kB.
    const QByteArray archives[] = {zipOf(QStringList{QStringLiteral("../evil.jpg")} + cards),
                                   zipOf(cards, 40 * 1024 * 1024)};
    for (const QByteArray& archive : archives) {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("52PokerCPT"));
        CardFolder::useFolder(folder);
        ScriptedServer scripted;
        const QString previousBase = ClientSettings::current().serverBase;
        const auto restore = qScopeGuard([&] {
            ClientSettings::current().serverBase = previousBase;
            CardFolder::useFolder(m_cards.path());
        });
        ClientSettings::current().serverBase = scripted.base();
        scripted.answer(QStringLiteral("/static/pk/card/52PokerCPT.zip"), archive);

        DialogRecorder dialogs;
        TForm_CPTpokerMemory w;
        w.Timer_show->stop();
        QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Missing, 20000);
        QCOMPARE(dialogs.texts(), QStringList{kPictureFailed});
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("52PokerCPT")});
        QVERIFY(w.Panel_download->isHidden());

        // The window stays usable; a start asks for the pictures again.
        dialogs.clear();
        w.ButtonStart->click();
        QCOMPARE(CardFolder::shared().downloadsStarted(), 2);
        QCOMPARE(w.phase(), Phase::Idle);
        QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Missing, 20000);
    }
}

int CardsMatchTest::paletteIndex(TForm_CPTpokerMemory& w, const QString& code) const
{
    return int(w.pickCards.indexOf(code));
}

void CardsMatchTest::senderPlaysWithMouseAndKeys()
{
    DialogRecorder dialogs;
    TForm_CPTpokerMemory w;
    // Watched from the start: on a loaded machine the first listing can come before the
    // pictures are in place.
    QSignalSpy listed(w.RzPanel3, &PagedTable::listed);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("快速扑克记忆对战"));
    QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
    QTRY_VERIFY(w.ButtonStart->isEnabled());
    QTRY_VERIFY(!w.Timer_show->isActive() && listed.count() > 0);
    QCOMPARE(w.ListView1->horizontalHeaderItem(4)->text(), QStringLiteral("观察时限"));
    QCOMPARE(w.ListView1->horizontalHeaderItem(7)->text(), QStringLiteral("其他描述"));

    QVERIFY(w.Button_ok->isVisible() && !w.Button_ok->isEnabled()); // shown, disabled, before the first challenge
    w.ButtonStart->click();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.xxState, QStringLiteral("刷新洗牌"));
    QCOMPARE(w.pokerCards.size(), 52);
    QCOMPARE(w.positions[0]->mark, w.pokerCards[0]);
    QCOMPARE(w.positions[51]->mark, w.pokerCards[51]);
    QVERIFY(w.Button_ok->isVisible() && w.Button_ok->isEnabled());
    QVERIFY(!w.ButtonStart->isEnabled());
    QVERIFY(w.Panel_answer->isHidden());
    QVERIFY(w.RzPanel3->isHidden());
    // The clock counts up from zero.
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:00"));
    QTRY_COMPARE_WITH_TIMEOUT(w.Label_time->text(), QStringLiteral("00:00:01"), 3000);
    shoot(&w, QStringLiteral("cards-memorise.png"));

    w.Button_ok->click();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.phase(), Phase::Recalling);
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:00"));
    QVERIFY(!w.Panel_answer->isHidden());
    // The palette is the folder's name order, whatever the deck's.
    QStringList sorted = w.pickCards;
    sorted.sort();
    QCOMPARE(w.pickCards, sorted);
    QCOMPARE(w.pickCards.size(), 52);
    QCOMPARE(w.positions[0]->mark, QStringLiteral("B"));
    QCOMPARE(w.positions[1]->mark, QStringLiteral("N"));
    const QStringList& deck = w.pokerCards;

    // Double-click: the card goes to the marker, the marker moves on.
    doubleClick(w.palette[paletteIndex(w, deck[0])]);
    QCOMPARE(w.positions[0]->mark, QStringLiteral("Y"));
    QCOMPARE(w.answerCards[0], deck[0]);
    QCOMPARE(w.palette[paletteIndex(w, deck[0])]->mark, QStringLiteral("N"));
    QCOMPARE(w.markerPosition(), 1);

    // Pick up and drop: a filled position does not take it, an empty one does.
    CardImage* second = w.palette[paletteIndex(w, deck[1])];
    press(second);
    QCOMPARE(w.dragState, QStringLiteral("拾取"));
    QVERIFY(!w.Panel_flash->isHidden());
    // The floating card follows the pointer: its left edge at the pointer, 2 px below it.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), w.Panel2->mapToGlobal(QPointF(300, 100)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Panel2, &move);
    QCOMPARE(w.Panel_flash->pos(), w.Panel2->mapTo(&w, QPoint(300, 102)));
    press(w.positions[0]);
    QCOMPARE(w.dragState, QStringLiteral("拾取"));
    QCOMPARE(w.answerCards[0], deck[0]);
    press(w.positions[1]);
    QCOMPARE(w.dragState, QStringLiteral("答完"));
    QVERIFY(w.Panel_flash->isHidden());
    QCOMPARE(w.answerCards[1], deck[1]);
    QCOMPARE(w.markerPosition(), 2);
    // A right-click cancels a pick-up.
    press(w.palette[paletteIndex(w, deck[2])]);
    press(w.Panel2, Qt::RightButton);
    QCOMPARE(w.dragState, QStringLiteral("答完"));

    // Keys: rank then suit at the marker; Backspace takes the card before the marker back.
    w.Panel2->setFocus();
    QTest::keyClicks(w.Panel2, cards_codec::cardName(deck[2]));
    QCOMPARE(w.answerCards[2], deck[2]);
    QTest::keyClicks(w.Panel2, cards_codec::cardName(deck[3]).toLower());
    QCOMPARE(w.answerCards[3], deck[3]);
    QTest::keyClicks(w.Panel2, cards_codec::cardName(deck[4]));
    QCOMPARE(w.markerPosition(), 5);
    QTest::keyClick(w.Panel2, Qt::Key_Backspace);
    QCOMPARE(w.answerCards[4], QString());
    QCOMPARE(w.markerPosition(), 4);
    QCOMPARE(w.palette[paletteIndex(w, deck[4])]->mark, QStringLiteral("Y"));

    // Return a card by double-click: it slides up for four ticks and goes home; only that
    // position is cleared.
    doubleClick(w.positions[3]);
    QCOMPARE(w.answerCards[3], QString());
    QCOMPARE(w.answerCards[2], deck[2]);
    QCOMPARE(w.positions[3]->mark, QStringLiteral("N"));
    QCOMPARE(w.palette[paletteIndex(w, deck[3])]->mark, QStringLiteral("Y"));
    QVERIFY(!w.Panel_flash->isHidden());
    QTRY_VERIFY(w.Panel_flash->isHidden());
    QCOMPARE(w.markerPosition(), 4);
    // A wrong card at position 4.
    QTest::keyClicks(w.Panel2, cards_codec::cardName(deck[5]));
    QCOMPARE(w.answerCards[4], deck[5]);
    shoot(&w, QStringLiteral("cards-answer.png"));

    w.Button_subit->click();
    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    static const QRegularExpression score(QStringLiteral("^得分:3\\r\\n正确:3\\r\\n正确率:5\\.77%\\r\\n记忆用时:\\d+\\."
                                                         "\\d\\d秒\\r\\n作答耗时:\\d+秒\\r\\n发起挑战已成功!"
                                                         "\\r\\n对战ID为: \\d+$"));
    QVERIFY2(score.match(dialogs.last().text).hasMatch(), qPrintable(dialogs.last().text));
    QVERIFY(w.ButtonStart->isEnabled() && !w.Button_subit->isEnabled());

    // Marks: a right card framed light green; a wrong card crossed and framed salmon with the
    // correct card below row 55; an empty position the same on the back.
    const QImage right = shown(w.positions[0]);
    QCOMPARE(right.pixelColor(0, 70), kGreen);
    QVERIFY(!hasCross(right));
    const QImage wrong = shown(w.positions[4]);
    QCOMPARE(wrong.pixelColor(0, 20), kSalmon);
    QVERIFY(hasCross(wrong));
    const QImage empty = shown(w.positions[3]);
    QVERIFY(hasCross(empty));
    QCOMPARE(empty.pixelColor(0, 20), kSalmon);
    // The back is blue above; below row 55 the correct card's white face shows.
    QVERIFY(empty.pixelColor(60, 25).blue() > empty.pixelColor(60, 25).red() + 40);
    const QColor below = empty.pixelColor(95, 120);
    QVERIFY2(below.red() > 200 && below.green() > 200 && below.blue() > 200, qPrintable(below.name()));
    // The palette shows the correct order.
    QCOMPARE(w.palette[0]->picture(), QImage(w.pokerPath + deck[0] + QStringLiteral(".jpg"), "JPG"));
    QCOMPARE(w.palette[51]->picture(), QImage(w.pokerPath + deck[51] + QStringLiteral(".jpg"), "JPG"));
    shoot(&w, QStringLiteral("cards-marked.png"));
}

// The initiate request ends in a slash (the path without it is another one to the server), and
// the table's pager buttons are "Button1" (previous) and "Button2" (next).
void CardsMatchTest::initiatePathAndPagerNames()
{
    {
        TForm_CPTpokerMemory pictures; // the card folder first, from the real server
        pictures.Timer_show->stop();
        QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
    }
    ScriptedServer scripted;
    const QString previousBase = ClientSettings::current().serverBase;
    const auto restore = qScopeGuard([&] { ClientSettings::current().serverBase = previousBase; });
    ClientSettings::current().serverBase = scripted.base();
    scripted.answer(QStringLiteral("/CardPk/pk/op/1/"), R"({"status":"fail","message":"今天不发牌"})");

    DialogRecorder dialogs;
    TForm_CPTpokerMemory w;
    w.Timer_show->stop();
    w.ButtonStart->click();
    QCOMPARE(scripted.paths(), QStringList{QStringLiteral("/CardPk/pk/op/1/")});
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("今天不发牌")});
    QCOMPARE(w.phase(), Phase::Idle);

    auto* previous = w.RzPanel3->findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* next = w.RzPanel3->findChild<QPushButton*>(QStringLiteral("Button2"));
    QVERIFY(previous && next);
    QCOMPARE(previous->text(), QStringLiteral("上一页"));
    QCOMPARE(next->text(), QStringLiteral("下一页"));
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("ButtonPageUp")));
}

QString CardsMatchTest::bobSendsChallenge(int right, QStringList& deck)
{
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const ClientSettings& s = ClientSettings::current();
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/CardPk/pk/op/1/"))));
    if (start.text(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    deck = cards_codec::parseDeck(TMyFun::decryptforMd5FormBase64(start.text(QStringLiteral("data")), s.contentKey));
    const JsonEnvelope recall(
        http.postText(TMyFun::serverUrl(QStringLiteral("/CardPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("2")},
                       {QStringLiteral("ck"), TMyFun::encryptforMd5ToBase64(QStringLiteral("61234"), s.contentKey)}}));
    if (recall.text(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    QStringList answer = deck.mid(0, right);
    while (answer.size() < 52)
        answer << QString();
    const JsonEnvelope done(http.postText(
        TMyFun::serverUrl(QStringLiteral("/CardPk/pk/")),
        {{QStringLiteral("op"), QStringLiteral("3")},
         {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(cards_codec::answerText(answer), s.cardKey)}}));
    return done.text(QStringLiteral("jytime")) == QStringLiteral("61.23秒") ? done.text(QStringLiteral("dzid"))
                                                                            : QString();
}

void CardsMatchTest::acceptedChallengeShowsBothMarkedSides()
{
    QStringList deck;
    const QString dzid = bobSendsChallenge(10, deck);
    QVERIFY(!dzid.isEmpty());

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTpokerMemory w;
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
    QTRY_VERIFY(w.ListView1->rowCount() > 0);
    int row = -1;
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (w.ListView1->item(r, 0)->text() == dzid)
            row = r;
    QVERIFY(row >= 0);
    QCOMPARE(w.ListView1->item(row, 4)->text(), QStringLiteral("300秒"));
    QCOMPARE(w.ListView1->item(row, 7)->text(), QStringLiteral("cn"));
    w.RzPanel3->rowButton(row)->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.pokerCards, deck);
    w.Button_ok->click();
    QCOMPARE(w.phase(), Phase::Recalling);
    // Alice places the first 12 cards right, by double-click.
    for (int p = 0; p < 12; ++p)
        doubleClick(w.palette[paletteIndex(w, deck[p])]);
    QCOMPARE(w.markerPosition(), 12);
    w.Button_subit->click();
    QCOMPARE(w.phase(), Phase::Finished);

    auto* result = qobject_cast<TForm_CPTpokerShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QCOMPARE(TForm_CPTpokerShow::latest(), result);
    QTRY_COMPARE(result->wonLabel()->text(), QStringLiteral("蓝方胜"));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    QCOMPARE(result->windowTitle(), QStringLiteral("快速扑克记忆对战"));
    QCOMPARE(result->size(), QSize(742, 677));
    QCOMPARE(result->wonLabel()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    auto label = [result](const char* name) { return result->findChild<QLabel*>(QLatin1String(name))->text(); };
    QCOMPARE(label("senduser"), QStringLiteral("bob"));
    QCOMPARE(label("acceptuser"), QStringLiteral("alice"));
    QCOMPARE(label("senduserjytime"), QStringLiteral("记牌用时:61.23秒"));
    QVERIFY(label("acceptuserjytime").startsWith(QStringLiteral("记牌用时:")));
    QCOMPARE(label("senduserpkcore"), QStringLiteral("得分:10"));
    QCOMPARE(label("acceptuserpkcore"), QStringLiteral("得分:12"));
    QCOMPARE(label("dzid"), QStringLiteral("对战ID:") + dzid);
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuserjytime"))->x(), 399);
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduserjytime"))->x(), 404);

    // Each side marked against the same deck.
    QCOMPARE(result->sendCards[9]->mark, deck[9]);
    QCOMPARE(result->sendCards[10]->mark, QStringLiteral("blank"));
    QCOMPARE(shown(result->sendCards[9]).pixelColor(0, 70), kGreen);
    const QImage sendEmpty = shown(result->sendCards[10]);
    QCOMPARE(sendEmpty.pixelColor(0, 20), kSalmon);
    QVERIFY(hasCross(sendEmpty));
    QCOMPARE(shown(result->answerCards[10]).pixelColor(0, 70), kGreen);
    QVERIFY(hasCross(shown(result->answerCards[12])));
    shoot(result, QStringLiteral("cards-result.png"));
}

// What a newcomer does: accept the practice opponent's open challenge, place cards with the
// mouse and the keyboard, submit, and see the result window.
void CardsMatchTest::practiceOpponentsChallengeEndsInTheResultWindow()
{
    ServerProcess practice;
    QVERIFY(practice.start({QStringLiteral("--practice-opponent"), QStringLiteral("on")}));
    QVERIFY(practice.addUser(QStringLiteral("carol"), QStringLiteral("carol-pass")));
    const QString previousBase = ClientSettings::current().serverBase;
    const auto restore = qScopeGuard([&] {
        ClientSettings::current().serverBase = previousBase;
        loginAs(nullptr, QStringLiteral("alice"), QStringLiteral("alice-pass"));
    });
    ClientSettings::current().serverBase = practice.baseUrl();
    QVERIFY(loginAs(nullptr, QStringLiteral("carol"), QStringLiteral("carol-pass")));

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTpokerMemory w;
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
    // The practice opponent keeps one answered challenge open in every discipline.
    int row = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            w.Button1RefreshClick();
            for (int r = 0; r < w.ListView1->rowCount(); ++r)
                if (w.ListView1->item(r, 1)->text() == QStringLiteral("陪练"))
                    row = r;
            return row >= 0;
        }(),
        10000);
    w.RzPanel3->rowButton(row)->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    w.Button_ok->click();
    QCOMPARE(w.phase(), Phase::Recalling);
    const QStringList deck = w.pokerCards;
    doubleClick(w.palette[paletteIndex(w, deck[0])]);
    QTest::keyClicks(w.Panel2, cards_codec::cardName(deck[1]) + cards_codec::cardName(deck[2]));
    QCOMPARE(w.answerCards.mid(0, 3), deck.mid(0, 3));
    w.Button_subit->click();

    auto* result = qobject_cast<TForm_CPTpokerShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QTRY_VERIFY(!result->wonLabel()->text().isEmpty());
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("陪练"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuser"))->text(), QStringLiteral("carol"));
    QCOMPARE(result->answerCards[2]->mark, deck[2]);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
}

// The first use of the pictures, from the completed-challenges table: the result window opened
// while the pictures are still on their way shows the download and then the record.
void CardsMatchTest::resultWindowWaitsForThePictures()
{
    {
        TForm_CPTpokerShow warm; // the test's folder, complete
        QTRY_COMPARE_WITH_TIMEOUT(CardFolder::shared().state(), CardFolder::State::Ready, 20000);
    }
    QStringList codes;
    for (const QFileInfo& f : QDir(m_cards.path()).entryInfoList({QStringLiteral("*.jpg")}))
        if (f.baseName() != QLatin1String("blank"))
            codes << f.baseName();
    QCOMPARE(codes.size(), 52);
    HttpClient download(HttpClient::Kind::Download);
    const QByteArray archive = download.get(TMyFun::serverUrl(QStringLiteral("/static/pk/card/52PokerCPT.zip")));

    QTemporaryDir folder;
    CardFolder::useFolder(folder.path());
    ScriptedServer scripted;
    const QString previousBase = ClientSettings::current().serverBase;
    const auto restore = qScopeGuard([&] {
        ClientSettings::current().serverBase = previousBase;
        CardFolder::useFolder(m_cards.path());
    });
    ClientSettings::current().serverBase = scripted.base();
    scripted.answerAfter(QStringLiteral("/static/pk/card/52PokerCPT.zip"), archive, 1500);
    nlohmann::json deck = nlohmann::json::array();
    nlohmann::json firstTen = nlohmann::json::array();
    for (int p = 0; p < 52; ++p) {
        deck.push_back(codes[p].toStdString());
        firstTen.push_back(p < 10 ? codes[p].toStdString() : "0");
    }
    nlohmann::json data{{"data", deck.dump()},
                        {"senduseranswerdata", deck.dump()},
                        {"acceptuseranswerdata", firstTen.dump()},
                        {"dzid", "77"},
                        {"won", "红方胜"}};
    for (const char* member :
         {"senduser", "senduserrate", "senduserrightnum", "senduserjytime", "senduseranswertime", "senduserpkcore",
          "acceptuser", "acceptuserrate", "acceptuserrightnum", "acceptuserjytime", "acceptuseranswertime",
          "acceptuserpkcore", "mmtime", "create_at", "success_at", "pt", "accept_pt"})
        data[member] = "1";
    scripted.answer(
        QStringLiteral("/All/pk/op/91/id/77"),
        QByteArray::fromStdString(nlohmann::json{{"status", "ok"}, {"message", ""}, {"data", data}}.dump()));

    DialogRecorder dialogs;
    TForm_CPTpokerShow result;
    QSignalSpy recordShown(&result, &ResultWindow::recordShown);
    QCOMPARE(CardFolder::shared().state(), CardFolder::State::Loading);
    result.openResult(QStringLiteral("77"));
    QVERIFY(!result.Panel_download->isHidden());
    QTRY_VERIFY(scripted.paths().contains(QStringLiteral("/static/pk/card/52PokerCPT.zip")));
    QVERIFY(recordShown.wait(20000));
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(result.Panel_download->isHidden());
    QCOMPARE(result.dzidLabel()->text(), QStringLiteral("对战ID:77"));
    QCOMPARE(result.sendCards[51]->mark, codes[51]);
    QCOMPARE(result.answerCards[9]->mark, codes[9]);
    QCOMPARE(result.answerCards[10]->mark, QStringLiteral("blank"));
    QCOMPARE(shown(result.answerCards[9]).pixelColor(0, 70), kGreen);
    QVERIFY(hasCross(shown(result.answerCards[10])));
}

QTEST_MAIN(CardsMatchTest)
#include "cards_match_gui_test.moc"
