// The binary-digits window and its result window against a real kelvra-server with short
// clocks: a whole match as sender (rows of 30, "0"/"1" keys, grouping lines, the marks), an
// accepted challenge ending in the result window with both marked grids, and contents the
// window shows in part or refuses.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "TForm_CPTBinary.h"
#include "TForm_CPTbinaryShow.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "grid_probe.h"
#include "scripted_server.h"
#include "server_access.h"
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
    return grid->viewport()->grab().toImage().pixelColor(r.right() - 1, r.bottom() - 1);
}

QString cell(QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

QString flip(const QString& bit)
{
    return bit == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
}

// Whether a black vertical line runs down the grid's viewport at x.
bool blackColumn(QTableWidget* grid, int x)
{
    const QImage image = grid->viewport()->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) != QColor(Qt::black))
            return false;
    return true;
}

QString bits(int n)
{
    QStringList items;
    for (int k = 0; k < n; ++k)
        items << QString::number(k % 2);
    return items.join('|');
}

} // namespace

class BinaryMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void senderPlaysWholeMatch();
    void acceptedChallengeShowsBothMarkedGrids();
    void contentBeyondTheGrid_data();
    void contentBeyondTheGrid();
    void groupLinesRunBetweenCells();

private:
    // Bob initiates a binary challenge and answers its first `items` digits, the second one
    // wrong; returns the challenge id.
    QString bobSendsChallenge(int items);

    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
};

void BinaryMatchTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore,
                            {QStringLiteral("--memorise-ms"), QStringLiteral("2000"),
                             QStringLiteral("--recall-ms"), QStringLiteral("3000")}));
}

QString BinaryMatchTest::bobSendsChallenge(int items)
{
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const QString key = ClientSettings::current().contentKey;
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/BinaryPk/pk/op/1"))));
    if (start.text(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    QStringList answer = TMyFun::decryptforMd5FormBase64(start.text(QStringLiteral("data")), key).split('|');
    answer = answer.mid(0, items);
    answer[1] = flip(answer[1]);
    http.getText(TMyFun::serverUrl(QStringLiteral("/BinaryPk/pk/op/2")));
    const JsonEnvelope done(
        http.postText(TMyFun::serverUrl(QStringLiteral("/BinaryPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("3")},
                       {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(answer.join('|'), key)}}));
    return done.text(QStringLiteral("dzid"));
}

void BinaryMatchTest::senderPlaysWholeMatch()
{
    DialogRecorder dialogs;
    TForm_CPTBinary w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("二进制记忆对战"));
    QCOMPARE(w.StringGrid1->size(), QSize(870, 556));
    QCOMPARE(w.ComboBox_playStyle->currentText(), QStringLiteral("6个数字"));
    QCOMPARE(w.ComboBox_playStyle->count(), 5);

    w.ButtonStart->click();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.phase(), Phase::Memorising);
    // 600 digits: 20 rows of 30, the row labels in column 30.
    QCOMPARE(w.StringGrid1->rowCount(), 20);
    QCOMPARE(w.StringGrid1->columnCount(), 31);
    QCOMPARE(cell(w.StringGrid1, 19, 30), QStringLiteral("Row 20"));
    QCOMPARE(cell(w.StringGrid1, 19, 29), w.contentItems()[19][29]);
    QCOMPARE(w.StringGrid1->columnWidth(0), 26);
    QCOMPARE(w.StringGrid1->columnWidth(30), 80);
    QCOMPARE(w.StringGrid1->rowHeight(0), 23);
    QCOMPARE(w.Label2->text(), QStringLiteral("200"));
    QVERIFY(!w.gridEditable());

    // "划线": a line on the last pixel column of every sixth cell (26 px wide), then of every tenth.
    w.CheckBox_playStyle->setChecked(true);
    QVERIFY(blackColumn(w.StringGrid1, 155) && blackColumn(w.StringGrid1, 779));
    QVERIFY(!blackColumn(w.StringGrid1, 156));
    w.ComboBox_playStyle->setCurrentIndex(3);
    for (int x : {259, 519, 779})
        QVERIFY2(blackColumn(w.StringGrid1, x), qPrintable(QString::number(x)));
    QVERIFY(!blackColumn(w.StringGrid1, 155));

    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QCOMPARE(w.StringGrid1->columnWidth(0), 25);
    QCOMPARE(w.StringGrid1->rowHeight(0), 22);
    QCOMPARE(cell(w.StringGrid1, 0, 0), QString());

    // Only "0" and "1" go in, one per cell; then cells 3 and 4 are skipped.
    const auto& content = w.contentItems();
    w.StringGrid1->setCurrentCell(0, 0);
    QTest::keyClicks(w.StringGrid1, content[0][0] + QStringLiteral("29a") + flip(content[0][1]) + content[0][2]);
    QCOMPARE(cell(w.StringGrid1, 0, 0), content[0][0]);
    QCOMPARE(cell(w.StringGrid1, 0, 1), flip(content[0][1]));
    QCOMPARE(cell(w.StringGrid1, 0, 2), content[0][2]);
    QCOMPARE(cell(w.StringGrid1, 0, 3), QString());
    w.StringGrid1->setCurrentCell(0, 5);
    QTest::keyClicks(w.StringGrid1, content[0][5]);
    // The advance wraps at column 29 to the next row.
    w.StringGrid1->setCurrentCell(1, 29);
    QTest::keyClicks(w.StringGrid1, content[1][29] + content[2][0]);
    QCOMPARE(cell(w.StringGrid1, 2, 0), content[2][0]);
    QTest::keyClick(w.StringGrid1, Qt::Key_Backspace);
    QCOMPARE(cell(w.StringGrid1, 2, 0), QString());

    w.Button_subit->click();
    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    // Four right digits; no row has at most one mistake, so nothing scores.
    static const QRegularExpression score(QStringLiteral("^得分:0\\r\\n正确:4\\r\\n正确率:[^\\r\\n]+\\r\\n作答耗时:"
                                                         "\\d+秒\\r\\n发起挑战已成功!\\r\\n对战ID为: \\d+$"));
    QVERIFY2(score.match(dialogs.last().text).hasMatch(), qPrintable(dialogs.last().text));
    QVERIFY(!w.CheckBox_playStyle->isChecked());
    QVERIFY(!blackColumn(w.StringGrid1, 259));

    // Marks at width 30: skipped cells before the last answer "#", the rest "/" + the digit.
    QCOMPARE(cell(w.StringGrid1, 0, 0), content[0][0]);
    QCOMPARE(cell(w.StringGrid1, 0, 1), flip(content[0][1]) + QStringLiteral("/") + content[0][1]);
    QCOMPARE(cell(w.StringGrid1, 0, 3), QStringLiteral("#/") + content[0][3]);
    QCOMPARE(cell(w.StringGrid1, 0, 29), QStringLiteral("#/") + content[0][29]);
    QCOMPARE(cell(w.StringGrid1, 1, 29), content[1][29]);
    QCOMPARE(cell(w.StringGrid1, 1, 30), QStringLiteral("Row 2"));
    QCOMPARE(cell(w.StringGrid1, 2, 0), QString());
    QCOMPARE(cellColour(w.StringGrid1, 0, 0), kGreen);
    QCOMPARE(cellColour(w.StringGrid1, 0, 1), kSalmon);
    QCOMPARE(cellColour(w.StringGrid1, 0, 3), kSalmon);
    QCOMPARE(cellColour(w.StringGrid1, 1, 29), kGreen);
    QCOMPARE(cellColour(w.StringGrid1, 5, 7), kSalmon);
    QVERIFY(cellColour(w.StringGrid1, 0, 30) != kGreen);
    QVERIFY(w.ButtonStart->isEnabled() && !w.Button_subit->isEnabled());
}

void BinaryMatchTest::acceptedChallengeShowsBothMarkedGrids()
{
    // Bob answers only 45 digits, the second one wrong.
    const QString dzid = bobSendsChallenge(45);
    QVERIFY(!dzid.isEmpty());

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTBinary w;
    w.show();
    QTRY_VERIFY(w.ListView1->rowCount() > 0);
    int row = -1;
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (w.ListView1->item(r, 0)->text() == dzid)
            row = r;
    QVERIFY(row >= 0);
    w.RzPanel3->rowButton(row)->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.StringGrid1->rowCount(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QTest::keyClicks(w.StringGrid1, w.contentItems()[0][0]);
    // The recall clock submits by itself.
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);

    auto* result = qobject_cast<TForm_CPTbinaryShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QCOMPARE(TForm_CPTbinaryShow::latest(), result);
    QTRY_COMPARE(result->wonLabel()->text(), QStringLiteral("红方胜"));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    QCOMPARE(result->windowTitle(), QStringLiteral("二进制记忆对战"));
    QCOMPARE(result->size(), QSize(841, 748));
    QCOMPARE(result->wonLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("bob"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuser"))->text(), QStringLiteral("alice"));
    QCOMPARE(result->RzPanel2->height(), 24);
    QCOMPARE(result->Panel_send->height(), 330);
    QCOMPARE(result->RzPanel3->height(), 40);
    // Both players' figures start at the same places in their bars.
    const char* figures[] = {"rate", "rightnum", "answertime", "pkcore"};
    const int figureX[] = {220, 400, 550, 713};
    for (const QString& side : {QStringLiteral("senduser"), QStringLiteral("acceptuser")})
        for (int i = 0; i < 4; ++i)
            QCOMPARE(result->findChild<QLabel*>(side + QLatin1String(figures[i]))->x(), figureX[i]);

    const auto& content = w.contentItems();
    for (QTableWidget* grid : {result->StringGrid1, result->StringGrid2}) {
        QCOMPARE(grid->rowCount(), 20);
        QCOMPARE(grid->columnCount(), 31);
        QCOMPARE(grid->columnWidth(0), 25);
        QCOMPARE(grid->columnWidth(30), 50);
        QCOMPARE(grid->rowHeight(0), 15);
        QCOMPARE(cell(grid, 0, 30), QStringLiteral("Row1"));
        QCOMPARE(cell(grid, 19, 30), QStringLiteral("Row20"));
        QCOMPARE(cellColour(grid, 19, 30), kGreen);
        QCOMPARE(cell(grid, 0, 0), content[0][0]);
        QCOMPARE(cellColour(grid, 0, 0), kGreen);
    }
    // Red side: the wrong digit marked; past the end of its 45 digits nothing, unmarked.
    QCOMPARE(cell(result->StringGrid1, 0, 1), flip(content[0][1]) + QStringLiteral("/") + content[0][1]);
    QCOMPARE(cellColour(result->StringGrid1, 0, 1), kSalmon);
    QCOMPARE(cell(result->StringGrid1, 1, 14), content[1][14]);
    QCOMPARE(cell(result->StringGrid1, 1, 15), QString());
    QCOMPARE(cell(result->StringGrid1, 19, 29), QString());
    // Blue side: all 600 digits were sent, the empty ones as a blank.
    QCOMPARE(cell(result->StringGrid2, 0, 1), QStringLiteral(" /") + content[0][1]);
    QCOMPARE(cell(result->StringGrid2, 19, 29), QStringLiteral(" /") + content[19][29]);
    QCOMPARE(cellColour(result->StringGrid2, 19, 29), kSalmon);

    // The record holds the acceptor's whole answer: 600 items.
    HttpClient http(HttpClient::Kind::Window);
    const QString record = http.getText(TMyFun::serverUrl(QStringLiteral("/All/pk/op/91/id/") + dzid));
    const auto json = nlohmann::json::parse(record.toStdString());
    const QString sent = QString::fromStdString(json.at("data").at("acceptuseranswerdata").get<std::string>());
    QCOMPARE(sent.split('|').size(), 600);
}

// The "划线" lines of every group size stand on the last pixel column of a group's last cell,
// where the grid's own line between two cells runs, in the recall grid too (whose cells are
// narrower than the memorise ones): no empty answer cell shows a black pixel inside it.
void BinaryMatchTest::groupLinesRunBetweenCells()
{
    DialogRecorder dialogs;
    TForm_CPTBinary w;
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
        grid_probe::shoot(&w, "KELVRA_BINARY_SHOTS", QStringLiteral("binary-lines-%1.png").arg(digits));
    }
    w.CheckBox_playStyle->setChecked(false);
    QCOMPARE(blackInDigits(), QList<int>());
    QCOMPARE(dialogs.count(), 0);
}

void BinaryMatchTest::contentBeyondTheGrid_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("610: the last 10 not shown") << 610 << 20 << QString();
    QTest::newRow("3000: 100 rows") << 3000 << 100 << QString();
    QTest::newRow("3030: refused") << 3030 << 1
                                   << QStringLiteral("数字过多：本窗口最多显示100行（3000个数字）。");
}

void BinaryMatchTest::contentBeyondTheGrid()
{
    QFETCH(int, digits);
    QFETCH(int, rows);
    QFETCH(QString, message);
    ScriptedServer scripted;
    const QString previousBase = ClientSettings::current().serverBase;
    const auto restore = qScopeGuard([&] { ClientSettings::current().serverBase = previousBase; });
    ClientSettings::current().serverBase = scripted.base();
    const QString data = TMyFun::encryptforMd5ToBase64(bits(digits), ClientSettings::current().contentKey);
    scripted.answer(QStringLiteral("/BinaryPk/pk/op/1"),
                    QStringLiteral(R"({"status":"ok","message":"","data":"%1","pktime":"60000"})")
                        .arg(data)
                        .toUtf8());

    DialogRecorder dialogs;
    TForm_CPTBinary w;
    w.Timer_show->stop();
    w.ButtonStart->click();
    QCOMPARE(w.StringGrid1->rowCount(), rows);
    if (message.isEmpty()) {
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(w.phase(), Phase::Memorising);
        QCOMPARE(cell(w.StringGrid1, rows - 1, 30), QStringLiteral("Row %1").arg(rows));
        QCOMPARE(cell(w.StringGrid1, rows - 1, 29), QString::number((rows * 30 - 1) % 2));
        w.Timer1->stop();
    } else {
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(w.phase(), Phase::Idle);
    }
}

QTEST_MAIN(BinaryMatchTest)
#include "binary_match_gui_test.moc"
