// The result-window base: the worker fetch (the window stays responsive, outlives its worker,
// and every window fetches its own record), one slot per class, and the registry that opens a
// record type's window, reusing the one in its slot.

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "TForm_CPTnumShow.h"
#include "dialog_recorder.h"
#include "result_labels.h"
#include "result_registry.h"
#include "result_window.h"
#include "scripted_server.h"
#include "server_access.h"

namespace {

// A result window of the test's own that fetches on a worker.
class WorkerResult : public ResultWindow
{
    Q_OBJECT
public:
    WorkerResult() : ResultWindow(nullptr, FetchMode::Worker)
    {
        panel = new QWidget(this);
        auto* layout = new QVBoxLayout(panel);
        QLabel* dzid = result_labels::valueLabel(panel, QStringLiteral("dzid"), QStringLiteral("对战ID:"));
        QLabel* won = result_labels::valueLabel(panel, QStringLiteral("won"), QString());
        layout->addWidget(dzid);
        layout->addWidget(won);
        setDzidLabel(dzid);
        setWonLabel(won);
        // Notes the thread it runs on; a content of "坏" cannot be prepared.
        setRecordPreparation([thread = &preparedOn](const nlohmann::json& data) -> std::any {
            *thread = QThread::currentThread();
            const std::string content = data.at("data").get<std::string>();
            if (content == "坏")
                throw std::runtime_error("cannot prepare");
            return QString::fromStdString(content).size();
        });
        finishCreate();
    }
    QWidget* panel = nullptr;
    QString shownContent;
    QThread* preparedOn = nullptr; // written by the worker, read after the record is shown
    qsizetype preparedSize = -1;

protected:
    QList<QWidget*> infoPanels() const override { return {panel}; }
    void showAnswers(const nlohmann::json& data) override
    {
        shownContent = TMyFun::JsonGetValueByObject(data, QStringLiteral("data"), true);
        preparedSize = std::any_cast<qsizetype>(preparedRecord());
    }
};

QByteArray record(const QString& id)
{
    return QStringLiteral(R"({"status":"ok","message":"","data":{"dzid":"%1","won":"平局","data":"内容%1"}})")
        .arg(id)
        .toUtf8();
}

} // namespace

class ResultBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void workerFetchKeepsWindowResponsive();
    void preparationRunsOnTheWorker();
    void destroyedDuringWorkerFetch();
    void everyWindowFetchesItsOwnRecord();
    void reopenedWhileLoading();
    void slotsAndRegistry();

private:
    std::unique_ptr<ScriptedServer> m_server;
};

void ResultBaseTest::init()
{
    m_server = std::make_unique<ScriptedServer>();
    ClientSettings::current().serverBase = m_server->base();
}

void ResultBaseTest::workerFetchKeepsWindowResponsive()
{
    DialogRecorder dialogs;
    m_server->answerAfter(QStringLiteral("/All/pk/op/91/id/5"), record(QStringLiteral("5")), 400);
    WorkerResult w;
    QCOMPARE(w.fetchMode(), ResultWindow::FetchMode::Worker);
    QSignalSpy shown(&w, &ResultWindow::recordShown);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    w.openResult(QStringLiteral("5"));
    QVERIFY(shown.wait(5000));
    // The window thread kept handling its timers while the worker waited on the server.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(w.shownContent, QStringLiteral("内容5"));
    QCOMPARE(w.dzidLabel()->text(), QStringLiteral("对战ID:5"));
    QCOMPARE(w.wonLabel()->palette().color(QPalette::WindowText), QColor(Qt::magenta));
    QCOMPARE(dialogs.count(), 0);

    // Nothing came back: the empty text is reported as unreadable.
    m_server->drop(QStringLiteral("/All/pk/op/91/id/6"));
    w.openResult(QStringLiteral("6"));
    QTRY_COMPARE(dialogs.texts(), QStringList{QStringLiteral("数据解释错误或没有登录！")});
}

// The window's record preparation runs on the worker, and a record it cannot prepare is
// refused as unreadable before anything of it is shown.
void ResultBaseTest::preparationRunsOnTheWorker()
{
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/All/pk/op/91/id/8"), record(QStringLiteral("8")));
    WorkerResult w;
    QSignalSpy shown(&w, &ResultWindow::recordShown);
    w.openResult(QStringLiteral("8"));
    QVERIFY(shown.wait(5000));
    QVERIFY(w.preparedOn != nullptr);
    QVERIFY(w.preparedOn != QThread::currentThread());
    QCOMPARE(w.preparedSize, qsizetype(3)); // "内容8"

    m_server->answer(QStringLiteral("/All/pk/op/91/id/9"),
                     QByteArrayLiteral(R"({"status":"ok","message":"","data":{"dzid":"9","won":"平局","data":"坏"}})"));
    w.shownContent.clear();
    w.openResult(QStringLiteral("9"));
    QTRY_COMPARE(dialogs.texts(), QStringList{QStringLiteral("数据解释错误或没有登录！")});
    QCOMPARE(shown.count(), 1);
    QVERIFY(w.shownContent.isEmpty());
}

void ResultBaseTest::destroyedDuringWorkerFetch()
{
    DialogRecorder dialogs;
    m_server->answerAfter(QStringLiteral("/All/pk/op/91/id/7"), record(QStringLiteral("7")), 600);
    auto* w = new WorkerResult;
    w->openResult(QStringLiteral("7"));
    // Destroyed while its worker still waits on the window's client: the destruction waits
    // for the worker, and the handler touches nothing afterwards.
    QTimer::singleShot(250, [w] { delete w; });
    QTest::qWait(1200);
    QCOMPARE(dialogs.count(), 0);
}

void ResultBaseTest::everyWindowFetchesItsOwnRecord()
{
    DialogRecorder dialogs;
    m_server->answerAfter(QStringLiteral("/All/pk/op/91/id/8"), record(QStringLiteral("8")), 500);
    m_server->answer(QStringLiteral("/All/pk/op/91/id/9"), record(QStringLiteral("9")));
    WorkerResult earlier;
    WorkerResult later;
    QSignalSpy shownLater(&later, &ResultWindow::recordShown);
    QSignalSpy shownEarlier(&earlier, &ResultWindow::recordShown);
    later.openResult(QStringLiteral("8"));
    // Opened while the later window's fetch still runs: it fetches its own record all the same.
    QTimer::singleShot(150, [&earlier] { earlier.openResult(QStringLiteral("9")); });
    QTRY_COMPARE_WITH_TIMEOUT(shownLater.count(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(shownEarlier.count(), 1, 5000);
    QCOMPARE(earlier.shownContent, QStringLiteral("内容9"));
    QCOMPARE(later.shownContent, QStringLiteral("内容8"));
    QCOMPARE(dialogs.count(), 0);
}

// Opened again while its first record is still on its way (the completed-challenges table
// reuses the window of a class): the window shows the record asked for last, whole, once.
void ResultBaseTest::reopenedWhileLoading()
{
    DialogRecorder dialogs;
    m_server->answerAfter(QStringLiteral("/All/pk/op/91/id/21"), record(QStringLiteral("21")), 600);
    m_server->answerAfter(QStringLiteral("/All/pk/op/91/id/22"), record(QStringLiteral("22")), 300);
    m_server->answer(QStringLiteral("/All/pk/op/91/id/23"), record(QStringLiteral("23")));
    WorkerResult w;
    QSignalSpy shown(&w, &ResultWindow::recordShown);
    w.openResult(QStringLiteral("21"));
    // Opened twice more while the window waits for the first record.
    QTimer::singleShot(250, &w, [&w] { w.openResult(QStringLiteral("22")); });
    QTimer::singleShot(400, &w, [&w] { w.openResult(QStringLiteral("23")); });
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 8000);
    QTest::qWait(300);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(w.shownContent, QStringLiteral("内容23"));
    QCOMPARE(w.dzidLabel()->text(), QStringLiteral("对战ID:23"));
    QCOMPARE(dialogs.count(), 0);

    // Opened again after it has shown its record: it loads afresh.
    w.openResult(QStringLiteral("21"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 2, 8000);
    QCOMPARE(w.shownContent, QStringLiteral("内容21"));
}

void ResultBaseTest::slotsAndRegistry()
{
    DialogRecorder dialogs;
    m_server->answer(QStringLiteral("/All/pk/op/91/id/11"), record(QStringLiteral("11")));
    m_server->answer(QStringLiteral("/All/pk/op/91/id/12"), record(QStringLiteral("12")));
    ResultWindow::clearSlots();
    QCOMPARE(ResultWindow::inSlot<WorkerResult>(), nullptr);

    ResultWindowRegistry& registry = ResultWindowRegistry::instance();
    registry.add<WorkerResult>(QStringLiteral("探针"), QStringLiteral("探针对战"));
    QVERIFY(registry.knows(QStringLiteral("探针")));
    QCOMPARE(registry.open(QStringLiteral("无此类型"), QStringLiteral("11")), nullptr);

    // An empty slot: a new window without owner takes it, titled as the type says.
    std::unique_ptr<ResultWindow> first(registry.open(QStringLiteral("探针"), QStringLiteral("11")));
    QVERIFY(first != nullptr);
    QCOMPARE(first->parentWidget(), nullptr);
    QCOMPARE(ResultWindow::inSlot<WorkerResult>(), first.get());
    QCOMPARE(first->windowTitle(), QStringLiteral("探针对战"));
    QTRY_COMPARE(first->dzidLabel()->text(), QStringLiteral("对战ID:11"));

    // The next record of the class reuses it; another class has a slot of its own.
    first->setWindowTitle(QStringLiteral("别的标题"));
    QCOMPARE(registry.open(QStringLiteral("探针"), QStringLiteral("12")), first.get());
    QCOMPARE(first->windowTitle(), QStringLiteral("探针对战"));
    QTRY_COMPARE(first->dzidLabel()->text(), QStringLiteral("对战ID:12"));
    QCOMPARE(ResultWindow::inSlot<TForm_CPTnumShow>(), nullptr);
    {
        TForm_CPTnumShow numbers;
        QCOMPARE(TForm_CPTnumShow::latest(), &numbers);
        QCOMPARE(ResultWindow::inSlot<WorkerResult>(), first.get());
    }
    // A destroyed window leaves its slot empty.
    QCOMPARE(TForm_CPTnumShow::latest(), nullptr);
    first.reset();
    QCOMPARE(ResultWindow::inSlot<WorkerResult>(), nullptr);
}

QTEST_MAIN(ResultBaseTest)
#include "result_base_gui_test.moc"
