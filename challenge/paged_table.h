#pragma once

#include <functional>

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include "cancel_flag.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

// A paged list of records fetched from the application server: the challenge table of every
// challenge window and the completed-challenges table. It lists a page through the background
// fetch, pages with the end messages, and offers a button in the last column of every row
// whose hint is the row's caption (its id). Columns, captions and the row's cells are data.
//
// The row buttons lie in a column strip over the list rather than inside it, so that they are
// ordinary children of the panel: reachable with Tab and visible over the accessibility bus.
class PagedTable : public QFrame
{
    Q_OBJECT
public:
    struct Column
    {
        QString title;
        int width = 0;
    };

    struct Config
    {
        // The columns; the last one holds the row buttons.
        QList<Column> columns;
        // The cells of one record, caption (the id) first, one per column but the last.
        // Raise (any std::exception) when the record cannot be read.
        std::function<QStringList(const nlohmann::json& record)> rowCells;
        QString rowButtonCaption;
        // The row button is this much narrower than its cell.
        int rowButtonInset = 2;
        QSize listSize{700, 540};
        // Object names of the paging buttons (some windows give these names to a content
        // pager and call the table's "Button1"/"Button2").
        QString pageUpName = QStringLiteral("ButtonPageUp");
        QString pageDownName = QStringLiteral("ButtonPageDown");
        QString pageCountCaption = QStringLiteral("共:    页");
        // The "隐藏挑战表" button of the challenge windows.
        bool hideButton = true;
        // Which answers refuse the listing: only "status" = "fail" (challenge tables), or
        // any "status" other than "ok" (completed challenges).
        bool refuseUnlessOk = false;
        // A new listing may start while one waits (a page change during a listing); the
        // newer one wins. Otherwise a listing does nothing while the refresh button is
        // disabled.
        bool overlapping = true;
        // Where the paging controls go: a column right of the list (challenge tables), or a
        // bar below it, `RzPanel4`, laid out in one line (completed challenges).
        bool pagingBarBelow = false;
        // Height of the list's header; 0 keeps the style's.
        int headerHeight = 0;
    };

    PagedTable(Config config, QWidget* parent);
    ~PagedTable() override;

    // --- controls (the form's names) ---
    QTableWidget* ListView1 = nullptr;
    QPushButton* ButtonPageUp = nullptr;   // "上一页"
    QPushButton* ButtonPageDown = nullptr; // "下一页"
    QPushButton* Button3 = nullptr;        // "隐藏挑战表", when configured
    QLabel* LabelCountRecord = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* LabelPageCount = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelPageCur = nullptr;
    QFrame* RzPanel4 = nullptr; // the paging bar, when it lies below the list

    // Raised when the owner goes away; ends a pending listing wait.
    CancelFlag waitAbort;

    // The request path of a page ("1", "2"...).
    void setPathOfPage(std::function<QString(const QString& page)> pathOfPage);
    // The owner's refresh button: disabled while a listing waits; enabled again afterwards
    // when `mayEnable` says so (a challenge window keeps it off during a match).
    void setRefreshButton(QPushButton* button, std::function<bool()> mayEnable = {});

    // The row button of a row (null when the row has none).
    QPushButton* rowButton(int row) const;
    int rowCount() const;

public slots:
    // Lists the current page and returns when it is shown (or refused, or nothing came).
    void refresh();
    void ButtonPageDownClick();
    void ButtonPageUpClick();
    // Rebuilds the row buttons, one per row.
    void ButtonAddBtClick();
    // Sends rowChosen for the selected row.
    void ListView1DblClick();

signals:
    // A row's button was pressed or the row was double-clicked (or Enter pressed on it):
    // `id` is the row's caption.
    void rowChosen(const QString& id);
    // A listing has filled the list.
    void listed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutBeside();
    void layOutBelow();
    void addRow(const nlohmann::json& record);
    void placeRowButtons();
    void ButtonxxxClick();

    Config m_config;
    std::function<QString(const QString&)> m_pathOfPage;
    QPointer<QPushButton> m_refresh;
    std::function<bool()> m_mayEnableRefresh;
    QWidget* m_buttonStrip = nullptr;
    QList<QPushButton*> m_rowButtons;
    quint64 m_listingSerial = 0; // the latest listing started
};
