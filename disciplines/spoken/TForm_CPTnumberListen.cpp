/*
 * Drives the spoken-numbers duel window on top of ChallengeWindow: the constructor adds the count
 * and voice boxes, the answer grid, the playback panel and the recall clock Timer2. layoutContent
 * fills StringGrid1 with the content's digits and selects its count. enterMemoriseView resets the
 * playback and covers the grid with the panel; Timer1Timer then asks spoken_codec::playbackTick
 * what each second does, until it reports an empty cell and calls Button_okClick. toAnswerView
 * blanks the grid for typing, answerText collects the cells for the selected count, and markAnswer
 * marks them against m_content.contentItems. The voice player is made lazily by checkVoice from
 * m_playerSource, unless setVoicePlayer has already given one.
 */
#include "TForm_CPTnumberListen.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "TForm_CPTListenShow.h"
#include "content_error.h"
#include "controls.h"
#include "digit_cells.h"
#include "look.h"
#include "voice_player.h"

namespace {

using spoken_codec::kColumns;
// The column after the 30 digit columns holds the "Row n" labels, which is why StringGrid1 is made
// kColumns + 1 columns wide.
constexpr int kLabelColumn = spoken_codec::kColumns;

} // namespace

ChallengeTraits TForm_CPTnumberListen::spokenTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("ListenPk");
    t.exchange.decipherError = QStringLiteral("数字解密错误!");
    t.layoutError = QStringLiteral("生成数字发生错误!");
    t.releaseTrace = QStringLiteral("听记数字窗口释放！");
    t.recallClockOutlivesFailedSubmit = true;
    return t;
}

TForm_CPTnumberListen::TForm_CPTnumberListen(QWidget* parent) : ChallengeWindow(spokenTraits(), parent)
{
    setObjectName(QStringLiteral("Form_CPTnumberListen"));
    setWindowTitle(QStringLiteral("听记数字记忆对战"));
    setAccessibleName(QStringLiteral("听记数字记忆对战"));
    resize(1054, 633);

    // Top bar: the count and the voice after the start button; the clock reads "记时".
    ComboBox1 = new QComboBox(RzPanel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(QStringLiteral("数字个数"));
    ComboBox1->addItems(spoken_codec::digitCounts());
    ComboBox1->setCurrentIndex(0);
    ComboBox_playStyle = new QComboBox(RzPanel1);
    ComboBox_playStyle->setObjectName(QStringLiteral("ComboBox_playStyle"));
    ComboBox_playStyle->setAccessibleName(QStringLiteral("语音"));
    ComboBox_playStyle->addItems({QStringLiteral("英式"), QStringLiteral("美式"), QStringLiteral("中式")});
    ComboBox_playStyle->setCurrentIndex(0);
    // Both boxes go in at the same index, so ComboBox_playStyle, inserted first, is pushed right
    // by ComboBox1: the bar reads Button_ok, ComboBox1, ComboBox_playStyle.
    const int at = topBarLayout()->indexOf(Button_ok) + 1;
    topBarLayout()->insertWidget(at, ComboBox_playStyle);
    topBarLayout()->insertWidget(at, ComboBox1);
    // The reason no digit would be heard, where the loading line would stand (right of the
    // stretch): nothing of the bar moves when it shows.
    LabelVoice = controls::liveLabel(QStringLiteral("LabelVoice"), QString(), RzPanel1, QStringLiteral("声音"));
    LabelVoice->setStyleSheet(QStringLiteral("color: red;"));
    LabelVoice->setMaximumWidth(360);
    LabelVoice->setVisible(false);
    // Inserting at LabelLoading's index puts LabelVoice just left of it; while hidden it takes no
    // room in the layout.
    topBarLayout()->insertWidget(topBarLayout()->indexOf(LabelLoading), LabelVoice);
    Label1->setText(QStringLiteral("记时:"));
    Label1->setAccessibleName(QStringLiteral("记时:"));
    Label4->setVisible(false);
    Label2->setVisible(false);

    // One row to begin with; layoutContent sets the row count from the content.
    StringGrid1 = new QTableWidget(1, kColumns + 1, contentArea());
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("听记数字答题表格"));
    // The pointer is to the member m_content.contentItems itself, so digit_cells keeps seeing each
    // new layout that layoutContent moves into m_content.
    digit_cells::prepareGrid(
        StringGrid1, kColumns, [this] { return phase() == Phase::Finished; }, &m_content.contentItems);
    StringGrid1->setShowGrid(false);
    StringGrid1->setFixedWidth(830);
    QFont gridFont = StringGrid1->font();
    gridFont.setPixelSize(16);
    StringGrid1->setFont(gridFont);
    // Key presses on the grid go through eventFilter, which types the digits into the cells.
    StringGrid1->installEventFilter(this);
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1, 1, Qt::AlignLeft);
    setViewEnabled(false);

    // The playback panel covers everything below the top bar while the digits are read.
    Panel_playNumber = new QWidget(this);
    Panel_playNumber->setObjectName(QStringLiteral("Panel_playNumber"));
    Panel_playNumber->setAccessibleName(QStringLiteral("播放面板"));
    Panel_playNumber->setAutoFillBackground(true);
    Label_palyNumber = new QLabel(Panel_playNumber);
    Label_palyNumber->setObjectName(QStringLiteral("Label_palyNumber"));
    Label_palyNumber->setAccessibleName(QStringLiteral("倒数"));
    Label_palyNumber->setAlignment(Qt::AlignCenter);
    QFont big(kelvra::look::lishuFamily());
    big.setPixelSize(600);
    Label_palyNumber->setFont(big);
    Label_palyNumber->setStyleSheet(QStringLiteral("color: red;"));
    ProgressPlayback = new QProgressBar(Panel_playNumber);
    ProgressPlayback->setObjectName(QStringLiteral("ProgressPlayback"));
    ProgressPlayback->setAccessibleName(QStringLiteral("播放进度"));
    ProgressPlayback->setFormat(QStringLiteral("第 %v / %m 个"));
    ProgressPlayback->setTextVisible(true);
    ProgressPlayback->setFixedWidth(400);
    auto* panelLayout = new QVBoxLayout(Panel_playNumber);
    panelLayout->setContentsMargins(0, 0, 0, 12);
    panelLayout->addWidget(Label_palyNumber, 1);
    panelLayout->addWidget(ProgressPlayback, 0, Qt::AlignHCenter);
    // The panel is a free child of the window rather than part of any layout, so
    // placePlaybackPanel sizes it here and again on every resize.
    Panel_playNumber->setVisible(false);
    placePlaybackPanel();

    // Timer1 (the base's, 1000 ms) runs the playback; Timer2 the recall clock.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { clockTick(); });
    // Each second of Timer2 calls clockTick; setRecallTimer hands the timer to the base.
    setRecallTimer(Timer2);

    // Used only while m_player is null; setVoicePlayerSource replaces it.
    m_playerSource = [](QString* error) { return voice::loadPlayer(error); };
}

TForm_CPTnumberListen::~TForm_CPTnumberListen() = default;

void TForm_CPTnumberListen::setVoicePlayer(std::unique_ptr<VoicePlayer> player)
{
    // The previous player, if any, is destroyed; checkVoice then uses this one and no longer asks
    // m_playerSource.
    m_player = std::move(player);
}

QString TForm_CPTnumberListen::checkVoice()
{
    QString reason;
    // The source is asked only while there is no player, so a failed load is tried again at the
    // next check.
    if (!m_player) {
        QString error;
        m_player = m_playerSource(&error);
        if (!m_player) {
            qWarning("voice player: %s", qPrintable(error));
            reason = QStringLiteral("声音组件未能加载，无法播放数字：%1").arg(error);
        }
    }
    // Once a player exists, its silentReason replaces any load message and is empty when the
    // digits can be heard.
    if (m_player)
        reason = m_player->silentReason();
    m_voiceChecked = true;
    // A long reason (a loader's message) is cut in the bar, whole in the tooltip.
    const QString shown = m_player && !reason.isEmpty() ? QStringLiteral("听不到声音：") + reason : reason;
    LabelVoice->setText(LabelVoice->fontMetrics().elidedText(shown, Qt::ElideRight, LabelVoice->maximumWidth()));
    LabelVoice->setToolTip(shown);
    LabelVoice->setAccessibleDescription(shown.isEmpty() ? QStringLiteral("声音") : shown);
    // Hidden when the digits can be heard, so the bar changes only when there is something to
    // tell.
    LabelVoice->setVisible(!reason.isEmpty());
    return reason;
}

void TForm_CPTnumberListen::showEvent(QShowEvent* event)
{
    ChallengeWindow::showEvent(event);
    // Whether the digits can be heard is told when the window opens, before any duel: the
    // check waits until the window is on screen (it loads the voice module).
    if (!m_voiceChecked) {
        // Set here as well as in checkVoice, so a second showing before the queued check runs does
        // not queue another.
        m_voiceChecked = true;
        // A zero-delay single shot runs after this event returns, so the window is painted before
        // the module loads.
        QTimer::singleShot(0, this, [this] { checkVoice(); });
    }
}

int TForm_CPTnumberListen::playbackTick() const
{
    return m_tick;
}

QString TForm_CPTnumberListen::selectedCount() const
{
    return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText().trimmed();
}

QString TForm_CPTnumberListen::initiatePath() const
{
    // For example, count "200" gives the base path + "/num/200"; with no item selected the path
    // ends in "/num/".
    return ChallengeWindow::initiatePath() + QStringLiteral("/num/") + selectedCount();
}

std::optional<QString> TForm_CPTnumberListen::sendRecallRequest()
{
    // Without a selected count there is nothing to ask for: the same as no answer.
    if (selectedCount().isEmpty())
        return std::nullopt;
    // The recall path carries the same count as the initiate path.
    return get(exchange().recallPath() + QStringLiteral("/num/") + selectedCount(), traits().matchInBackground);
}

bool TForm_CPTnumberListen::readyToStart()
{
    // Without a player the numbers cannot be heard: no duel is started (and an accept chosen
    // from the table is given up with it). Without a sound output the player is asked first.
    const QString reason = checkVoice();
    // Without a player the message is the load failure. With a player but a non-empty reason, the
    // user decides whether to go on.
    if (!m_player) {
        TMyFun::ShowMessage(reason);
        return false;
    }
    if (!reason.isEmpty() && !TMyFun::AskQuestion(reason + QStringLiteral("，听不到播放的数字。仍要开始吗？")))
        return false;
    // The voice box is locked from here. startFailed unlocks it if the start does not go through,
    // and phaseEntered sets it for each later phase.
    ComboBox_playStyle->setEnabled(false);
    // The prefix is read once per start, so the whole playback uses one voice.
    soundPrefix = spoken_codec::voicePrefix(ComboBox_playStyle->currentIndex());
    return true;
}

void TForm_CPTnumberListen::startFailed()
{
    ComboBox_playStyle->setEnabled(true);
}

void TForm_CPTnumberListen::layoutContent(const QString& content)
{
    numbers_codec::Layout layout;
    try {
        layout = spoken_codec::layoutContent(content);
    } catch (const numbers_codec::LayoutError&) {
        // The limit follows from the layout always adding a row after the last digit: n digits fit
        // while n / 30 + 1 <= kMaxRows, that is n <= kMaxRows * 30 - 1.
        throw ContentError(QStringLiteral("数字过多：本窗口最多显示%1行（%2个数字）。")
                               .arg(numbers_codec::kMaxRows)
                               .arg(numbers_codec::kMaxRows * kColumns - 1));
    }
    // An accepted challenge brings its own count: select it before the playback.
    m_count = int(numbers_codec::splitContent(content).size());
    // findText gives -1 for a count not in the list, which leaves no item selected; selectedCount
    // is then "" and answerText falls back on m_count.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QString::number(m_count)));

    // Nothing of the grid changes before the layout has succeeded, so a throw above leaves the
    // previous content in place.
    m_content = std::move(layout);
    StringGrid1->clearContents();
    StringGrid1->setRowCount(m_content.rows);
    for (int c = 0; c < kColumns; ++c)
        StringGrid1->setColumnWidth(c, 25);
    StringGrid1->setColumnWidth(kLabelColumn, 60);
    for (int r = 0; r < m_content.rows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            setCellText(r, c, m_content.shown[r][c]);
        StringGrid1->setRowHeight(r, 23);
    }
    labelRows();
}

void TForm_CPTnumberListen::labelRows()
{
    // Needed after every refill, because clearContents in layoutContent removes the labels too.
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        setCellText(r, kLabelColumn, QStringLiteral("Row ") + QString::number(r + 1));
}

void TForm_CPTnumberListen::enterMemoriseView()
{
    // Each playback starts from tick 0 and the first cell, which Timer1Timer reads, with the
    // progress bar running from 0 to m_count.
    m_editable = false;
    StringGrid1->setShowGrid(false);
    m_tick = 0;
    playRow = 0;
    playCol = 0;
    Label_palyNumber->clear();
    ProgressPlayback->setRange(0, m_count);
    ProgressPlayback->setValue(0);
    placePlaybackPanel();
    Panel_playNumber->setVisible(true);
    // raise() keeps the panel above the grid it covers.
    Panel_playNumber->raise();
}

QString TForm_CPTnumberListen::itemCountText() const
{
    return QString::number(m_count);
}

void TForm_CPTnumberListen::Timer1Timer()
{
    // The cursor is copied out of playRow and playCol, advanced by playbackTick and written back.
    // For example, tick 3 resets it to (0,0), tick 4 plays cell (0,0) and moves to (0,1), and
    // after the 30th digit it wraps to (1,0).
    try {
        spoken_codec::PlayCursor cursor{playRow, playCol};
        const spoken_codec::PlaybackTick step =
            spoken_codec::playbackTick(m_tick, m_content.contentItems, cursor, soundPrefix);
        if (step.setLabel)
            Label_palyNumber->setText(step.label);
        if (step.clockDown)
            Label_time->setText(TMyFun::TimingSub(Label_time->text()));
        playRow = cursor.row;
        playCol = cursor.col;
        // Cells read so far, row * 30 + col, capped at m_count.
        ProgressPlayback->setValue(std::min(m_count, playRow * kColumns + playCol));
        // At the first empty cell the tick is still counted and recall starts, with no clip
        // played.
        if (step.startRecall) {
            ++m_tick;
            Button_okClick();
            return;
        }
        // Without a player the schedule still runs on its own clock, only silently.
        if (!step.clip.isEmpty() && m_player)
            m_player->play(step.clip);
        ++m_tick;
    } catch (const std::exception&) {
        TMyFun::ShowMessage(QStringLiteral("定时器出现错误！"));
    }
}

void TForm_CPTnumberListen::toAnswerView()
{
    // Only the digit columns are blanked and the rows of the content kept; cells shrink to 24 by
    // 22 for the typed answers.
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        for (int c = 0; c < kColumns; ++c)
            setCellText(r, c, QString());
        StringGrid1->setRowHeight(r, 22);
    }
    for (int c = 0; c < kColumns; ++c)
        StringGrid1->setColumnWidth(c, 24);
    StringGrid1->setColumnWidth(kLabelColumn, 60);
    labelRows();
    m_editable = true;
    StringGrid1->setShowGrid(true);
    Panel_playNumber->setVisible(false);
    // With no rows there is no first cell to select.
    if (StringGrid1->rowCount() > 0)
        StringGrid1->setCurrentCell(0, 0);
    StringGrid1->setFocus();
}

void TForm_CPTnumberListen::setAnswerReadOnly()
{
    m_editable = false;
}

QString TForm_CPTnumberListen::answerText() const
{
    bool ok = false;
    int count = selectedCount().toInt(&ok);
    if (!ok) // no count selected: the whole content
        count = m_count;
    // For example, with count 200 whole rows are sent until 200 cells are in: 7 rows, 210 cells.
    return spoken_codec::answerText(digit_cells::readCells(StringGrid1, kColumns), count);
}

void TForm_CPTnumberListen::markAnswer(const JsonEnvelope*)
{
    // The typed cells are read, marked in place against the content and written back to the grid.
    spoken_codec::Grid cells = digit_cells::readCells(StringGrid1, kColumns);
    numbers_codec::markAnswer(cells, m_content.contentItems);
    digit_cells::writeCells(StringGrid1, cells, kColumns);
}

void TForm_CPTnumberListen::repaintView()
{
    StringGrid1->viewport()->update();
}

ResultOpening* TForm_CPTnumberListen::createResultWindow()
{
    return new TForm_CPTListenShow(this);
}

void TForm_CPTnumberListen::phaseEntered(Phase phase)
{
    // The count and the voice stay as they are from the start of the playback to the end of
    // recall.
    const bool settled = phase == Phase::Idle || phase == Phase::Finished;
    ComboBox1->setEnabled(settled);
    ComboBox_playStyle->setEnabled(settled);
    // Any phase but Memorising hides the playback panel, so ending playback early uncovers the
    // grid as well.
    if (phase != Phase::Memorising)
        Panel_playNumber->setVisible(false);
}

QString TForm_CPTnumberListen::cellText(int row, int col) const
{
    return digit_cells::cellText(StringGrid1, row, col);
}

void TForm_CPTnumberListen::setCellText(int row, int col, const QString& text)
{
    digit_cells::setCellText(StringGrid1, row, col, text);
}

bool TForm_CPTnumberListen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const std::optional<QChar> key = digit_cells::typedKey(event);
        // Keys digit_cells cannot turn into a character fall through to the grid's own handling.
        if (!key)
            return false;
        // A typed key is consumed even when m_editable is false, so it never reaches the grid
        // itself; typeKey is told whether recall is running.
        digit_cells::typeKey(StringGrid1, *key, kColumns, numbers_codec::acceptsKey, m_editable,
                             phase() == Phase::Recalling);
        return true;
    }
    return ChallengeWindow::eventFilter(watched, event);
}

void TForm_CPTnumberListen::placePlaybackPanel()
{
    const int top = RzPanel1->height();
    // For example, a window 633 px high with a 40 px bar gives a panel at y 40 that is 593 px
    // high; max keeps the height at 0 when the window is shorter than the bar.
    Panel_playNumber->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TForm_CPTnumberListen::resizeEvent(QResizeEvent* event)
{
    ChallengeWindow::resizeEvent(event);
    placePlaybackPanel();
}
