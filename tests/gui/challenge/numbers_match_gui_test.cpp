// The random-numbers window against a real kelvra-server with short clocks: a whole match as
// sender, accepting another user's challenge from the table, the result window, and the
// failure paths that must leave the player a way forward.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

#include "TForm_CPTnumShow.h"
#include "TForm_CPTnumberMemory.h"
#include "dialog_recorder.h"
#include "grid_probe.h"
#include "server_access.h"
#include "client_login.h"
#include "server_process.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;

const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);
constexpr int kPhaseTimeout = 15000;


// Background colour of a cell, away from its text.
QColor cellColour(QTableWidget* grid, int row, int col)
{
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    const QImage image = grid->viewport()->grab().toImage();
    return image.pixelColor(r.left() + 1, r.bottom() - 1);
}

QString cell(QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

QPushButton* acceptButtonFor(PagedTable* table, const QString& dzid)
{
    QTableWidget* list = table->ListView1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0) && list->item(r, 0)->text() == dzid)
            return table->rowButton(r);
    return nullptr;
}

} // namespace

class NumbersMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void senderPlaysWholeMatch();
    void acceptFromTableOpensResult();
    void pageChangeDuringListingWins();
    void failuresLeaveAWayForward();
    void badRowIdKeepsInitiateMode();
    void fontButtonsStopAtLimits();
    void recallGridShowsGroupsAndCurrentCell();

private:
    // Bob initiates a challenge on his own cookie store and submits it; returns its id.
    QString bobSendsChallenge(int wrongCells);

    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
};

void NumbersMatchTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore,
                            {QStringLiteral("--memorise-ms"), QStringLiteral("2000"),
                             QStringLiteral("--recall-ms"), QStringLiteral("3000")}));
}

QString NumbersMatchTest::bobSendsChallenge(int wrongCells)
{
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const QString key = ClientSettings::current().contentKey;
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/1"))));
    if (start.text(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    QStringList items = TMyFun::decryptforMd5FormBase64(start.text(QStringLiteral("data")), key).split('|');
    items = items.mid(0, 200);
    for (int k = 0; k < wrongCells; ++k)
        items[k] = QString::number((items[k].toInt() + 1) % 10);
    http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/2")));
    const JsonEnvelope done(
        http.postText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("3")},
                       {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(items.join('|'), key)}}));
    return done.text(QStringLiteral("dzid"));
}

void NumbersMatchTest::senderPlaysWholeMatch()
{
    DialogRecorder dialogs;
    TForm_CPTnumberMemory w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("随机数字记忆对战"));

    w.ButtonStart->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.xxState, QStringLiteral("生成记忆"));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.StringGrid1->rowCount(), 5);
    QCOMPARE(cell(w.StringGrid1, 4, 40), QStringLiteral("Row 5"));
    QCOMPARE(cell(w.StringGrid1, 0, 0), w.contentItems()[0][0]);
    QCOMPARE(w.Label2->text(), QStringLiteral("200"));
    QVERIFY(!w.RzPanel3->isVisible());
    QVERIFY(!w.ButtonStart->isEnabled());
    QVERIFY(!w.Button1Refresh->isEnabled() && !w.Button3->isEnabled());
    QVERIFY(w.Button_ok->isVisible() && w.Button_ok->isEnabled()); // "开始回忆" offered, not pressed here
    QVERIFY(w.Label_time->text() <= QStringLiteral("00:00:02"));
    QVERIFY(!w.gridEditable());

    // The memorise clock runs out by itself and recall starts with an empty, editable grid.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QVERIFY(w.gridEditable());
    QCOMPARE(cell(w.StringGrid1, 0, 0), QString());
    QVERIFY(w.Button_subit->isEnabled());

    // A run of digits fills consecutive cells; letters are ignored; Backspace edits.
    const auto& content = w.contentItems();
    const QString wrong = QString::number((content[0][1].toInt() + 1) % 10);
    w.StringGrid1->setCurrentCell(0, 0);
    QTest::keyClicks(w.StringGrid1,
                     content[0][0] + QStringLiteral("a") + wrong + QStringLiteral("x") + QStringLiteral("9"));
    QTest::keyClick(w.StringGrid1, Qt::Key_Backspace);
    QTest::keyClicks(w.StringGrid1, content[0][2]);
    QCOMPARE(cell(w.StringGrid1, 0, 0), content[0][0]);
    QCOMPARE(cell(w.StringGrid1, 0, 1), wrong);
    QCOMPARE(cell(w.StringGrid1, 0, 2), content[0][2]);
    QCOMPARE(cell(w.StringGrid1, 0, 3), QString());

    w.Button_subit->click();
    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    static const QRegularExpression score(QStringLiteral("^得分:\\d+\\r\\n正确:2\\r\\n正确率:[^\\r\\n]+\\r\\n作答耗时:"
                                                         "\\d+秒\\r\\n发起挑战已成功!\\r\\n对战ID为: \\d+$"));
    QVERIFY2(score.match(dialogs.last().text).hasMatch(), qPrintable(dialogs.last().text));
    QVERIFY(w.lastResultWindow() == nullptr);

    // Marks: right digit as typed, wrong one "typed/correct", the rest of row 0 "/correct";
    // later rows stay empty and are drawn salmon.
    QCOMPARE(cell(w.StringGrid1, 0, 0), content[0][0]);
    QCOMPARE(cell(w.StringGrid1, 0, 1), wrong + QStringLiteral("/") + content[0][1]);
    QCOMPARE(cell(w.StringGrid1, 0, 39), QStringLiteral("/") + content[0][39]);
    QCOMPARE(cell(w.StringGrid1, 1, 0), QString());
    QCOMPARE(cellColour(w.StringGrid1, 0, 0), kGreen);
    QCOMPARE(cellColour(w.StringGrid1, 0, 1), kSalmon);
    QCOMPARE(cellColour(w.StringGrid1, 3, 5), kSalmon);
    QVERIFY(!w.gridEditable());
    QVERIFY(w.ButtonStart->isEnabled() && w.Button1Refresh->isEnabled() && !w.Button_subit->isEnabled());

    // The next start replaces the marks with new content.
    w.ButtonStart->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(cell(w.StringGrid1, 0, 1), w.contentItems()[0][1]);
}

void NumbersMatchTest::acceptFromTableOpensResult()
{
    const QString dzid = bobSendsChallenge(3);
    QVERIFY(!dzid.isEmpty());

    DialogRecorder dialogs;
    TForm_CPTnumberMemory w;
    w.show();
    // The first listing comes by itself shortly after creation.
    QTRY_VERIFY(acceptButtonFor(w.RzPanel3, dzid) != nullptr);
    QVERIFY(w.Button1Refresh->isEnabled());
    const int row = [&] {
        for (int r = 0; r < w.ListView1->rowCount(); ++r)
            if (w.ListView1->item(r, 0)->text() == dzid)
                return r;
        return -1;
    }();
    QCOMPARE(w.ListView1->item(row, 1)->text(), QStringLiteral("bob"));
    QCOMPARE(w.ListView1->item(row, 5)->text(), QStringLiteral("2秒"));
    QCOMPARE(w.ListView1->item(row, 6)->text(), QStringLiteral("3秒"));
    QCOMPARE(w.LabelPageCount->text(), QStringLiteral("1"));

    // One page: paging goes nowhere.
    w.ButtonPageDown->click();
    w.ButtonPageUp->click();
    QCOMPARE(dialogs.texts(Kind::Information),
             (QStringList{QStringLiteral("已到最后一页!"), QStringLiteral("已到第一页!")}));

    // No to the question: nothing changes.
    dialogs.clear();
    dialogs.setAnswer(false);
    acceptButtonFor(w.RzPanel3, dzid)->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    QCOMPARE(w.phase(), Phase::Idle);
    QCOMPARE(w.pktyp, QStringLiteral("发起挑战"));
    QCOMPARE(w.accPkId, int64_t(0));

    // Yes: the same content the sender had, then let both clocks run out: the empty answer is
    // submitted by the clock and the result window opens.
    dialogs.clear();
    dialogs.setAnswer(true);
    acceptButtonFor(w.RzPanel3, dzid)->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.pktyp, QStringLiteral("发起挑战"));
    QCOMPARE(w.accPkId, dzid.toLongLong());
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QTest::keyClicks(w.StringGrid1, w.contentItems()[0][0]);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);

    auto* result = qobject_cast<TForm_CPTnumShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QCOMPARE(result->parentWidget(), &w);
    QCOMPARE(TForm_CPTnumShow::latest(), result);
    QCOMPARE(result->windowTitle(), QStringLiteral("快速数字记忆对战"));
    QTRY_COMPARE(result->dzidLabel()->text(), QStringLiteral("对战ID:") + dzid);
    QVERIFY(result->isVisible());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});

    // Red side: bob, three wrong digits at the start; blue side: alice, one right digit.
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("bob"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuser"))->text(), QStringLiteral("alice"));
    QVERIFY(result->findChild<QLabel*>(QStringLiteral("pktime"))->text().startsWith(QStringLiteral("记忆时限:")));
    QVERIFY(cell(result->StringGrid1, 0, 0).contains('/'));
    QCOMPARE(cell(result->StringGrid1, 0, 3), w.contentItems()[0][3]);
    QCOMPARE(cell(result->StringGrid1, 2, 40), QStringLiteral("R3"));
    QCOMPARE(cellColour(result->StringGrid1, 0, 0), kSalmon);
    QCOMPARE(cellColour(result->StringGrid1, 0, 3), kGreen);
    QCOMPARE(cellColour(result->StringGrid1, 4, 40), kGreen);
    QCOMPARE(cell(result->StringGrid2, 0, 0), w.contentItems()[0][0]);
    QCOMPARE(cell(result->StringGrid2, 0, 1), QStringLiteral(" /") + w.contentItems()[0][1]);
    QCOMPARE(cellColour(result->StringGrid2, 0, 0), kGreen);
    QCOMPARE(cellColour(result->StringGrid2, 0, 1), kSalmon);

    QLabel* won = result->wonLabel();
    QCOMPARE(won->text(), QStringLiteral("红方胜"));
    QCOMPARE(won->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void NumbersMatchTest::pageChangeDuringListingWins()
{
    // Two pages of open challenges (ten per page).
    QStringList ids;
    for (int i = 0; i < 11; ++i)
        ids << bobSendsChallenge(0);
    DialogRecorder dialogs;
    TForm_CPTnumberMemory w;
    w.Timer_show->stop();
    w.Button1RefreshClick();
    QCOMPARE(w.LabelPageCount->text(), QStringLiteral("2"));
    QCOMPARE(w.ListView1->rowCount(), 10);
    const QString firstOnPage1 = w.ListView1->item(0, 0)->text();

    // "下一页" pressed while a listing of page 1 still waits: page 2 must stay shown.
    QTimer::singleShot(0, w.ButtonPageDown, &QPushButton::click);
    w.Button1RefreshClick();
    QCOMPARE(w.LabelPageCur->text(), QStringLiteral("2"));
    QVERIFY(w.ListView1->rowCount() >= 1);
    QVERIFY(w.ListView1->item(0, 0)->text() != firstOnPage1);
    QVERIFY(w.Button1Refresh->isEnabled());
    QCOMPARE(dialogs.count(), 0);
}

void NumbersMatchTest::failuresLeaveAWayForward()
{
    ServerProcess server;
    QVERIFY(server.start({QStringLiteral("--memorise-ms"), QStringLiteral("1000")}));
    QVERIFY(server.addUser(QStringLiteral("carol"), QStringLiteral("carol-pass")));
    const QString previousBase = ClientSettings::current().serverBase;
    // Cookies do not tell ports apart: carol's session replaces alice's on 127.0.0.1, so alice
    // logs in again afterwards, whatever happens here.
    const auto restore = qScopeGuard([&] {
        ClientSettings::current().serverBase = previousBase;
        loginAs(nullptr, QStringLiteral("alice"), QStringLiteral("alice-pass"));
    });
    ClientSettings::current().serverBase = server.baseUrl();
    QVERIFY(loginAs(nullptr, QStringLiteral("carol"), QStringLiteral("carol-pass")));

    DialogRecorder dialogs;
    // One window reaches recall, another is still memorising when the server goes away.
    TForm_CPTnumberMemory recalling;
    recalling.ButtonStart->click();
    QTRY_COMPARE_WITH_TIMEOUT(recalling.phase(), Phase::Recalling, kPhaseTimeout);
    QTest::keyClicks(recalling.StringGrid1, QStringLiteral("12"));
    TForm_CPTnumberMemory playing;
    playing.ButtonStart->click();
    QCOMPARE(playing.phase(), Phase::Memorising);
    server.stop();

    // A failed submission keeps the answer; "提交验证" stays enabled to send it again.
    recalling.Button_subit->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QCOMPARE(recalling.phase(), Phase::Recalling);
    QVERIFY(!recalling.Timer1->isActive());
    QVERIFY(recalling.Button_subit->isEnabled());
    QVERIFY(!recalling.gridEditable());
    QCOMPARE(cell(recalling.StringGrid1, 0, 1), QStringLiteral("2"));

    // Start of recall fails: "开始回忆" is offered to try again.
    dialogs.clear();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 1, kPhaseTimeout);
    QCOMPARE(dialogs.last().text, QStringLiteral("没有登录或连接错误！"));
    QCOMPARE(playing.phase(), Phase::Memorising);
    QVERIFY(!playing.Timer1->isActive());
    QVERIFY(playing.Button_ok->isVisibleTo(&playing) && playing.Button_ok->isEnabled());

    // An idle window: the listing comes back empty, refreshing stays possible; a failed start
    // leaves "发起挑战" enabled.
    dialogs.clear();
    TForm_CPTnumberMemory idle;
    idle.Button1RefreshClick();
    QVERIFY(idle.Button1Refresh->isEnabled());
    QCOMPARE(dialogs.count(), 0);
    idle.ButtonStart->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QVERIFY(idle.ButtonStart->isEnabled());
    QCOMPARE(idle.phase(), Phase::Idle);
}

void NumbersMatchTest::badRowIdKeepsInitiateMode()
{
    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTnumberMemory w;
    w.Timer_show->stop();
    w.ListView1->setRowCount(1);
    w.ListView1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("12x")));
    w.ListView1->selectRow(0);
    w.ListView1DblClick();
    QCOMPARE(dialogs.texts(),
             (QStringList{QStringLiteral("真的要接受挑战吗？"), QStringLiteral("'12x' 不是有效的对战ID")}));
    QCOMPARE(w.pktyp, QStringLiteral("发起挑战"));
    QCOMPARE(w.phase(), Phase::Idle);

    // The next press initiates a fresh challenge.
    dialogs.clear();
    w.ButtonStart->click();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.phase(), Phase::Memorising);
}

// The "划线" lines of every group size stand on the last pixel column of a group's last cell,
// where the grid's own line between two cells runs, in the recall grid too (whose cells are
// narrower than the memorise ones): no empty answer cell shows a black pixel inside it. The
// current cell is the one filled in the highlight colour.
void NumbersMatchTest::recallGridShowsGroupsAndCurrentCell()
{
    DialogRecorder dialogs;
    TForm_CPTnumberMemory w;
    w.Timer_show->stop();
    w.show();
    w.ButtonStart->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    w.Timer1->stop();
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    w.Timer1->stop();
    QTableWidget* grid = w.StringGrid1;
    const int y = grid->visualRect(grid->model()->index(2, 0)).center().y();
    // Black pixels left of the row labels ("Row 3" is black text).
    const int labels = grid->visualRect(grid->model()->index(2, w.gridSpec().columns)).left();
    const auto blackInDigits = [&] {
        QList<int> xs = grid_probe::blackPixelsAt(grid, y);
        xs.removeIf([labels](int x) { return x >= labels; });
        return xs;
    };
    for (int group = 0; group < w.ComboBox_playStyle->count(); ++group) {
        w.ComboBox_playStyle->setCurrentIndex(group);
        w.CheckBox_playStyle->setChecked(true);
        const int digits = w.ComboBox_playStyle->currentText().section(QStringLiteral("个"), 0, 0).toInt();
        QList<int> between;
        for (int last = digits - 1; last < w.gridSpec().columns && between.size() < w.gridSpec().groups[group].count;
             last += digits) {
            // Right of the group's last cell and left of the next one: on the grid's own line.
            const int x = grid->visualRect(grid->model()->index(2, last)).right() + 1;
            QCOMPARE(grid->visualRect(grid->model()->index(2, last + 1)).left(), x + 1);
            between << x;
        }
        QVERIFY(!between.isEmpty());
        QCOMPARE(w.groupLineXs(), between);
        QCOMPARE(blackInDigits(), between);
        grid_probe::shoot(&w, "KELVRA_NUMBERS_SHOTS", QStringLiteral("numbers-lines-%1.png").arg(digits));
    }
    w.CheckBox_playStyle->setChecked(false);
    QCOMPARE(blackInDigits(), QList<int>());

    // The cell the next digit goes into is filled in the highlight colour (there is no caret),
    // with its digit readable; the others stay plain.
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    const auto fill = [grid](int row, int col) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        return grid->viewport()->grab().toImage().pixelColor(r.right() - 1, r.top() + 1);
    };
    grid->setFocus();
    grid->setCurrentCell(1, 2);
    QTest::keyClicks(grid, QStringLiteral("71"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("7"));
    QCOMPARE(grid->currentColumn(), 3);
    QCOMPARE(fill(1, 3), highlight);
    QVERIFY(fill(1, 2) != highlight && fill(0, 0) != highlight);
    grid_probe::shoot(&w, "KELVRA_NUMBERS_SHOTS", QStringLiteral("numbers-current-cell.png"));
    QCOMPARE(dialogs.count(), 0);
}

void NumbersMatchTest::fontButtonsStopAtLimits()
{
    TForm_CPTnumberMemory w;
    for (int i = 0; i < 10; ++i)
        w.Button1->click();
    QCOMPARE(w.gridFontSize(), 15);
    QCOMPARE(w.StringGrid1->font().pointSize(), 15);
    for (int i = 0; i < 10; ++i)
        w.Button2->click();
    QCOMPARE(w.gridFontSize(), 9);
}

QTEST_MAIN(NumbersMatchTest)
#include "numbers_match_gui_test.moc"
