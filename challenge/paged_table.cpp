/*
 * A paged table panel that fetches one page of records from the application server, shows them in
 * a fixed-size table and puts a button over the last column of each row. The constructor builds
 * every control from Config and lays them out beside or below the list. refresh takes the page
 * from LabelPageCur's text, builds its path with the pathOfPage function, fetches it while waiting
 * on waitAbort, then fills rows through rowCells and rebuilds the row buttons. The paging buttons
 * change LabelPageCur and call refresh again. A row button, a double-click or Enter emits
 * rowChosen with the row's first-column text, and setPathOfPage must be called before the first
 * refresh.
 */
#include "paged_table.h"

#include <initializer_list>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "controls.h"
#include "request_defaults.h"
#include "server_access.h"

PagedTable::PagedTable(Config config, QWidget* parent) : QFrame(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("RzPanel3"));
    setAccessibleName(QStringLiteral("挑战表"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);

    const int columnCount = int(m_config.columns.size());
    ListView1 = new QTableWidget(0, columnCount, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("挑战列表"));
    QStringList titles;
    for (const Column& c : m_config.columns)
        titles << c.title;
    ListView1->setHorizontalHeaderLabels(titles);
    ListView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < columnCount; ++c)
        ListView1->setColumnWidth(c, m_config.columns[c].width);
    ListView1->verticalHeader()->setVisible(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setShowGrid(true);
    ListView1->setFixedSize(m_config.listSize);
    // Without this filter the row buttons would not follow the list's moves and resizes, and Enter
    // would not choose a row.
    ListView1->installEventFilter(this);
    connect(ListView1, &QTableWidget::cellDoubleClicked, this, &PagedTable::ListView1DblClick);
    // Scrolling moves the rows under the fixed strip, so placing the buttons again keeps each one
    // on its own row.
    connect(ListView1->verticalScrollBar(), &QScrollBar::valueChanged, this, &PagedTable::placeRowButtons);

    // The strip over the last column that carries the row buttons.
    m_buttonStrip = new QWidget(this);
    m_buttonStrip->setObjectName(QStringLiteral("rowButtons"));
    m_buttonStrip->setAccessibleName(m_config.rowButtonCaption);

    LabelCountRecord = controls::liveLabel(QStringLiteral("LabelCountRecord"), QStringLiteral("共:0条挑战"), this,
                                           QStringLiteral("挑战条数"));
    Label5 = controls::label(QStringLiteral("Label5"), m_config.pageCountCaption, this, QStringLiteral("总页数"));
    // The page count sits in the gap of "共:    页".
    LabelPageCount = controls::liveLabel(QStringLiteral("LabelPageCount"), QStringLiteral("1"), Label5,
                                         QStringLiteral("总页数"));
    // LabelPageCount is a child of Label5 and starts after the first two caption characters and a
    // space, so "共:    页" shows the number in its gap; the extra 24 pixels of width leave room for
    // it.
    LabelPageCount->move(Label5->fontMetrics().horizontalAdvance(m_config.pageCountCaption.left(2) + QLatin1Char(' ')),
                         0);
    Label5->setMinimumWidth(Label5->fontMetrics().horizontalAdvance(m_config.pageCountCaption) + 24);
    Label3 = controls::label(QStringLiteral("Label3"), QStringLiteral("当前页:"), this);
    LabelPageCur = controls::liveLabel(QStringLiteral("LabelPageCur"), QStringLiteral("1"), this, QStringLiteral("当前页"));
    ButtonPageUp = controls::button(m_config.pageUpName, QStringLiteral("上一页"), this);
    ButtonPageDown = controls::button(m_config.pageDownName, QStringLiteral("下一页"), this);
    // Button3 stays null unless configured, and both layouts check for it.
    if (m_config.hideButton) {
        Button3 = controls::button(QStringLiteral("Button3"), QStringLiteral("隐藏挑战表"), this);
        connect(Button3, &QPushButton::clicked, this, &QWidget::hide);
    }

    if (m_config.headerHeight > 0)
        ListView1->horizontalHeader()->setFixedHeight(m_config.headerHeight);
    // The layout runs only after every control exists, because it adds them and may reparent them.
    if (m_config.pagingBarBelow)
        layOutBelow();
    else
        layOutBeside();

    connect(ButtonPageUp, &QPushButton::clicked, this, &PagedTable::ButtonPageUpClick);
    connect(ButtonPageDown, &QPushButton::clicked, this, &PagedTable::ButtonPageDownClick);
}

void PagedTable::layOutBeside()
{
    auto* side = new QVBoxLayout;
    side->addWidget(LabelCountRecord);
    side->addWidget(Label5);
    auto* cur = new QHBoxLayout;
    cur->addWidget(Label3);
    cur->addWidget(LabelPageCur);
    cur->addStretch(1);
    side->addLayout(cur);
    side->addWidget(ButtonPageUp);
    side->addWidget(ButtonPageDown);
    if (Button3) {
        side->addSpacing(16);
        side->addWidget(Button3);
    }
    side->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(ListView1, 0, Qt::AlignTop);
    row->addLayout(side);
    row->addStretch(1);
}

void PagedTable::layOutBelow()
{
    // The bar has a fixed height of 41 pixels, and the paging controls are moved into it before
    // they are added to its layout.
    RzPanel4 = new QFrame(this);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    RzPanel4->setAccessibleName(QStringLiteral("翻页栏"));
    RzPanel4->setFixedHeight(41);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelCountRecord, Label5, ButtonPageUp, ButtonPageDown, Label3,
                                                      LabelPageCur})
        w->setParent(RzPanel4);
    if (Button3)
        Button3->setParent(RzPanel4);
    auto* bar = new QHBoxLayout(RzPanel4);
    bar->setContentsMargins(20, 4, 20, 4);
    bar->addWidget(LabelCountRecord);
    bar->addSpacing(24);
    // Its own height, so the page count placed in its gap lines up with its text.
    bar->addWidget(Label5, 0, Qt::AlignVCenter);
    bar->addSpacing(12);
    bar->addWidget(ButtonPageUp);
    bar->addWidget(ButtonPageDown);
    bar->addSpacing(12);
    bar->addWidget(Label3);
    bar->addWidget(LabelPageCur);
    if (Button3)
        bar->addWidget(Button3);
    bar->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ListView1, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    column->addWidget(RzPanel4);
}

PagedTable::~PagedTable()
{
    // Raising the flag ends a wait still pending inside refresh, whose local loop then returns and
    // finds the panel gone.
    waitAbort.raise();
}

void PagedTable::setPathOfPage(std::function<QString(const QString&)> pathOfPage)
{
    m_pathOfPage = std::move(pathOfPage);
}

void PagedTable::setRefreshButton(QPushButton* button, std::function<bool()> mayEnable)
{
    m_refresh = button;
    m_mayEnableRefresh = std::move(mayEnable);
}

int PagedTable::rowCount() const
{
    return ListView1->rowCount();
}

QPushButton* PagedTable::rowButton(int row) const
{
    // An out-of-range row, such as -1 or a row past the last button, gives null.
    return row >= 0 && row < m_rowButtons.size() ? m_rowButtons[row] : nullptr;
}

void PagedTable::refresh()
{
    // In non-overlapping mode the disabled refresh button is the only busy mark, so without a
    // refresh button a listing is never blocked.
    if (!m_config.overlapping && m_refresh && !m_refresh->isEnabled())
        return; // a listing is under way
    // The fetch runs a local event loop, and the panel may be deleted during it; the QPointer
    // turns null if that happens.
    QPointer<PagedTable> alive(this);
    // Each listing takes the next serial before it waits. If page 2 starts while page 1 waits,
    // page 1 finds its serial outdated and drops its answer.
    const quint64 serial = ++m_listingSerial;
    QString body;
    try {
        // The panel is shown again here, even after the hide button hid it.
        setVisible(true);
        const QString path = m_pathOfPage(LabelPageCur->text());
        if (m_refresh)
            m_refresh->setEnabled(false);
        body = TMyFun::getIdhttp(TMyFun::serverUrl(path), waitAbort);
        // The owner may have gone while the fetch waited: touch nothing then.
        if (!alive || waitAbort.isRaised())
            return;
        // Refreshing stays possible (unless the owner says otherwise), even when nothing
        // came back.
        if (m_refresh && (!m_mayEnableRefresh || m_mayEnableRefresh()))
            m_refresh->setEnabled(true);
        // Nothing came (server away, time-out): the listing ends quietly.
        if (body.isEmpty())
            return;
        // A page change while this listing waited started a newer one, which has already
        // filled the table: this older page must not overwrite it.
        if (serial != m_listingSerial)
            return;
    } catch (const std::exception&) {
        // A failure before the fetch returns, such as an empty pathOfPage throwing, ends here with
        // the connection error message.
        if (!alive)
            return;
        // A listing that could not start leaves the table usable.
        if (m_refresh && (!m_mayEnableRefresh || m_mayEnableRefresh()))
            m_refresh->setEnabled(true);
        TMyFun::ShowMessage(request_defaults::connectionError());
        return;
    }

    try {
        const JsonEnvelope answer(body);
        const QString status = answer.text(QStringLiteral("status"));
        // A status such as "error" lists normally in a challenge table but refuses in the
        // completed table; "fail" refuses in both.
        const bool refused = m_config.refuseUnlessOk ? status != QLatin1String("ok") : status == QLatin1String("fail");
        if (refused) {
            TMyFun::ShowMessage(answer.text(QStringLiteral("message")));
            return;
        }
        LabelPageCount->setText(answer.text(QStringLiteral("page")));
        LabelPageCount->adjustSize();
        // Old rows are cleared only once the answer is accepted, so a refusal keeps the previous
        // page on screen.
        ListView1->setRowCount(0);
        const nlohmann::json& data = answer.member(QStringLiteral("data"));
        // A non-array "data" goes to the unreadable-listing message, with the table already
        // emptied.
        if (!data.is_array())
            throw JsonError("data is not an array");
        for (const auto& record : data)
            addRow(record);
        // An empty page resets the count and drops the old row buttons.
        LabelCountRecord->setText(QStringLiteral("共:") +
                                  (data.empty() ? QStringLiteral("0") : answer.text(QStringLiteral("count"))) +
                                  QStringLiteral("条挑战"));
        // The row buttons are rebuilt only after the rows exist, one per row.
        ButtonAddBtClick();
        emit listed();
    } catch (const std::exception&) {
        TMyFun::ShowMessage(request_defaults::listingUnreadable());
    }
}

void PagedTable::addRow(const nlohmann::json& record)
{
    // Cells beyond the column count are dropped, and the last column gets no item when rowCells
    // returns one cell fewer than the columns.
    const QStringList cells = m_config.rowCells(record);
    const int row = ListView1->rowCount();
    ListView1->insertRow(row);
    const QFontMetrics metrics(ListView1->font());
    for (int c = 0; c < cells.size() && c < ListView1->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // A text its column cuts shows whole on hover.
        if (metrics.horizontalAdvance(cells[c]) + 8 > ListView1->columnWidth(c))
            item->setToolTip(cells[c]);
        ListView1->setItem(row, c, item);
    }
}

void PagedTable::ButtonAddBtClick()
{
    try {
        // Later, not now: the pressed button may still be on the stack (an accept whose
        // start waits lets a listing run meanwhile).
        for (int r = int(m_rowButtons.size()) - 1; r >= 0; --r) {
            // Hiding at once keeps an old button from staying visible until the deferred delete
            // runs.
            m_rowButtons[r]->hide();
            m_rowButtons[r]->deleteLater();
        }
        m_rowButtons.clear();
        const QString idTitle = m_config.columns.isEmpty() ? QString() : m_config.columns.first().title;
        for (int r = 0; r < ListView1->rowCount(); ++r) {
            // A row whose first cell has no item gets a button with an empty id.
            const QString id = ListView1->item(r, 0) ? ListView1->item(r, 0)->text() : QString();
            auto* b = controls::button(QStringLiteral("rowButton%1").arg(r), m_config.rowButtonCaption, m_buttonStrip);
            // ButtonxxxClick reads this tooltip back as the id it emits.
            b->setToolTip(id); // the hint carries the row's id
            b->setAccessibleDescription(idTitle + QLatin1Char(' ') + id);
            connect(b, &QPushButton::clicked, this, &PagedTable::ButtonxxxClick);
            m_rowButtons << b;
        }
        placeRowButtons();
    } catch (const std::exception&) {
        TMyFun::ShowMessage(QStringLiteral("词汇添加按钮发生错误"));
    }
}

// The strip is placed in panel coordinates over the viewport part of the last column. Since its
// top is the viewport's top, each cell's viewport-relative top serves directly as the button's
// top.
void PagedTable::placeRowButtons()
{
    const int last = ListView1->columnCount() - 1;
    // With no columns there is nowhere to place buttons.
    if (last < 0)
        return;
    // The strip covers the last column of the list's visible rows.
    QWidget* viewport = ListView1->viewport();
    const int x = ListView1->columnViewportPosition(last);
    const QPoint topLeft = viewport->mapTo(this, QPoint(x, 0));
    m_buttonStrip->setGeometry(topLeft.x(), topLeft.y(), ListView1->columnWidth(last), viewport->height());
    m_buttonStrip->raise();
    for (int r = 0; r < m_rowButtons.size(); ++r) {
        const QRect cell = ListView1->visualRect(ListView1->model()->index(r, last));
        QPushButton* b = m_rowButtons[r];
        // Rows scrolled above the viewport (bottom below 0) or below it (top at or past its
        // height) hide their buttons.
        const bool shown = cell.isValid() && cell.bottom() >= 0 && cell.top() < viewport->height();
        // For example, an 80-pixel cell with the default inset of 2 gives a 78-pixel button.
        b->setGeometry(0, cell.top(), cell.width() - m_config.rowButtonInset, cell.height());
        b->setVisible(shown);
    }
}

bool PagedTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            placeRowButtons();
            break;
        case QEvent::KeyPress: {
            // Enter on a selected row does what a double-click does.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ListView1DblClick();
                // Returning true consumes Enter, so the table does not also handle it.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PagedTable::ButtonxxxClick()
{
    // sender() is the pressed row button, and its tooltip holds the row id set in
    // ButtonAddBtClick.
    if (auto* b = qobject_cast<QPushButton*>(sender()))
        emit rowChosen(b->toolTip());
}

void PagedTable::ListView1DblClick()
{
    const int row = ListView1->currentRow();
    // A current row alone is not enough; the row must also be selected and have a first-column
    // item.
    if (row < 0 || !ListView1->item(row, 0) || ListView1->selectedItems().isEmpty())
        return;
    emit rowChosen(ListView1->item(row, 0)->text());
}

void PagedTable::ButtonPageDownClick()
{
    // Pages are compared as text: with "2" of "5" the page becomes "3" and is listed, while "5" of
    // "5" shows the last-page message.
    if (LabelPageCur->text() != LabelPageCount->text()) {
        LabelPageCur->setText(QString::number(LabelPageCur->text().toLongLong() + 1));
        refresh();
    } else {
        TMyFun::ShowMessage2(QStringLiteral("已到最后一页!"));
    }
}

void PagedTable::ButtonPageUpClick()
{
    // Only the text "1" counts as the first page; from "4" the panel lists "3".
    if (LabelPageCur->text() != QLatin1String("1")) {
        LabelPageCur->setText(QString::number(LabelPageCur->text().toLongLong() - 1));
        refresh();
    } else {
        TMyFun::ShowMessage2(QStringLiteral("已到第一页!"));
    }
}
