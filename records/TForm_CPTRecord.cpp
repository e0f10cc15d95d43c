/*
 * Builds the completed-duels page: a query bar that chooses all disciplines or one, above a
 * PagedTable that lists records page by page. The listing path comes from record_types and is kept
 * in url. The table asks for it through setPathOfPage, so each listing action first sets url and
 * the page label to 1, then calls ButtonRefreshClick, which asks the table to refresh. A
 * single-shot timer lists every discipline shortly after construction. A chosen row is opened
 * through the result-window registry by its type.
 */
#include "TForm_CPTRecord.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "paged_table.h"
#include "controls.h"
#include "record_types.h"
#include "request_defaults.h"
#include "result_registry.h"
#include "result_window.h"
#include "server_access.h"

namespace {

// Record members in column order; the last column holds the row buttons.
const char* const kMembers[] = {"dzid",           "type", "senduser",  "acceptuser",
                                "acceptusertime", "pt",   "accept_pt", "pktime",
                                "mmtime",         "num",  "won",       "lang"};

// Thirteen headings with widths in px: one per kMembers entry in the same order, then an untitled
// 100 px column for the row button.
QList<PagedTable::Column> recordColumns()
{
    return {{QStringLiteral("对战ID"), 120},
            {QStringLiteral("对战类型"), 70},
            {QStringLiteral("发起用户"), 100},
            {QStringLiteral("接受用户"), 100},
            {QStringLiteral("完成时间"), 110},
            {QStringLiteral("发起平台"), 60},
            {QStringLiteral("接受平台"), 60},
            {QStringLiteral("记忆时限"), 60},
            {QStringLiteral("答题时限"), 60},
            {QStringLiteral("挑战数量"), 60},
            {QStringLiteral("胜利方"), 60},
            {QStringLiteral("其他描述"), 70},
            {QString(), 100}};
}

// Values shown as the server sends them: no time is converted here.
QStringList recordCells(const nlohmann::json& record)
{
    QStringList cells;
    // Every value is read as text. The order of kMembers decides the column each value lands in,
    // so it must match recordColumns.
    for (const char* member : kMembers)
        cells << TMyFun::JsonGetValueByObject(record, QString::fromLatin1(member), true);
    return cells;
}

int tagOf(const QObject* button)
{
    // A button without a "tag" property reads as 0, because toInt on an invalid QVariant gives 0.
    return button->property("tag").toInt();
}

QPushButton* tagged(QPushButton* button, int tag)
{
    button->setProperty("tag", tag);
    return button;
}

} // namespace

TForm_CPTRecord::TForm_CPTRecord(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_CPTRecord"));
    setWindowTitle(QStringLiteral("已完成对战表"));
    setAccessibleName(windowTitle());
    resize(1144, 713);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAccessibleName(QStringLiteral("查询栏"));
    RzPanel1->setFixedHeight(45);
    // Tag 92 is the op number that allPath and disciplinePath put into the path.
    ButtonAll = tagged(controls::button(QStringLiteral("ButtonAll"), QStringLiteral("全部挑战记录"), RzPanel1), 92);
    ButtonAll->setGeometry(20, 6, 138, 33);
    QFont bold16 = ButtonAll->font();
    bold16.setBold(true);
    bold16.setPixelSize(16);
    ButtonAll->setFont(bold16);
    ComboBox1 = new QComboBox(RzPanel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(QStringLiteral("对战项目"));
    for (const record_types::Choice& c : record_types::choices())
        ComboBox1->addItem(c.text);
    // The combo box's signal is connected only further down, so setting index 0 here starts no
    // listing.
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setGeometry(194, 8, 185, 30);
    QFont bold14 = ComboBox1->font();
    bold14.setBold(true);
    bold14.setPixelSize(14);
    ComboBox1->setFont(bold14);
    Button2 = tagged(controls::button(QStringLiteral("Button2"), QStringLiteral("查看"), RzPanel1), 92);
    Button2->setGeometry(383, 6, 66, 33);
    ButtonRefresh = controls::button(QStringLiteral("ButtonRefresh"), QStringLiteral("刷新记录"), RzPanel1);
    ButtonRefresh->setGeometry(588, 6, 90, 33);
    // The hidden button is still handed to the table through setRefreshButton. ButtonReload
    // reaches the same slot.
    ButtonRefresh->hide();
    // The player's way to fetch the page shown again (finished duels arrive meanwhile).
    ButtonReload = controls::button(QStringLiteral("ButtonReload"), QStringLiteral("刷新本页"), RzPanel1);
    ButtonReload->setGeometry(463, 6, 90, 33);
    ButtonReload->setShortcut(QKeySequence(QKeySequence::Refresh));
    ButtonReload->setToolTip(QStringLiteral("重新读取当前页 (F5)"));

    PagedTable::Config table;
    table.columns = recordColumns();
    table.rowCells = recordCells;
    table.rowButtonCaption = QStringLiteral("查看详细");
    table.rowButtonInset = 4;
    table.listSize = QSize(1040, 575);
    table.pageCountCaption = QStringLiteral("共       页");
    table.hideButton = false;
    table.refuseUnlessOk = true;
    table.overlapping = false; // the disabled refresh is the one guard against a second listing
    table.pagingBarBelow = true;
    table.headerHeight = 25;
    RzPanel3 = new PagedTable(table, this);
    RzPanel3->setAccessibleName(QStringLiteral("对战记录表"));
    RzPanel3->ListView1->setAccessibleName(QStringLiteral("对战记录列表"));
    // Each page's path is url with the page appended, so url must be set before any refresh. It
    // stays empty until the timer's first listing.
    RzPanel3->setPathOfPage([this](const QString& page) { return url + page; });
    RzPanel3->setRefreshButton(ButtonRefresh);
    ListView1 = RzPanel3->ListView1;
    LabelCountRecord = RzPanel3->LabelCountRecord;
    LabelPageCount = RzPanel3->LabelPageCount;
    LabelPageCur = RzPanel3->LabelPageCur;
    ButtonPageUp = RzPanel3->ButtonPageUp;
    ButtonPageDown = RzPanel3->ButtonPageDown;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzPanel1);
    layout->addWidget(RzPanel3, 1);

    connect(ButtonAll, &QPushButton::clicked, this, &TForm_CPTRecord::ButtonAllClick);
    connect(Button2, &QPushButton::clicked, this, &TForm_CPTRecord::Button2Click);
    // Changing the discipline lists it at once, just like pressing "查看".
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_CPTRecord::ComboBox1Change);
    connect(ButtonRefresh, &QPushButton::clicked, this, &TForm_CPTRecord::ButtonRefreshClick);
    connect(ButtonReload, &QPushButton::clicked, this, &TForm_CPTRecord::ButtonRefreshClick);
    connect(RzPanel3, &PagedTable::rowChosen, this, &TForm_CPTRecord::openRow);

    // FormCreate: every result window is created afresh from here on.
    ResultWindow::clearSlots();
    isClosing = false;

    // The first listing runs 500 ms after construction instead of inside the constructor.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm_CPTRecord::Timer1Timer);
    Timer1->start();
}

TForm_CPTRecord::~TForm_CPTRecord()
{
    isClosing = true;
    // The body runs before Qt deletes the child widgets, so RzPanel3 still exists when its
    // waitAbort is raised.
    RzPanel3->waitAbort.raise();
}

void TForm_CPTRecord::Timer1Timer()
{
    Timer1->stop();
    ButtonAllClick();
}

void TForm_CPTRecord::ButtonAllClick()
{
    // Lists every discipline using ButtonAll's op, and resets the shown page to 1 before
    // refreshing.
    url = record_types::allPath(tagOf(ButtonAll));
    LabelPageCur->setText(QStringLiteral("1"));
    ButtonRefreshClick();
}

void TForm_CPTRecord::Button2Click()
{
    const int item = ComboBox1->currentIndex();
    // This guards against index -1 when the combo box is empty, and against items beyond
    // choices().
    if (item < 0 || item >= record_types::choices().size())
        return;
    url = record_types::disciplinePath(record_types::choices()[item].typeName, tagOf(Button2));
    LabelPageCur->setText(QStringLiteral("1"));
    ButtonRefreshClick();
}

void TForm_CPTRecord::ComboBox1Change()
{
    Button2Click();
}

void TForm_CPTRecord::ButtonRefreshClick()
{
    RzPanel3->refresh();
}

void TForm_CPTRecord::openRow(const QString& dzid)
{
    // Rows are matched on column 0 (对战ID), and the type is taken from column 1 (对战类型). When no row
    // matches, nothing opens.
    for (int r = 0; r < ListView1->rowCount(); ++r) {
        const QTableWidgetItem* caption = ListView1->item(r, 0);
        if (!caption || caption->text() != dzid)
            continue;
        const QString type = ListView1->item(r, 1) ? ListView1->item(r, 1)->text() : QString();
        // Only std::exception is caught; such a failure shows a message, and the loop still ends
        // at the first matching row.
        try {
            // A type no result window is registered for opens nothing. The window belongs to
            // the main window this table sits in.
            ResultWindowRegistry::instance().open(type, dzid, window());
        } catch (const std::exception&) {
            TMyFun::ShowMessage(request_defaults::resultWindowError());
        }
        return;
    }
}
