// The spoken-numbers window against a real kelvra-server with a short recall limit: the
// playback driven tick by tick with a player that records the clips, recall and the
// automatic submission, accepting another user's 200-digit challenge into the result window,
// and what the server refuses.
//
// KELVRA_SPOKEN_SHOTS=<folder> saves pictures of the windows there (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see them as a player would).

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "TForm_CPTListenShow.h"
#include "TForm_CPTnumberListen.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "server_access.h"
#include "server_process.h"
#include "voice_player.h"

namespace {

using Phase = ChallengeWindow::Phase;
using Kind = WidgetDialogs::Kind;

const QColor kRight(144, 238, 144);
const QColor kWrong(250, 128, 114);
constexpr int kPhaseTimeout = 15000;

// Records the clips asked for instead of playing them.
class RecordingPlayer final : public VoicePlayer
{
public:
    explicit RecordingPlayer(QStringList* clips, QString silent = {}) : m_clips(clips), m_silent(std::move(silent)) {}
    bool play(const QString& clip) override
    {
        *m_clips << clip;
        return true;
    }
    QString silentReason() const override { return m_silent; }

private:
    QStringList* m_clips;
    QString m_silent; // as a machine without sound output answers
};

QString textAt(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// The fill colour of a cell, sampled from the grid as drawn, near its bottom-left corner.
QColor fillAt(QTableWidget* grid, int row, int col)
{
    const QRect cellRect = grid->visualRect(grid->model()->index(row, col));
    return grid->viewport()->grab().toImage().pixelColor(cellRect.left() + 2, cellRect.bottom() - 1);
}

void shoot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("KELVRA_SPOKEN_SHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents(); // pending layouts first
    w->grab().save(folder + QLatin1Char('/') + name);
}

} // namespace

class SpokenMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playbackRecallAndAutomaticSubmit();
    void acceptedChallengeBringsItsCount();
    void failedStartAndRecall();
    void missingVoiceIsToldBeforeTheDuel();
    void serverRefusesOtherCounts();
    void voiceClipsAreBuiltIn();

private:
    // Bob initiates a spoken challenge of `count` digits and submits `right` right digits.
    QString bobSendsChallenge(int count, int right);
    JsonEnvelope bobGets(const QString& path);

    ServerProcess m_server;
    TDM1 m_dm; // the program's cookie store, which alice's windows use
    CookieStore m_bobStore;
};

void SpokenMatchTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore, {QStringLiteral("--recall-ms"), QStringLiteral("3000")}));
}

JsonEnvelope SpokenMatchTest::bobGets(const QString& path)
{
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    return JsonEnvelope(http.getText(TMyFun::serverUrl(path)));
}

QString SpokenMatchTest::bobSendsChallenge(int count, int right)
{
    const QString key = ClientSettings::current().contentKey;
    const QString n = QString::number(count);
    const JsonEnvelope start = bobGets(QStringLiteral("/ListenPk/pk/op/1/num/") + n);
    if (start.text(QStringLiteral("status")) != QLatin1String("ok"))
        return {};
    QStringList items = TMyFun::decryptforMd5FormBase64(start.text(QStringLiteral("data")), key).split('|');
    for (int k = right; k < items.size(); ++k)
        items[k] = QStringLiteral(" ");
    bobGets(QStringLiteral("/ListenPk/pk/op/2/num/") + n);
    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    const JsonEnvelope done(
        http.postText(TMyFun::serverUrl(QStringLiteral("/ListenPk/pk/")),
                      {{QStringLiteral("op"), QStringLiteral("3")},
                       {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(items.join('|'), key)}}));
    return done.text(QStringLiteral("dzid"));
}

void SpokenMatchTest::playbackRecallAndAutomaticSubmit()
{
    DialogRecorder dialogs;
    QStringList clips;
    TForm_CPTnumberListen w;
    w.Timer_show->stop(); // no table listing over the match
    w.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips));
    w.resize(1054, 633);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("听记数字记忆对战"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("100"));
    QCOMPARE(w.ComboBox_playStyle->currentText(), QStringLiteral("英式"));

    // "美式" reads with the American clips; the ticks are driven here, one call a second.
    w.ComboBox_playStyle->setCurrentIndex(1);
    w.ButtonStart->click();
    QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(w.phase(), Phase::Memorising);
    w.Timer1->stop();
    QCOMPARE(w.soundPrefix, QStringLiteral("soundA"));
    QVERIFY(w.Panel_playNumber->isVisible());
    QVERIFY(!w.ComboBox_playStyle->isEnabled() && !w.ComboBox1->isEnabled());
    QVERIFY(!w.ButtonStart->isEnabled() && !w.Button1Refresh->isEnabled());
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:01:40"));
    QCOMPARE(w.StringGrid1->rowCount(), 4);

    // 3, 2, 1 shown and spoken, then the start signal with the label cleared.
    const QStringList countdown{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    for (const QString& digit : countdown) {
        w.Timer1Timer();
        QCOMPARE(w.Label_palyNumber->text(), digit);
        QCOMPARE(clips.last(), QStringLiteral("soundA") + digit);
    }
    shoot(&w, QStringLiteral("spoken-countdown.png"));
    w.Timer1Timer();
    QCOMPARE(w.Label_palyNumber->text(), QString());
    QCOMPARE(clips.last(), QStringLiteral("soundAs"));
    // The clock starts going down with the first digit.
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:01:40"));

    // One digit a tick, in row order: 3 rows of 30, then 10 in the fourth row.
    QStringList expected;
    for (int k = 0; k < 100; ++k)
        expected << QStringLiteral("soundA") + w.contentItems()[k / 30][k % 30];
    for (int k = 0; k < 100; ++k)
        w.Timer1Timer();
    QCOMPARE(clips.mid(4), expected);
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:00"));
    QCOMPARE(w.playRow, 3);
    QCOMPARE(w.playCol, 10);

    // The tick after the last digit starts recall, with no clip: op 2 carries the count.
    w.Timer1Timer();
    QCOMPARE(clips.size(), 104);
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(w.phase(), Phase::Recalling);
    QVERIFY(!w.Panel_playNumber->isVisible());
    QVERIFY(w.gridEditable());
    QVERIFY(w.Timer2->isActive());
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.Label_time->text(), QStringLiteral("00:00:03"));
    QVERIFY(!w.ComboBox_playStyle->isEnabled() && !w.ComboBox1->isEnabled());
    QCOMPARE(textAt(w.StringGrid1, 3, 30), QStringLiteral("Row 4"));

    // Three right digits and a wrong one; the clock submits by itself at zero.
    const auto& items = w.contentItems();
    const QString wrong = QString::number((items[0][3].toInt() + 1) % 10);
    w.StringGrid1->setCurrentCell(0, 0);
    QTest::keyClicks(w.StringGrid1, items[0][0] + items[0][1] + QStringLiteral("x") + items[0][2] + wrong);
    QCOMPARE(textAt(w.StringGrid1, 0, 3), wrong);
    shoot(&w, QStringLiteral("spoken-recall.png"));
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, Kind::Standard);
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("得分:3\r\n正确:3\r\n")), qPrintable(dialogs.last().text));
    QVERIFY(!dialogs.last().text.contains(QStringLiteral("记忆用时")));

    // Marked: right digits green, the wrong one and the gaps salmon, "#" only before the last
    // typed digit.
    QCOMPARE(textAt(w.StringGrid1, 0, 0), items[0][0]);
    QCOMPARE(textAt(w.StringGrid1, 0, 3), wrong + QStringLiteral("/") + items[0][3]);
    QCOMPARE(textAt(w.StringGrid1, 0, 4), QStringLiteral("/") + items[0][4]);
    QCOMPARE(textAt(w.StringGrid1, 1, 0), QString());
    QCOMPARE(fillAt(w.StringGrid1, 0, 0), kRight);
    QCOMPARE(fillAt(w.StringGrid1, 0, 3), kWrong);
    QVERIFY(w.ButtonStart->isEnabled() && w.ComboBox_playStyle->isEnabled() && w.ComboBox1->isEnabled());
    QVERIFY(!w.Button_subit->isEnabled() && !w.Timer2->isActive());
    shoot(&w, QStringLiteral("spoken-marked.png"));
}

void SpokenMatchTest::acceptedChallengeBringsItsCount()
{
    const QString dzid = bobSendsChallenge(200, 5);
    QVERIFY(!dzid.isEmpty());

    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    QStringList clips;
    TForm_CPTnumberListen w;
    w.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips));
    w.show();
    QTRY_VERIFY(w.ListView1->rowCount() > 0);
    int row = -1;
    for (int r = 0; r < w.ListView1->rowCount(); ++r)
        if (textAt(w.ListView1, r, 0) == dzid)
            row = r;
    QVERIFY(row >= 0);
    QCOMPARE(textAt(w.ListView1, row, 7), QStringLiteral("200"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("100"));

    // Accepting: the box shows the challenge's own count before the first tick.
    w.ListView1->selectRow(row);
    w.ListView1DblClick();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("200"));
    QCOMPARE(w.soundPrefix, QStringLiteral("soundE"));
    QCOMPARE(w.StringGrid1->rowCount(), 7);

    // Played fast; recall asks for 200 and the empty answer is sent by the clock.
    w.Timer1->setInterval(1);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, kPhaseTimeout);
    QCOMPARE(clips.size(), 204);
    QCOMPARE(clips.first(), QStringLiteral("soundE3"));
    QCOMPARE(clips.at(3), QStringLiteral("soundEs"));
    QTest::keyClicks(w.StringGrid1, w.contentItems()[0][0] + w.contentItems()[0][1]);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, kPhaseTimeout);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});

    auto* result = qobject_cast<TForm_CPTListenShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QCOMPARE(result->parentWidget(), &w);
    QCOMPARE(TForm_CPTListenShow::latest(), result);
    QCOMPARE(result->windowTitle(), QStringLiteral("听记数字对战"));
    QSignalSpy shown(result, &ResultWindow::recordShown);
    QVERIFY(shown.wait(5000) || shown.count() > 0);
    QCOMPARE(result->dzidLabel()->text(), QStringLiteral("对战ID:") + dzid);
    shoot(result, QStringLiteral("spoken-result.png"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("bob"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuser"))->text(), QStringLiteral("alice"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduserpkcore"))->text(), QStringLiteral("得分:5"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuserpkcore"))->text(), QStringLiteral("得分:2"));
    QCOMPARE(result->wonLabel()->text(), QStringLiteral("红方胜"));

    // Both grids against the same digits: 200 marked cells (the seventh row holds 20), the
    // rest empty and light green; row labels "Row1".."Row10".
    const auto& items = w.contentItems();
    QCOMPARE(textAt(result->StringGrid1, 0, 4), items[0][4]);
    QCOMPARE(textAt(result->StringGrid1, 0, 5), QStringLiteral(" /") + items[0][5]);
    QCOMPARE(textAt(result->StringGrid1, 6, 19), QStringLiteral(" /") + items[6][19]);
    QCOMPARE(textAt(result->StringGrid1, 6, 20), QString());
    QCOMPARE(textAt(result->StringGrid1, 9, 30), QStringLiteral("Row10"));
    QCOMPARE(textAt(result->StringGrid2, 0, 1), items[0][1]);
    QCOMPARE(textAt(result->StringGrid2, 0, 2), QStringLiteral(" /") + items[0][2]);
    QCOMPARE(fillAt(result->StringGrid1, 0, 4), kRight);
    QCOMPARE(fillAt(result->StringGrid1, 0, 5), kWrong);
    QCOMPARE(fillAt(result->StringGrid1, 6, 20), kRight);
    QCOMPARE(fillAt(result->StringGrid2, 0, 2), kWrong);
}

void SpokenMatchTest::failedStartAndRecall()
{
    ServerProcess server;
    QVERIFY(server.start());
    QVERIFY(server.addUser(QStringLiteral("carol"), QStringLiteral("carol-pass")));
    const QString previousBase = ClientSettings::current().serverBase;
    ClientSettings::current().serverBase = server.baseUrl();
    QVERIFY(loginAs(nullptr, QStringLiteral("carol"), QStringLiteral("carol-pass")));

    DialogRecorder dialogs;
    QStringList clips;
    TForm_CPTnumberListen playing;
    playing.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips));
    playing.Timer_show->stop();
    playing.ButtonStart->click();
    QCOMPARE(playing.phase(), Phase::Memorising);
    playing.Timer1->stop();

    TForm_CPTnumberListen answering;
    answering.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips));
    answering.Timer_show->stop();
    answering.ButtonStart->click();
    answering.Timer1->setInterval(1);
    QTRY_COMPARE_WITH_TIMEOUT(answering.phase(), Phase::Recalling, kPhaseTimeout);
    server.stop();

    // A submission that gets no answer leaves the recall clock running.
    answering.Button_subit->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QCOMPARE(answering.phase(), Phase::Recalling);
    QVERIFY(answering.Timer2->isActive());
    QVERIFY(answering.Button_subit->isEnabled());
    dialogs.clear();

    // The playback ends into a recall request that gets no answer.
    for (int tick = 0; tick < 105; ++tick)
        playing.Timer1Timer();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QCOMPARE(playing.phase(), Phase::Memorising);
    QVERIFY(!playing.Timer1->isActive());
    QVERIFY(!playing.ComboBox_playStyle->isEnabled());

    // A start that gets no answer gives the start button and the voice back.
    dialogs.clear();
    TForm_CPTnumberListen idle;
    idle.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips));
    idle.Timer_show->stop();
    idle.ButtonStart->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("没有登录或连接错误！")});
    QCOMPARE(idle.phase(), Phase::Idle);
    QVERIFY(idle.ButtonStart->isEnabled() && idle.ComboBox_playStyle->isEnabled());

    ClientSettings::current().serverBase = previousBase;
    QVERIFY(loginAs(nullptr, QStringLiteral("alice"), QStringLiteral("alice-pass")));
}

void SpokenMatchTest::missingVoiceIsToldBeforeTheDuel()
{
    const QString dzid = bobSendsChallenge(200, 5);
    QVERIFY(!dzid.isEmpty());
    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    QStringList clips;
    TForm_CPTnumberListen w;
    w.setVoicePlayerSource([](QString* error) {
        *error = QStringLiteral("模块不在");
        return std::unique_ptr<VoicePlayer>();
    });
    w.show();
    // Said as the window opens, before any duel.
    QTRY_VERIFY(w.LabelVoice->isVisible());
    QCOMPARE(w.LabelVoice->toolTip(), QStringLiteral("声音组件未能加载，无法播放数字：模块不在"));
    QCOMPARE(dialogs.count(), 0);
    QTRY_VERIFY(w.ListView1->rowCount() > 0);

    // Accepting without a voice: refused, and the accept is given up with it.
    w.acceptChallenge(dzid);
    QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("真的要接受挑战吗？"),
                                           QStringLiteral("声音组件未能加载，无法播放数字：模块不在")}));
    QCOMPARE(w.phase(), Phase::Idle);
    QCOMPARE(w.pktyp, QStringLiteral("发起挑战"));
    QCOMPARE(w.accPkId, int64_t(0));

    // With a voice the next "发起挑战" initiates (100 digits), it does not take bob's 200.
    w.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips));
    w.ButtonStart->click();
    QCOMPARE(w.phase(), Phase::Memorising);
    QCOMPARE(w.Label2->text(), QStringLiteral("100"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("100"));
    QVERIFY(!w.LabelVoice->isVisible());

    // The playback shows how far it has come, never a digit.
    w.Timer1->stop();
    for (int tick = 0; tick < 4 + 7; ++tick)
        w.Timer1Timer();
    QVERIFY(w.ProgressPlayback->isVisible());
    QCOMPARE(w.ProgressPlayback->value(), 7);
    QCOMPARE(w.ProgressPlayback->text(), QStringLiteral("第 7 / 100 个"));
    shoot(&w, QStringLiteral("spoken-playback.png"));
    QCOMPARE(w.Label_palyNumber->text(), QString());

    // No sound output: said as the window opens; a start asks first and goes nowhere on No.
    dialogs.clear();
    dialogs.setAnswer(false);
    TForm_CPTnumberListen silent;
    silent.Timer_show->stop();
    silent.setVoicePlayer(std::make_unique<RecordingPlayer>(&clips, QStringLiteral("本机没有可用的声音输出设备")));
    silent.show();
    QTRY_VERIFY(silent.LabelVoice->isVisible());
    QCOMPARE(silent.LabelVoice->text(), QStringLiteral("听不到声音：本机没有可用的声音输出设备"));
    shoot(&silent, QStringLiteral("spoken-no-sound.png"));
    silent.ButtonStart->click();
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("本机没有可用的声音输出设备，听不到播放的数字。仍要开始吗？")});
    QCOMPARE(silent.phase(), Phase::Idle);
    QVERIFY(silent.ButtonStart->isEnabled());
}

void SpokenMatchTest::serverRefusesOtherCounts()
{
    for (const QString& path : {QStringLiteral("/ListenPk/pk/op/1/num/150"), QStringLiteral("/ListenPk/pk/op/1/num/x"),
                                QStringLiteral("/ListenPk/pk/op/1"), QStringLiteral("/ListenPk/pk/op/2/num/400")}) {
        const JsonEnvelope refused = bobGets(path);
        QVERIFY2(refused.text(QStringLiteral("status")) != QLatin1String("ok"), qPrintable(path));
        QCOMPARE(refused.text(QStringLiteral("message")), QStringLiteral("听记数字的个数只能是100、200或300"));
    }
    const JsonEnvelope started = bobGets(QStringLiteral("/ListenPk/pk/op/1/num/300"));
    QCOMPARE(started.text(QStringLiteral("status")), QStringLiteral("ok"));
    QCOMPARE(started.text(QStringLiteral("pktime")), QStringLiteral("300000"));

    HttpClient http(HttpClient::Kind::Window, &m_bobStore);
    QVERIFY(http.getText(TMyFun::serverUrl(QStringLiteral("/news"))).contains(QStringLiteral("听记数字记分规则")));
}

// The 33 clips are in the program under any spelling of their names, each a PCM WAVE file the
// sound effect player can play, lasting 0.5 to 1.1 s.
void SpokenMatchTest::voiceClipsAreBuiltIn()
{
    const QString characters = QStringLiteral("0123456789sS");
    for (const QString& prefix : {QStringLiteral("soundE"), QStringLiteral("SOUNDA"), QStringLiteral("soundc")}) {
        for (const QChar c : characters) {
            const QString name = prefix + c;
            const QString path = voice::clipPath(name);
            QVERIFY2(!path.isEmpty(), qPrintable(name));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray wav = file.readAll();
            QVERIFY2(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE", qPrintable(name));
            const qsizetype fmt = wav.indexOf("fmt ");
            const qsizetype data = wav.indexOf("data", fmt);
            QVERIFY(fmt > 0 && data > fmt);
            auto u16 = [&wav](qsizetype at) { return quint16(uchar(wav[at])) | quint16(uchar(wav[at + 1])) << 8; };
            auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
            QCOMPARE(u16(fmt + 8), quint16(1));   // PCM
            QCOMPARE(u16(fmt + 22), quint16(16)); // bits per sample
            const double seconds = double(u32(data + 4)) / u32(fmt + 16);
            QVERIFY2(seconds >= 0.5 && seconds <= 1.1, qPrintable(name + QString::number(seconds)));
        }
    }
    QVERIFY(voice::clipPath(QStringLiteral("soundEx")).isEmpty());

    // The player comes from its module, as the program loads it, and knows every clip.
    QString error;
    const std::unique_ptr<VoicePlayer> player = voice::loadPlayer(&error);
    QVERIFY2(player, qPrintable(error));
    QVERIFY(player->play(QStringLiteral("soundE7")));
    QVERIFY(player->play(QStringLiteral("SOUNDCS")));
    QVERIFY(!player->play(QStringLiteral("soundEx")));
}

QTEST_MAIN(SpokenMatchTest)
#include "spoken_match_gui_test.moc"
