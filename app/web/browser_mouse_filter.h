#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Application-wide filter that keeps the right button and the context menu away from one
// browser: every context-menu event and right-button press, release or double-click aimed at
// the browser or anything inside it is taken out before it arrives. Other browsers are not
// touched.
//
//   BrowserMouseFilter filter(WebBrowser1);   // installs itself on the application
class BrowserMouseFilter : public QObject
{
    Q_OBJECT
public:
    explicit BrowserMouseFilter(QWidget* browser);
    ~BrowserMouseFilter() override;

    // How many events were taken out so far.
    int swallowed() const { return m_swallowed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_browser;
    int m_swallowed = 0;
};
