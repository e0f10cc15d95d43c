#pragma once

#include <cstdint>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "challenge_traits.h"
#include "server_access.h"

class QBoxLayout;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class ResultOpening;

// Base of the nine challenge windows: the challenge table (op 90, paging, accept) and the
// match flow (initiate/accept, memorise clock, start recall, recall clock, submit, score box or
// result window). A discipline subclasses it, puts its view into contentArea(), its extra
// controls into topBarLayout()/bottomBarLayout(), and fills the hooks below; the base keeps
// the phases, clocks, requests and messages.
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
    CancelFlag waitAbort;   // cancel flag of the background fetches

    Phase phase() const { return m_phase; }
    const ChallengeTraits& traits() const { return m_traits; }
    // The result window opened by the latest accepted submission (null before).
    QWidget* lastResultWindow() const { return m_lastResult; }

    // --- controls (the form's names) ---
    QFrame* RzPanel1 = nullptr; // top bar
    QPushButton* ButtonStart = nullptr;
    QPushButton* Button_ok = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label_time = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1Refresh = nullptr;
    QFrame* RzPanel2 = nullptr; // bottom bar
    QPushButton* Button_subit = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer_show = nullptr;
    std::unique_ptr<HttpClient> IdHTTP1;

    // challenge table
    QFrame* RzPanel3 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* ButtonPageUp = nullptr;
    QPushButton* ButtonPageDown = nullptr;
    QLabel* LabelCountRecord = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* LabelPageCount = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelPageCur = nullptr;

public slots:
    // The match handlers are virtual for disciplines whose flow differs in more than the
    // hooks below (own clocks, counting up); most windows keep them.
    virtual void ButtonStartClick();
    virtual void Timer1Timer();
    virtual void Button_okClick();
    virtual void Button_subitClick();
    void Button1RefreshClick();
    void ButtonPageDownClick();
    void ButtonPageUpClick();
    void Button3Click();
    void ListView1DblClick();
    void Timer_showTimer();
    void ButtonAddBtClick();
    // Accept handler of the row buttons: sender() is the pressed button, its hint the id.
    void ButtonxxxClick();

protected:
    ChallengeWindow(const ChallengeTraits& traits, QWidget* parent = nullptr);

    // Where a discipline puts its controls. The content area lies between the bars; the
    // challenge table covers it (and the bottom bar) while shown.
    QHBoxLayout* topBarLayout() const { return m_topLayout; }
    QHBoxLayout* bottomBarLayout() const { return m_bottomLayout; }
    QWidget* contentArea() const { return m_content; }

    // --- discipline hooks ---
    // Start step 6: lay the deciphered content out for memorising. Raise ContentError for a
    // message of its own, anything else shows traits().layoutError.
    virtual void layoutContent(const QString& content) = 0;
    // Start step 7: memorise settings of the view (read-only, no grid lines...).
    virtual void enterMemoriseView() {}
    // Start step 7: the text of Label2.
    virtual QString itemCountText() const = 0;
    // Start-recall step 5: empty the view and make it the editable answer view.
    virtual void toAnswerView() = 0;
    // Submit step 1: drop drawing aids ("划线"), then make the answer view read-only.
    virtual void clearDrawingAids() {}
    virtual void setAnswerReadOnly() {}
    // Submit step 2: the answer text, before enciphering.
    virtual QString answerText() const = 0;
    // Submit step 5 (only when the answer was being recalled): mark it against the content.
    virtual void markAnswer() = 0;
    // After every phase change: repaint the view (its colours depend on the phase).
    virtual void repaintView() {}
    // Enable or disable the content view (enabled from the memorise phase on).
    virtual void setViewEnabled(bool enabled);
    // A new result window owned by this window (parented to it), not yet shown.
    virtual ResultOpening* createResultWindow() = 0;
    // Called after enterPhase() has set the shared controls, for the discipline's own.
    virtual void phaseEntered(Phase) {}

    // Requests; the defaults are the plain ones of the numbers window.
    virtual QString listingPath(const QString& page) const;
    virtual QString initiatePath() const;
    virtual QString acceptPath(int64_t id) const;
    virtual QString recallPath() const;
    // Sends the start-recall request and returns the answer body (raises on failure); the
    // default GETs recallPath().
    virtual QString sendRecallRequest();
    virtual FormFields submitFields(const QString& payload) const;
    // The score box text of the sender's submission (raises JsonError on a missing member).
    virtual QString scoreText(const JsonEnvelope& answer) const;

    // Requests on the window client (or the background fetch); raise HttpError when nothing
    // came back.
    QString fetchText(const QString& path, bool background);
    QString postAnswer(const FormFields& fields);

    void enterPhase(Phase phase);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildBars();
    void buildTable();
    void placeTable();
    void acceptChallenge(const QString& idText);
    void addTableRow(const nlohmann::json& record);

    ChallengeTraits m_traits;
    Phase m_phase = Phase::Idle;
    QHBoxLayout* m_topLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_lastResult;
    quint64 m_listingSerial = 0; // the latest listing started
};

// Text of a phase as xxState holds it.
QString phaseText(ChallengeWindow::Phase phase);
