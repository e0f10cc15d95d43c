#pragma once

#include <QLabel>

// The logo picture at the top right of the main window (`img1`, 161 × 59, hand cursor): a
// click opens the public web site's root address in the system's browser.
class LogoLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LogoLabel(QWidget* parent = nullptr);

    // The address a click opens.
    static QUrl siteUrl();

signals:
    void clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
