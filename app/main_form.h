#pragma once

#include <memory>

#include <QMainWindow>
#include <QSize>
#include <QVector>

#include "tab_registry.h"

class QAction;
class QLabel;
class QScrollArea;
class QToolButton;
class LogoLabel;
class QTabWidget;
class CredentialStore;
class PictureTabBar;
class TFormLogin;

// The main window: one picture tab per discipline plus the web-site, completed-challenges and
// rankings tabs. The discipline windows are created on their tab's first showing (TabRegistry).
//
//   TMainForm form;
//   if (!form.FormCreate())   // login gate: false when the login window closed without a login
//       return 0;
//   form.show();
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int pageCount = 12;
    // The window's size where the screen has room for it; on a smaller screen the window
    // shrinks to the screen's free area and the pages scroll.
    static constexpr QSize defaultSize{1068, 739};

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Creation steps: web-site tab, loginOk false, the login window modally. Returns whether
    // the program goes on (loginOk).
    bool FormCreate();

    // The login window, created on first use with login.ini beside the executable and the
    // desktop's secret store. Tests hand in their own before FormCreate().
    TFormLogin* loginForm();
    void setLoginForm(std::unique_ptr<TFormLogin> form);

    TabRegistry& tabs() { return m_tabs; }
    QWidget* page(int index) const;

    QScrollArea* scroller = nullptr; // holds mlsknpgcntrl1
    QTabWidget* mlsknpgcntrl1 = nullptr;
    PictureTabBar* tabBar = nullptr;
    QLabel* statusLabel = nullptr;
    QVector<QAction*> ActionList_num; // one per tab 1..10 (index 0 unused), plus CPT_recordSelf
    QAction* CPT_recordSelf = nullptr;
    LogoLabel* img1 = nullptr;     // opens the web site's root in the system's browser
    QToolButton* ncbtn1 = nullptr; // the menu button: opens the skin editor

public slots:
    // The menu button's click: the "皮肤编辑" dialog, modal.
    void ncbtn1Click();

protected:
    // The first showing shows the current tab's window (the web-site tab after the login).
    void showEvent(QShowEvent* event) override;

private:
    void showTab(int index);
    void buildCorner();
    // Shrinks the window to the free area of its screen where the default size does not fit,
    // and centres it there.
    void fitToScreen();

    TabRegistry m_tabs;
    std::unique_ptr<CredentialStore> m_store;
    std::unique_ptr<TFormLogin> m_login;
    bool m_fitted = false;
};
