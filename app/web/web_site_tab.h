#pragma once

#include <QWidget>

class QWebEngineView;

// The web-site tab ("Kelvra官网"): the public web site's news page, loaded again on every
// showing of the tab. Its browser keeps its own context menu.
class WebSiteTab : public QWidget
{
    Q_OBJECT
public:
    explicit WebSiteTab(QWidget* parent = nullptr);

    QWebEngineView* WebBrowser2 = nullptr;

public slots:
    void MlSkinTabSheet3Show();

protected:
    void showEvent(QShowEvent* event) override;
};
