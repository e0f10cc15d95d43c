#pragma once

#include <QWidget>

#include "web_tabs.h"

class QWebEngineView;

// The web-site tab ("Kelvra官网"): the public web site's news page, loaded again on every
// showing of the tab. Its browser keeps its own context menu.
class WebSiteTab : public QWidget
{
    Q_OBJECT
public:
    // The host's webUrl gives the news page's address.
    explicit WebSiteTab(web_tabs::Host host, QWidget* parent = nullptr);

    QWebEngineView* WebBrowser2 = nullptr;

public slots:
    void MlSkinTabSheet3Show();

protected:
    void showEvent(QShowEvent* event) override;

private:
    web_tabs::Host m_host;
};
