// The rankings and web-site tabs in the real embedded browser against a real kelvra-server
// (its request log shows what the browser asked for): every tool-bar item loads its page, the
// user-name item with a Chinese name; the rankings browser never sees the right button, the
// news browser does and shows its menu. The main window's logo opens the web site, its menu
// button the skin editor, whose choice applies at once and lands in the settings file.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "browser_mouse_filter.h"
#include "client_login.h"
#include "dialog_recorder.h"
#include "form_login.h"
#include "logo_label.h"
#include "login_state.h"
#include "main_form.h"
#include "main_skin_res.h"
#include "ranking_items.h"
#include "rankings_tab.h"
#include "server_access.h"
#include "server_process.h"
#include "skin_editor.h"
#include "skins.h"
#include "web_site_tab.h"

namespace {

const QString kPlayer = QStringLiteral("张三");

// The addresses of the settings, the player logged in.
web_tabs::Host playerHost()
{
    return {&TMyFun::serverUrl, &TMyFun::webUrl, [] { return kPlayer; }};
}

// Runs a script in the page and returns its result.
QVariant evaluate(QWebEngineView* view, const QString& script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return result;
}

QString pageText(QWebEngineView* view)
{
    return evaluate(view, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

bool load(QWebEngineView* view, const std::function<void()>& start)
{
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    start();
    return finished.wait(20000) && finished.last().first().toBool();
}

// Right-clicks and then left-clicks the middle of the page; returns how many right-button
// presses the page saw, once it has seen the left one.
int rightPressesSeen(QWebEngineView* view)
{
    evaluate(view, QStringLiteral("window.rc = 0; window.lc = 0;"
                                  "document.addEventListener('mousedown', e => { if (e.button == 2) ++rc;"
                                  " else if (e.button == 0) ++lc; }); true"));
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPoint middle = target->rect().center();
    QTest::mousePress(target, Qt::RightButton, {}, middle);
    QTest::mouseRelease(target, Qt::RightButton, {}, middle);
    QTest::qWait(100);
    QTest::mouseClick(target, Qt::LeftButton, {}, middle + QPoint(0, 40));
    if (!QTest::qWaitFor([&] { return evaluate(view, QStringLiteral("lc")).toInt() >= 1; }, 10000))
        return -1;
    return evaluate(view, QStringLiteral("rc")).toInt();
}

QMenu* visibleMenu()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Catches what the program asks the system's browser to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class WebTabsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rankingItemsLoadTheirPages();
    void rankingItemsAccessibleActionLoadsThePage();
    void showingTheTabReloadsNumbersAndKeepsThePressedItem();
    void playerPageHasThePlotAndStyles();
    void rankingsBrowserNeverSeesTheRightButton();
    void newsShowsRealItemsAndKeepsItsMenu();
    void logoOpensTheSiteAndMenuOpensSkins();

private:
    // True once the server has logged a request line with this target.
    bool requested(const QString& target);

    ServerProcess m_server;
    QString m_log;
};

void WebTabsTest::initTestCase()
{
    QVERIFY(m_server.start({QStringLiteral("--log-requests"), QStringLiteral("on")}));
    QVERIFY(m_server.addUser(kPlayer, QStringLiteral("secret123")));
    QVERIFY(m_server.addUser(QStringLiteral("bob"), QStringLiteral("secret123")));
    ClientSettings::current().serverBase = m_server.baseUrl();
    ClientSettings::current().webBase = m_server.baseUrl();

    // One finished duel, so that the rankings, the player page and the news have something.
    static TDM1 dm;
    CookieStore bob;
    QVERIFY(loginAs(nullptr, kPlayer, QStringLiteral("secret123")));
    QVERIFY(loginAs(&bob, QStringLiteral("bob"), QStringLiteral("secret123")));
    const FormFields answer{
        {QStringLiteral("op"), QStringLiteral("3")},
        {QStringLiteral("data"), TMyFun::encryptforMd5ToBase64(QString(), ClientSettings::current().contentKey)}};
    HttpClient sender(HttpClient::Kind::Window, &bob), acceptor(HttpClient::Kind::Window);
    sender.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/1")));
    const QString dzid = JsonEnvelope(sender.postText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/")), answer))
                             .text(QStringLiteral("dzid"));
    QVERIFY(!dzid.isEmpty());
    acceptor.getText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/11/id/") + dzid));
    acceptor.postText(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/")), answer);
}

bool WebTabsTest::requested(const QString& target)
{
    return QTest::qWaitFor(
        [&] {
            m_log += m_server.output();
            return m_log.contains(QStringLiteral("request GET ") + target + QLatin1Char(' '));
        },
        10000);
}

void WebTabsTest::rankingItemsLoadTheirPages()
{
    RankingsTab tab(playerHost());
    tab.resize(1000, 650);
    QVERIFY(load(tab.WebBrowser1, [&] { tab.show(); }));
    QCOMPARE(tab.mlskntlbr1->orientation(), Qt::Vertical);
    QCOMPARE(tab.mlskntlbr1->width(), 193);
    QCOMPARE(tab.MlSkinPanel2->height(), 57);
    QCOMPARE(tab.items.size(), 12);
    QVERIFY(tab.items[0]->isChecked());

    for (int i = 0; i < tab.items.size(); ++i) {
        QAction* item = tab.items[i];
        if (i == 9 || i == 10) {
            QVERIFY(!item->isEnabled());
            QVERIFY(item->text().isEmpty());
            continue;
        }
        const QString path = ranking_items::pathOf(i, kPlayer);
        QVERIFY2(load(tab.WebBrowser1,
                      [&] {
                          tab.mlskntlbr1->widgetForAction(item)->setFocus();
                          item->trigger();
                      }),
                 qPrintable(path));
        QCOMPARE(tab.WebBrowser1->url().toString(QUrl::FullyEncoded), m_server.baseUrl() + path);
        QVERIFY2(requested(path), qPrintable(path));
        // Grouped items stay pressed; 5, 7 and 11 leave the pressed item as it was.
        const bool grouped = ranking_items::all()[i].grouped;
        QCOMPARE(item->isChecked(), grouped);
        // Their icons: a normal and a pressed picture; the others' captions only line up.
        const QImage pressed = item->icon().pixmap(28, QIcon::Normal, QIcon::On).toImage();
        QCOMPARE(pressed.pixelColor(14, 3).alpha() > 0, grouped);
        if (grouped)
            QCOMPARE(pressed.pixelColor(14, 3), QColor(47, 131, 235));
    }
    // The user name went out as UTF-8, percent-encoded, and the server read it back.
    QCOMPARE(ranking_items::pathOf(11, kPlayer), QStringLiteral("/data/showuser.html?username=%E5%BC%A0%E4%B8%89"));
    QVERIFY(pageText(tab.WebBrowser1).contains(kPlayer + QStringLiteral(" 的成绩")));
    // "二进制排行" shows the random-numbers ranking.
    QCOMPARE(ranking_items::pathOf(5, kPlayer), ranking_items::pathOf(0, kPlayer));
    QVERIFY(tab.items[8]->isChecked());
}

// An assistive tool (a screen reader) opens a ranking through the item's accessible action,
// which does what a click does: the page loads, the pressed item follows as after a click.
void WebTabsTest::rankingItemsAccessibleActionLoadsThePage()
{
    RankingsTab tab(playerHost());
    tab.resize(1000, 650);
    QVERIFY(load(tab.WebBrowser1, [&] { tab.show(); }));
    const auto accessible = [&](int i) {
        return QAccessible::queryAccessibleInterface(tab.mlskntlbr1->widgetForAction(tab.items[i]));
    };
    // Item 3 (grouped, not pressed), item 0 (grouped, already pressed), items 5 and 11 (plain).
    for (const int i : {3, 0, 5, 11}) {
        QAccessibleInterface* item = accessible(i);
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), tab.items[i]->text());
        QAccessibleActionInterface* actions = item->actionInterface();
        QVERIFY(actions);
        const bool grouped = ranking_items::all()[i].grouped;
        QCOMPARE(item->state().checkable, grouped);
        const QString name =
            grouped ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction();
        QVERIFY2(actions->actionNames().contains(name), qPrintable(actions->actionNames().join(',')));
        const QString path = ranking_items::pathOf(i, kPlayer);
        if (i == 0) // already showing: go elsewhere first, so that the load is this action's
            QVERIFY(load(tab.WebBrowser1, [&] { tab.items[7]->trigger(); }));
        QVERIFY2(load(tab.WebBrowser1, [&] { actions->doAction(name); }), qPrintable(path));
        QCOMPARE(tab.WebBrowser1->url().toString(QUrl::FullyEncoded), m_server.baseUrl() + path);
        if (grouped) {
            QVERIFY(tab.items[i]->isChecked());
            QVERIFY(item->state().checked);
        }
    }
    QVERIFY(tab.items[0]->isChecked());
    // The spacers offer nothing to do.
    QVERIFY(
        accessible(9)->actionInterface()->actionNames().filter(QAccessibleActionInterface::pressAction()).isEmpty());
}

void WebTabsTest::showingTheTabReloadsNumbersAndKeepsThePressedItem()
{
    RankingsTab tab(playerHost());
    tab.resize(1000, 650);
    QVERIFY(load(tab.WebBrowser1, [&] { tab.show(); }));
    QVERIFY(load(tab.WebBrowser1, [&] { tab.items[3]->trigger(); }));
    QVERIFY(tab.WebBrowser1->url().path().endsWith(QStringLiteral("/history")));
    tab.hide();
    QVERIFY(load(tab.WebBrowser1, [&] { tab.show(); }));
    QCOMPARE(tab.WebBrowser1->url().path(), QStringLiteral("/data/show/type/num"));
    QVERIFY(tab.items[3]->isChecked());
    QVERIFY(!tab.items[0]->isChecked());
    QVERIFY(pageText(tab.WebBrowser1).contains(kPlayer));
}

void WebTabsTest::playerPageHasThePlotAndStyles()
{
    RankingsTab tab(playerHost());
    tab.resize(1000, 650);
    QVERIFY(load(tab.WebBrowser1, [&] { tab.show(); }));
    QVERIFY(load(tab.WebBrowser1, [&] { tab.items[ranking_items::userItem]->trigger(); }));
    QCOMPARE(evaluate(tab.WebBrowser1, QStringLiteral("document.querySelectorAll('svg.plot circle').length")).toInt(),
             1);
    QVERIFY(requested(QStringLiteral("/static/kelvra.css")));
    // The served style sheet is applied: table headers are bold on a tinted background.
    QCOMPARE(evaluate(tab.WebBrowser1, QStringLiteral("getComputedStyle(document.querySelector('th')).backgroundColor"))
                 .toString(),
             QStringLiteral("rgb(234, 242, 251)"));
}

void WebTabsTest::rankingsBrowserNeverSeesTheRightButton()
{
    RankingsTab tab(playerHost());
    tab.resize(1000, 650);
    QVERIFY(load(tab.WebBrowser1, [&] { tab.show(); }));
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    const int before = tab.mouseFilter->swallowed();
    QCOMPARE(rightPressesSeen(tab.WebBrowser1), 0);
    QVERIFY(tab.mouseFilter->swallowed() >= before + 2);
    QTest::qWait(300);
    QCOMPARE(visibleMenu(), nullptr);
}

void WebTabsTest::newsShowsRealItemsAndKeepsItsMenu()
{
    WebSiteTab tab(playerHost());
    tab.resize(1000, 650);
    QVERIFY(load(tab.WebBrowser2, [&] { tab.show(); }));
    QCOMPARE(tab.WebBrowser2->url().toString(), m_server.baseUrl() + QStringLiteral("/news"));
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    const QString text = pageText(tab.WebBrowser2);
    QVERIFY2(text.contains(QStringLiteral("欢迎新选手 ") + kPlayer), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("快速数字：")), qPrintable(text));

    QCOMPARE(rightPressesSeen(tab.WebBrowser2), 1);
    QTRY_VERIFY_WITH_TIMEOUT(visibleMenu() != nullptr, 10000);
    visibleMenu()->close();

    // Every showing loads the news again.
    tab.hide();
    QVERIFY(load(tab.WebBrowser2, [&] { tab.show(); }));
}

void WebTabsTest::logoOpensTheSiteAndMenuOpensSkins()
{
    DialogRecorder dialogs;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    loginUser = kPlayer;
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The web-site tab is the first one shown, its browser from the module.
    QTRY_VERIFY(form.tabs().window(0) != nullptr);
    QVERIFY(requested(QStringLiteral("/news")));
    QCOMPARE(form.img1->size(), QSize(161, 59));
    QCOMPARE(form.img1->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(form.img1, Qt::LeftButton);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(m_server.baseUrl() + QStringLiteral("/"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    // The menu button opens "皮肤编辑"; choosing the dark skin applies at once and is kept.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<SkinEditor*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        seen = true;
        QCOMPARE(editor->windowTitle(), QStringLiteral("皮肤编辑"));
        QCOMPARE(editor->skinButtons.size(), 2);
        QVERIFY(editor->skinButtons[0]->isChecked());
        editor->skinButtons[1]->click();
        QCOMPARE(skins::current(), QStringLiteral("dark"));
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0x25, 0x2c, 0x37));
        editor->ButtonClose->click();
    });
    form.ncbtn1->click();
    QVERIFY(seen);
    const QImage dark = form.statusBar()->grab().toImage();
    QVERIFY(dark.pixelColor(dark.width() - 4, dark.height() / 2).lightness() < 60);
    QSettings written(ClientSettings::filePath(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("ui/skin")).toString(), QStringLiteral("dark"));
    QCOMPARE(ClientSettings::load(ClientSettings::filePath()).skin, QStringLiteral("dark"));

    skins::apply(*qApp, QStringLiteral("light"));
    const QImage light = form.statusBar()->grab().toImage();
    QVERIFY(light.pixelColor(light.width() - 4, light.height() / 2).lightness() > 180);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvra"));
    TMainSkinRes skin(app);
    WebTabsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "web_gui_test.moc"
