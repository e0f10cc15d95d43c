/*
 * Builds a tab holding one browser inside a two-pixel margin; each non-spontaneous show calls
 * MlSkinTabSheet3Show, which loads the host's /news page again.
 */
#include "web_site_tab.h"

#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "web_engine_setup.h"

WebSiteTab::WebSiteTab(web_tabs::Host host, QWidget* parent) : QWidget(parent), m_host(std::move(host))
{
    // Runs before the view is created, as prepareWebEngine requires.
    prepareWebEngine();
    setObjectName(QStringLiteral("MlSkinTabSheet3"));
    setAccessibleName(QStringLiteral("Kelvra官网"));
    WebBrowser2 = new QWebEngineView(this);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    WebBrowser2->setAccessibleName(QStringLiteral("官网新闻"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(WebBrowser2);
}

void WebSiteTab::MlSkinTabSheet3Show()
{
    // The address comes from the host's webUrl, not the serverUrl that the rankings tab uses.
    WebBrowser2->load(QUrl(m_host.webUrl(QStringLiteral("/news"))));
}

void WebSiteTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The tab's showing, not the window's return from being minimised.
    if (!event->spontaneous())
        MlSkinTabSheet3Show();
}
