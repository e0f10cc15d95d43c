#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "challenge_traits.h"
#include "match_exchange.h"
#include "server_access.h"

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class ResultOpening;

// Base of the nine challenge windows: the match flow (initiate/accept, memorise clock, start
// recall, recall clock, submit, score box or result window) over a MatchExchange, with the
// challenge table (a PagedTable) covering the content area while shown.
//
// A discipline subclasses it, puts its view into contentArea(), its extra controls into
// topBarLayout()/bottomBarLayout(), describes itself in ChallengeTraits and fills the hooks
// below; the base keeps the phases, clocks, requests and messages.
//
// Phases (xxState): "" idle, "生成记忆" memorising, "记忆完毕" recalling, "提交验证" finished.
// enterPhase() is the one place that sets the controls of a phase.
class ChallengeWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Phase
    {
        Idle,
        Memorising,
        Recalling,
        Finished
    };

    ~ChallengeWindow() override;

    // --- match state (names as the platform uses them) ---
    QString pktyp;          // "发起挑战" or "接受挑战"
    int64_t accPkId = 0;    // challenge id to accept
    QString xxState;        // phase text
    QString viewTime;       // memorise limit, clock text
    QString memoryTime;     // recall limit, clock text
    bool isClosing = false; // raised when the window is destroyed
    CancelFlag waitAbort;   // cancel flag of the match's background fetches

    Phase phase() const { return m_phase; }
    // The content language the language box stands at: "cn" ("中文") or "en" ("English").
    QString contentLanguage() const;
    // An answer whose submission brought nothing back waits to be sent again.
    bool answerUnsent() const { return m_unsent.has_value(); }
    const ChallengeTraits& traits() const { return m_traits; }
    const MatchExchange& exchange() const { return m_exchange; }
    // Milliseconds since the memorise phase began (the time a posted start of recall reports).
    int64_t memorisedMs() const { return m_memorising.isValid() ? m_memorising.elapsed() : 0; }
    // The result window opened by the latest accepted submission (null before).
    QWidget* lastResultWindow() const { return m_lastResult; }
    // A start (initiate or accept) or a start of recall waits for its answer: the window
    // refuses a second start, accept or refresh meanwhile.
    bool loading() const { return m_loading; }

    // --- controls (the form's names) ---
    QFrame* RzPanel1 = nullptr; // top bar
    QPushButton* ButtonStart = nullptr;
    QPushButton* Button_ok = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label_time = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1Refresh = nullptr;
    // Shown while a start or a start of recall waits (content and pictures may take seconds).
    QLabel* LabelLoading = nullptr;
    QProgressBar* ProgressLoading = nullptr;
    QComboBox* ComboBox_lang = nullptr; // only where traits().languageBox
    QFrame* RzPanel2 = nullptr;         // bottom bar
    QPushButton* Button_subit = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer_show = nullptr;
    std::unique_ptr<HttpClient> IdHTTP1;

    // The challenge table and the names its controls have in every window.
    PagedTable* RzPanel3 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* LabelCountRecord = nullptr;
    QLabel* LabelPageCount = nullptr;
    QLabel* LabelPageCur = nullptr;

public slots:
    // The match handlers are virtual for disciplines whose flow differs in more than the
    // hooks below; most windows keep them.
    virtual void ButtonStartClick();
    virtual void Timer1Timer();
    virtual void Button_okClick();
    virtual void Button_subitClick();
    void Button1RefreshClick();
    void Button3Click();
    void Timer_showTimer();
    // Accepting from the table (row button or double-click): asks, then starts in accept mode.
    void acceptChallenge(const QString& idText);
    void ListView1DblClick();

protected:
    ChallengeWindow(const ChallengeTraits& traits, QWidget* parent = nullptr);

    // Where a discipline puts its controls. The content area lies between the bars; the
    // challenge table covers it (and the bottom bar) while shown.
    QHBoxLayout* topBarLayout() const { return m_topLayout; }
    QHBoxLayout* bottomBarLayout() const { return m_bottomLayout; }
    QWidget* contentArea() const { return m_content; }

    // ---- discipline hooks, in the order the match calls them ----
    // Start, before anything is sent: false refuses the start (the discipline has told the
    // player why); an accept chosen from the table is then given up, so the next press
    // initiates.
    virtual bool readyToStart() { return true; }
    // Heavy reading of a start or recall answer (decoding pictures) done off the window
    // thread, where the match waits in the background (traits().matchInBackground): the
    // request, the reading of the answer and this work run on a worker while the window keeps
    // serving events, and answerPrepared() hands the result to the window before
    // startAnswerRead()/recallAnswerRead(). The work runs on a worker and may outlive the
    // window, so it captures nothing of the window. Raise ContentError for a message of its
    // own. A discipline with a recall preparation keeps the default recall request.
    enum class Stage
    {
        Start,
        Recall
    };
    using AnswerPreparation = std::function<std::any(const JsonEnvelope&)>;
    virtual AnswerPreparation preparation(Stage) const { return {}; }
    virtual void answerPrepared(Stage, std::any&&) {}
    // Start: lay the deciphered content out for memorising. The whole start answer is there
    // for members beyond "data". Raise ContentError for a message of its own; anything else
    // shows traits().layoutError.
    virtual void layoutContent(const QString& content) = 0;
    virtual void startAnswerRead(const JsonEnvelope&) {}
    // Start: memorise settings of the view (read-only, no grid lines...).
    virtual void enterMemoriseView() {}
    // Start: the text of Label2.
    virtual QString itemCountText() const = 0;
    // A start failed (any step): put the discipline's own controls back.
    virtual void startFailed() {}
    // Start recall: the recall answer, before the view changes (recall content such as
    // history's events or the recall pictures). Raise ContentError for a message of its own;
    // anything else shows the unreadable-answer message.
    virtual void recallAnswerRead(const JsonEnvelope&) {}
    // Start recall failed (any step): the window stays memorising, "开始回忆" offered.
    virtual void recallFailed() {}
    // Start recall: empty the view and make it the editable answer view.
    virtual void toAnswerView() = 0;
    // Submit: drop drawing aids ("划线"), then make the answer view read-only.
    virtual void clearDrawingAids() {}
    virtual void setAnswerReadOnly() {}
    // Submit, before the answer is written: marks the view itself needs first.
    virtual void markBeforeSend() {}
    // Submit: the answer text, before enciphering.
    virtual QString answerText() const = 0;
    // Submit: nothing came back; the answer stays and "提交验证" stays enabled.
    virtual void submitFailed() {}
    // Submit (only when the answer was being recalled): mark it against the content. The
    // submit answer is there when it could be read ("okanswer"), null otherwise.
    virtual void markAnswer(const JsonEnvelope* submitAnswer) = 0;
    // After every phase change: repaint the view (its colours depend on the phase).
    virtual void repaintView() {}
    // Enable or disable the content view (enabled from the memorise phase on).
    virtual void setViewEnabled(bool enabled);
    // A new result window owned by this window (parented to it), not yet shown.
    virtual ResultOpening* createResultWindow() = 0;
    // Called after enterPhase() has set the shared controls, for the discipline's own.
    virtual void phaseEntered(Phase) {}

    // Requests a discipline may change: the initiate path (spoken numbers appends the count),
    // the start-recall request (spoken numbers sends the count, speed cards posts the memorise
    // time) and the submit fields.
    virtual QString initiatePath() const;
    virtual std::optional<QString> sendRecallRequest();
    virtual FormFields submitFields(const QString& payload) const;
    // The score box text of the sender's submission (raises JsonError on a missing member).
    virtual QString scoreText(const JsonEnvelope& answer) const;

    // Requests on the window client, or on the background fetch when `background`; empty
    // when nothing came back. After a background wait the window may be gone: a caller
    // holds a QPointer and checks it before touching anything.
    std::optional<QString> get(const QString& path, bool background);
    std::optional<QString> post(const QString& path, const FormFields& fields);

    // The clock of the recall phase runs on this timer (Timer1 unless a discipline has its
    // own); its timeout must call clockTick().
    void setRecallTimer(QTimer* timer) { m_recallTimer = timer; }
    // One second of the running clock: down to 00:00:00 ends the phase, up has no end. A
    // step that fails stops the clock with "时间发生错误1!".
    void clockTick();

    void enterPhase(Phase phase);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildBars();
    void placeTable();
    void startClock(Phase phase, const QString& from);
    void stepClock();
    void stopClocks();
    void showFailure(const ExchangeOutcome& outcome) const;
    // Runs a discipline hook: a ContentError shows its own text, any other failure `otherwise`.
    bool runHook(const std::function<void()>& hook, const QString& otherwise) const;
    void openResultWindow(const QString& dzid);
    // The request of a stage, the reading of its answer and the stage's preparation on a
    // worker; false when the window went away meanwhile.
    struct Prepared;
    template <class Outcome, class Read>
    bool fetchInBackground(const QString& path, Stage stage, Read read, Outcome& outcome, Prepared& prepared);
    // Hands a preparation's result (or rethrows its failure) to the discipline.
    void deliver(Stage stage, Prepared& prepared);

    void buildLanguageBox();
    // While a start or start of recall waits: the table, its accept buttons, the refresh
    // button and the language box refuse input, a busy cursor and the loading line show.
    class LoadingScope;
    void setLoading(bool on);

    // An answer the server never received: "提交验证" sends it again as it was written.
    struct UnsentAnswer
    {
        QString payload;
        bool wasRecalling = false;
    };

    ChallengeTraits m_traits;
    MatchExchange m_exchange;
    std::optional<UnsentAnswer> m_unsent;
    Phase m_phase = Phase::Idle;
    bool m_loading = false;
    QTimer* m_recallTimer = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_lastResult;
    QElapsedTimer m_memorising; // started when the memorise phase begins
};

// Text of a phase as xxState holds it.
QString phaseText(ChallengeWindow::Phase phase);
