// The login window against a real kelvra-server: validation, accepted and rejected logins,
// request failure, and what is remembered where (login.ini and the secret store).
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "dialog_recorder.h"
#include "form_login.h"
#include "ini_file.h"
#include "keychain_credential_store.h"
#include "login_state.h"
#include "main_skin_res.h"
#include "memory_credential_store.h"
#include "module_credential_store.h"
#include "server_access.h"
#include "server_process.h"

namespace {
// The account the server is given in initTestCase; every accepted login uses this pair.
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("secret123");
// Tooltip expected on the remember-password box whenever no store can be reached.
const QString kNoStoreTip = QStringLiteral("系统密钥环不可用，无法记住密码（密码不会写入文件）");
// A session bus address at a path that does not exist; desktopWithoutSecretStore runs only when
// the environment holds exactly this value.
const char* const kMissingBus = "unix:path=/nonexistent/kelvra-no-session-bus";

// Loads the file afresh on each call. An absent key reads as "<missing>", so comparing with an
// empty QString checks that the key is present but blank.
QString iniValue(const QString& path, const QString& key)
{
    IniFile ini;
    ini.load(path);
    return ini.value(QStringLiteral("loginCfG"), key).value_or(QStringLiteral("<missing>"));
}

// A file that is missing or cannot be opened reads as empty.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes raw text rather than going through IniFile, to set up the file as an earlier run would
// have left it. A failed QVERIFY here leaves only this helper; the calling test goes on.
void writeIni(const QString& path, const QString& autoFlag, const QString& user, const QString& password)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[loginCfG]\nauto=%1\nuser=%2\npassword=%3\n").arg(autoFlag, user, password).toUtf8());
}
} // namespace

// Each test drives a real TFormLogin against the server started once in initTestCase, with its own
// ini file and usually a MemoryCredentialStore.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyFieldsAreRefused_data();
    void emptyFieldsAreRefused();
    void loginRemembersWhatTheBoxesSay_data();
    void loginRemembersWhatTheBoxesSay();
    void rememberedPasswordComesFromTheSecretStore();
    void legacyScrambledPasswordIsReadAndMoved_data();
    void legacyScrambledPasswordIsReadAndMoved();
    void withoutSecretStoreOnlyTheUserIsRemembered();
    void desktopWithoutSecretStore();
    void windowIsUpBeforeTheSecretStoreAnswers_data();
    void windowIsUpBeforeTheSecretStoreAnswers();
    void requestFailureShowsStandardBoxAndWritesNothing();
    void unreadableAnswerShowsRawTextThenMessage();
    void checkBoxesAreCoupled();
    void secretStoreRoundTrip();
    void secretStoreComesFromItsModule();
    void iniValuesComeBackAsWritten_data();
    void iniValuesComeBackAsWritten();

private:
    // Shows the window and, when a store is given, waits up to 10 s for its answer.
    std::unique_ptr<TFormLogin> makeForm(CredentialStore* store);

    // Started once and shared by every test; tests that point the client elsewhere set serverBase
    // back afterwards.
    ServerProcess m_server;
    std::unique_ptr<TDM1> m_dm;
    QTemporaryDir m_dir;
    // The ini path for the current test function, set in init.
    QString m_ini;
};

void TestLogin::initTestCase()
{
    // Created before the server starts and kept for the whole run.
    m_dm = std::make_unique<TDM1>();
    QVERIFY(m_server.start());
    QVERIFY(m_server.addUser(kUser, kPassword));
    // Every login request goes to this base URL unless a test changes it.
    ClientSettings::current().serverBase = m_server.baseUrl();
}

void TestLogin::init()
{
    // The file name carries the test function's name, so each function has its own file. Data rows
    // share a name, so the remove below empties it before each row.
    m_ini = m_dir.filePath(QStringLiteral("login-%1.ini").arg(QTest::currentTestFunction()));
    QFile::remove(m_ini);
    // Globals the window sets on login; cleared so an earlier success cannot carry into this test.
    loginOk = false;
    loginUser.clear();
}

// Shows the window and, with a store, waits until the store has answered.
std::unique_ptr<TFormLogin> TestLogin::makeForm(CredentialStore* store)
{
    auto form = std::make_unique<TFormLogin>(store, m_ini);
    // The spy exists before show(), so an answer given during show() is not missed.
    QSignalSpy answered(form.get(), &TFormLogin::secretStoreAnswered);
    form->show();
    // A timeout only warns; the test goes on and its own checks then fail.
    if (store && !QTest::qWaitFor([&answered] { return !answered.isEmpty(); }, 10000))
        qWarning("the secret store did not answer within 10 s");
    return form;
}

void TestLogin::emptyFieldsAreRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no user") << "" << kPassword << "用户名不能为空!";
    // A name of blanks only counts as empty, the same as no name.
    QTest::newRow("blank user") << "   " << kPassword << "用户名不能为空!";
    QTest::newRow("blank password") << kUser << "  "
                                    << "密码不能为空!";
}

void TestLogin::emptyFieldsAreRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    DialogRecorder dialogs;
    MemoryCredentialStore store;
    auto form = makeForm(&store);
    form->edt1->setText(user);
    form->edt2->setText(password);
    form->btn4->click();
    // Exactly one notification, no ini file written, window still up and no login.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, WidgetDialogs::Kind::Notification);
    QCOMPARE(dialogs.last().text, message);
    QVERIFY(!QFile::exists(m_ini));
    QVERIFY(form->isVisible());
    QVERIFY(!loginOk);
}

void TestLogin::loginRemembersWhatTheBoxesSay_data()
{
    QTest::addColumn<QString>("typedUser");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("rememberUser");
    QTest::addColumn<bool>("rememberPassword");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("fileAuto");
    QTest::addColumn<QString>("fileUser");
    QTest::addColumn<QString>("storedPassword"); // in the secret store afterwards; "" = none

    // Typed with blanks on each side: the file keeps the trimmed name while loginUser keeps the
    // blanks.
    QTest::newRow("accepted, both") << " alice " << kPassword << true << true << true << "1" << kUser << kPassword;
    // Rejected, yet both boxes are honoured: the wrong password replaces the old one in the store.
    QTest::newRow("rejected, both") << kUser << "wrong-pass" << true << true << false << "1" << kUser << "wrong-pass";
    // With only the user box on, auto is "0" and the stored password is gone, since a missing
    // entry reads as "".
    QTest::newRow("accepted, user only") << kUser << kPassword << true << false << true << "0" << kUser << "";
    // Neither box: the user key remains but is blank, and the store entry is gone.
    QTest::newRow("rejected, neither") << kUser << "wrong-pass" << false << false << false << "0"
                                       << ""
                                       << "";
}

void TestLogin::loginRemembersWhatTheBoxesSay()
{
    QFETCH(QString, typedUser);
    QFETCH(QString, password);
    QFETCH(bool, rememberUser);
    QFETCH(bool, rememberPassword);
    QFETCH(bool, accepted);
    QFETCH(QString, fileAuto);
    QFETCH(QString, fileUser);
    QFETCH(QString, storedPassword);

    // An earlier run remembered both; this attempt decides anew.
    writeIni(m_ini, QStringLiteral("1"), kUser, QString());
    MemoryCredentialStore store;
    // An old password in the store, so each row shows whether it is kept, replaced or removed.
    store.passwords[kUser] = QStringLiteral("old-password");
    DialogRecorder dialogs;
    auto form = makeForm(&store);
    // The window filled the old password from the store before anything is typed.
    QCOMPARE(form->edt2->text(), QStringLiteral("old-password"));

    form->edt1->setText(typedUser);
    form->edt2->setText(password);
    form->chk1->setChecked(rememberUser);
    form->chk2->setChecked(rememberPassword);
    form->btn4->click();

    QCOMPARE(loginOk, accepted);
    if (accepted) {
        QVERIFY(dialogs.entries().isEmpty());
        QCOMPARE(loginUser, typedUser); // untrimmed, as typed
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(!form->isVisible());
    } else {
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().kind, WidgetDialogs::Kind::Notification);
        QCOMPARE(dialogs.last().text, QStringLiteral("用户名或密码错误"));
        // A rejected login leaves loginUser at the not-logged-in text.
        QCOMPARE(loginUser, QStringLiteral("未登录"));
        QVERIFY(form->isVisible());
    }
    QCOMPARE(iniValue(m_ini, QStringLiteral("auto")), fileAuto);
    QCOMPARE(iniValue(m_ini, QStringLiteral("user")), fileUser);
    QCOMPARE(iniValue(m_ini, QStringLiteral("password")), QString()); // never in the file
    // value() returns "" for a missing entry, which matches the rows that expect none.
    QCOMPARE(store.passwords.value(kUser), storedPassword);
}

void TestLogin::rememberedPasswordComesFromTheSecretStore()
{
    MemoryCredentialStore store;
    store.passwords[kUser] = kPassword;
    writeIni(m_ini, QStringLiteral("1"), kUser, QString());
    DialogRecorder dialogs;
    auto form = makeForm(&store);
    QCOMPARE(form->edt1->text(), kUser);
    QCOMPARE(form->edt2->text(), kPassword);
    // auto=1 in the file turns the password box on.
    QVERIFY(form->chk2->isChecked());
    form->btn4->click();
    QVERIFY(loginOk);

    // Without "记住密码" nothing is read from the store.
    writeIni(m_ini, QStringLiteral("0"), kUser, QString());
    // A second window reads the rewritten file with auto=0.
    auto second = makeForm(&store);
    QCOMPARE(second->edt1->text(), kUser);
    QCOMPARE(second->edt2->text(), QString());
    QVERIFY(!second->chk2->isChecked());
}

void TestLogin::legacyScrambledPasswordIsReadAndMoved_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The old file form of the password, produced by the same scrambling the client uses.
    const QString scrambled = TMyFun::CryptChinese(kPassword, true);
    QTest::newRow("whole groups") << scrambled << kPassword;
    // Two more hex digits make an incomplete group at the end; reading drops it, so the shown
    // password does not change.
    QTest::newRow("trailing part group ignored") << scrambled + QStringLiteral("7F") << kPassword;
    // Text that is not hexadecimal is shown exactly as stored.
    QTest::newRow("not hexadecimal stays as stored") << QStringLiteral("ZZZZ") << QStringLiteral("ZZZZ");
}

void TestLogin::legacyScrambledPasswordIsReadAndMoved()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    writeIni(m_ini, QStringLiteral("1"), kUser, stored);
    MemoryCredentialStore store;
    DialogRecorder dialogs;
    auto form = makeForm(&store);
    QCOMPARE(form->edt1->text(), kUser);
    QCOMPARE(form->edt2->text(), shown);
    form->btn4->click();
    // Only the rows that unscramble to the right password log in, but every row is moved.
    QCOMPARE(loginOk, shown == kPassword);
    // The next write moves the password into the secret store and blanks it in the file.
    QCOMPARE(iniValue(m_ini, QStringLiteral("password")), QString());
    // Moved to the store even when the login is rejected.
    QCOMPARE(store.passwords.value(kUser), shown);
}

void TestLogin::withoutSecretStoreOnlyTheUserIsRemembered()
{
    // Unreachable from the start, or gone between opening the window and logging in: either
    // way the box is off and says why, and the password stays out of the file.
    for (const bool goneLater : {false, true}) {
        // init runs once for the whole function, so each pass resets the flag and the file itself.
        loginOk = false;
        QFile::remove(m_ini);
        writeIni(m_ini, QStringLiteral("1"), kUser, QString());
        MemoryCredentialStore store;
        // First pass: unreachable from the start. Second: reachable at opening and cut off below,
        // before the click.
        store.reachable = goneLater;
        DialogRecorder dialogs;
        auto form = makeForm(&store);
        // Box enabled and checked (auto=1) only when the store was reachable at opening.
        QCOMPARE(form->chk2->isEnabled(), goneLater);
        QCOMPARE(form->chk2->isChecked(), goneLater);
        form->edt1->setText(kUser);
        form->edt2->setText(kPassword);
        store.reachable = false;
        form->btn4->click();
        QVERIFY(loginOk);
        // After the failed write the box is off and carries the tip in both passes.
        QVERIFY(!form->chk2->isEnabled());
        QVERIFY(!form->chk2->isChecked());
        QCOMPARE(form->chk2->toolTip(), kNoStoreTip);
        QCOMPARE(iniValue(m_ini, QStringLiteral("user")), kUser);
        // auto drops to "0", since the password could not be remembered.
        QCOMPARE(iniValue(m_ini, QStringLiteral("auto")), QStringLiteral("0"));
        QCOMPARE(iniValue(m_ini, QStringLiteral("password")), QString());
        // Checks the raw file bytes, not just the password key.
        QVERIFY(!fileBytes(m_ini).contains(kPassword.toUtf8()));
        // A new window against the still unreachable store opens with the box already disabled.
        auto next = makeForm(&store);
        QCOMPARE(next->edt1->text(), kUser);
        QCOMPARE(next->edt2->text(), QString());
        QVERIFY(!next->chk2->isEnabled());
        QCOMPARE(next->chk2->toolTip(), kNoStoreTip);
    }
}

void TestLogin::desktopWithoutSecretStore()
{
    // The real store on a session bus that is not there (a separate ctest entry sets the
    // address; the suite's own bus has a keyring).
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") != QLatin1String(kMissingBus))
        QSKIP("runs as gui.app.login_without_secret_store");
    writeIni(m_ini, QStringLiteral("1"), kUser, QString());
    KeychainCredentialStore keychain(QStringLiteral("KelvraTest"), 5000);
    DialogRecorder dialogs;
    auto form = makeForm(&keychain);
    // Asked by the window and found unreachable.
    QVERIFY(!keychain.reachable());
    QCOMPARE(form->edt2->text(), QString());
    QVERIFY(!form->chk2->isEnabled());
    QVERIFY(!form->chk2->isChecked());
    QCOMPARE(form->chk2->toolTip(), kNoStoreTip);
    QVERIFY(form->chk1->isEnabled());
    form->edt1->setText(kUser);
    form->edt2->setText(kPassword);
    form->btn4->click();
    QVERIFY(loginOk);
    // The user name was still written; only the password is kept out of the file.
    QVERIFY(!fileBytes(m_ini).isEmpty());
    QVERIFY(!fileBytes(m_ini).contains(kPassword.toUtf8()));
}

void TestLogin::windowIsUpBeforeTheSecretStoreAnswers_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("typedUser");     // empty: the field is left as it came
    QTest::addColumn<QString>("typedPassword"); // typed before the store answers
    QTest::addColumn<QString>("shownPassword");
    // Nothing typed: the late answer fills in the stored password.
    QTest::newRow("untouched: filled in") << true << QString() << QString() << kPassword;
    // A typed password is kept, not overwritten by the late answer.
    QTest::newRow("password typed: kept") << true << QString() << QStringLiteral("typed") << QStringLiteral("typed");
    // A different name in the user field: the stored password, which belongs to the name in the
    // file, is not filled in.
    QTest::newRow("other user typed: not filled") << true << QStringLiteral("bob") << QString() << QString();
    // Unreachable: the password stays empty and the box is turned off once the answer comes.
    QTest::newRow("store unreachable: box turned off") << false << QString() << QString() << QString();
}

// A slow secret store holds nothing up: the window is there and takes input at once, and the
// late answer fills in only what the player has not touched.
void TestLogin::windowIsUpBeforeTheSecretStoreAnswers()
{
    QFETCH(bool, reachable);
    QFETCH(QString, typedUser);
    QFETCH(QString, typedPassword);
    QFETCH(QString, shownPassword);
    writeIni(m_ini, QStringLiteral("1"), kUser, QString());
    MemoryCredentialStore store;
    store.passwords[kUser] = kPassword;
    store.reachable = reachable;
    // Answers 300 ms later, so the checks below run before the answer arrives.
    store.lookUpDelayMs = 300;
    // Built directly, since makeForm would wait for the answer.
    TFormLogin form(&store, m_ini);
    QSignalSpy answered(&form, &TFormLogin::secretStoreAnswered);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(answered.isEmpty());
    // Before the answer only the file has been used: user filled, box checked from auto=1,
    // password empty.
    QCOMPARE(form.edt1->text(), kUser);
    QCOMPARE(form.edt2->text(), QString());
    QVERIFY(form.chk2->isEnabled());
    QVERIFY(form.chk2->isChecked());
    if (!typedUser.isEmpty()) {
        form.edt1->clear();
        QTest::keyClicks(form.edt1, typedUser);
    }
    // An empty string types nothing, so untouched rows leave the field empty.
    QTest::keyClicks(form.edt2, typedPassword);

    // The 300 ms answer must come well within 5 s.
    QVERIFY(answered.wait(5000));
    QCOMPARE(form.edt2->text(), shownPassword);
    QCOMPARE(form.chk2->isEnabled(), reachable);
    QCOMPARE(form.chk2->isChecked(), reachable);
    QCOMPARE(form.chk2->toolTip(), reachable ? QString() : kNoStoreTip);
}

void TestLogin::requestFailureShowsStandardBoxAndWritesNothing()
{
    // Started and stopped at once, so the base URL names a port nothing listens on and the request
    // fails.
    ServerProcess gone;
    QVERIFY(gone.start());
    const QString base = gone.baseUrl();
    gone.stop();
    ClientSettings::current().serverBase = base;

    MemoryCredentialStore store;
    DialogRecorder dialogs;
    auto form = makeForm(&store);
    form->edt1->setText(kUser);
    form->edt2->setText(kPassword);
    form->chk2->setChecked(true);
    form->btn4->click();
    // Set back before the checks, since a failing QCOMPARE returns at once and would leave later
    // tests on the dead port.
    ClientSettings::current().serverBase = m_server.baseUrl();

    QCOMPARE(dialogs.count(), 1);
    // A request failure gets the standard box, not a notification.
    QCOMPARE(dialogs.last().kind, WidgetDialogs::Kind::Standard);
    QCOMPARE(dialogs.last().text, QStringLiteral("没有登录或连接错误！"));
    QVERIFY(!loginOk);
    QVERIFY(form->isVisible());
    // Nothing remembered: no ini file and no stored password, although the password box was on.
    QVERIFY(!QFile::exists(m_ini));
    QVERIFY(store.passwords.isEmpty());
}

void TestLogin::unreadableAnswerShowsRawTextThenMessage()
{
    // A web server that is not the platform answers every request with a page. The request
    // blocks this thread, so the page server runs its own loop on a helper thread.
    const QByteArray page = "<html><body>502 Bad Gateway</body></html>";
    // Holds the main thread until the helper has listened and set `port`.
    QSemaphore listening;
    quint16 port = 0;
    // The listening server and its sockets live on the helper thread, whose own loop serves them
    // while the login request blocks this thread.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QTcpServer web;
        web.listen(QHostAddress::LocalHost);
        port = web.serverPort();
        QObject::connect(&web, &QTcpServer::newConnection, &web, [&web, page] {
            QTcpSocket* socket = web.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, page] {
                if (!socket->readAll().contains("pcPro"))
                    return; // the whole form has not arrived yet
                // Content-Length is taken from the page, and the connection closes after one
                // answer.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(page.size()) + "\r\n\r\n" + page);
                socket->disconnectFromHost();
            });
        });
        QEventLoop loop;
        listening.release();
        loop.exec();
    }));
    thread->start();
    listening.acquire();
    // Port 0 would mean listening failed.
    QVERIFY(port != 0);
    ClientSettings::current().serverBase = QStringLiteral("http://127.0.0.1:%1").arg(port);

    MemoryCredentialStore store;
    DialogRecorder dialogs;
    auto form = makeForm(&store);
    form->edt1->setText(kUser);
    form->edt2->setText(kPassword);
    form->chk2->setChecked(true);
    form->btn4->click();
    // Stops the helper loop and waits for it before the checks, then points the client back at the
    // real server.
    thread->quit();
    thread->wait();
    ClientSettings::current().serverBase = m_server.baseUrl();

    // First the raw page in a standard box, then the notification that the answer could not be
    // read.
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.entries()[0].kind, WidgetDialogs::Kind::Standard);
    QCOMPARE(dialogs.entries()[0].text, QString::fromUtf8(page));
    QCOMPARE(dialogs.entries()[1].kind, WidgetDialogs::Kind::Notification);
    QCOMPARE(dialogs.entries()[1].text, QStringLiteral("数据解释发生错误!"));
    QVERIFY(!loginOk);
    QVERIFY(form->isVisible());
    // The answer arrived, so the boxes' wishes are written.
    QCOMPARE(iniValue(m_ini, QStringLiteral("user")), kUser);
    // The password box was on, so the password reached the store.
    QCOMPARE(store.passwords.value(kUser), kPassword);
}

void TestLogin::checkBoxesAreCoupled()
{
    MemoryCredentialStore store;
    auto form = makeForm(&store);
    // Defaults: remember-user on, remember-password off.
    QVERIFY(form->chk1->isChecked());
    QVERIFY(!form->chk2->isChecked());
    form->chk1->click(); // off
    form->chk2->click(); // on: remembering the password remembers the user too
    QVERIFY(form->chk1->isChecked());
    QVERIFY(form->chk2->isChecked());
    form->chk1->click(); // off: no password without the user
    QVERIFY(!form->chk2->isChecked());
    QCOMPARE(form->btn4->text(), QStringLiteral("登  陆"));
    QCOMPARE(form->size(), QSize(427, 309));
    QCOMPARE(form->windowTitle(), QStringLiteral("Kelvra在线对战平台"));
    QCOMPARE(form->edt2->echoMode(), QLineEdit::Password);
}

void TestLogin::secretStoreRoundTrip()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no D-Bus session: run through scripts/test.sh, which provides a secret store");
    // The process id in the service name keeps parallel runs from sharing entries.
    const QString service = QStringLiteral("KelvraTest-%1").arg(QCoreApplication::applicationPid());
    KeychainCredentialStore keychain(service);
    // Non-ASCII text and spaces must survive a write and a read.
    QVERIFY2(keychain.writePassword(kUser, QStringLiteral("密码 with spaces")), qPrintable(keychain.lastError()));
    QCOMPARE(keychain.readPassword(kUser), std::optional<QString>(QStringLiteral("密码 with spaces")));
    QVERIFY(keychain.removePassword(kUser));
    // A removed entry reads as nullopt, not as an empty string.
    QCOMPARE(keychain.readPassword(kUser), std::nullopt);
    QVERIFY(keychain.reachable());

    // Through the window: remembered on one run, filled in on the next.
    DialogRecorder dialogs;
    auto form = makeForm(&keychain);
    form->edt1->setText(kUser);
    form->edt2->setText(kPassword);
    form->chk2->setChecked(true);
    form->btn4->click();
    QVERIFY(loginOk);
    auto next = makeForm(&keychain);
    // The second window fills the password from the real store.
    QCOMPARE(next->edt2->text(), kPassword);
    // Removed so no entry is left behind in the desktop store.
    QVERIFY(keychain.removePassword(kUser));
}

// The program's store is the module loaded when the window first asks; a module that cannot
// be loaded leaves the program without a store, and the window says so.
void TestLogin::secretStoreComesFromItsModule()
{
    writeIni(m_ini, QStringLiteral("1"), kUser, QString());
    const QString missing = m_dir.filePath(QStringLiteral("no-such-keychain.so"));
    // Points at a module file that does not exist.
    ModuleCredentialStore broken(missing);
    DialogRecorder dialogs;
    auto form = makeForm(&broken);
    // The failed load leaves the window with no store: box disabled, with the tip.
    QVERIFY(!form->chk2->isEnabled());
    QCOMPARE(form->chk2->toolTip(), kNoStoreTip);
    // The load error names the missing path.
    QVERIFY2(broken.loadError().contains(missing), qPrintable(broken.loadError()));

    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no D-Bus session: run through scripts/test.sh, which provides a secret store");
    // Uses the default module.
    ModuleCredentialStore store;
    const QString user = QStringLiteral("kelvra-test-%1").arg(QCoreApplication::applicationPid());
    QVERIFY2(store.writePassword(user, kPassword), qPrintable(store.loadError()));
    QCOMPARE(store.readPassword(user), std::optional<QString>(kPassword));
    QVERIFY(store.removePassword(user));
    // No load error after successful calls.
    QCOMPARE(store.loadError(), QString());
    auto working = makeForm(&store);
    QVERIFY(working->chk2->isEnabled());
}

void TestLogin::iniValuesComeBackAsWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("alice");
    // Quotes and blanks that an ini reader could strip or take as quoting.
    QTest::newRow("quoted") << QStringLiteral("\"bob\"");
    QTest::newRow("two quotes") << QStringLiteral("\"\"");
    QTest::newRow("one quote") << QStringLiteral("\"");
    QTest::newRow("opening quote only") << QStringLiteral("\"carol");
    QTest::newRow("blanks at the ends") << QStringLiteral("  dave ");
    QTest::newRow("blank inside") << QStringLiteral("e ve");
    QTest::newRow("empty") << QString();
}

// What the login window remembers is read back exactly, whatever quotes or blanks it holds.
void TestLogin::iniValuesComeBackAsWritten()
{
    QFETCH(QString, value);
    IniFile ini;
    // Written through IniFile rather than writeIni, so any quoting is IniFile's own.
    ini.setValue(QStringLiteral("loginCfG"), QStringLiteral("user"), value);
    QVERIFY(ini.save(m_ini));
    QCOMPARE(iniValue(m_ini, QStringLiteral("user")), value);
}

int main(int argc, char* argv[])
{
    // The widgets need a QApplication; the skin is set on it before any test runs.
    QApplication app(argc, argv);
    TMainSkinRes skin(app);
    TestLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_login.moc"
