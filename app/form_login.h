#pragma once

#include <memory>

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CredentialStore;
class HttpClient;

// The login window, shown modally before anything else. Sends the user name and the
// enciphered password to the server; on success sets loginOk/loginUser and closes. Remembers
// the user name (and, on request, the password) between runs: login.ini keeps "auto" and
// "user", the password goes to the desktop's secret store.
//
//   ModuleCredentialStore store;
//   TFormLogin login(&store, TFormLogin::defaultIniPath());
//   login.exec();   // accepted only after the server accepted the login
class TFormLogin : public QDialog
{
    Q_OBJECT

public:
    // store may be nullptr: no password is remembered then. Without a store, or once the store
    // is found unreachable, "记住密码" is off and disabled, its tooltip saying why.
    TFormLogin(CredentialStore* store, QString iniPath, QWidget* parent = nullptr);
    ~TFormLogin() override;

    // login.ini beside the executable; the user's configuration folder when that folder
    // cannot be written.
    static QString defaultIniPath();
    QString iniPath() const { return m_iniPath; }

    QLabel* Image1 = nullptr;    // picture filling the upper part
    QLineEdit* edt1 = nullptr;   // user name
    QLineEdit* edt2 = nullptr;   // password
    QCheckBox* chk1 = nullptr;   // "记住账号"
    QCheckBox* chk2 = nullptr;   // "记住密码"
    QPushButton* btn4 = nullptr; // "登  陆"
    QPushButton* btn2 = nullptr; // registration page
    std::unique_ptr<HttpClient> IdHTTP1;

    void btn4Click();
    void btn2Click();

signals:
    // The secret store has said whether it answers (and filled in the remembered password).
    // It is asked once, after the window first shows.
    void secretStoreAnswered();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void chk1Click();
    void chk2Click();
    void writeRemembered();
    void refuseRememberPassword();
    void askSecretStore();

    CredentialStore* m_store;
    QString m_iniPath;
    // User whose password the secret store may hold from an earlier run or attempt.
    QString m_storedFor;
    // User whose remembered password is to be read from the store when the window is up.
    QString m_passwordOf;
    bool m_storeAsked = false;
};
