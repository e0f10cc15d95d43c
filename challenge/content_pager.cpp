/*
 * Builds the page buttons and the bold page label on the parent widget and connects their clicks
 * to the step slots. go() records the index, shows it counted from one and brings the page into
 * view. The step slots keep the index between 0 and pages - 1. At an end they either show a
 * message or show the same page again.
 */
#include "content_pager.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "controls.h"
#include "server_access.h"

ContentPager::ContentPager(int pages, std::function<void(int)> showPage, bool endMessages, QWidget* parent)
    : QObject(parent), m_pages(pages), m_showPage(std::move(showPage)), m_endMessages(endMessages)
{
    ButtonPageUp = controls::button(QStringLiteral("ButtonPageUp"), QStringLiteral("上一页"), parent);
    ButtonPageDown = controls::button(QStringLiteral("ButtonPageDown"), QStringLiteral("下一页"), parent);
    LabelPage = controls::liveLabel(QStringLiteral("LabelPage"), QStringLiteral("1"), parent, QStringLiteral("内容页"));
    QFont bold = LabelPage->font(); // the page number stands out beside its buttons
    bold.setBold(true);
    LabelPage->setFont(bold);
    connect(ButtonPageUp, &QPushButton::clicked, this, &ContentPager::ButtonPageUpClick);
    connect(ButtonPageDown, &QPushButton::clicked, this, &ContentPager::ButtonPageDownClick);
}

// The lambda holds the raw area pointer, so the area must outlive every copy of it; with step 600,
// page index 2 scrolls to 1200 pixels.
std::function<void(int)> ContentPager::scrollSteps(QScrollArea* area, int step)
{
    return [area, step](int index) { area->verticalScrollBar()->setValue(index * step); };
}

void ContentPager::go(int index)
{
    m_index = index;
    LabelPage->setText(QString::number(index + 1));
    // With no showPage set, only the label and index change.
    if (m_showPage)
        m_showPage(index);
}

void ContentPager::reset()
{
    go(0);
}

void ContentPager::ButtonPageDownClick()
{
    // With pages 3 and index 2 this reaches the end branch; with pages 0 or 1 every press does,
    // since m_index starts at 0.
    if (m_index < m_pages - 1)
        go(m_index + 1);
    else if (m_endMessages)
        TMyFun::ShowMessage2(QStringLiteral("已到最后一页!"));
    else
        go(m_index); // the last page back into view, wherever the view was scrolled since
}

void ContentPager::ButtonPageUpClick()
{
    if (m_index > 0)
        go(m_index - 1);
    else if (m_endMessages)
        TMyFun::ShowMessage2(QStringLiteral("已到第一页!"));
    else
        go(m_index);
}
