/*
 * Runs a timed match of one challenge discipline. ChallengeTraits set the exchange, the messages
 * and the switches; the subclass hooks lay out, read and mark the content. Half a second after
 * construction Timer_show loads the challenge table. A start (initiated, or accepted from a table
 * row) leads to Memorising. "开始回忆", or a countdown reaching zero, leads to Recalling. "提交验证", or
 * the recall countdown reaching zero, leads to Finished. Every request either waits on the window
 * client or runs in the background against waitAbort. After each wait the window checks a QPointer
 * and isClosing before it touches members. Overlapping starts are blocked by m_loading, the accept
 * mode is held in pktyp/accPkId, and an answer that never arrived is kept in m_unsent.
 */
#include "challenge_window.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "background_job.h"
#include "content_error.h"
#include "controls.h"
#include "request_defaults.h"
#include "result_opening.h"

namespace {

const QString kInitiate = QStringLiteral("发起挑战");
const QString kAccept = QStringLiteral("接受挑战");
const QString kZeroClock = QStringLiteral("00:00:00");

// Whole seconds, truncated: 90999 ms gives timeSecToStr(90). A missing limit shows the zero clock.
QString clockText(const std::optional<int64_t>& ms)
{
    return ms ? TMyFun::timeSecToStr(int32_t(*ms / 1000)) : kZeroClock;
}

} // namespace

// Times converted, limits in seconds.
QStringList challengeRowCells(const nlohmann::json& record)
{
    // The third argument true makes a missing member raise, as the header states.
    auto member = [&record](const char* name) { return TMyFun::JsonGetValueByObject(record, name, true); };
    QStringList cells;
    cells << member("dzid") << member("senduser");
    // sendusertime is in milliseconds and is divided to seconds before conversion.
    const QDateTime sent = TMyFun::UnixDateToDateTime(readInteger(member("sendusertime")) / 1000);
    cells << QLocale::system().toString(sent, QLocale::ShortFormat);
    cells << member("pt") << member("lang");
    // Milliseconds are truncated to seconds, so a pktime of 45999 shows as "45秒". mmtime is
    // treated the same way.
    cells << QString::number(readInteger(member("pktime")) / 1000) + QStringLiteral("秒");
    cells << QString::number(readInteger(member("mmtime")) / 1000) + QStringLiteral("秒");
    cells << member("num");
    return cells;
}

// Nine columns: the eight that challengeRowCells fills, then an untitled one 90 wide.
QList<PagedTable::Column> challengeTableColumns()
{
    return {{QStringLiteral("对战ID"), 60},   {QStringLiteral("发起用户"), 110}, {QStringLiteral("发起时间"), 120},
            {QStringLiteral("发起平台"), 60}, {QStringLiteral("语言"), 70},      {QStringLiteral("记忆时限"), 60},
            {QStringLiteral("答题时限"), 60}, {QStringLiteral("挑战数量"), 60},  {QString(), 90}};
}

// enterPhase does not use the Memorising case: it takes the trait's memorisePhaseText instead.
QString phaseText(ChallengeWindow::Phase phase)
{
    switch (phase) {
    case ChallengeWindow::Phase::Idle:
        return {};
    case ChallengeWindow::Phase::Memorising:
        return QStringLiteral("生成记忆");
    case ChallengeWindow::Phase::Recalling:
        return QStringLiteral("记忆完毕");
    case ChallengeWindow::Phase::Finished:
        return QStringLiteral("提交验证");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

ChallengeWindow::ChallengeWindow(const ChallengeTraits& traits, QWidget* parent)
    : QWidget(parent), m_traits(traits), m_exchange(traits.exchange)
{
    // FormCreate
    isClosing = false;
    xxState.clear();
    pktyp = kInitiate;
    accPkId = 0;

    // The window client serves the foreground GETs and every POST. It is capped at the
    // discipline's answer size.
    IdHTTP1 = std::make_unique<HttpClient>(HttpClient::Kind::Window);
    IdHTTP1->setMaxAnswerBytes(m_traits.maxAnswerBytes);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Must run before the layout lines below, because it creates RzPanel1, RzPanel2 and
    // Button1Refresh, which the table setup relies on.
    buildBars();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentArea"));
    m_content->setAccessibleName(QStringLiteral("内容区"));
    outer->addWidget(RzPanel1);
    outer->addWidget(m_content, 1);
    outer->addWidget(RzPanel2);

    PagedTable::Config table;
    table.columns = m_traits.tableColumns;
    table.rowCells = m_traits.tableRowCells;
    table.rowButtonCaption = kAccept;
    table.rowButtonInset = m_traits.tableRowButtonInset;
    table.listSize = m_traits.tableSize;
    table.pageUpName = m_traits.tablePageUpName;
    table.pageDownName = m_traits.tablePageDownName;
    // The table is not in the layout. placeTable lays it over everything below the top bar.
    RzPanel3 = new PagedTable(table, this);
    // Each page's listing path comes from the exchange.
    RzPanel3->setPathOfPage([this](const QString& page) { return m_exchange.listingPath(page); });
    // During a match the refresh button stays off until the match ends.
    RzPanel3->setRefreshButton(Button1Refresh, [this] { return ButtonStart->isEnabled(); });
    // These are aliases of the table's own widgets, so enterPhase and setLoading can enable them
    // directly.
    ListView1 = RzPanel3->ListView1;
    Button3 = RzPanel3->Button3;
    LabelCountRecord = RzPanel3->LabelCountRecord;
    LabelPageCount = RzPanel3->LabelPageCount;
    LabelPageCur = RzPanel3->LabelPageCur;
    connect(RzPanel3, &PagedTable::rowChosen, this, &ChallengeWindow::acceptChallenge);
    // The size here may not be final. resizeEvent and showEvent place the table again.
    placeTable();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &ChallengeWindow::Timer1Timer);
    // The recall clock and the memorise clock are the same timer, so startClock and stopClocks
    // drive one QTimer in both phases.
    m_recallTimer = Timer1;

    Timer_show = new QTimer(this);
    Timer_show->setObjectName(QStringLiteral("Timer_show"));
    Timer_show->setInterval(500);
    Timer_show->setSingleShot(true);
    connect(Timer_show, &QTimer::timeout, this, &ChallengeWindow::Timer_showTimer);
    // Single shot after 500 ms: the first table page loads once the event loop runs, not inside
    // the constructor.
    Timer_show->start();
}

ChallengeWindow::~ChallengeWindow()
{
    // FormDestroy: end pending waits first, so a fetch returns to a closing window.
    waitAbort.raise();
    // The table has its own abort flag for its page fetches, and that flag is raised too.
    RzPanel3->waitAbort.raise();
    // Code that resumes after a wait checks this flag and returns instead of touching the window.
    isClosing = true;
    // The trace is followed by a number from 0 to 998.
    qDebug().noquote() << m_traits.releaseTrace + QString::number(QRandomGenerator::global()->bounded(999));
}

void ChallengeWindow::buildBars()
{
    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAccessibleName(QStringLiteral("工具栏"));
    // Fixed bar heights. placeTable uses RzPanel1's height as the top of the table.
    RzPanel1->setFixedHeight(39);
    m_topLayout = new QHBoxLayout(RzPanel1);
    m_topLayout->setContentsMargins(6, 4, 6, 4);

    ButtonStart = controls::button(QStringLiteral("ButtonStart"), kInitiate, RzPanel1);
    // Ends memorising at once, with the request the clock sends when it runs out; offered
    // while memorising only.
    Button_ok = controls::button(QStringLiteral("Button_ok"), QStringLiteral("开始回忆"), RzPanel1);
    // Off until enterPhase(Memorising).
    Button_ok->setEnabled(false);
    Label1 = controls::label(QStringLiteral("Label1"), QStringLiteral("计时:"), RzPanel1);
    Label_time = controls::liveLabel(QStringLiteral("Label_time"), kZeroClock, RzPanel1, QStringLiteral("计时"));
    Label_time->setStyleSheet(QStringLiteral("color: red;"));
    Label4 = controls::label(QStringLiteral("Label4"), QStringLiteral("数量:"), RzPanel1);
    Label2 = controls::liveLabel(QStringLiteral("Label2"), QStringLiteral("0"), RzPanel1, QStringLiteral("数量"));
    Button1Refresh = controls::button(QStringLiteral("Button1Refresh"), QStringLiteral("刷新挑战表"), RzPanel1);

    m_topLayout->addWidget(ButtonStart);
    m_topLayout->addWidget(Button_ok);
    m_topLayout->addWidget(Label1);
    m_topLayout->addWidget(Label_time);
    m_topLayout->addSpacing(12);
    m_topLayout->addWidget(Label4);
    m_topLayout->addWidget(Label2);
    m_topLayout->addStretch(1);
    // The loading line takes room from the stretch: nothing else moves when it shows.
    LabelLoading = controls::liveLabel(QStringLiteral("LabelLoading"), QStringLiteral("正在加载…"), RzPanel1,
                                       QStringLiteral("加载状态"));
    // Hidden until setLoading(true). The progress bar below follows the same rule.
    LabelLoading->setVisible(false);
    ProgressLoading = new QProgressBar(RzPanel1);
    ProgressLoading->setObjectName(QStringLiteral("ProgressLoading"));
    ProgressLoading->setAccessibleName(QStringLiteral("正在加载"));
    ProgressLoading->setRange(0, 0); // busy: the wait has no known length
    ProgressLoading->setTextVisible(false);
    ProgressLoading->setFixedWidth(90);
    ProgressLoading->setVisible(false);
    m_topLayout->addWidget(LabelLoading);
    m_topLayout->addWidget(ProgressLoading);
    m_topLayout->addWidget(Button1Refresh);

    RzPanel2 = new QFrame(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setAccessibleName(QStringLiteral("底栏"));
    RzPanel2->setFixedHeight(36);
    m_bottomLayout = new QHBoxLayout(RzPanel2);
    m_bottomLayout->setContentsMargins(6, 2, 6, 2);
    Button_subit = controls::button(QStringLiteral("Button_subit"), QStringLiteral("提交验证"), RzPanel2);
    // Enabled in Recalling, and again after a submission that got no answer.
    Button_subit->setEnabled(false);
    m_bottomLayout->addWidget(Button_subit);
    m_bottomLayout->addStretch(1);

    // Built after the top bar is filled, so it can be inserted in front of ButtonStart.
    if (m_traits.languageBox)
        buildLanguageBox();

    connect(ButtonStart, &QPushButton::clicked, this, &ChallengeWindow::ButtonStartClick);
    connect(Button_ok, &QPushButton::clicked, this, &ChallengeWindow::Button_okClick);
    connect(Button_subit, &QPushButton::clicked, this, &ChallengeWindow::Button_subitClick);
    connect(Button1Refresh, &QPushButton::clicked, this, &ChallengeWindow::Button1RefreshClick);
}

void ChallengeWindow::buildLanguageBox()
{
    ComboBox_lang = new QComboBox(RzPanel1);
    ComboBox_lang->setObjectName(QStringLiteral("ComboBox_lang"));
    ComboBox_lang->setAccessibleName(QStringLiteral("语言"));
    ComboBox_lang->addItems({QStringLiteral("中文"), QStringLiteral("English")});
    // Index 1 (English) only when the settings say "en". Any other value starts on 中文.
    ComboBox_lang->setCurrentIndex(ClientSettings::current().defaultLang == QLatin1String("en") ? 1 : 0);
    // Inserting at ButtonStart's index puts the box immediately to its left.
    m_topLayout->insertWidget(m_topLayout->indexOf(ButtonStart), ComboBox_lang);
}

QString ChallengeWindow::contentLanguage() const
{
    // Without the box the answer is "cn", but initiatePath appends a language only when the box
    // exists.
    return ComboBox_lang && ComboBox_lang->currentIndex() == 1 ? QStringLiteral("en") : QStringLiteral("cn");
}

void ChallengeWindow::placeTable()
{
    // Does nothing until both panels exist.
    if (!RzPanel3 || !RzPanel1)
        return;
    const int top = RzPanel1->height();
    // The table spans from the bar's bottom to the window's bottom, covering content and bottom
    // bar. The height is clamped: a 30 px tall window with a 39 px bar gives 0.
    RzPanel3->setGeometry(0, top, width(), std::max(0, height() - top));
    // Raised so the content area never paints over it.
    RzPanel3->raise();
}

void ChallengeWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTable();
}

void ChallengeWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeTable();
}

void ChallengeWindow::setViewEnabled(bool enabled)
{
    // Only the content area changes. The bars stay as enterPhase left them.
    m_content->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Requests

std::optional<QString> ChallengeWindow::get(const QString& path, bool background)
{
    // Any failure yields nullopt, which the readStart, readRecall and readSubmit readers report as
    // no answer.
    const QString url = TMyFun::serverUrl(path);
    if (background) {
        // The window may be destroyed during this wait: only locals from here on.
        const QString body = TMyFun::getIdhttp(url, waitAbort);
        if (body.isEmpty())
            return std::nullopt;
        return body;
    }
    try {
        // Timeouts are set again before each request on the shared client.
        IdHTTP1->setReadTimeout(request_defaults::kTimeoutMs);
        IdHTTP1->setConnectTimeout(request_defaults::kTimeoutMs);
        return IdHTTP1->getText(url);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Always the window client, even when matchInBackground is set. A submission never waits in the
// background.
std::optional<QString> ChallengeWindow::post(const QString& path, const FormFields& fields)
{
    try {
        IdHTTP1->setReadTimeout(request_defaults::kTimeoutMs);
        IdHTTP1->setConnectTimeout(request_defaults::kTimeoutMs);
        return IdHTTP1->postText(TMyFun::serverUrl(path), fields);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Filled on the worker: the preparation hook's result, or the exception it threw. deliver hands it
// over on the window thread.
struct ChallengeWindow::Prepared
{
    std::any content;
    std::exception_ptr failure;
};

template <class Outcome, class Read>
bool ChallengeWindow::fetchInBackground(const QString& path, Stage stage, Read read, Outcome& outcome,
                                        Prepared& prepared)
{
    // Everything the worker touches is its own: it may finish after the window is gone.
    struct Job
    {
        std::unique_ptr<HttpClient> client;
        Outcome outcome;
        Prepared prepared;
    };
    auto job = std::make_shared<Job>();
    // The worker gets its own client, so the window client is never used off the window thread.
    job->client = TMyFun::backgroundClient();
    job->client->setMaxAnswerBytes(traits().maxAnswerBytes);
    const QString url = TMyFun::serverUrl(path);
    // The preparation is taken here, on the window thread, so the worker never calls into the
    // window.
    const AnswerPreparation prepare = preparation(stage);
    QPointer<ChallengeWindow> alive(this);
    const bool done = background::run(
        [job, url, read, prepare] {
            std::optional<QString> body;
            try {
                const QByteArray bytes = job->client->get(url);
                // An empty answer leaves body unset, the same as a failed request.
                if (!bytes.isEmpty())
                    body = QString::fromUtf8(bytes);
            } catch (...) {
                // nothing came back: read() reports it
            }
            job->outcome = read(body);
            if (!job->outcome.ok() || !job->outcome.answer || !prepare)
                return;
            try {
                job->prepared.content = prepare(*job->outcome.answer);
            } catch (...) {
                job->prepared.failure = std::current_exception();
            }
        },
        waitAbort);
    // On false the caller returns at once: outcome and prepared are left untouched, and the window
    // may already be gone.
    if (!done || !alive || isClosing)
        return false; // the window went away while the worker ran
    // Moved only after the checks, so the caller's outcome is written only while the window is
    // alive.
    outcome = std::move(job->outcome);
    prepared = std::move(job->prepared);
    return true;
}

void ChallengeWindow::deliver(Stage stage, Prepared& prepared)
{
    // The worker's preparation failure is thrown here, inside runHook, so it is shown like any
    // other content error.
    if (prepared.failure)
        std::rethrow_exception(prepared.failure);
    // Empty when there was no preparation or the request ran in the foreground. answerPrepared is
    // then not called.
    if (prepared.content.has_value())
        answerPrepared(stage, std::move(prepared.content));
}

QString ChallengeWindow::initiatePath() const
{
    // For example, initiatePath() followed by "/lang/en" when English is chosen.
    if (ComboBox_lang)
        return m_exchange.initiatePath() + QStringLiteral("/lang/") + contentLanguage();
    return m_exchange.initiatePath();
}

std::optional<QString> ChallengeWindow::sendRecallRequest()
{
    // With this switch the start of recall is a POST to the submit path that carries the memorised
    // time. Otherwise it is a GET, in the background when matchInBackground is set.
    if (m_traits.exchange.recallPostsMemoriseTime)
        return post(m_exchange.submitPath(), m_exchange.recallFields(memorisedMs()));
    return get(m_exchange.recallPath(), m_traits.matchInBackground);
}

FormFields ChallengeWindow::submitFields(const QString& payload) const
{
    return m_exchange.submitFields(payload);
}

QString ChallengeWindow::scoreText(const JsonEnvelope& answer) const
{
    return MatchExchange::scoreText(answer, m_traits.exchange.scoreShowsMemoriseTime);
}

// ContentError shows its own text, and any other std::exception shows `otherwise`. Both return
// false. Exceptions not derived from std::exception propagate.
bool ChallengeWindow::runHook(const std::function<void()>& hook, const QString& otherwise) const
{
    try {
        hook();
        return true;
    } catch (const ContentError& e) {
        TMyFun::ShowMessage(e.userText());
    } catch (const std::exception&) {
        TMyFun::ShowMessage(otherwise);
    }
    return false;
}

void ChallengeWindow::showFailure(const ExchangeOutcome& outcome) const
{
    // Silent only when all three hold: nothing came back, the request ran in the background, and
    // the trait asks for silence.
    if (outcome.failure == ExchangeFailure::NoAnswer && m_traits.matchInBackground && m_traits.silentWhenNothingCame)
        return;
    TMyFun::ShowMessage(outcome.message);
}

// ---------------------------------------------------------------------------------------------
// Clocks

void ChallengeWindow::startClock(Phase phase, const QString& from)
{
    // The label is set before the timer starts, so the first tick steps from `from`.
    Label_time->setText(from);
    (phase == Phase::Recalling ? m_recallTimer : Timer1)->start();
}

void ChallengeWindow::stopClocks()
{
    Timer1->stop();
    m_recallTimer->stop();
}

void ChallengeWindow::Timer1Timer()
{
    clockTick();
}

void ChallengeWindow::clockTick()
{
    // Nothing may escape a tick (it would end the program): a failing step stops the clock
    // and says so; the buttons stay as the step left them.
    try {
        stepClock();
    } catch (const std::exception&) {
        stopClocks();
        TMyFun::ShowMessage(QStringLiteral("时间发生错误1!"));
    }
}

void ChallengeWindow::stepClock()
{
    // The phase picks the direction. In Idle and Finished the timer is stopped, so no tick reaches
    // this point.
    const ClockDirection direction = m_phase == Phase::Recalling ? m_traits.recallClock : m_traits.memoriseClock;
    if (direction == ClockDirection::Up) {
        // A clock counting up never ends a phase by itself.
        Label_time->setText(TMyFun::TimingAdd(Label_time->text()));
        return;
    }
    Label_time->setText(TMyFun::TimingSub(Label_time->text()));
    // At zero or below the phase ends as if its button were pressed: memorising goes to recall,
    // and any other phase submits.
    if (TMyFun::timeStrToSec(Label_time->text()) <= 0) {
        if (m_phase == Phase::Memorising)
            Button_okClick();
        else
            Button_subitClick();
    }
}

// ---------------------------------------------------------------------------------------------
// Phases

void ChallengeWindow::enterPhase(Phase phase)
{
    m_phase = phase;
    // Memorising shows the discipline's text. The other phases use phaseText.
    xxState = phase == Phase::Memorising ? m_traits.memorisePhaseText : phaseText(phase);
    if (ComboBox_lang)
        ComboBox_lang->setEnabled(phase == Phase::Idle || phase == Phase::Finished);
    if (phase == Phase::Memorising)
        m_unsent.reset(); // a new challenge: an unsent answer of the last one is given up
    switch (phase) {
    case Phase::Idle:
        ButtonStart->setEnabled(true);
        Button_ok->setEnabled(false);
        Button_subit->setEnabled(false);
        Button1Refresh->setEnabled(true);
        Button3->setEnabled(true);
        stopClocks();
        // Only Idle resets the clock text. Finished keeps the time it stopped at.
        Label_time->setText(kZeroClock);
        break;
    case Phase::Memorising:
        ButtonStart->setEnabled(false);
        Button_ok->setEnabled(true);
        Button_subit->setEnabled(false);
        // The table is hidden for the match. Finished does not show it again; refresh does.
        RzPanel3->setVisible(false);
        Button3->setEnabled(false);
        Button1Refresh->setEnabled(false);
        setViewEnabled(true);
        // Restarted at the moment the memorise clock starts.
        m_memorising.start();
        // viewTime and memoryTime are set by ButtonStartClick and Button_okClick before they call
        // this.
        startClock(phase, viewTime);
        break;
    case Phase::Recalling:
        ButtonStart->setEnabled(false);
        Button_ok->setEnabled(false);
        Button_subit->setEnabled(true);
        Button3->setEnabled(false);
        Button1Refresh->setEnabled(false);
        startClock(phase, memoryTime);
        break;
    case Phase::Finished:
        stopClocks();
        Button3->setEnabled(true);
        // Re-enables the table in case a loading state left it off. It stays hidden until a
        // refresh.
        RzPanel3->setEnabled(true);
        Button1Refresh->setEnabled(true);
        ButtonStart->setEnabled(true);
        Button_ok->setEnabled(false);
        Button_subit->setEnabled(false);
        break;
    }
    // The subclass hook runs after the buttons and clock are set, then the view repaints.
    phaseEntered(phase);
    repaintView();
}

// ---------------------------------------------------------------------------------------------
// Loading

// Raises the loading state for one wait and lowers it again on every way out, unless the
// window went away meanwhile.
class ChallengeWindow::LoadingScope
{
public:
    explicit LoadingScope(ChallengeWindow* w) : m_window(w) { w->setLoading(true); }
    ~LoadingScope()
    {
        if (m_window && !m_window->isClosing)
            m_window->setLoading(false);
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    // A QPointer, so a destroyed window is never touched by the destructor.
    QPointer<ChallengeWindow> m_window;
};

void ChallengeWindow::setLoading(bool on)
{
    m_loading = on;
    LabelLoading->setVisible(on);
    ProgressLoading->setVisible(on);
    // The phase is read at the moment of the call. The start of a match leaves Memorising in place
    // before the scope ends, so setLoading(false) then keeps the refresh button off.
    const bool idle = m_phase == Phase::Idle || m_phase == Phase::Finished;
    // The table, with its accept buttons, is off for the whole wait, so no row can start a second
    // match.
    RzPanel3->setEnabled(!on);
    Button1Refresh->setEnabled(!on && idle);
    if (ComboBox_lang)
        ComboBox_lang->setEnabled(!on && idle);
    if (on)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// ---------------------------------------------------------------------------------------------
// Match flow

void ChallengeWindow::ButtonStartClick()
{
    // One start at a time: an accept or a press arriving while a start waits would run a
    // second match inside the first (memorising one challenge, answering another).
    if (m_loading)
        return;
    // A refused start also drops any pending accept, so the next press initiates.
    if (!readyToStart()) {
        pktyp = kInitiate;
        accPkId = 0;
        return;
    }
    ButtonStart->setEnabled(false);
    // Whatever fails below, the player can start again (a failed start used to leave the
    // button disabled with no way forward).
    auto failed = [this] {
        ButtonStart->setEnabled(true);
        startFailed();
    };

    std::optional<QString> path;
    // After an accept, pktyp goes back to initiate at once, so a later press never accepts the
    // same challenge again. With no valid id, path stays empty and the start fails through
    // readStart's no-answer outcome.
    if (pktyp == kInitiate) {
        path = initiatePath();
    } else if (pktyp == kAccept && accPkId > 0) {
        path = m_exchange.acceptPath(accPkId);
        pktyp = kInitiate;
    } else {
        // No valid id to accept: fail this once, and let the next press initiate.
        pktyp = kInitiate;
    }

    QPointer<ChallengeWindow> alive(this);
    const LoadingScope loading(this);
    StartOutcome start;
    Prepared prepared;
    // The worker path is used only when a start preparation exists. Otherwise get() itself still
    // waits in the background when matchInBackground is set.
    if (path && m_traits.matchInBackground && preparation(Stage::Start)) {
        // The exchange is copied into the lambda so the worker never reads the window.
        const auto read = [exchange = m_exchange](const std::optional<QString>& body) {
            return exchange.readStart(body);
        };
        if (!fetchInBackground(*path, Stage::Start, read, start, prepared))
            return;
    } else {
        const std::optional<QString> body = path ? get(*path, m_traits.matchInBackground) : std::nullopt;
        // After a foreground or background wait the window may be gone, so nothing else is
        // touched.
        if (!alive || isClosing)
            return; // the window went away while the request waited
        start = m_exchange.readStart(body);
    }
    if (!start.ok()) {
        showFailure(start);
        failed();
        return;
    }

    // The order matters: the prepared content first, then the answer, then the layout. Any
    // ContentError shows its text, and anything else shows layoutError.
    const bool laidOut = runHook(
        [&] {
            deliver(Stage::Start, prepared);
            startAnswerRead(*start.answer);
            layoutContent(start.content);
        },
        m_traits.layoutError);
    if (!laidOut) {
        failed();
        return;
    }

    // A clock counting up starts at zero whatever limit the answer names.
    viewTime = m_traits.memoriseClock == ClockDirection::Up ? kZeroClock : clockText(start.pktimeMs);
    // Memorise view and count label first. enterPhase then starts the clock from viewTime.
    enterMemoriseView();
    Label2->setText(itemCountText());
    enterPhase(Phase::Memorising);
}

void ChallengeWindow::Button_okClick()
{
    if (m_loading)
        return; // the start of recall already waits for its answer
    // The clock stops before the wait, so the countdown cannot run on during it.
    stopClocks();
    Button_ok->setEnabled(false);
    // A failed start of recall offers "开始回忆" again, so the match can go on.
    auto failed = [this] {
        Button_ok->setEnabled(true);
        recallFailed();
    };

    QPointer<ChallengeWindow> alive(this);
    const LoadingScope loading(this);
    RecallOutcome recall;
    Prepared prepared;
    // The worker path is taken only for a GET start of recall. The POST variant always goes
    // through sendRecallRequest on the window client.
    if (m_traits.matchInBackground && !m_traits.exchange.recallPostsMemoriseTime && preparation(Stage::Recall)) {
        const auto read = [exchange = m_exchange](const std::optional<QString>& body) {
            return exchange.readRecall(body);
        };
        if (!fetchInBackground(m_exchange.recallPath(), Stage::Recall, read, recall, prepared))
            return;
    } else {
        const std::optional<QString> body = sendRecallRequest();
        if (!alive || isClosing)
            return;
        recall = m_exchange.readRecall(body);
    }
    const QString& suffix = m_traits.recallErrorSuffix;
    if (!recall.ok()) {
        // The suffix goes only onto an unreadable answer's message, not onto connection failures.
        if (recall.failure == ExchangeFailure::Unreadable)
            recall.message += suffix;
        showFailure(recall);
        failed();
        return;
    }
    const auto read = [&] {
        try {
            deliver(Stage::Recall, prepared);
            recallAnswerRead(*recall.answer);
        } catch (const ContentError& e) {
            // Content errors are rethrown with the suffix. runHook's fallback text carries it as
            // well.
            throw ContentError(e.userText() + suffix);
        }
    };
    if (!runHook(read, request_defaults::matchAnswerUnreadable() + suffix)) {
        failed();
        return;
    }

    // For example, an mmtime of 120000 ms starts the recall countdown from the text for 120 s.
    memoryTime = m_traits.recallClock == ClockDirection::Up ? kZeroClock : clockText(recall.mmtimeMs);
    toAnswerView();
    enterPhase(Phase::Recalling);
}

void ChallengeWindow::Button_subitClick()
{
    // Taken before resetBeforeSubmit can move the phase to Finished.
    bool wasRecalling = m_phase == Phase::Recalling;
    QString payload;
    stopClocks();
    if (m_unsent) {
        // Sending again what the server never received: the view is marked and read-only
        // already, and writing the answer from a marked view would change it.
        payload = m_unsent->payload;
        wasRecalling = m_unsent->wasRecalling;
        m_unsent.reset();
    } else {
        // The aids are cleared and the view locked and marked before the answer text is read and
        // enciphered. A resend skips all of this and reuses the stored payload.
        clearDrawingAids();
        setAnswerReadOnly();
        markBeforeSend();
        payload = m_exchange.encipherAnswer(answerText());
        // With this switch the window is already Finished while the POST waits. It enters Finished
        // again at the end.
        if (m_traits.resetBeforeSubmit)
            enterPhase(Phase::Finished);
    }

    QPointer<ChallengeWindow> alive(this);
    // Always a foreground POST on the window client.
    const std::optional<QString> body = post(m_exchange.submitPath(), submitFields(payload));
    if (!alive || isClosing)
        return;
    const SubmitOutcome submit = m_exchange.readSubmit(body);
    if (submit.failure == ExchangeFailure::NoAnswer) {
        // The answer stays, read-only, and "提交验证" sends it again (also where the phase
        // was already finished before sending).
        TMyFun::ShowMessage(submit.message);
        // Kept until the next send or a new match. enterPhase(Memorising) discards it.
        m_unsent = UnsentAnswer{payload, wasRecalling};
        Button_subit->setEnabled(true);
        // The recall clock restarts only in Recalling with time left, so a submission triggered by
        // the clock reaching zero does not restart it.
        if (m_traits.recallClockOutlivesFailedSubmit && m_phase == Phase::Recalling &&
            TMyFun::timeStrToSec(Label_time->text()) > 0)
            m_recallTimer->start();
        submitFailed();
        return;
    }

    // Any other failure still ends the match. The answer is not kept for another send.
    if (submit.failure != ExchangeFailure::None) {
        TMyFun::ShowMessage(submit.message);
    } else if (submit.senderDone) {
        QString score;
        // An unreadable score shows a message. An empty score shows nothing.
        try {
            score = scoreText(*submit.answer);
        } catch (const std::exception&) {
            TMyFun::ShowMessage(request_defaults::matchAnswerUnreadable());
        }
        if (!score.isEmpty())
            TMyFun::StandardMessage(score);
    } else {
        // When the sender is not done, the result of this challenge opens in the result window.
        openResultWindow(submit.dzid);
    }

    // Marked only when the answer came from Recalling, including a resend that remembered it.
    if (wasRecalling)
        markAnswer(submit.answer.get());
    enterPhase(Phase::Finished);
}

void ChallengeWindow::openResultWindow(const QString& dzid)
{
    try {
        // One result window per challenge window, reused for every accepted challenge: a new
        // one each time would stay hidden until the end of the program.
        auto* result = dynamic_cast<ResultOpening*>(m_lastResult.data());
        if (!result)
            result = createResultWindow();
        // Thrown so a missing window ends in the same message as a failing openResult.
        if (!result)
            throw std::runtime_error("no result window");
        // If the created window is not a QWidget this stays null, and the next call creates
        // another.
        m_lastResult = dynamic_cast<QWidget*>(result);
        result->openResult(dzid);
    } catch (const std::exception&) {
        TMyFun::ShowMessage(request_defaults::resultWindowError());
    }
}

// ---------------------------------------------------------------------------------------------
// Challenge table

void ChallengeWindow::Timer_showTimer()
{
    // Already single-shot. The stop keeps it from firing again whatever its settings.
    Timer_show->stop();
    Button1RefreshClick();
}

void ChallengeWindow::Button1RefreshClick()
{
    // While any wait runs the refresh waits too, so the table cannot reappear over a starting
    // match.
    if (m_loading)
        return; // the table waits until the start has its answer
    // Shown, placed over the current size, then reloaded.
    RzPanel3->setVisible(true);
    placeTable();
    RzPanel3->refresh();
}

void ChallengeWindow::Button3Click()
{
    RzPanel3->setVisible(false);
}

void ChallengeWindow::ListView1DblClick()
{
    // The table handles the double click itself.
    RzPanel3->ListView1DblClick();
}

void ChallengeWindow::acceptChallenge(const QString& idText)
{
    if (m_loading)
        return; // a start waits: its challenge is the one being played
    // Checked again after the question: a start may have begun while the dialog was open.
    if (!TMyFun::AskQuestion(QStringLiteral("真的要接受挑战吗？")) || m_loading)
        return;
    // The id is checked before the mode changes: a bad id must not leave the window in accept
    // mode (every later start would fail, or accept an earlier challenge again).
    bool ok = false;
    // Surrounding spaces are ignored, so " 42 " gives 42. "abc", "0" and "-5" are all refused.
    const qlonglong id = idText.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) {
        TMyFun::ShowMessage(QStringLiteral("'%1' 不是有效的对战ID").arg(idText));
        return;
    }
    pktyp = kAccept;
    accPkId = id;
    // The start reads pktyp and accPkId, and switches back to initiate once it has used them.
    ButtonStartClick();
}
