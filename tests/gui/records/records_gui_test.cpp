// The completed-challenges table: listing all disciplines and one, paging with its end
// messages, unconverted values, rows opening the registered result window with its caption
// (reused per class, retitled for the other image type), unknown types opening nothing, and a
// listing that fails or comes back empty never leaving the table stuck.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "TForm_CPTHistoryShow.h"
#include "TForm_CPTListenShow.h"
#include "TForm_CPTRecord.h"
#include "TForm_CPTbinaryShow.h"
#include "TForm_CPTheadShow.h"
#include "TForm_CPTnumShow.h"
#include "TForm_CPTpicShow.h"
#include "TForm_CPTpokerShow.h"
#include "TForm_wordPk.h"
#include "card_folder.h"
#include "grid_probe.h"
#include "scoring_rules.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "discipline_tabs.h"
#include "paged_table.h"
#include "result_labels.h"
#include "result_registry.h"
#include "result_window.h"
#include "scripted_server.h"
#include "server_access.h"
#include "server_process.h"
#include "tab_registry.h"

namespace {

// Stands in for the images result window, which both image types share.
class PictureResult : public ResultWindow
{
    Q_OBJECT
public:
    // Builds one panel holding the id label from result_labels::valueLabel and registers that
    // label with setDzidLabel; finishCreate is called last, only once the panel and label exist.
    PictureResult()
    {
        panel = new QWidget(this);
        auto* layout = new QVBoxLayout(panel);
        QLabel* dzid = result_labels::valueLabel(panel, QStringLiteral("dzid"), QStringLiteral("对战ID:"));
        layout->addWidget(dzid);
        setDzidLabel(dzid);
        finishCreate();
    }
    // Owned by this window through Qt parenting; infoPanels hands it out as the window's single
    // info panel.
    QWidget* panel = nullptr;

protected:
    // One panel, and showAnswers ignores the record, so the tests using this window read only the
    // id label the base class fills in.
    QList<QWidget*> infoPanels() const override { return {panel}; }
    void showAnswers(const nlohmann::json&) override {}
};

// Sender and acceptor (by default the program's own login) submit at once; returns the
// challenge id.
QString finishDuel(const QString& discipline, CookieStore* senderStore, CookieStore* acceptorStore = nullptr)
{
    // Both sides post the same form, built once: op 3 plus an empty string run through
    // encryptforMd5ToBase64 with the current content key.
    const QString key = ClientSettings::current().contentKey;
    const FormFields answer{{QStringLiteral("op"), QStringLiteral("3")},
                            {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(QString(), key)}};
    // Prefixes the discipline with a slash: discipline "NumPk" and tail "/pk/op/2" give
    // serverUrl("/NumPk/pk/op/2").
    auto url = [&](const QString& tail) { return TMyFun::serverUrl(QLatin1Char('/') + discipline + tail); };
    // The sender posts before the acceptor joins, because joining needs the dzid that only the
    // sender's post returns in its envelope.
    HttpClient sender(HttpClient::Kind::Window, senderStore);
    sender.getText(url(QStringLiteral("/pk/op/1")));
    sender.getText(url(QStringLiteral("/pk/op/2")));
    // If the envelope carries no dzid, the result is empty; initTestCase checks for exactly that.
    const QString dzid =
        JsonEnvelope(sender.postText(url(QStringLiteral("/pk/")), answer)).text(QStringLiteral("dzid"));
    // With a null store the acceptor runs as the program's own login, which initTestCase signed in
    // as alice.
    HttpClient acceptor(HttpClient::Kind::Window, acceptorStore);
    acceptor.getText(url(QStringLiteral("/pk/op/11/id/") + dzid));
    acceptor.getText(url(QStringLiteral("/pk/op/2")));
    acceptor.postText(url(QStringLiteral("/pk/")), answer);
    return dzid;
}

// Reads every column except the last, the empty-titled one; a cell with no item gives an empty
// string, so indices stay aligned. With 13 columns it returns 12 strings, index 0 to 11.
QStringList rowTexts(QTableWidget* list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->columnCount() - 1; ++c)
        cells << (list->item(row, c) ? list->item(row, c)->text() : QString());
    return cells;
}

// Builds a listing body for ScriptedServer: one entry per (id, type) pair, with every other field
// fixed. The type string alone picks the row's result window.
QByteArray listing(const QList<std::pair<QString, QString>>& rows)
{
    nlohmann::json data = nlohmann::json::array();
    for (const auto& [id, type] : rows)
        data.push_back({{"dzid", id.toStdString()},
                        {"type", type.toStdString()},
                        {"senduser", "a"},
                        {"acceptuser", "b"},
                        {"acceptusertime", "2026-12-16 10:00:00"},
                        {"pt", "pcPro"},
                        {"accept_pt", "pcPro"},
                        {"pktime", "300000"},
                        {"mmtime", "600000"},
                        {"num", "200"},
                        {"won", "平局"},
                        {"lang", "cn"}});
    // count is the number of pairs as text and page is always "1"; three pairs give count "3", so
    // the whole listing fits on one page.
    const nlohmann::json answer{
        {"status", "ok"}, {"message", ""}, {"count", std::to_string(rows.size())}, {"page", "1"}, {"data", data}};
    return QByteArray::fromStdString(answer.dump());
}

} // namespace

// QtTest runs initTestCase once, init before each slot, then the slots in declaration order; all
// of them share the one server and the duels initTestCase plays.
class RecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstListingShowsOwnDuelsUnconverted();
    void pagingAndItsEnds();
    // Supplies the choice, the path it must list and the expected row count for each oneDiscipline
    // run.
    void oneDiscipline_data();
    void oneDiscipline();
    void rowsOpenTheirResultWindow();
    void imageTypesShareOneWindowAndUnknownTypesOpenNothing();
    void failedOrEmptyListingsNeverStickTheTable();
    void refusedListingShowsMessageAndKeepsRows();
    void reloadShowsTheCurrentPageAgain();
    void scoreLabelsExplainTheScoringRule();
    // Last: it runs the application's event loop until the program ends.
    void resultWindowBelongsToTheMainWindow();

private:
    // A records window whose first listing has arrived.
    std::unique_ptr<TForm_CPTRecord> listedWindow();

    // The real server, started once for the whole run.
    ServerProcess m_server;
    // Kept so tests that point the client at a ScriptedServer or a dead base can return to the
    // real one; init restores it before every slot.
    QString m_serverBase;
    TDM1 m_dm;
    // Sessions for bob and carol; alice uses the program's own login, so she needs no store here.
    CookieStore m_bobStore;
    CookieStore m_carolStore;
    QStringList m_numbers; // alice's finished numbers duels, oldest first
    // alice's finished binary duels, oldest first, like m_numbers.
    QStringList m_binary;
};

void RecordsTest::initTestCase()
{
    // The three users must exist before any login, and every duel below needs the logins.
    QVERIFY(m_server.start());
    for (const char* user : {"alice", "bob", "carol"})
        QVERIFY(m_server.addUser(QString::fromLatin1(user), QStringLiteral("secret123")));
    m_serverBase = m_server.baseUrl();
    // Client settings must point at this server before loginAs runs.
    ClientSettings::current().serverBase = m_serverBase;
    // The null store makes alice the program's own login, the one every records window lists with.
    QVERIFY(loginAs(nullptr, QStringLiteral("alice"), QStringLiteral("secret123")));
    QVERIFY(loginAs(&m_bobStore, QStringLiteral("bob"), QStringLiteral("secret123")));
    QVERIFY(loginAs(&m_carolStore, QStringLiteral("carol"), QStringLiteral("secret123")));
    // A duel alice did not play is not hers to list.
    QVERIFY(!finishDuel(QStringLiteral("NumPk"), &m_carolStore, &m_bobStore).isEmpty());

    // 11 numbers duels plus 2 binary duels make the 13 records alice sees; at 10 rows a page that
    // is page 1 with 10 rows and page 2 with 3.
    for (int i = 0; i < 11; ++i)
        m_numbers << finishDuel(QStringLiteral("NumPk"), &m_bobStore);
    for (int i = 0; i < 2; ++i)
        m_binary << finishDuel(QStringLiteral("BinaryPk"), &m_bobStore);
    // Any duel that failed would have left an empty id in one of the lists.
    QVERIFY(!m_numbers.contains(QString()) && !m_binary.contains(QString()));

    // Registers the result window of every record type, so clicking rows in later slots opens real
    // windows.
    TabRegistry tabs;
    registerDisciplineWindows(tabs); // the result window of every record type
}

void RecordsTest::init()
{
    // Some slots leave the base pointing at a ScriptedServer; resetting it here keeps each slot on
    // the real server unless it changes it itself.
    ClientSettings::current().serverBase = m_serverBase;
}

// Returns null when no listing arrives within five seconds, so each caller QVERIFYs the result.
std::unique_ptr<TForm_CPTRecord> RecordsTest::listedWindow()
{
    auto w = std::make_unique<TForm_CPTRecord>();
    // The spy is attached before show so a quick first listing is not missed.
    QSignalSpy listed(w->RzPanel3, &PagedTable::listed);
    w->show();
    if (!listed.wait(5000))
        return nullptr;
    return w;
}

// Checks the window's fixed setup before it is shown, then the first listing's contents once it
// arrives.
void RecordsTest::firstListingShowsOwnDuelsUnconverted()
{
    DialogRecorder dialogs;
    TForm_CPTRecord w;
    QCOMPARE(w.windowTitle(), QStringLiteral("已完成对战表"));
    QCOMPARE(w.size(), QSize(1144, 713));
    QCOMPARE(w.ButtonAll->text(), QStringLiteral("全部挑战记录"));
    QCOMPARE(w.ButtonAll->property("tag").toInt(), 92);
    QCOMPARE(w.ComboBox1->count(), 9);
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("快速扑克挑战"));
    QVERIFY(w.ButtonRefresh->isHidden());
    QCOMPARE(w.LabelCountRecord->text(), QStringLiteral("共:0条挑战"));
    QSignalSpy listed(w.RzPanel3, &PagedTable::listed);
    w.show();
    // Right after show the table is still empty; the first listing comes later on its own.
    QVERIFY(w.ListView1->rowCount() == 0);
    QVERIFY(listed.wait(5000)); // half a second after creation

    QCOMPARE(w.url, QStringLiteral("/All/pk/op/92/qytype/0/page/"));
    // 13 is 11 numbers plus 2 binary duels; carol and bob's duel is not counted.
    QCOMPARE(w.LabelCountRecord->text(), QStringLiteral("共:13条挑战")); // carol's duel is not alice's
    // 13 records at 10 a page round up to 2 pages.
    QCOMPARE(w.LabelPageCount->text(), QStringLiteral("2"));
    QCOMPARE(w.LabelPageCur->text(), QStringLiteral("1"));
    QCOMPARE(w.ListView1->rowCount(), 10);
    const QStringList titles{"对战ID",   "对战类型", "发起用户", "接受用户", "完成时间", "发起平台", "接受平台",
                             "记忆时限", "答题时限", "挑战数量", "胜利方",   "其他描述", ""};
    // Expected width of each column, in the same order as titles.
    const int widths[] = {120, 70, 100, 100, 110, 60, 60, 60, 60, 60, 60, 70, 100};
    QCOMPARE(w.ListView1->columnCount(), 13);
    for (int c = 0; c < 13; ++c) {
        QCOMPARE(w.ListView1->horizontalHeaderItem(c)->text(), titles[c]);
        QCOMPARE(w.ListView1->columnWidth(c), widths[c]);
    }
    QCOMPARE(w.ListView1->horizontalHeader()->height(), 25);

    // Newest first; values exactly as the server sent them (times in ms, not seconds).
    const QStringList newest = rowTexts(w.ListView1, 0);
    // Newest first: the binary duels were played last, so row 0 is the later of the two.
    QCOMPARE(newest[0], m_binary.last());
    QCOMPARE(newest[1], QStringLiteral("二进制数字"));
    QCOMPARE(newest[2], QStringLiteral("bob"));
    QCOMPARE(newest[3], QStringLiteral("alice"));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(newest[4]).hasMatch());
    QCOMPARE(newest[5], QStringLiteral("pcPro"));
    // Times stay in the raw ms form the server sent: 300000, not 300.
    QCOMPARE(newest[7], QStringLiteral("300000"));
    QCOMPARE(newest[8], QStringLiteral("600000"));
    QVERIFY((QStringList{"红方胜", "蓝方胜", "平局"}).contains(newest[10]));
    // Rows 0 and 1 hold the two binary duels, so row 2 is the newest numbers duel.
    QCOMPARE(rowTexts(w.ListView1, 2)[1], QStringLiteral("快速数字"));

    // Each listed row gets a button whose tooltip is that row's id; the eleventh row has no
    // button.
    for (int r = 0; r < 10; ++r) {
        QPushButton* b = w.RzPanel3->rowButton(r);
        QVERIFY(b);
        QCOMPARE(b->text(), QStringLiteral("查看详细"));
        QCOMPARE(b->toolTip(), w.ListView1->item(r, 0)->text());
    }
    QCOMPARE(w.RzPanel3->rowButton(10), nullptr);
    // A good listing shows no dialog at all.
    QCOMPARE(dialogs.count(), 0);
}

void RecordsTest::pagingAndItsEnds()
{
    DialogRecorder dialogs;
    auto w = listedWindow();
    QVERIFY(w);
    QSignalSpy listed(w->RzPanel3, &PagedTable::listed);

    // Page 2 holds 13 - 10 = 3 rows, and its last row, index 2, is the oldest duel, the first
    // numbers one.
    w->ButtonPageDown->click();
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("2"));
    QCOMPARE(w->ListView1->rowCount(), 3);
    QCOMPARE(w->ListView1->item(2, 0)->text(), m_numbers.first());
    QVERIFY(w->RzPanel3->rowButton(2));
    QCOMPARE(w->RzPanel3->rowButton(3), nullptr);

    // Already on the last page: an information dialog appears and the page stays 2.
    w->ButtonPageDown->click();
    QCOMPARE(dialogs.texts(WidgetDialogs::Kind::Information), QStringList{QStringLiteral("已到最后一页!")});
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("2"));
    // Gives any stray fetch time to arrive before checking that none did.
    QTest::qWait(200);
    QCOMPARE(listed.count(), 1); // nothing fetched

    w->ButtonPageUp->click();
    QTRY_COMPARE(listed.count(), 2);
    QCOMPARE(w->ListView1->rowCount(), 10);
    // Back on page 1, a second page-up only shows the first-page message and stays on page 1.
    w->ButtonPageUp->click();
    QCOMPARE(dialogs.last().text, QStringLiteral("已到第一页!"));
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("1"));
}

void RecordsTest::oneDiscipline_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rows");
    QTest::newRow("binary") << QStringLiteral("二进制挑战")
                            << QStringLiteral("/All/pk/dztype/Binary/op/92/qytype/0/page/") << 2;
    QTest::newRow("numbers") << QStringLiteral("随机数字挑战")
                             << QStringLiteral("/All/pk/dztype/Num/op/92/qytype/0/page/") << 10;
    QTest::newRow("concrete images") << QStringLiteral("具象图形挑战")
                                     << QStringLiteral("/All/pk/dztype/Jxpic/op/92/qytype/0/page/") << 0;
    QTest::newRow("abstract images") << QStringLiteral("抽象图形挑战")
                                     << QStringLiteral("/All/pk/dztype/Cxpic/op/92/qytype/0/page/") << 0;
}

void RecordsTest::oneDiscipline()
{
    QFETCH(QString, choice);
    QFETCH(QString, path);
    QFETCH(int, rows);
    DialogRecorder dialogs;
    auto w = listedWindow();
    QVERIFY(w);
    // Starting from page 2 makes the return to page 1 visible once a discipline is chosen.
    w->ButtonPageDown->click(); // page 2 of all, so that choosing restarts at page 1
    QTRY_COMPARE(w->LabelPageCur->text(), QStringLiteral("2"));
    // The page-2 listing is over only once refresh is enabled again; the choice is made after
    // that.
    QTRY_VERIFY(w->ButtonRefresh->isEnabled());

    QSignalSpy listed(w->RzPanel3, &PagedTable::listed);
    // Changing the combo starts the listing by itself; no button click is needed.
    w->ComboBox1->setCurrentText(choice); // a change lists at once
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(w->url, path);
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("1"));
    QCOMPARE(w->ListView1->rowCount(), rows);
    for (int r = 0; r < rows; ++r)
        QVERIFY(w->RzPanel3->rowButton(r));
    // An empty page drops the old row buttons and resets the count.
    QCOMPARE(w->RzPanel3->rowButton(rows), nullptr);
    // For the image choices the empty page must also reset the count label.
    if (rows == 0)
        QCOMPARE(w->LabelCountRecord->text(), QStringLiteral("共:0条挑战"));

    // "查看" lists the chosen discipline again, from page 1.
    w->Button2->click();
    // The second listing keeps the chosen discipline's path.
    QTRY_COMPARE(listed.count(), 2);
    QCOMPARE(w->url, path);
    QCOMPARE(dialogs.count(), 0);
}

void RecordsTest::rowsOpenTheirResultWindow()
{
    DialogRecorder dialogs;
    auto w = listedWindow();
    QVERIFY(w);
    // A records window empties the slots when it is created, so no binary window is left over from
    // before.
    QCOMPARE(ResultWindow::inSlot<TForm_CPTbinaryShow>(), nullptr); // emptied at creation

    // The newest row is binary: its button opens the binary result window.
    w->RzPanel3->rowButton(0)->click();
    // The click opens the window at once; the slot already holds it before any record data
    // arrives.
    auto* binary = ResultWindow::inSlot<TForm_CPTbinaryShow>();
    QVERIFY(binary);
    QSignalSpy binaryShown(binary, &ResultWindow::recordShown);
    QVERIFY(binary->isVisible());
    QCOMPARE(binary->windowTitle(), QStringLiteral("二进制数字记忆对战"));
    // The tooltip carries the id at once; the label text is checked only after recordShown.
    QCOMPARE(binary->dzidLabel()->toolTip(), m_binary.last());
    QVERIFY(binaryShown.wait(5000));
    QCOMPARE(binary->dzidLabel()->text(), QStringLiteral("对战ID:") + m_binary.last());

    // A double-click on a numbers row opens the numbers window; a second row reuses it.
    const int numbersRow = 2;
    QCOMPARE(w->ListView1->item(numbersRow, 1)->text(), QStringLiteral("快速数字"));
    // The double-click handler uses the selected row, so the row is selected first.
    w->ListView1->selectRow(numbersRow);
    w->RzPanel3->ListView1DblClick();
    auto* numbers = ResultWindow::inSlot<TForm_CPTnumShow>();
    QVERIFY(numbers);
    QCOMPARE(numbers->windowTitle(), QStringLiteral("快速数字记忆对战"));
    QSignalSpy numbersShown(numbers, &ResultWindow::recordShown);
    QVERIFY(numbersShown.wait(5000));
    QCOMPARE(numbers->dzidLabel()->text(), QStringLiteral("对战ID:") + w->ListView1->item(numbersRow, 0)->text());

    // Row 3 is also numbers: the same numbers window is reused and shows the new id.
    w->RzPanel3->rowButton(3)->click();
    QCOMPARE(ResultWindow::inSlot<TForm_CPTnumShow>(), numbers);
    QVERIFY(numbersShown.wait(5000));
    QCOMPARE(numbers->dzidLabel()->text(), QStringLiteral("对战ID:") + w->ListView1->item(3, 0)->text());
    QCOMPARE(dialogs.count(), 0);

    // A new records window starts with empty slots: the next opening makes a new window.
    const QPointer<ResultWindow> numbersAlive(numbers);
    const QPointer<ResultWindow> binaryAlive(binary);
    w.reset(); // the result windows go with the window they belong to
    QVERIFY(!numbersAlive && !binaryAlive);
    // Creating another records window empties the slots again.
    TForm_CPTRecord again;
    QCOMPARE(ResultWindow::inSlot<TForm_CPTnumShow>(), nullptr);
}

void RecordsTest::imageTypesShareOneWindowAndUnknownTypesOpenNothing()
{
    DialogRecorder dialogs;
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    // Three rows: two image types and one that no window is registered for. Details are answered
    // only for 501 and 502, so a request for 503 would show in scripted.paths().
    scripted.answer(QStringLiteral("/All/pk/op/92/qytype/0/page/1"),
                    listing({{QStringLiteral("501"), QStringLiteral("具象图形")},
                             {QStringLiteral("502"), QStringLiteral("抽象图形")},
                             {QStringLiteral("503"), QStringLiteral("记忆宫殿")}}));
    for (const char* id : {"501", "502"})
        scripted.answer(QStringLiteral("/All/pk/op/91/id/") + QLatin1String(id),
                        QStringLiteral(R"({"status":"ok","message":"","data":{"dzid":"%1","won":"平局"}})")
                            .arg(QLatin1String(id))
                            .toUtf8());
    // Both image types are registered to one class with their own titles, which is why they share
    // one slot and one window.
    ResultWindowRegistry& registry = ResultWindowRegistry::instance();
    registry.add<PictureResult>(QStringLiteral("具象图形"), QStringLiteral("具象图形记忆对战"));
    registry.add<PictureResult>(QStringLiteral("抽象图形"), QStringLiteral("抽象图形记忆对战"));

    auto w = listedWindow();
    QVERIFY(w);
    QCOMPARE(w->ListView1->rowCount(), 3);
    w->RzPanel3->rowButton(0)->click();
    auto* pictures = ResultWindow::inSlot<PictureResult>();
    QVERIFY(pictures);
    QCOMPARE(pictures->windowTitle(), QStringLiteral("具象图形记忆对战"));
    // QTRY because the id label fills only once the scripted detail has arrived.
    QTRY_COMPARE(pictures->dzidLabel()->text(), QStringLiteral("对战ID:501"));

    w->RzPanel3->rowButton(1)->click();
    QCOMPARE(ResultWindow::inSlot<PictureResult>(), pictures); // the same window, retitled
    QCOMPARE(pictures->windowTitle(), QStringLiteral("抽象图形记忆对战"));
    QTRY_COMPARE(pictures->dzidLabel()->text(), QStringLiteral("对战ID:502"));

    // A type nobody registered opens nothing and asks for nothing.
    const int visibleBefore = int(QApplication::topLevelWidgets().size());
    w->RzPanel3->rowButton(2)->click();
    QTest::qWait(300);
    QVERIFY(!scripted.paths().contains(QStringLiteral("/All/pk/op/91/id/503")));
    QCOMPARE(int(QApplication::topLevelWidgets().size()), visibleBefore);
    QCOMPARE(dialogs.count(), 0);
    delete pictures;
}

void RecordsTest::failedOrEmptyListingsNeverStickTheTable()
{
    DialogRecorder dialogs;
    auto w = listedWindow();
    QVERIFY(w);
    QCOMPARE(w->ListView1->rowCount(), 10);

    // Nothing comes back (connection dropped): no message, rows kept, refresh usable again.
    ScriptedServer scripted;
    // The scripted server drops the connection for the all-records path, so that listing gets no
    // answer.
    scripted.drop(QStringLiteral("/All/pk/op/92/qytype/0/page/1"));
    ClientSettings::current().serverBase = scripted.base();
    // ButtonAll lists exactly the dropped path.
    w->ButtonAll->click();
    QTRY_VERIFY(scripted.paths().contains(QStringLiteral("/All/pk/op/92/qytype/0/page/1")));
    // Refresh is enabled again even though nothing came back.
    QTRY_VERIFY(w->ButtonRefresh->isEnabled());
    QCOMPARE(w->ListView1->rowCount(), 10);
    QCOMPARE(dialogs.count(), 0);

    // ... so the next listing runs.
    ClientSettings::current().serverBase = m_serverBase;
    QSignalSpy listed(w->RzPanel3, &PagedTable::listed);
    w->ComboBox1->setCurrentText(QStringLiteral("二进制挑战"));
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(w->ListView1->rowCount(), 2);

    // A listing that cannot even start says so and leaves the refresh usable.
    PagedTable::Config config;
    config.columns = {{QStringLiteral("对战ID"), 60}, {QString(), 90}};
    config.rowCells = [](const nlohmann::json&) { return QStringList(); };
    config.overlapping = false;
    PagedTable table(config, nullptr);
    QPushButton refresh;
    table.setRefreshButton(&refresh);
    table.setPathOfPage([](const QString&) -> QString { throw std::runtime_error("no path"); });
    table.refresh();
    // The failure shows the fixed connection message and leaves the refresh button enabled.
    QCOMPARE(dialogs.last().text, QStringLiteral("没有登录或连接错误！"));
    QVERIFY(refresh.isEnabled());
}

void RecordsTest::refusedListingShowsMessageAndKeepsRows()
{
    DialogRecorder dialogs;
    auto w = listedWindow();
    QVERIFY(w);
    // A login that has expired: the server refuses with its message.
    ScriptedServer scripted;
    // A fail status: its message is shown as sent, and the old rows and page count stay.
    scripted.answer(QStringLiteral("/All/pk/op/92/qytype/0/page/1"),
                    R"({"status":"fail","message":"没有登录或登录已过期","count":"","page":"","data":[]})");
    // The combo still holds its first choice, whose path lists the card type; an answer that is
    // not JSON gives the parse-error message.
    scripted.answer(QStringLiteral("/All/pk/dztype/card/op/92/qytype/0/page/1"), "not json");
    ClientSettings::current().serverBase = scripted.base();
    w->ButtonAll->click();
    QTRY_COMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QStringLiteral("没有登录或登录已过期"));
    QCOMPARE(w->ListView1->rowCount(), 10);
    QCOMPARE(w->LabelPageCount->text(), QStringLiteral("2"));
    QVERIFY(w->ButtonRefresh->isEnabled());

    w->Button2->click(); // "快速扑克挑战"
    QTRY_COMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text, QStringLiteral("数据解释错误或没有登录！"));
    QVERIFY(w->ButtonRefresh->isEnabled());
}

// The player can fetch the page shown again, by button or F5, and stays on that page.
void RecordsTest::reloadShowsTheCurrentPageAgain()
{
    // Checks that reload is visible, named for accessibility and reachable with Tab, then that
    // both the button and F5 re-list page 2 and keep its 3 rows.
    DialogRecorder dialogs;
    auto w = listedWindow();
    QVERIFY(w);
    QCOMPARE(w->ButtonReload->text(), QStringLiteral("刷新本页"));
    QCOMPARE(w->ButtonReload->accessibleName(), QStringLiteral("刷新本页"));
    QVERIFY(w->ButtonReload->isVisible() && (w->ButtonReload->focusPolicy() & Qt::TabFocus));
    QSignalSpy listed(w->RzPanel3, &PagedTable::listed);
    w->ButtonPageDown->click();
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("2"));

    w->ButtonReload->click();
    QTRY_COMPARE(listed.count(), 2);
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("2"));
    QCOMPARE(w->ListView1->rowCount(), 3);
    w->activateWindow();
    // F5 reaches the window only when it is active, and the wait for refresh ensures the previous
    // listing has finished.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTRY_VERIFY(w->ButtonRefresh->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_F5);
    QTRY_COMPARE(listed.count(), 3);
    QCOMPARE(w->LabelPageCur->text(), QStringLiteral("2"));
    QCOMPARE(dialogs.count(), 0);
}

// Every result window tells, on both score labels, how its discipline scores, and the labels
// still show their prefix and the record's value.
void RecordsTest::scoreLabelsExplainTheScoringRule()
{
    DialogRecorder dialogs;
    // Cards go to a temporary folder, and the dead server base prevents any download; the scope
    // guard restores the base even when a check returns early.
    QTemporaryDir cards;
    CardFolder::useFolder(cards.path());
    ClientSettings::current().serverBase = grid_probe::deadServerBase(); // no card download
    auto restore = qScopeGuard([this] { ClientSettings::current().serverBase = m_serverBase; });
    // Pairs each result window with the rule text both score labels must show.
    std::vector<std::pair<std::unique_ptr<ResultWindow>, QString>> windows;
    windows.emplace_back(std::make_unique<TForm_CPTnumShow>(), QString::fromUtf8(scoring_rules::kNumbers));
    windows.emplace_back(std::make_unique<TForm_CPTbinaryShow>(), QString::fromUtf8(scoring_rules::kBinary));
    windows.emplace_back(std::make_unique<TForm_CPTListenShow>(), QString::fromUtf8(scoring_rules::kSpoken));
    windows.emplace_back(std::make_unique<TForm_CPTpokerShow>(), QString::fromUtf8(scoring_rules::kCards));
    windows.emplace_back(std::make_unique<TForm_wordPk>(), QString::fromUtf8(scoring_rules::kWords));
    windows.emplace_back(std::make_unique<TForm_CPTHistoryShow>(), QString::fromUtf8(scoring_rules::kHistory));
    windows.emplace_back(std::make_unique<TForm_CPTheadShow>(), QString::fromUtf8(scoring_rules::kHeads));
    auto images = std::make_unique<TForm_CPTpicShow>();
    // The images window's rule depends on its type, so it is titled with the abstract type and
    // compared with scoring_rules::images for that type.
    images->setWindowTitle(QStringLiteral("抽象图形记忆对战"));
    windows.emplace_back(std::move(images), QString::fromStdString(scoring_rules::images("抽象图形")));
    for (const auto& [window, rule] : windows) {
        // Its show timer is stopped so it does not fire while the labels are read.
        window->Timer_show->stop();
        // Both sides' score labels are looked up by object name; a missing one fails with the
        // window's class name.
        for (const char* name : {"senduserpkcore", "acceptuserpkcore"}) {
            auto* score = window->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(score, window->metaObject()->className());
            QCOMPARE(score->toolTip(), rule);
            QCOMPARE(score->accessibleDescription(), rule);
            QCOMPARE(score->text(), QStringLiteral("得分:"));
        }
    }
    // A window titled by its opener is named so over the accessibility bus too.
    QCOMPARE(windows.back().first->accessibleName(), QStringLiteral("抽象图形记忆对战"));
    // Retitling the binary window afterwards must update its accessible name as well.
    windows[1].first->setWindowTitle(QStringLiteral("二进制数字记忆对战"));
    QCOMPARE(windows[1].first->accessibleName(), QStringLiteral("二进制数字记忆对战"));
}

// A result window opened from the table opens centred on the main window and does not keep the
// program alive once the main window is closed.
void RecordsTest::resultWindowBelongsToTheMainWindow()
{
    DialogRecorder dialogs;
    ScriptedServer scripted;
    ClientSettings::current().serverBase = scripted.base();
    scripted.answer(QStringLiteral("/All/pk/op/92/qytype/0/page/1"),
                    listing({{QStringLiteral("601"), QStringLiteral("测试记录")}}));
    scripted.answer(QStringLiteral("/All/pk/op/91/id/601"),
                    R"({"status":"ok","message":"","data":{"dzid":"601","won":"平局"}})");
    // Registered without a title, for a type used only by this slot.
    ResultWindowRegistry::instance().add<PictureResult>(QStringLiteral("测试记录"));

    // The records table sits inside a plain main window, so the result window's owner is that main
    // window.
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Kelvra"));
    auto* layout = new QVBoxLayout(&mainWindow);
    auto* records = new TForm_CPTRecord;
    layout->addWidget(records);
    mainWindow.resize(1200, 760);
    QSignalSpy listed(records->RzPanel3, &PagedTable::listed);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QVERIFY(listed.wait(5000));
    records->RzPanel3->rowButton(0)->click();
    auto* result = ResultWindow::inSlot<PictureResult>();
    QVERIFY(result);
    QVERIFY(result->isVisible());
    // The window is its own top-level window, yet its parent is the main window.
    QCOMPARE(result->window(), result);
    QCOMPARE(result->parentWidget(), &mainWindow);
    QTRY_COMPARE(result->dzidLabel()->text(), QStringLiteral("对战ID:601"));
    // Centres may differ by at most 4 px, summed over x and y.
    const QPoint offset = result->geometry().center() - mainWindow.geometry().center();
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

    // Closing the main window ends the program's event loop although the result window shows.
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    // If the loop is still running after ten seconds, exit(3) ends it, so exec returns 3 and the
    // comparison fails.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(dialogs.count(), 0);
}

// Creates the application and runs the slots of RecordsTest.
QTEST_MAIN(RecordsTest)
#include "records_gui_test.moc"
