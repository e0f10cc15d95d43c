// The random-words window and its result window against a real kelvra-server with short
// clocks: a whole match as sender in both languages (memorise grid, recall started by the
// clock, answers beside their numbers, marks before sending, the score box), a submission
// that fails on the network and is sent again, an accepted challenge ending in the result
// window, and content the window refuses.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QSignalSpy>
#include <QtTest>

#include "TForm_CPTrandomVocabulary.h"
#include "TForm_wordPk.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "grid_probe.h"
#include "scripted_server.h"
#include "server_access.h"
#include "server_process.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;
using grid_probe::cell;
using grid_probe::cellColour;

// The fill the windows give a right answer; kSalmon is the fill of a wrong one. Empty answers and
// number cells get neither.
const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);
// 15 s covers the 2 s memorise clock and the 4 s recall clock set in initTestCase, with room for a
// slow run.
constexpr int kPhaseTimeout = 15000;

} // namespace

// Every test function shares one server and two logged-in players. init() puts the settings back
// before each function, since some functions point them at other servers.
class WordsMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void senderPlaysWholeMatch_data();
    void senderPlaysWholeMatch();
    void failedSubmitIsSentAgain();
    void acceptedChallengeShowsBothAnswers();
    void shortContentIsRefused();

private:
    // Started once in initTestCase and used by every test function.
    ServerProcess m_server;
    TDM1 m_dm;
    // Bob's session cookies, so acceptedChallengeShowsBothAnswers can send a challenge as the
    // second player while the windows play as alice.
    CookieStore m_bobStore;
};

void WordsMatchTest::initTestCase()
{
    // The short clocks let a test reach recall and the automatic submission within kPhaseTimeout.
    // Alice is logged in with the program's own cookie store, so every window acts as alice.
    QVERIFY(startDuelServer(m_server, m_bobStore,
                            {QStringLiteral("--memorise-ms"), QStringLiteral("2000"),
                             QStringLiteral("--recall-ms"), QStringLiteral("4000")}));
}

void WordsMatchTest::init()
{
    // failedSubmitIsSentAgain and shortContentIsRefused repoint serverBase at a dead or scripted
    // server. Resetting it here keeps the next function on the real server.
    ClientSettings::current().serverBase = m_server.baseUrl();
    // The data-driven match sets the language to "en". This puts "cn" back for the functions that
    // follow.
    ClientSettings::current().defaultLang = QStringLiteral("cn");
}

void WordsMatchTest::senderPlaysWholeMatch_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("Chinese") << QStringLiteral("cn");
    QTest::newRow("English") << QStringLiteral("en");
}

void WordsMatchTest::senderPlaysWholeMatch()
{
    QFETCH(QString, lang);
    // The language box starts where the settings' content language says.
    ClientSettings::current().defaultLang = lang;
    DialogRecorder dialogs;
    TForm_CPTrandomVocabulary w;
    w.show();
    // The spy is made right after show(). The first listing comes 500 ms after creation, so the
    // spy cannot miss it.
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
    QCOMPARE(w.windowTitle(), QStringLiteral("随机词汇记忆对战"));
    QCOMPARE(w.ComboBox_lang->currentText(),
             lang == QLatin1String("en") ? QStringLiteral("English") : QStringLiteral("中文"));
    QCOMPARE(w.ListView1->horizontalHeaderItem(4)->text(), QStringLiteral("词汇语言"));
    QVERIFY(w.Button_ok->isVisible() && !w.Button_ok->isEnabled());

    // No box is expected: a successful start goes straight to the memorise phase.
    w.ButtonStart->click();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.phase(), Phase::Memorising);
    const QStringList words = w.words();
    QCOMPARE(words.size(), 100);
    static const QRegularExpression latin(QStringLiteral("^[a-z]+$"));
    // English words are lowercase Latin letters and Chinese ones are not, so this one match tells
    // the two languages apart.
    QCOMPARE(latin.match(words[0]).hasMatch(), lang == QLatin1String("en"));
    QCOMPARE(w.Label2->text(), QStringLiteral("100"));
    QVERIFY(!w.ComboBox_lang->isEnabled());
    QVERIFY(w.Button_ok->isVisible() && w.Button_ok->isEnabled());
    QCOMPARE(w.StringGrid1->columnCount(), 5);
    QCOMPARE(w.StringGrid1->rowCount(), 20);
    QCOMPARE(w.StringGrid1->columnWidth(0), 130);
    // Word 2 stands at number 21, first row, second column.
    QCOMPARE(cell(w.StringGrid1, 0, 1), QStringLiteral("21   ") + words[1]);
    // List index i sits at row i/5, column i%5, and its shown number is column*20 + row + 1. For
    // index 99 that is row 19, column 4, number 4*20+19+1 = 100.
    QCOMPARE(cell(w.StringGrid1, 19, 4), QStringLiteral("100   ") + words[99]);
    QVERIFY(!w.StringGrid2->isVisible());
    grid_probe::shoot(&w, "KELVRA_WORDS_SHOTS", QStringLiteral("words-memorise-%1.png").arg(lang));

    // The memorise clock starts recall by itself.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    // Each memorise column becomes a pair in recall: a number column 2c and an answer column 2c+1.
    // Number 21 is therefore at column 2 and number 100 at column 8, and every answer cell starts
    // empty.
    QCOMPARE(w.StringGrid1->columnCount(), 10);
    QCOMPARE(w.StringGrid1->columnWidth(0), 33);
    QCOMPARE(w.StringGrid1->columnWidth(1), 99);
    QCOMPARE(cell(w.StringGrid1, 0, 2), QStringLiteral("21"));
    QCOMPARE(cell(w.StringGrid1, 19, 8), QStringLiteral("100"));
    QCOMPARE(cell(w.StringGrid1, 0, 3), QString());

    // A key on a number cell moves to the answer cell beside it and enters nothing.
    w.StringGrid1->setCurrentCell(0, 0);
    // Z is typed on number cell 1. The selection moves to column 1, and the number cell still
    // reads "1".
    QTest::keyClick(w.StringGrid1, Qt::Key_Z);
    QCOMPARE(w.StringGrid1->currentColumn(), 1);
    QCOMPARE(cell(w.StringGrid1, 0, 0), QStringLiteral("1"));

    // Spaces typed around the right word do not stop the mark: the marked cell later shows the
    // word alone after "√ ".
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 0, 1, QStringLiteral("  ") + words[0] + QStringLiteral(" ")));
    // The extra "x" makes this answer wrong. The cell keeps the text as typed, uppercase included,
    // after the "X " mark.
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 0, 3, words[1].toUpper() + QStringLiteral("x")));
    // Number 100's answer cell: row 19, column 9 (the answer column of pair 4).
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 19, 9, words[99]));
    w.Button_subit->click();

    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    // Only the start of the box is checked. Two answers are right (numbers 1 and 100); the wrong
    // one and the empty ones are not counted.
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:0\r\n正确:2\r\n")), qPrintable(dialogs.last().text));
    QCOMPARE(cell(w.StringGrid1, 0, 1), QStringLiteral("√ ") + words[0]);
    QCOMPARE(cell(w.StringGrid1, 0, 3), QStringLiteral("X ") + words[1].toUpper() + QStringLiteral("x"));
    QCOMPARE(cell(w.StringGrid1, 19, 9), QStringLiteral("√ ") + words[99]);
    // Unanswered cells get no mark and, as checked below, no colour.
    QCOMPARE(cell(w.StringGrid1, 1, 1), QString());
    QCOMPARE(cellColour(w.StringGrid1, 0, 1), kGreen);
    QCOMPARE(cellColour(w.StringGrid1, 0, 3), kSalmon);
    QVERIFY(cellColour(w.StringGrid1, 1, 1) != kGreen && cellColour(w.StringGrid1, 1, 1) != kSalmon);
    QVERIFY(cellColour(w.StringGrid1, 0, 0) != kGreen);
    QVERIFY(w.StringGrid2->isVisible());
    // The second grid repeats the memorise layout, so number 21 again holds words[1].
    QCOMPARE(cell(w.StringGrid2, 0, 1), QStringLiteral("21   ") + words[1]);
    QVERIFY(w.ComboBox_lang->isEnabled() && w.ButtonStart->isEnabled() && !w.Button_subit->isEnabled());

    // Selecting an answer selects its row in the memorised words beside it.
    w.StringGrid1->setCurrentCell(7, 5);
    QCOMPARE(w.StringGrid2->currentRow(), 7);
    w.resize(1061, 737); // wide enough to show the memorised words beside the answers
    grid_probe::shoot(&w, "KELVRA_WORDS_SHOTS", QStringLiteral("words-marked-%1.png").arg(lang));
}

void WordsMatchTest::failedSubmitIsSentAgain()
{
    DialogRecorder dialogs;
    TForm_CPTrandomVocabulary w;
    w.show();
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
    w.ButtonStart->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    const QStringList words = w.words();
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 0, 1, words[0]));

    // Every request to this address fails, which makes the submission fail on the network.
    ClientSettings::current().serverBase = grid_probe::deadServerBase();
    w.Button_subit->click();
    // Exactly one box, the connection error, and no score box.
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    // The marked answer stays, read-only, and "提交验证" is offered again.
    QVERIFY(w.answerUnsent());
    QVERIFY(w.Button_subit->isEnabled());
    QCOMPARE(cell(w.StringGrid1, 0, 1), QStringLiteral("√ ") + words[0]);
    // The answers are marked before sending and the grid becomes read-only. A second submission
    // therefore sends the same answers.
    QCOMPARE(w.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Back on the real server, the same button sends again. The score box follows, with the one
    // right answer.
    ClientSettings::current().serverBase = m_server.baseUrl();
    w.Button_subit->click();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:0\r\n正确:1\r\n")), qPrintable(dialogs.last().text));
    QVERIFY(!w.answerUnsent());
    QVERIFY(!w.Button_subit->isEnabled());
    QCOMPARE(cell(w.StringGrid1, 0, 1), QStringLiteral("√ ") + words[0]);
}

void WordsMatchTest::acceptedChallengeShowsBothAnswers()
{
    // Bob sends an English challenge: the first word right, the second wrong, the rest empty.
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const QString key = ClientSettings::current().contentKey;
    // Bob does by hand what the window does. op 1 fetches content for "en"; the reply's "data" is
    // enciphered with the content key and holds '|'-separated fields.
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/WordPk/pk/op/1/lang/en"))));
    QCOMPARE(start.text(QStringLiteral("status")), QStringLiteral("ok"));
    const QStringList content = TMyFun::decryptforMd5FormBase64(start.text(QStringLiteral("data")), key).split('|');
    // One single-space entry per word stands for an empty answer. The first entry is right and the
    // second is wrong.
    QStringList answer(100, QStringLiteral(" "));
    answer[0] = content[0];
    answer[1] = QStringLiteral("X nonsense");
    // op 2 is sent between fetching and answering, as the window does. Its reply is not checked.
    http.getText(TMyFun::serverUrl(QStringLiteral("/WordPk/pk/op/2")));
    const JsonEnvelope sent(
        http.postText(TMyFun::serverUrl(QStringLiteral("/WordPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("3")},
                       {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(answer.join('|'), key)}}));
    // The challenge id of the submission, used to find bob's row in alice's list.
    const QString dzid = sent.text(QStringLiteral("dzid"));

    DialogRecorder dialogs;
    // The accept question is answered Yes, so clicking the row button starts the match.
    dialogs.setAnswer(true);
    TForm_CPTrandomVocabulary w;
    w.show();
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
    // Polled until the listing has rows, then column 0 is searched for the id (the last matching
    // row is kept).
    QTRY_VERIFY(w.ListView1->rowCount() > 0);
    int row = -1;
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (w.ListView1->item(r, 0)->text() == dzid)
            row = r;
    QVERIFY(row >= 0);
    // Column 4 is the language column whose header the first test checks.
    QCOMPARE(w.ListView1->item(row, 4)->text(), QStringLiteral("en"));
    w.RzPanel3->rowButton(row)->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    // Alice memorises exactly the first 100 fields bob received.
    QCOMPARE(w.words(), content.mid(0, 100));
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    // Alice answers both first cells right, including the one bob missed.
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 0, 1, content[0]));
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 0, 3, content[1]));
    // The recall clock submits by itself.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);

    // The result window opened at the end of the match.
    auto* result = qobject_cast<TForm_wordPk*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    // Polled, because the label's text is not there as soon as the window exists.
    QTRY_COMPARE(result->wonLabel()->text(), QStringLiteral("蓝方胜"));
    // The only box is the accept question. An accepted match shows its outcome in the result
    // window, not in a score box.
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    QCOMPARE(result->windowTitle(), QStringLiteral("随机词汇对局显示"));
    QCOMPARE(result->size(), QSize(1004, 648));
    QCOMPARE(result->wonLabel()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("bob"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuserrightnum"))->text(), QStringLiteral("正确数:2"));
    QCOMPARE(result->dzidLabel()->text(), QStringLiteral("对战ID:") + dzid);

    // Both players' grids use the recall layout, narrower (25 and 70), and both have the first
    // word right.
    for (QTableWidget* grid : {result->StringGridSend, result->StringGridAccept}) {
        QCOMPARE(grid->columnCount(), 10);
        QCOMPARE(grid->rowCount(), 20);
        QCOMPARE(grid->columnWidth(0), 25);
        QCOMPARE(grid->columnWidth(1), 70);
        QCOMPARE(cell(grid, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("21"));
        QCOMPARE(cell(grid, 0, 1), content[0]);
        QCOMPARE(cellColour(grid, 0, 1), kGreen);
        QVERIFY(cellColour(grid, 5, 1) != kGreen && cellColour(grid, 5, 1) != kSalmon);
    }
    // Bob's wrong answer is shown as he sent it and painted salmon; alice's right one beside it is
    // green.
    QCOMPARE(cell(result->StringGridSend, 0, 3), QStringLiteral("X nonsense"));
    QCOMPARE(cellColour(result->StringGridSend, 0, 3), kSalmon);
    QCOMPARE(cell(result->StringGridAccept, 0, 3), content[1]);
    QCOMPARE(cellColour(result->StringGridAccept, 0, 3), kGreen);
    grid_probe::shoot(result, "KELVRA_WORDS_SHOTS", QStringLiteral("words-result.png"));
}

void WordsMatchTest::shortContentIsRefused()
{
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    QStringList ninetyNine;
    // 99 words, one short of the 100 the window needs.
    for (int i = 0; i < 99; ++i)
        ninetyNine << QStringLiteral("w%1").arg(i);
    const QString data = TMyFun::encryptforMd5ToBase64(ninetyNine.join('|'), ClientSettings::current().contentKey);
    // Only the start path gets an answer: status "ok" with the short content and a clock.
    scripted.answer(QStringLiteral("/WordPk/pk/op/1/lang/cn"),
                    QStringLiteral(R"({"status":"ok","message":"","data":"%1","pktime":"60000"})").arg(data).toUtf8());

    DialogRecorder dialogs;
    TForm_CPTrandomVocabulary w;
    // Stopped before any event loop runs, so it never fires against the scripted server. The start
    // request is the only one the test drives.
    w.Timer_show->stop();
    w.ButtonStart->click();
    // The count check refuses the content and reports both numbers.
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("词汇数据不完整：应有100个词，收到99个。")});
    // The refused start leaves the window Idle, with start and language selection usable again.
    QCOMPARE(w.phase(), Phase::Idle);
    QVERIFY(w.ButtonStart->isEnabled() && w.ComboBox_lang->isEnabled());
}

QTEST_MAIN(WordsMatchTest)
#include "words_match_gui_test.moc"
