// A duel against the practice opponent of an installed kelvra-server service, played with the
// client's random-numbers window. Run by scripts/install-test.sh after the Debian packages are
// installed, not by ctest: the service's address, a player and the password come from
// KELVRA_SERVICE_URL, KELVRA_SERVICE_USER and KELVRA_SERVICE_PASSWORD, and the service runs
// with short duel time limits.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "TForm_CPTnumShow.h"
#include "TForm_CPTnumberMemory.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "server_access.h"

namespace {

QString required(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set: this test runs from scripts/install-test.sh", name);
    return value;
}

} // namespace

class InstalledServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void duelAgainstThePracticeOpponent();

private:
    TDM1 m_dm;
    QString m_user;
};

void InstalledServiceTest::initTestCase()
{
    ClientSettings::current().serverBase = required("KELVRA_SERVICE_URL");
    m_user = required("KELVRA_SERVICE_USER");
    QVERIFY(loginAs(nullptr, m_user, required("KELVRA_SERVICE_PASSWORD")));
}

// The practice opponent keeps an answered challenge open in every discipline: accept it from
// the table, recall two digits, let the recall clock submit, and read the result window.
void InstalledServiceTest::duelAgainstThePracticeOpponent()
{
    using Phase = ChallengeWindow::Phase;
    DialogRecorder dialogs;
    dialogs.setAnswer(true);
    TForm_CPTnumberMemory w;
    w.show();
    int row = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            w.Button1RefreshClick();
            for (int r = 0; r < w.ListView1->rowCount(); ++r)
                if (w.ListView1->item(r, 1) && w.ListView1->item(r, 1)->text() == QStringLiteral("陪练"))
                    row = r;
            return row >= 0;
        }(),
        20000);
    const QString dzid = w.ListView1->item(row, 0)->text();
    w.RzPanel3->rowButton(row)->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("真的要接受挑战吗？")});
    QCOMPARE(w.phase(), Phase::Memorising);
    const auto content = w.contentItems();

    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Recalling, 30000);
    QTest::keyClicks(w.StringGrid1, content[0][0] + content[0][1]);
    QTRY_COMPARE_WITH_TIMEOUT(w.phase(), Phase::Finished, 30000);

    auto* result = qobject_cast<TForm_CPTnumShow*>(w.lastResultWindow());
    QVERIFY(result != nullptr);
    QTRY_COMPARE(result->dzidLabel()->text(), QStringLiteral("对战ID:") + dzid);
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("陪练"));
    QCOMPARE(result->findChild<QLabel*>(QStringLiteral("acceptuser"))->text(), m_user);
    QCOMPARE(result->StringGrid2->item(0, 0)->text(), content[0][0]);
    QCOMPARE(result->StringGrid2->item(0, 1)->text(), content[0][1]);
    QVERIFY(!result->wonLabel()->text().isEmpty());
    qInfo("duel %s: %s against %s, %s", qPrintable(dzid), qPrintable(m_user), "陪练",
          qPrintable(result->wonLabel()->text()));
}

QTEST_MAIN(InstalledServiceTest)
#include "installed_service_test.moc"
