// The virtual-history-dates window and its result window against a real kelvra-server with
// short clocks: a whole match as sender in both languages (the content object in its order,
// recall in the server's order started by the clock, years of at most four digits, the
// marks after the reply), a submission that fails on the network and is sent again, an
// accepted challenge ending in the result window, and contents from a scripted server (a
// repeated year, a wrong number of events, a recall reply without "mmtime").

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QSignalSpy>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "TForm_CPTHistoryEvent.h"
#include "TForm_CPTHistoryShow.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "grid_probe.h"
#include "json_order.h"
#include "scripted_server.h"
#include "server_access.h"
#include "server_process.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;
using grid_probe::cell;
using grid_probe::cellColour;

const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);
constexpr int kPhaseTimeout = 15000;

// The memorised year of an event text (from the window's memorise copy).
QString yearOf(TForm_CPTHistoryEvent& w, const QString& text)
{
    for (int r = 1; r <= 40; ++r)
        if (cell(w.StringGrid2, r, 2) == text)
            return cell(w.StringGrid2, r, 1);
    return {};
}

QString otherYear(const QString& year)
{
    return year == QLatin1String("1500") ? QStringLiteral("1501") : QStringLiteral("1500");
}

QByteArray contentReply(int events, bool repeatYear)
{
    QString object = QStringLiteral("{");
    for (int i = 0; i < events; ++i) {
        const int year = repeatYear && i == 1 ? 1642 : 1642 + 7 * i;
        object += QStringLiteral("%1\"%2\":\"事件%3\"").arg(i ? "," : "").arg(year).arg(i + 1);
    }
    object += QLatin1Char('}');
    return QStringLiteral(R"({"status":"ok","message":"","pktime":"60000","data":%1})").arg(object).toUtf8();
}

} // namespace

class HistoryMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void senderPlaysWholeMatch_data();
    void senderPlaysWholeMatch();
    void failedSubmitIsSentAgain();
    void acceptedChallengeShowsBothAnswers();
    void scriptedContents();
    void pagerLineAndFullYears();

private:
    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
};

void HistoryMatchTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore,
                            {QStringLiteral("--memorise-ms"), QStringLiteral("2000"),
                             QStringLiteral("--recall-ms"), QStringLiteral("4000")}));
}

void HistoryMatchTest::init()
{
    ClientSettings::current().serverBase = m_server.baseUrl();
    ClientSettings::current().defaultLang = QStringLiteral("cn");
}

void HistoryMatchTest::senderPlaysWholeMatch_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("eventWidth");
    QTest::newRow("Chinese") << QStringLiteral("cn") << 300;
    QTest::newRow("English") << QStringLiteral("en") << 450;
}

void HistoryMatchTest::senderPlaysWholeMatch()
{
    QFETCH(QString, lang);
    QFETCH(int, eventWidth);
    ClientSettings::current().defaultLang = lang;
    DialogRecorder dialogs;
    TForm_CPTHistoryEvent w;
    w.show();
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
    QCOMPARE(w.windowTitle(), QStringLiteral("虚拟历史记忆对战"));
    QCOMPARE(w.ComboBox_lang->currentIndex(), lang == QLatin1String("en") ? 1 : 0);
    QCOMPARE(w.StringGrid1->columnWidth(2), eventWidth);
    QCOMPARE(cell(w.StringGrid1, 0, 1), QStringLiteral("Date"));
    QCOMPARE(w.StringGrid1->rowHeight(0), 30);
    QCOMPARE(w.ListView1->horizontalHeaderItem(4)->text(), QStringLiteral("语言"));

    w.ButtonStart->click();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.Label2->text(), QStringLiteral("40"));
    QCOMPARE(w.Label4->text(), QStringLiteral("生成:"));
    QVERIFY(!w.ComboBox_lang->isEnabled());
    QVERIFY(w.Button3->isEnabled());
    QCOMPARE(cell(w.StringGrid1, 1, 0), QStringLiteral("1"));
    QCOMPARE(cell(w.StringGrid1, 40, 0), QStringLiteral("40"));
    const int year = cell(w.StringGrid1, 1, 1).toInt();
    QVERIFY(year >= 1000 && year <= 2099);
    QCOMPARE(cell(w.StringGrid2, 1, 2), cell(w.StringGrid1, 1, 2));
    QCOMPARE(cell(w.StringGrid1, 1, 2).at(0).unicode() < 128, lang == QLatin1String("en"));

    grid_probe::shoot(&w, "KELVRA_HISTORY_SHOTS", QStringLiteral("history-memorise-%1.png").arg(lang));

    // The content pager: page 2 shows row 40; "下一页" again changes nothing and says nothing.
    w.ButtonPageDown->click();
    w.ButtonPageDown->click();
    QCOMPARE(w.LabelPage->text(), QStringLiteral("2"));
    QCOMPARE(w.StringGrid1->currentRow(), 40);
    w.ButtonPageUp->click();
    QCOMPARE(w.LabelPage->text(), QStringLiteral("1"));
    QCOMPARE(dialogs.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QCOMPARE(cell(w.StringGrid1, 1, 1), QString());
    const QString first = cell(w.StringGrid1, 1, 2);
    const QString second = cell(w.StringGrid1, 2, 2);
    QVERIFY(!yearOf(w, first).isEmpty());
    // Letters, a minus sign and a fifth digit are dropped.
    const QString right = yearOf(w, first);
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 1, 1,
                                 right.left(2) + QStringLiteral("a-") + right.mid(2) + QStringLiteral("7")));
    QCOMPARE(cell(w.StringGrid1, 1, 1), right);
    const QString wrong = otherYear(yearOf(w, second));
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 2, 1, wrong));
    grid_probe::shoot(&w, "KELVRA_HISTORY_SHOTS", QStringLiteral("history-recall-%1.png").arg(lang));
    w.Button_subit->click();

    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:0.5\r\n正确:1\r\n")), qPrintable(dialogs.last().text));
    QCOMPARE(cell(w.StringGrid1, 1, 1), right + QLatin1Char('-') + right);
    QCOMPARE(cell(w.StringGrid1, 2, 1), wrong + QLatin1Char('-') + yearOf(w, second));
    QCOMPARE(cell(w.StringGrid1, 3, 1), QString());
    QCOMPARE(cellColour(w.StringGrid1, 1, 1), kGreen);
    QCOMPARE(cellColour(w.StringGrid1, 2, 1), kSalmon);
    QVERIFY(cellColour(w.StringGrid1, 3, 1) != kGreen && cellColour(w.StringGrid1, 3, 1) != kSalmon);
    QVERIFY(w.ComboBox_lang->isEnabled() && w.ButtonStart->isEnabled() && !w.Button_subit->isEnabled());
    w.StringGrid1->scrollToTop();
    grid_probe::shoot(&w, "KELVRA_HISTORY_SHOTS", QStringLiteral("history-marked-%1.png").arg(lang));

    // The red line above row 31, in every phase.
    w.StringGrid1->scrollToItem(w.StringGrid1->item(31, 0));
    const QRect r31 = w.StringGrid1->visualRect(w.StringGrid1->model()->index(31, 2));
    QCOMPARE(w.StringGrid1->viewport()->grab().toImage().pixelColor(r31.left() + 20, r31.top() + 1), QColor(Qt::red));
}

void HistoryMatchTest::failedSubmitIsSentAgain()
{
    DialogRecorder dialogs;
    TForm_CPTHistoryEvent w;
    w.show();
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
    w.ButtonStart->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    const QString right = yearOf(w, cell(w.StringGrid1, 1, 2));
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 1, 1, right));

    ClientSettings::current().serverBase = grid_probe::deadServerBase();
    w.Button_subit->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QVERIFY(w.answerUnsent());
    QVERIFY(w.Button_subit->isEnabled());
    QCOMPARE(w.phase(), Phase::Recalling);
    QCOMPARE(cell(w.StringGrid1, 1, 1), right); // kept, not marked
    QCOMPARE(w.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    ClientSettings::current().serverBase = m_server.baseUrl();
    w.Button_subit->click();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:1\r\n正确:1\r\n")), qPrintable(dialogs.last().text));
    QCOMPARE(w.phase(), Phase::Finished);
    QCOMPARE(cell(w.StringGrid1, 1, 1), right + QLatin1Char('-') + right);
}

void HistoryMatchTest::acceptedChallengeShowsBothAnswers()
{
    // Bob sends a challenge: the first recall event right, the second wrong, the rest empty.
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(QStringLiteral("/HistoryPk/pk/op/1/lang/cn"))));
    QCOMPARE(start.text(QStringLiteral("status")), QStringLiteral("ok"));
    // Two events may fall in the same year: the content is read member by member, since a
    // parsed object keeps only the last of a repeated year (the answer left empty scored -0.5
    // instead of 0.5 whenever the first recalled event was the one dropped).
    const kelvra::json_order::Members content =
        kelvra::json_order::objectMembers(start.text(QStringLiteral("data")).toStdString());
    const JsonEnvelope recall(http.getText(TMyFun::serverUrl(QStringLiteral("/HistoryPk/pk/op/2"))));
    const auto recallTexts = nlohmann::json::parse(recall.text(QStringLiteral("data")).toStdString());
    auto yearIn = [&content](const std::string& text) {
        for (const auto& [year, event] : content)
            if (event == text)
                return QString::fromStdString(year);
        return QString();
    };
    const QString year0 = yearIn(recallTexts[0].get<std::string>());
    const QString year1 = yearIn(recallTexts[1].get<std::string>());
    QVERIFY(!year0.isEmpty() && !year1.isEmpty());
    QStringList answer(40, QStringLiteral(" "));
    answer[0] = year0;
    answer[1] = otherYear(year1);
    const JsonEnvelope sent(
        http.postText(TMyFun::serverUrl(QStringLiteral("/HistoryPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), answer.join('|')}}));
    const QString dzid = sent.text(QStringLiteral("dzid"));
    QVERIFY(!dzid.isEmpty());

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTHistoryEvent w;
    w.show();
    QSignalSpy firstListing(w.RzPanel3, &PagedTable::listed);
    QVERIFY(firstListing.wait()); // the table lists itself once, 500 ms after creation
    QTRY_VERIFY(w.ListView1->rowCount() > 0);
    int row = -1;
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (w.ListView1->item(r, 0)->text() == dzid)
            row = r;
    QVERIFY(row >= 0);
    w.RzPanel3->rowButton(row)->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    // Both players answer the same events in the same order.
    QCOMPARE(cell(w.StringGrid1, 1, 2), QString::fromStdString(recallTexts[0].get<std::string>()));
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 1, 1, year0));
    QVERIFY(grid_probe::typeInto(w.StringGrid1, 2, 1, year1));
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);

    auto* result = qobject_cast<TForm_CPTHistoryShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QTRY_COMPARE(result->wonLabel()->text(), QStringLiteral("蓝方胜"));
    QCOMPARE(result->windowTitle(), QStringLiteral("虚拟历史记忆对战"));
    QCOMPARE(result->size(), QSize(1002, 671));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduserpkcore"))->text(), QStringLiteral("得分:0.5"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuserpkcore"))->text(), QStringLiteral("得分:2"));
    for (QTableWidget* grid : {result->StringGrid1, result->StringGrid2}) {
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("Event"));
        QCOMPARE(cell(grid, 1, 0), QStringLiteral("0"));
        QCOMPARE(cell(grid, 40, 0), QStringLiteral("39"));
        QCOMPARE(cell(grid, 1, 2), QString::fromStdString(recallTexts[0].get<std::string>()));
        QCOMPARE(cell(grid, 1, 1), year0 + QLatin1Char('-') + year0);
        QCOMPARE(cellColour(grid, 1, 1), kGreen);
        QCOMPARE(cell(grid, 3, 1), QStringLiteral(" "));
        QVERIFY(cellColour(grid, 3, 1) != kGreen && cellColour(grid, 3, 1) != kSalmon);
    }
    QCOMPARE(cell(result->StringGrid1, 2, 1), otherYear(year1) + QLatin1Char('-') + year1);
    QCOMPARE(cellColour(result->StringGrid1, 2, 1), kSalmon);
    QCOMPARE(cell(result->StringGrid2, 2, 1), year1 + QLatin1Char('-') + year1);
    result->StringGrid1->scrollToTop();
    result->StringGrid2->scrollToTop();
    grid_probe::shoot(result, "KELVRA_HISTORY_SHOTS", QStringLiteral("history-result.png"));
}

void HistoryMatchTest::scriptedContents()
{
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    DialogRecorder dialogs;
    TForm_CPTHistoryEvent w;
    w.Timer_show->stop();

    // 39 events: refused with a message, nothing laid out.
    scripted.answer(QStringLiteral("/HistoryPk/pk/op/1/lang/cn"), contentReply(39, false));
    w.ButtonStart->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("历史事件数据不完整：应有40个事件，收到39个。")});
    QCOMPARE(w.phase(), Phase::Idle);
    QCOMPARE(cell(w.StringGrid1, 1, 2), QString());

    // Two events of the same year are two rows with the same date, in the order they came.
    dialogs.clear();
    scripted.answer(QStringLiteral("/HistoryPk/pk/op/1/lang/cn"), contentReply(40, true));
    w.ButtonStart->click();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(cell(w.StringGrid1, 1, 1), QStringLiteral("1642"));
    QCOMPARE(cell(w.StringGrid1, 2, 1), QStringLiteral("1642"));
    QCOMPARE(cell(w.StringGrid1, 2, 2), QStringLiteral("事件2"));
    QCOMPARE(cell(w.StringGrid1, 40, 1), QString::number(1642 + 7 * 39));

    // A recall reply without "mmtime" says so and offers the start of recall again.
    scripted.answer(QStringLiteral("/HistoryPk/pk/op/2"), R"({"status":"ok","message":"","data":["事件2"]})");
    w.Timer1->stop();
    w.Button_okClick();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("数据提交发生错误!")});
    QCOMPARE(w.phase(), Phase::Memorising);
    QVERIFY(!w.Button_ok->isHidden() && w.Button_ok->isEnabled());
    QCOMPARE(cell(w.StringGrid1, 1, 1), QStringLiteral("1642"));

    scripted.answer(QStringLiteral("/HistoryPk/pk/op/2"),
                    R"({"status":"ok","message":"","mmtime":"60000","data":"x"})");
    w.Button_ok->click();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text, QStringLiteral("数据提交发生错误!"));
    QVERIFY(w.Button_ok->isEnabled());

    scripted.answer(QStringLiteral("/HistoryPk/pk/op/2"),
                    R"({"status":"ok","message":"","mmtime":"60000","data":["事件2","事件1"]})");
    w.Button_ok->click();
    QCOMPARE(w.phase(), Phase::Recalling);
    QCOMPARE(cell(w.StringGrid1, 1, 2), QStringLiteral("事件2"));
    QCOMPARE(cell(w.StringGrid1, 2, 2), QStringLiteral("事件1"));
    w.Timer1->stop();
}

// "下一页" on page 2 brings row 40 back after the wheel scrolled away; the red line above row 31
// runs across the whole grid; a key on a date of four digits is dropped, whether it opens the
// editor or comes while editing, and Backspace still shortens the year.
void HistoryMatchTest::pagerLineAndFullYears()
{
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    DialogRecorder dialogs;
    TForm_CPTHistoryEvent w;
    w.Timer_show->stop();
    w.show();
    w.activateWindow(); // keys go to the focus widget; no window manager under Xvfb
    QVERIFY(QTest::qWaitForWindowActive(&w));
    scripted.answer(QStringLiteral("/HistoryPk/pk/op/1/lang/cn"), contentReply(40, false));
    w.ButtonStart->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    w.Timer1->stop();
    QTableWidget* grid = w.StringGrid1;
    QWidget* view = grid->viewport();
    const auto rowShown = [grid, view](int row) {
        return view->rect().contains(grid->visualRect(grid->model()->index(row, 0)));
    };

    const QRect row31 = grid->visualRect(grid->model()->index(31, 0));
    QVERIFY(row31.top() >= 0 && row31.top() + 2 < view->height()); // its top edge is in view
    const QImage shot = view->grab().toImage();
    for (const int x : {2, view->width() / 2, view->width() - 3})
        for (const int dy : {1, 2}) {
            const QColor c = shot.pixelColor(x, row31.top() + dy);
            QVERIFY2(c.red() > 200 && c.green() < 60 && c.blue() < 60, qPrintable(QString::number(x) + c.name()));
        }
    grid_probe::shoot(&w, "KELVRA_HISTORY_SHOTS", QStringLiteral("history-page-line.png"));

    w.ButtonPageDown->click();
    QCOMPARE(w.LabelPage->text(), QStringLiteral("2"));
    QVERIFY(rowShown(40));
    for (int turn = 0; turn < 10; ++turn) {
        QWheelEvent up(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &up);
    }
    QVERIFY(!rowShown(40));
    w.ButtonPageDown->click();
    QCOMPARE(w.LabelPage->text(), QStringLiteral("2"));
    QCOMPARE(grid->currentRow(), 40);
    QVERIFY(rowShown(40));
    w.ButtonPageUp->click();
    QVERIFY(rowShown(1));

    QStringList recall;
    for (int i = 1; i <= 40; ++i)
        recall << QStringLiteral("\"事件%1\"").arg(i);
    scripted.answer(
        QStringLiteral("/HistoryPk/pk/op/2"),
        QStringLiteral(R"({"status":"ok","message":"","mmtime":"60000","data":[%1]})").arg(recall.join(',')).toUtf8());
    w.Button_okClick();
    QCOMPARE(w.phase(), Phase::Recalling);
    w.Timer1->stop();
    QVERIFY(grid_probe::typeInto(grid, 1, 1, QStringLiteral("1234")));
    QCOMPARE(cell(grid, 1, 1), QStringLiteral("1234"));
    // While editing.
    QVERIFY(grid_probe::typeInto(grid, 1, 1, QStringLiteral("5")));
    QCOMPARE(cell(grid, 1, 1), QStringLiteral("1234"));
    // On the selected cell, the key that would open the editor.
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_6, Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(cell(grid, 1, 1), QStringLiteral("1234"));
    // Backspace goes in, and then a digit.
    QVERIFY(grid_probe::typeInto(grid, 1, 1, QStringLiteral("\b7")));
    QVERIFY2(cell(grid, 1, 1).endsWith(QLatin1Char('7')), qPrintable(cell(grid, 1, 1)));
    QCOMPARE(dialogs.count(), 0);
}

QTEST_MAIN(HistoryMatchTest)
#include "history_match_gui_test.moc"
