#include "form_login.h"
#include "request_defaults.h"

#include <stdexcept>
#include <utility>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "credential_store.h"
#include "ini_file.h"
#include "login_state.h"
#include "main_skin_res.h"
#include "server_access.h"

namespace {
const QString section = QStringLiteral("loginCfG");
const QString noSecretStore = QStringLiteral("系统密钥环不可用，无法记住密码（密码不会写入文件）");
} // namespace

TFormLogin::TFormLogin(CredentialStore* store, QString iniPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::CustomizeWindowHint),
      m_store(store), m_iniPath(std::move(iniPath))
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Kelvra在线对战平台"));
    setAccessibleName(windowTitle());
    setFixedSize(427, 309);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 427, 150);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QDir(TMainSkinRes::resDir()).filePath(QStringLiteral("login_top.png"))));
    Image1->setAccessibleName(QStringLiteral("Kelvra记忆在线对战标志图"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    panel->setGeometry(0, 150, 427, 159);
    panel->setAccessibleName(QStringLiteral("登录"));

    edt1 = new QLineEdit(panel);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setPlaceholderText(QStringLiteral("Kelvra记忆官网注册账号"));
    edt1->setAccessibleName(edt1->placeholderText());
    edt1->setGeometry(70, 14, 230, 30);

    btn2 = new QPushButton(panel);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setGeometry(310, 14, 86, 30);
    btn2->setIcon(QIcon(QDir(TMainSkinRes::resDir()).filePath(QStringLiteral("register.png"))));
    btn2->setIconSize(QSize(86, 30));
    btn2->setFlat(true);
    btn2->setAutoDefault(false);
    btn2->setCursor(Qt::PointingHandCursor);
    btn2->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    btn2->setAccessibleName(QStringLiteral("注册账号"));
    btn2->setToolTip(QStringLiteral("注册账号"));

    edt2 = new QLineEdit(panel);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt2->setPlaceholderText(QStringLiteral("密码"));
    edt2->setAccessibleName(edt2->placeholderText());
    edt2->setEchoMode(QLineEdit::Password);
    edt2->setAttribute(Qt::WA_InputMethodEnabled, false);
    edt2->setGeometry(70, 52, 230, 30);

    chk1 = new QCheckBox(QStringLiteral("记住账号"), panel);
    chk1->setObjectName(QStringLiteral("chk1"));
    chk1->setAccessibleName(chk1->text());
    chk1->setChecked(true);
    chk1->setGeometry(70, 88, 100, 24);

    chk2 = new QCheckBox(QStringLiteral("记住密码"), panel);
    chk2->setObjectName(QStringLiteral("chk2"));
    chk2->setAccessibleName(chk2->text());
    chk2->setChecked(false);
    chk2->setGeometry(200, 88, 100, 24);

    btn4 = new QPushButton(QStringLiteral("登  陆"), panel);
    btn4->setObjectName(QStringLiteral("btn4"));
    btn4->setAccessibleName(btn4->text());
    btn4->setGeometry(70, 116, 230, 34);
    btn4->setDefault(true);

    setTabOrder(edt1, edt2);
    setTabOrder(edt2, chk1);
    setTabOrder(chk1, chk2);
    setTabOrder(chk2, btn4);
    setTabOrder(btn4, btn2);

    connect(chk1, &QCheckBox::clicked, this, &TFormLogin::chk1Click);
    connect(chk2, &QCheckBox::clicked, this, &TFormLogin::chk2Click);
    connect(btn4, &QPushButton::clicked, this, &TFormLogin::btn4Click);
    connect(btn2, &QPushButton::clicked, this, &TFormLogin::btn2Click);

    IdHTTP1 = std::make_unique<HttpClient>(HttpClient::Kind::Window);
    FormCreate();
    // Without a secret store nothing can keep the password: the box says so instead of
    // letting the player tick it for nothing. Whether the store answers is known only once
    // the window is up (askSecretStore).
    if (!m_store)
        refuseRememberPassword();
}

TFormLogin::~TFormLogin() = default;

QString TFormLogin::defaultIniPath()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeDir).isWritable())
        return QDir(exeDir).filePath(QStringLiteral("login.ini"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("login.ini"));
}

void TFormLogin::FormCreate()
{
    // A missing or unreadable file leaves the design state; fields keep what was read so far.
    IniFile ini;
    if (!ini.load(m_iniPath))
        return;
    if (const auto value = ini.value(section, QStringLiteral("auto")))
        chk2->setChecked(value->trimmed() == QLatin1String("1"));
    edt1->setText(ini.value(section, QStringLiteral("user")).value_or(edt1->text().trimmed()));

    const QString stored = ini.value(section, QStringLiteral("password")).value_or(edt2->text().trimmed());
    if (!stored.isEmpty()) {
        // An older file holding the scrambled password: shown here, moved to the secret store
        // and blanked in the file on the next write.
        try {
            edt2->setText(TMyFun::CryptChinese(stored, false));
        } catch (const std::exception&) {
            edt2->setText(stored);
        }
    } else if (chk2->isChecked()) {
        m_passwordOf = edt1->text().trimmed(); // read from the secret store once the window is up
    }
    if (chk2->isChecked())
        m_storedFor = edt1->text().trimmed();
}

void TFormLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The secret store is asked after the window is up, not before: finding it and reading
    // from it can take a while (D-Bus, a keyring daemon that has to start), and the player can
    // type meanwhile.
    if (m_store && !std::exchange(m_storeAsked, true))
        QTimer::singleShot(0, this, &TFormLogin::askSecretStore);
    // Centred on the desktop.
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
}

void TFormLogin::keyPressEvent(QKeyEvent* event)
{
    // Only the close button ends the login (and with it the program): an Esc typed while
    // filling in the form would otherwise end the program without a word.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormLogin::askSecretStore()
{
    if (!m_store)
        return;
    m_store->lookUp(m_passwordOf, this, [this, asked = m_passwordOf](const CredentialStore::Answer& answer) {
        if (!answer.available) {
            m_store = nullptr;
            refuseRememberPassword();
        } else if (answer.password && !asked.isEmpty() && chk2->isChecked() && edt2->text().isEmpty() &&
                   edt1->text().trimmed() == asked) {
            // Only into what the player has not changed while the store was asked.
            edt2->setText(*answer.password);
        }
        emit secretStoreAnswered();
    });
}

void TFormLogin::refuseRememberPassword()
{
    chk2->setChecked(false);
    chk2->setEnabled(false);
    chk2->setToolTip(noSecretStore);
    chk2->setAccessibleDescription(noSecretStore);
}

void TFormLogin::chk1Click()
{
    if (!chk1->isChecked())
        chk2->setChecked(false);
}

void TFormLogin::chk2Click()
{
    if (chk2->isChecked())
        chk1->setChecked(true);
}

void TFormLogin::btn4Click()
{
    const QString user = edt1->text().trimmed();
    const QString password = edt2->text().trimmed();
    if (user.isEmpty()) {
        TMyFun::ShowMessage(QStringLiteral("用户名不能为空!"));
        return;
    }
    if (password.isEmpty()) {
        TMyFun::ShowMessage(QStringLiteral("密码不能为空!"));
        return;
    }

    QString answer;
    try {
        IdHTTP1->setReadTimeout(request_defaults::kTimeoutMs);
        IdHTTP1->setConnectTimeout(request_defaults::kTimeoutMs);
        const FormFields fields{
            {QStringLiteral("user"), user},
            {QStringLiteral("password"), TMyFun::encryptforMd5ToBase64(password, ClientSettings::current().contentKey)},
            {QStringLiteral("pt"), QStringLiteral("pcPro")},
        };
        answer = IdHTTP1->postText(TMyFun::serverUrl(QStringLiteral("/User/userlogin/")), fields);
    } catch (const std::exception&) {
        TMyFun::StandardMessage(request_defaults::connectionError());
        return;
    }

    // The answer reached us: remember what the boxes ask for, whatever the answer says.
    writeRemembered();

    QString status;
    QString message;
    try {
        const JsonEnvelope envelope(answer);
        status = envelope.text(QStringLiteral("status"));
        message = envelope.text(QStringLiteral("message"));
    } catch (const std::exception&) {
        TMyFun::StandardMessage(answer);
        TMyFun::ShowMessage(QStringLiteral("数据解释发生错误!"));
        return;
    }
    if (status == QLatin1String("ok")) {
        loginOk = true;
        loginUser = edt1->text();
        accept();
    } else {
        loginUser = QStringLiteral("未登录");
        TMyFun::ShowMessage(message);
    }
}

void TFormLogin::writeRemembered()
{
    const QString user = edt1->text().trimmed();
    const QString password = edt2->text().trimmed();
    bool rememberPassword = chk2->isChecked();

    if (m_store) {
        if (!m_storedFor.isEmpty() && (!rememberPassword || m_storedFor != user))
            m_store->removePassword(m_storedFor);
        m_storedFor.clear();
        if (rememberPassword) {
            if (m_store->writePassword(user, password)) {
                m_storedFor = user;
            } else if (!m_store->available()) {
                // The store went away since the window opened.
                m_store = nullptr;
                refuseRememberPassword();
                rememberPassword = false;
            }
        }
    }

    IniFile ini;
    ini.load(m_iniPath); // keeps whatever else the file holds
    ini.setValue(section, QStringLiteral("auto"), rememberPassword ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(section, QStringLiteral("user"), rememberPassword || chk1->isChecked() ? user : QString());
    // The password never goes into the file; the secret store holds it.
    ini.setValue(section, QStringLiteral("password"), QString());
    if (!ini.save(m_iniPath))
        qWarning("login.ini could not be written: %s", qPrintable(m_iniPath));
}

void TFormLogin::btn2Click()
{
    QDesktopServices::openUrl(QUrl(TMyFun::webUrl(QStringLiteral("/center/public/register"))));
}
