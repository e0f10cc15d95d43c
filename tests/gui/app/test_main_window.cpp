// Start-up gate and main window: the login decides whether the program goes on, the tabs are
// pictures, and each tab's window is created once, on its first showing, filling the tab. The
// embedded browser and its OpenGL context come with the first web tab, not before the login.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "dialog_recorder.h"
#include "form_login.h"
#include "login_state.h"
#include "logo_label.h"
#include "main_form.h"
#include "module_loader.h"
#include "main_skin_res.h"
#include "memory_credential_store.h"
#include "picture_tab_bar.h"
#include "server_access.h"
#include "server_process.h"
#include "skins.h"
#include "web_tabs_loader.h"

namespace {
const QString kUser = QStringLiteral("bob");
const QString kPassword = QStringLiteral("kelvra-pass");

// Runs body inside the login window's modal loop, once it is shown.
void whenLoginShows(std::function<void(TFormLogin*)> body)
{
    QTimer::singleShot(0, [body] {
        QTRY_VERIFY(qobject_cast<TFormLogin*>(QApplication::activeModalWidget()));
        body(qobject_cast<TFormLogin*>(QApplication::activeModalWidget()));
    });
}

// Whether a shared library whose file name starts so is mapped into this process.
bool mapped(const QString& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLatin1(maps.readAll()).contains(QLatin1Char('/') + library);
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void browserComesWithItsTabNotBeforeTheLogin(); // first: nothing else has shown a web tab yet
    void browserModuleThatCannotLoadSaysWhy_data();
    void browserModuleThatCannotLoadSaysWhy();
    void closingTheLoginWindowEndsTheProgramEscDoesNot();
    void rejectedLoginKeepsTheWindowThenAcceptedShowsMainWindow();
    void tabWindowIsCreatedOnceAndFillsItsTab();
    void tabsArePictures_data();
    void tabsArePictures();
    void everyTabShowsAndTheWindowFitsItsScreen();

private:
    std::unique_ptr<TMainForm> makeForm();

    ServerProcess m_server;
    std::unique_ptr<TDM1> m_dm;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
};

void TestMainWindow::initTestCase()
{
    m_dm = std::make_unique<TDM1>();
    QVERIFY(m_server.start());
    QVERIFY(m_server.addUser(kUser, kPassword));
    ClientSettings::current().serverBase = m_server.baseUrl();
    ClientSettings::current().webBase = m_server.baseUrl();
}

std::unique_ptr<TMainForm> TestMainWindow::makeForm()
{
    auto form = std::make_unique<TMainForm>();
    form->setLoginForm(std::make_unique<TFormLogin>(&m_store, m_dir.filePath(QStringLiteral("login.ini"))));
    return form;
}

void TestMainWindow::browserComesWithItsTabNotBeforeTheLogin()
{
    auto form = makeForm();
    bool engineAtLogin = true;
    bool glAtLogin = true;
    whenLoginShows([&](TFormLogin* login) {
        engineAtLogin = mapped(QStringLiteral("libQt6WebEngineCore")) || mapped(QStringLiteral("libQt6Quick"));
        glAtLogin = QOpenGLContext::globalShareContext() != nullptr;
        login->edt1->setText(kUser);
        login->edt2->setText(kPassword);
        login->btn4->click();
    });
    QVERIFY(form->FormCreate());
    QVERIFY(!engineAtLogin);
    QVERIFY(!glAtLogin);

    // The web-site tab shows first: the module is loaded and its browser opens the news.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QWidget* tab = form->tabs().window(0);
    QVERIFY(tab);
    QCOMPARE(tab->objectName(), QStringLiteral("MlSkinTabSheet3"));
    QObject* browser = tab->findChild<QWidget*>(QStringLiteral("WebBrowser2"));
    QVERIFY(browser && browser->inherits("QWebEngineView"));
    QTRY_COMPARE(browser->property("url").toUrl(), QUrl(TMyFun::webUrl(QStringLiteral("/news"))));
    QVERIFY(mapped(QStringLiteral("libQt6WebEngineCore")));
    QVERIFY(QOpenGLContext::globalShareContext());

    // The rankings tab comes from the same module, asking the server of the settings.
    form->mlsknpgcntrl1->setCurrentIndex(11);
    QWidget* rankings = form->tabs().window(11);
    QVERIFY(rankings);
    QObject* rankingsBrowser = rankings->findChild<QWidget*>(QStringLiteral("WebBrowser1"));
    QVERIFY(rankingsBrowser);
    QTRY_COMPARE(rankingsBrowser->property("url").toUrl(),
                 QUrl(m_server.baseUrl() + QStringLiteral("/data/show/type/num")));
}

void TestMainWindow::browserModuleThatCannotLoadSaysWhy_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a library") << QByteArray("not a shared object\n");
}

void TestMainWindow::browserModuleThatCannotLoadSaysWhy()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("kelvra-web-%1.so").arg(QTest::currentDataTag()));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString error;
    QVERIFY(!modules::entry(path, web_tabs::entryName, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
}

void TestMainWindow::closingTheLoginWindowEndsTheProgramEscDoesNot()
{
    auto form = makeForm();
    int created = 0;
    for (int page = 1; page <= 10; ++page)
        form->tabs().add(page, [&created] {
            ++created;
            return new QWidget;
        });
    loginOk = true; // left over from anything before: the gate resets it
    // Esc, typed in a box or on the window, does not end the login: only the close button does.
    bool openAfterEscape = false;
    whenLoginShows([&](TFormLogin* login) {
        QTest::keyClick(login->edt1, Qt::Key_Escape);
        QTest::keyClick(login->chk1, Qt::Key_Escape);
        QTest::keyClick(login, Qt::Key_Escape);
        QApplication::processEvents();
        openAfterEscape = login->isVisible() && QApplication::activeModalWidget() == login;
        login->close();
    });
    QVERIFY(!form->FormCreate());
    QVERIFY(openAfterEscape);
    QVERIFY(!loginOk);
    QVERIFY(!form->isVisible());
    QCOMPARE(created, 0);
}

void TestMainWindow::rejectedLoginKeepsTheWindowThenAcceptedShowsMainWindow()
{
    auto form = makeForm();
    DialogRecorder dialogs;
    bool stayedOpen = false;
    whenLoginShows([&](TFormLogin* login) {
        login->edt1->setText(kUser);
        login->edt2->setText(QStringLiteral("not-the-password"));
        login->btn4->click();
        stayedOpen = login->isVisible() && !loginOk;
        login->edt2->setText(kPassword);
        login->btn4->click();
    });
    QVERIFY(form->FormCreate());
    QVERIFY(stayedOpen);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("用户名或密码错误")});
    QCOMPARE(loginUser, kUser);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->windowTitle(), QStringLiteral("----Kelvra在线对战平台----"));
    // The title is the window's own, whole: no application display name for the platform to append.
    QCOMPARE(form->windowHandle()->title(), form->windowTitle());
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(form->mlsknpgcntrl1->currentIndex(), 0);
    const QStringList captions{"Kelvra官网", "随机数字", "快速扑克", "随机词汇", "虚拟历史", "人名头像",
                               "二进制数字", "具象图形", "抽象图形", "听记数字", "对战记录", "成绩排行"};
    QCOMPARE(form->mlsknpgcntrl1->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(form->mlsknpgcntrl1->tabText(i), captions[i]);
    QCOMPARE(form->statusLabel->text(), QStringLiteral(" Kelvra在线对战平台1.0"));
    QVERIFY(form->width() >= 1068 && form->height() >= 739);
}

void TestMainWindow::tabWindowIsCreatedOnceAndFillsItsTab()
{
    auto form = makeForm();
    int created = 0;
    QPointer<QWidget> window;
    form->tabs().add(3, [&] {
        ++created;
        auto* w = new QWidget; // no owner, a top-level window until embedded
        w->setWindowTitle(QStringLiteral("随机词汇记忆对战"));
        window = w;
        return w;
    });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(created, 0);

    form->mlsknpgcntrl1->setCurrentIndex(3);
    QCOMPARE(created, 1);
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), form->page(3));
    QVERIFY(!window->isWindow());
    QTRY_COMPARE(window->geometry(), form->page(3)->rect());
    QVERIFY(window->isVisible());

    // Away and back, and through the tab's action: the same window, never a second one.
    form->mlsknpgcntrl1->setCurrentIndex(0);
    QVERIFY(!window->isVisible());
    form->mlsknpgcntrl1->setCurrentIndex(3);
    form->ActionList_num[3]->trigger();
    QCOMPARE(created, 1);
    QVERIFY(window->isVisible());
    QCOMPARE(form->tabs().window(3), window.data());

    // A tab without a window (a discipline still to come) stays empty.
    for (int i = 0; i < TMainForm::pageCount; ++i) {
        if (form->tabs().has(i))
            continue;
        form->mlsknpgcntrl1->setCurrentIndex(i);
        QCOMPARE(form->tabs().window(i), nullptr);
        break;
    }
}

void TestMainWindow::tabsArePictures_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// The tabs are pictures and follow the skin: light faces under the light skin, dark ones under
// the dark skin, the pressed tab warm and the others cool in both. The window has the
// program's icon.
void TestMainWindow::tabsArePictures()
{
    QFETCH(QString, skin);
    skins::apply(*qApp, skin);
    const auto restore = qScopeGuard([] { skins::apply(*qApp, QStringLiteral("light")); });
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->mlsknpgcntrl1->setCurrentIndex(0);
    PictureTabBar* bar = form->tabBar;
    for (int i = 0; i < TMainForm::pageCount; ++i)
        QCOMPARE(bar->tabRect(i).size(), QSize(PictureTabBar::tabWidth, PictureTabBar::tabHeight));
    // Sampled beside the symbol, on the tab face.
    const QImage image = bar->grab().toImage();
    const auto sample = [&](int tab) { return image.pixelColor(bar->tabRect(tab).topLeft() + QPoint(6, 45)); };
    const QColor pressed = sample(0);
    const QColor normal = sample(5);
    QVERIFY2(pressed.red() > pressed.blue() + 40, qPrintable(pressed.name()));
    QVERIFY2(normal.blue() > normal.red() + 10, qPrintable(normal.name()));
    const bool dark = skin == QLatin1String("dark");
    for (const QColor& face : {pressed, normal})
        QVERIFY2(dark ? face.lightness() < 128 : face.lightness() > 160, qPrintable(face.name()));
    // What the window shows around the tab strip: the corner's background next to the logo.
    const QImage window = form->grab().toImage();
    const QPoint corner = form->mlsknpgcntrl1->cornerWidget(Qt::TopRightCorner)->mapTo(form.get(), QPoint(2, 2));
    QVERIFY2(dark == (window.pixelColor(corner).lightness() < 128), qPrintable(window.pixelColor(corner).name()));

    QVERIFY(!form->windowIcon().isNull());
    QVERIFY(!form->windowIcon().pixmap(32).isNull());
}

// On a screen with room for it the window has its default size and all twelve tabs show
// whole, without scroll arrows; on a smaller one (a 1920x1080 screen at 150 %) the window
// fits the screen's free area and the pages keep their size inside a scrolling area.
void TestMainWindow::everyTabShowsAndTheWindowFitsItsScreen()
{
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QRect area = form->screen()->availableGeometry();
    QVERIFY2(area.contains(form->frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                  .arg(form->frameGeometry().width())
                                                                  .arg(form->frameGeometry().height())
                                                                  .arg(area.width())
                                                                  .arg(area.height())));
    PictureTabBar* bar = form->tabBar;
    QCOMPARE(form->mlsknpgcntrl1->width(),
             std::max(form->scroller->viewport()->width(), TMainForm::defaultSize.width()));
    QVERIFY(form->mlsknpgcntrl1->height() >= TMainForm::defaultSize.height() - form->statusBar()->height());
    if (area.width() >= 1100 && area.height() >= 800) {
        QCOMPARE(form->size(), TMainForm::defaultSize);
        QVERIFY(!form->scroller->verticalScrollBar()->isVisible());
        QVERIFY(!form->scroller->horizontalScrollBar()->isVisible());
    } else {
        QVERIFY(form->height() < TMainForm::defaultSize.height());
        QVERIFY(form->scroller->verticalScrollBar()->isVisible());
        // The whole of the pages can be scrolled to.
        form->scroller->verticalScrollBar()->setValue(form->scroller->verticalScrollBar()->maximum());
        const QPoint bottom =
            form->mlsknpgcntrl1->mapTo(form->scroller->viewport(), QPoint(0, form->mlsknpgcntrl1->height()));
        QCOMPARE(bottom.y(), form->scroller->viewport()->height());
    }
    // All twelve tabs whole inside the bar, no scroll arrows, the corner beside the last tab.
    for (int i = 0; i < TMainForm::pageCount; ++i)
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(QString::number(i)));
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        QVERIFY(!arrow->isVisible());
    const QWidget* corner = form->mlsknpgcntrl1->cornerWidget(Qt::TopRightCorner);
    QVERIFY(corner->isVisible());
    QVERIFY(corner->geometry().left() >= bar->geometry().left() + bar->tabRect(TMainForm::pageCount - 1).right());
    QVERIFY(corner->geometry().contains(form->img1->geometry().translated(corner->pos())));
    QCOMPARE(form->img1->size(), QSize(161, 59));
    QVERIFY(form->ncbtn1->isVisible());
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvra")); // as the program does
    TMainSkinRes skin(app);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
