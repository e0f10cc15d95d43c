// The numbers result window against a real kelvra-server: one window reused for several
// finished challenges shows only the latest, with the label rule, marks and outcome colour;
// a refused record leaves the window as it was.

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "TForm_CPTnumShow.h"
#include "dialog_recorder.h"
#include "server_access.h"
#include "client_login.h"
#include "server_process.h"

namespace {

// The fill colours expected for right and wrong answer cells; both are compared with pixels
// sampled from the grid as drawn, not with item data.
const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);


// Plays the content back with the first `wrong` digits changed; returns the submit answer.
JsonEnvelope play(HttpClient& http, const QString& startPath, int wrong, QString* content)
{
    // The same key decrypts the served content and encrypts the answer, so both directions of the
    // exchange agree.
    const QString key = ClientSettings::current().contentKey;
    const JsonEnvelope start(http.getText(TMyFun::serverUrl(startPath)));
    *content = TMyFun::decryptforMd5FormBase64(start.text(QStringLiteral("data")), key);
    // At most the first 200 items are kept, and with wrong set to 0 the played content is
    // submitted unchanged as a fully right answer.
    QStringList items = content->split('|').mid(0, 200);
    for (int k = 0; k < wrong; ++k)
        items[k] = QString::number((items[k].toInt() + 1) % 10);
    // The request runs start, then op 2, then the op 3 submission; the op 2 reply is not read.
    http.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/2")));
    return JsonEnvelope(http.postText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/")),
                                      {{QStringLiteral("op"), QStringLiteral("3")},
                                       {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(items.join('|'), key)}}));
}

QColor cellColour(QTableWidget* grid, int row, int col)
{
    // Cell geometry comes from the view, so the sample tracks the current column widths and scroll
    // position.
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    // The pixel is taken one step inside the cell's bottom-left corner, near its edges rather than
    // at its centre.
    return grid->viewport()->grab().toImage().pixelColor(r.left() + 1, r.bottom() - 1);
}

QString text(QWidget* w, const char* name)
{
    // The lookup goes by object name through all descendants, so labels nested in panels are found
    // too.
    return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

} // namespace

class NumbersResultTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reusedWindowShowsLatestChallenge();
    void refusedRecordKeepsWindow();
    void outcomeColours_data();
    void outcomeColours();

private:
    // Bob initiates and submits, then alice accepts the same challenge by its id; the sender's
    // played content is written to `content` for later comparison.
    QString finishedChallenge(int senderWrong, int acceptorWrong, QString* content);

    ServerProcess m_server;
    TDM1 m_dm;
    // Bob keeps his own cookie store, while alice logs in with nullptr and so uses the program's
    // default store.
    CookieStore m_bobStore;
};

void NumbersResultTest::initTestCase()
{
    // The server must be running before users are added, and serverBase must be set before either
    // login can reach it.
    QVERIFY(m_server.start());
    QVERIFY(m_server.addUser(QStringLiteral("alice"), QStringLiteral("alice-pass")));
    QVERIFY(m_server.addUser(QStringLiteral("bob"), QStringLiteral("bob-pass")));
    ClientSettings::current().serverBase = m_server.baseUrl();
    QVERIFY(loginAs(nullptr, QStringLiteral("alice"), QStringLiteral("alice-pass")));
    QVERIFY(loginAs(&m_bobStore, QStringLiteral("bob"), QStringLiteral("bob-pass")));
}

QString NumbersResultTest::finishedChallenge(int senderWrong, int acceptorWrong, QString* content)
{
    HttpClient bob(HttpClient::Kind::Window, &m_bobStore);
    HttpClient alice(HttpClient::Kind::Window);
    // The id that accepts the challenge is read from the dzid field of bob's op 3 reply.
    const QString dzid = play(bob, QStringLiteral("/NumPk/pk/op/1"), senderWrong, content).text(QStringLiteral("dzid"));
    QString again;
    // Alice's copy of the content is fetched but never compared.
    play(alice, QStringLiteral("/NumPk/pk/op/11/id/") + dzid, acceptorWrong, &again);
    return dzid;
}

void NumbersResultTest::reusedWindowShowsLatestChallenge()
{
    DialogRecorder dialogs;
    TForm_CPTnumShow w;
    QCOMPARE(TForm_CPTnumShow::latest(), &w);
    QCOMPARE(w.windowTitle(), QStringLiteral("快速数字记忆对战"));
    QCOMPARE(w.size(), QSize(838, 387));
    // Captions were copied into the hints at creation.
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("pktime"))->toolTip(), QStringLiteral("记忆时限:"));

    QString first, second;
    const QString firstId = finishedChallenge(40, 0, &first);   // blue wins
    const QString secondId = finishedChallenge(0, 45, &second); // red wins
    // The spy is created after both challenges have finished, so it counts only the shows that
    // openResult triggers.
    QSignalSpy shown(&w, &ResultWindow::recordShown);

    w.openResult(firstId);
    QVERIFY(w.isVisible());
    // The fetch is asynchronous, so the labels are read only after recordShown arrives.
    QVERIFY(shown.wait(5000));
    QCOMPARE(w.wonLabel()->text(), QStringLiteral("蓝方胜"));

    w.openResult(secondId);
    QVERIFY(shown.wait(5000));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(text(&w, "dzid"), QStringLiteral("对战ID:") + secondId);
    QCOMPARE(w.dzidLabel()->toolTip(), secondId);
    QCOMPARE(text(&w, "senduser"), QStringLiteral("bob"));
    QCOMPARE(text(&w, "acceptuser"), QStringLiteral("alice"));
    QVERIFY(text(&w, "senduserrate").startsWith(QStringLiteral("正确率:")));
    QVERIFY(text(&w, "pktime").startsWith(QStringLiteral("记忆时限:")));
    QCOMPARE(text(&w, "pktime").count(QStringLiteral("记忆时限:")), 1); // not prefixed twice
    QCOMPARE(w.wonLabel()->text(), QStringLiteral("红方胜"));
    QCOMPARE(w.wonLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Only the second challenge's answers: the sender all right, the acceptor wrong in the
    // first 45 digits (row 1 column 4 is the last wrong one).
    const QStringList digits = second.split('|');
    for (int c : {0, 17, 39}) {
        QCOMPARE(w.StringGrid1->item(0, c)->text(), digits[c]);
        QCOMPARE(cellColour(w.StringGrid1, 0, c), kGreen);
    }
    // Digit 44 sits at row 1, column 4 because each row holds 40 digits (1 × 40 + 4). A wrong cell
    // shows typed/expected.
    const QString wrong = QString::number((digits[44].toInt() + 1) % 10);
    QCOMPARE(w.StringGrid2->item(1, 4)->text(), wrong + QStringLiteral("/") + digits[44]);
    QCOMPARE(cellColour(w.StringGrid2, 1, 4), kSalmon);
    // Index 45 lies past the 45 changed digits, so it shows the plain digit.
    QCOMPARE(w.StringGrid2->item(1, 5)->text(), digits[45]);
    QCOMPARE(cellColour(w.StringGrid2, 1, 5), kGreen);
    // Column 40 holds the row label, so the fifth row (index 4) reads "R5".
    QCOMPARE(w.StringGrid2->item(4, 40)->text(), QStringLiteral("R5"));
    QCOMPARE(cellColour(w.StringGrid2, 4, 40), kGreen);
}

void NumbersResultTest::refusedRecordKeepsWindow()
{
    DialogRecorder dialogs;
    TForm_CPTnumShow w;
    // The id is expected to be unknown to the server, so the record is refused with a
    // notification.
    w.openResult(QStringLiteral("999999"));
    QTRY_COMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, WidgetDialogs::Kind::Notification);
    QVERIFY(!dialogs.last().text.isEmpty());
    // After the refusal the caption stands alone and no grid item has been created.
    QCOMPARE(text(&w, "pktime"), QStringLiteral("记忆时限:"));
    QCOMPARE(w.StringGrid1->item(0, 0), nullptr);
}

void NumbersResultTest::outcomeColours_data()
{
    QTest::addColumn<QString>("won");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << QStringLiteral("红方胜") << QColor(255, 0, 0);
    QTest::newRow("blue") << QStringLiteral("蓝方胜") << QColor(0, 0, 255);
    QTest::newRow("draw") << QStringLiteral("平局") << QColor(255, 0, 255);
    // An outcome outside the three known ones yields an invalid QColor.
    QTest::newRow("other") << QStringLiteral("?") << QColor();
}

void NumbersResultTest::outcomeColours()
{
    QFETCH(QString, won);
    QFETCH(QColor, colour);
    // wonColour is static, so no window is needed to check it.
    QCOMPARE(ResultWindow::wonColour(won), colour);
}

QTEST_MAIN(NumbersResultTest)
#include "numbers_result_gui_test.moc"
