#pragma once

#include <functional>
#include <memory>

#include "challenge_window.h"
#include "spoken_codec.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QTableWidget;
class VoicePlayer;

// The spoken-numbers challenge window: the content's digits are read aloud one a second in
// the chosen voice ("听记"), then typed back into rows of 30 cells and marked after
// submission. The digit count (100/200/300) travels with the initiate and start-recall
// requests; recall counts down on Timer2.
class TForm_CPTnumberListen : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTnumberListen(QWidget* parent = nullptr);
    ~TForm_CPTnumberListen() override;

    static ChallengeTraits spokenTraits();

    QComboBox* ComboBox1 = nullptr;          // digit count
    QComboBox* ComboBox_playStyle = nullptr; // voice
    QTableWidget* StringGrid1 = nullptr;
    QWidget* Panel_playNumber = nullptr;
    QLabel* Label_palyNumber = nullptr;
    // How many digits the playback has read, without the digits themselves.
    QProgressBar* ProgressPlayback = nullptr;
    // Says, from the window's first showing on, when the digits cannot be heard.
    QLabel* LabelVoice = nullptr;
    QTimer* Timer2 = nullptr;

    // The clips go to `player` from now on (the window owns it).
    void setVoicePlayer(std::unique_ptr<VoicePlayer> player);
    // Where the player comes from when the window first needs one (the voice module); the
    // error names why none could be made.
    using PlayerSource = std::function<std::unique_ptr<VoicePlayer>(QString* error)>;
    void setVoicePlayerSource(PlayerSource source) { m_playerSource = std::move(source); }

    QString soundPrefix = QStringLiteral("soundE");
    int playRow = 0;
    int playCol = 0;
    int playbackTick() const;
    const spoken_codec::Grid& contentItems() const { return m_content.contentItems; }
    bool gridEditable() const { return m_editable; }

public slots:
    // Playback: one tick a second (the clips, the countdown label, the clock).
    void Timer1Timer() override;

protected:
    bool readyToStart() override;
    QString initiatePath() const override;
    std::optional<QString> sendRecallRequest() override;
    void layoutContent(const QString& content) override;
    void enterMemoriseView() override;
    QString itemCountText() const override;
    void startFailed() override;
    void toAnswerView() override;
    void setAnswerReadOnly() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope* submitAnswer) override;
    void repaintView() override;
    ResultOpening* createResultWindow() override;
    void phaseEntered(Phase phase) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The count of the selected item of ComboBox1, blanks trimmed ("" when none is selected).
    QString selectedCount() const;
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    void labelRows();
    void placePlaybackPanel();
    // Makes the player if there is none yet; the reason the digits cannot be heard (no
    // module, no sound output), empty when they can. LabelVoice shows it.
    QString checkVoice();

    PlayerSource m_playerSource;
    std::unique_ptr<VoicePlayer> m_player;
    bool m_voiceChecked = false;
    numbers_codec::Layout m_content;
    bool m_editable = false;
    int m_tick = 0;  // playback ticks counted so far
    int m_count = 0; // digits of the content
};
