#pragma once

#include <QList>
#include <QWidget>

#include "web_tabs.h"

class BrowserMouseFilter;
class QAction;
class QActionGroup;
class QFrame;
class QToolBar;
class QWebEngineView;

// The rankings tab ("成绩排行"): a vertical tool bar of the disciplines' ranking pages and the
// player's own page, and the browser that shows them. Every showing of the tab loads the
// random-numbers ranking without changing the pressed item. The browser has no context menu
// and ignores the right button.
class RankingsTab : public QWidget
{
    Q_OBJECT
public:
    // The host's userName gives the logged-in player for "我的成绩版"; its serverUrl the pages.
    explicit RankingsTab(web_tabs::Host host, QWidget* parent = nullptr);
    ~RankingsTab() override;

    QFrame* MlSkinPanel2 = nullptr;
    QToolBar* mlskntlbr1 = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;
    QList<QAction*> items; // by item index
    BrowserMouseFilter* mouseFilter = nullptr;

public slots:
    void mlskntlbr1ItemClick(int index);
    void MlSkinTabSheet2Show();

protected:
    void showEvent(QShowEvent* event) override;

private:
    web_tabs::Host m_host;
    QActionGroup* m_group = nullptr;
};
