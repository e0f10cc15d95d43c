#pragma once

#include <QTabWidget>

#include "picture_tab_bar.h"

// A page control whose tabs are pictures (PictureTabBar).
class PictureTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit PictureTabWidget(QWidget* parent = nullptr) : QTabWidget(parent), m_bar(new PictureTabBar(this))
    {
        setTabBar(m_bar);
    }

    PictureTabBar* pictureTabBar() const { return m_bar; }

private:
    PictureTabBar* m_bar;
};
