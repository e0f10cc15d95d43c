// The completed-challenges table opening the two result windows with pictures: a finished
// names-and-faces duel and a finished concrete-images duel, played over HTTP against a real
// kelvra-server, each opened from its row and filled with both sides' pictures and answers,
// their right and wrong marks painted under every skin (also run under X11).

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "TForm_CPTRecord.h"
#include "TForm_CPTheadShow.h"
#include "TForm_CPTpicShow.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "discipline_tabs.h"
#include "grid_probe.h"
#include "paged_table.h"
#include "result_window.h"
#include "server_access.h"
#include "server_process.h"
#include "skins.h"
#include "tab_registry.h"

namespace {

const QColor kGreen(144, 238, 144);
const QColor kSalmon(250, 128, 114);

QString namesAnswer(const QString& given, const QString& family)
{
    const QString list = QStringLiteral("[%1]");
    const QStringList g(30, QStringLiteral("\"%1\"").arg(given));
    const QStringList f(30, QStringLiteral("\"%1\"").arg(family));
    return QStringLiteral("{\"firstname\":%1,\"lastname\":%2}").arg(list.arg(g.join(',')), list.arg(f.join(',')));
}

// Bob sends a challenge of `discipline`, alice (the program's login) accepts it; both submit
// their answer. The challenge id.
QString playDuel(const QString& discipline, const QString& initiate, const QString& bobAnswer,
                 const QString& aliceAnswer, CookieStore* bobStore)
{
    auto url = [&](const QString& tail) { return TMyFun::serverUrl(QLatin1Char('/') + discipline + tail); };
    auto submit = [&](HttpClient& http, const QString& answer) {
        return JsonEnvelope(
            http.postText(url(QStringLiteral("/pk/")), {{QStringLiteral("op"), QStringLiteral("3")}, {QStringLiteral("data"), answer}}));
    };
    HttpClient bob(HttpClient::Kind::Window, bobStore);
    bob.getText(url(initiate));
    bob.getText(url(QStringLiteral("/pk/op/2")));
    const QString dzid = submit(bob, bobAnswer).text(QStringLiteral("dzid"));
    HttpClient alice(HttpClient::Kind::Window);
    alice.getText(url(QStringLiteral("/pk/op/11/id/") + dzid));
    alice.getText(url(QStringLiteral("/pk/op/2")));
    submit(alice, aliceAnswer);
    return dzid;
}

QColor baseOf(const QLineEdit* e)
{
    return e->palette().color(QPalette::Base);
}

// An answer edit of a result window: shows what was typed, green when that is the correct
// text in its hint, salmon otherwise, and so it is painted on the screen.
void checkMarked(QLineEdit* e, const QString& typed)
{
    QVERIFY2(e->text().startsWith(typed), qPrintable(e->text()));
    QVERIFY(!e->toolTip().isEmpty());
    const QColor mark = e->text() == e->toolTip() ? kGreen : kSalmon;
    QCOMPARE(baseOf(e), mark);
    QVERIFY2(grid_probe::colourShare(e, mark) > 0.5,
             qPrintable(QStringLiteral("%1: %2").arg(e->objectName()).arg(grid_probe::colourShare(e, mark))));
}

// Whether the whole text fits the edit's height (nothing cut at the top or the bottom).
bool textFits(const QLineEdit* e)
{
    return e->fontMetrics().height() <= e->height() - 2;
}

void checkPictures(const QList<QLabel*>& send, const QList<QLabel*>& accept, int count)
{
    for (int k = 0; k < count; ++k) {
        QVERIFY(!send[k]->pixmap().isNull());
        QCOMPARE(send[k]->pixmap().toImage(), accept[k]->pixmap().toImage());
    }
}

} // namespace

class RecordsPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowOpensFilledResultWindow_data();
    void rowOpensFilledResultWindow();

private:
    ServerProcess m_server;
    TDM1 m_dm;
    CookieStore m_bobStore;
    QString m_faces;
    QString m_images;
};

void RecordsPicturesTest::initTestCase()
{
    QVERIFY(startDuelServer(m_server, m_bobStore));
    m_faces = playDuel(QStringLiteral("HeadPk"), QStringLiteral("/pk/op/1/lang/cn"), namesAnswer("明", "王"),
                       namesAnswer(" ", "李"), &m_bobStore);
    m_images = playDuel(QStringLiteral("JxpicPk"), QStringLiteral("/pk/op/1/"), QStringList(100, "1").join('|'),
                        QStringList(100, "2").join('|'), &m_bobStore);
    QVERIFY(!m_faces.isEmpty() && !m_images.isEmpty());
    TabRegistry tabs;
    registerDisciplineWindows(tabs); // the result window of every record type
}

void RecordsPicturesTest::rowOpensFilledResultWindow_data()
{
    // Under each skin the program can run with (its style sheet and, dark, its palette).
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("skin");
    for (const char* skin : {"", "light", "dark"}) {
        QTest::addRow("names and faces %s", skin) << QStringLiteral("人名头像") << QString::fromLatin1(skin);
        QTest::addRow("concrete images %s", skin) << QStringLiteral("具象图形") << QString::fromLatin1(skin);
    }
}

void RecordsPicturesTest::rowOpensFilledResultWindow()
{
    QFETCH(QString, type);
    QFETCH(QString, skin);
    const QPalette palette = QApplication::palette();
    const auto unskin = qScopeGuard([palette] {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(palette);
    });
    if (!skin.isEmpty())
        skins::apply(*qApp, skin);
    const bool faces = type == QStringLiteral("人名头像");
    const QString dzid = faces ? m_faces : m_images;
    DialogRecorder dialogs;
    TForm_CPTRecord records;
    QSignalSpy listed(records.RzPanel3, &PagedTable::listed);
    records.show();
    QVERIFY(listed.wait(5000));
    // Each discipline counts its own ids: the row is the id and the type.
    int row = -1;
    for (int r = 0; r < records.ListView1->rowCount(); ++r)
        if (records.ListView1->item(r, 0)->text() == dzid && records.ListView1->item(r, 1)->text() == type)
            row = r;
    QVERIFY(row >= 0);

    records.RzPanel3->rowButton(row)->click();
    ResultWindow* opened = faces ? static_cast<ResultWindow*>(ResultWindow::inSlot<TForm_CPTheadShow>())
                                 : ResultWindow::inSlot<TForm_CPTpicShow>();
    QVERIFY(opened);
    std::unique_ptr<ResultWindow> window(opened);
    QVERIFY(window->isVisible());
    QSignalSpy shown(window.get(), &ResultWindow::recordShown);
    QVERIFY(shown.wait(10000));
    QCOMPARE(window->dzidLabel()->text(), QStringLiteral("对战ID:") + dzid);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("senduser"))->text(), QStringLiteral("bob"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("acceptuser"))->text(), QStringLiteral("alice"));
    QVERIFY(!window->wonLabel()->text().isEmpty());

    if (auto* heads = qobject_cast<TForm_CPTheadShow*>(window.get())) {
        QCOMPARE(heads->windowTitle(), QStringLiteral("人名头像对局显示"));
        checkPictures(heads->send.images, heads->accept.images, 30);
        for (int k = 0; k < 30; ++k) {
            QVERIFY(textFits(heads->send.given[k]) && textFits(heads->send.family[k]));
            checkMarked(heads->send.given[k], QStringLiteral("明"));
            checkMarked(heads->send.family[k], QStringLiteral("王"));
            checkMarked(heads->accept.family[k], QStringLiteral("李"));
            // A name left empty went as one space: wrong, with the correct name on hover.
            QCOMPARE(heads->accept.given[k]->text(), QStringLiteral(" "));
            QCOMPARE(baseOf(heads->accept.given[k]), kSalmon);
            QVERIFY(grid_probe::colourShare(heads->accept.given[k], kSalmon) > 0.5);
        }
    } else {
        auto* pictures = qobject_cast<TForm_CPTpicShow*>(window.get());
        QVERIFY(pictures);
        QCOMPARE(pictures->windowTitle(), QStringLiteral("具象图形记忆对战"));
        checkPictures(pictures->sendImages, pictures->acceptImages, 100);
        for (int k = 0; k < 100; ++k) {
            checkMarked(pictures->sendEdits[k], QStringLiteral("1"));
            checkMarked(pictures->acceptEdits[k], QStringLiteral("2"));
        }
    }
    if (qEnvironmentVariableIsSet("KELVRA_RESULT_SHOTS"))
        window->grab().save(
            QDir(qEnvironmentVariable("KELVRA_RESULT_SHOTS"))
                .filePath(QStringLiteral("%1-%2-%3.png")
                              .arg(faces ? QStringLiteral("heads") : QStringLiteral("images"),
                                   skin.isEmpty() ? QStringLiteral("plain") : skin, QGuiApplication::platformName())));
    QCOMPARE(dialogs.count(), 0);
}

QTEST_MAIN(RecordsPicturesTest)
#include "records_pictures_gui_test.moc"
