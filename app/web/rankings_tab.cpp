/*
 * Builds the rankings tab: a title strip above a row holding the fixed-width vertical tool bar and
 * a browser that takes the remaining width. Each row of ranking_items becomes one action,
 * checkable and in an exclusive group when grouped. Its triggered signal calls mlskntlbr1ItemClick
 * with the row's index, which turns the index into a path and loads it. Each non-spontaneous show
 * loads item 0's page without touching the check marks.
 */
#include "rankings_tab.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "browser_mouse_filter.h"
#include "clicking_item_accessible.h"
#include "controls.h"
#include "ranking_items.h"
#include "web_engine_setup.h"

namespace {

const QColor kPressedText(47, 131, 235);

// Draws a 28 by 28 icon, the tool bar's icon size: a rounded square inset by one pixel, with the
// text in bold white at its centre.
QPixmap iconPicture(const QString& text, const QColor& fill)
{
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1, 1, 26, 26), 7, 7);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 28, 28), Qt::AlignCenter, text);
    return p;
}

// A normal and a pressed picture.
QIcon itemIcon(const QString& text)
{
    // Qt shows the On picture while the item is checked, so only the checked item's square is
    // filled with kPressedText.
    QIcon icon;
    icon.addPixmap(iconPicture(text, QColor(0x8a, 0x9b, 0xb2)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(iconPicture(text, kPressedText), QIcon::Normal, QIcon::On);
    return icon;
}

QIcon blankIcon()
{
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    return QIcon(p);
}

} // namespace

RankingsTab::RankingsTab(web_tabs::Host host, QWidget* parent) : QWidget(parent), m_host(std::move(host))
{
    prepareWebEngine();
    setObjectName(QStringLiteral("MlSkinTabSheet2"));
    setAccessibleName(QStringLiteral("成绩排行"));

    MlSkinPanel2 = new QFrame(this);
    MlSkinPanel2->setObjectName(QStringLiteral("MlSkinPanel2"));
    MlSkinPanel2->setAccessibleName(QStringLiteral("成绩排行标题栏"));
    MlSkinPanel2->setFixedHeight(57);
    auto* title = controls::label(QStringLiteral("LabelTitle"), QStringLiteral("成绩排行"), MlSkinPanel2);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* strip = new QHBoxLayout(MlSkinPanel2);
    strip->setContentsMargins(20, 0, 20, 0);
    strip->addWidget(title);
    strip->addStretch(1);

    mlskntlbr1 = new QToolBar(this);
    mlskntlbr1->setObjectName(QStringLiteral("mlskntlbr1"));
    mlskntlbr1->setAccessibleName(QStringLiteral("排行项目"));
    mlskntlbr1->setOrientation(Qt::Vertical);
    mlskntlbr1->setFixedWidth(193);
    mlskntlbr1->setMovable(false);
    mlskntlbr1->setFloatable(false);
    mlskntlbr1->setIconSize(QSize(28, 28));
    mlskntlbr1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    const auto& list = ranking_items::all();
    for (int i = 0; i < list.size(); ++i) {
        const ranking_items::Item& item = list[i];
        auto* action = new QAction(item.caption, this);
        action->setObjectName(QStringLiteral("rankingItem%1").arg(i));
        // Items with icon text get the drawn icon, captioned ones without it get a transparent
        // icon, and the two spacers get none.
        if (!item.iconText.isEmpty())
            action->setIcon(itemIcon(item.iconText));
        else if (!item.caption.isEmpty())
            action->setIcon(blankIcon()); // no picture, but the caption lines up with the others
        if (item.grouped) {
            action->setCheckable(true);
            m_group->addAction(action);
        }
        action->setEnabled(item.enabled);
        // Marked before addAction, so the button the tool bar makes for it answers assistive
        // tools' Toggle or Press by clicking.
        clicking_item_accessible::mark(action);
        // The index is captured by value, so each action reports its own row of ranking_items; the
        // disabled spacers never trigger.
        connect(action, &QAction::triggered, this, [this, i] { mlskntlbr1ItemClick(i); });
        mlskntlbr1->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(mlskntlbr1->widgetForAction(action))) {
            button->setObjectName(QStringLiteral("rankingButton%1").arg(i));
            // Spacers have no caption, so their buttons get the accessible name 空白 instead of an
            // empty one.
            button->setAccessibleName(item.caption.isEmpty() ? QStringLiteral("空白") : item.caption);
        }
        items << action;
    }
    // Item 0 starts checked, matching the page that each showing loads.
    items.first()->setChecked(true);

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("排行网页"));
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);
    mouseFilter = new BrowserMouseFilter(WebBrowser1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(mlskntlbr1);
    body->addWidget(WebBrowser1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MlSkinPanel2);
    layout->addLayout(body, 1);
}

RankingsTab::~RankingsTab() = default;

void RankingsTab::mlskntlbr1ItemClick(int index)
{
    // Without a userName callback the name is empty, so item 11 opens the path ending in
    // username=; an out-of-range index gives an empty path and loads nothing.
    const QString path = ranking_items::pathOf(index, m_host.userName ? m_host.userName() : QString());
    if (path.isEmpty())
        return;
    // The path is already percent-encoded: keep it as it is.
    WebBrowser1->load(QUrl(m_host.serverUrl(path), QUrl::StrictMode));
}

void RankingsTab::MlSkinTabSheet2Show()
{
    // Uses the default QUrl parsing, unlike mlskntlbr1ItemClick, since item 0's path has nothing
    // percent-encoded.
    WebBrowser1->load(QUrl(m_host.serverUrl(ranking_items::all().first().path)));
}

void RankingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The tab's showing, not the window's return from being minimised.
    if (!event->spontaneous())
        MlSkinTabSheet2Show();
}
