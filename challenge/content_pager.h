#pragma once

#include <functional>

#include <QObject>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The pager of a content view that is longer than the window (history dates, names and
// faces, images): "上一页" / "下一页" step a page index between 0 and pages - 1 and show the
// page; `LabelPage` shows index + 1. At either end the buttons either say so in the
// information box ("已到第一页!", "已到最后一页!") or silently show the end page again, as the
// discipline wants.
class ContentPager : public QObject
{
    Q_OBJECT
public:
    // `showPage` brings page `index` into view.
    ContentPager(int pages, std::function<void(int index)> showPage, bool endMessages, QWidget* parent);

    // A showPage that scrolls `area` to index * step pixels.
    static std::function<void(int)> scrollSteps(QScrollArea* area, int step);

    QPushButton* ButtonPageUp = nullptr;
    QPushButton* ButtonPageDown = nullptr;
    QLabel* LabelPage = nullptr;

    int index() const { return m_index; }
    // Back to the first page (a new content).
    void reset();

public slots:
    void ButtonPageDownClick();
    void ButtonPageUpClick();

private:
    void go(int index);

    int m_pages;
    std::function<void(int)> m_showPage;
    bool m_endMessages;
    int m_index = 0;
};
