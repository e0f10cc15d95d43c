/*
 * The history-dates result window: two event grids side by side, the sender's years on the left
 * and the acceptor's on the right. showAnswers first writes each player's given years, then the
 * event texts, then joins each given year with the correct one so that the grids' delegate can
 * paint it right or wrong through history_codec::markOf. Data comes from one JSON record: the
 * pipe-separated answer members and the "word" and "year" arrays under "data".
 */
#include "TForm_CPTHistoryShow.h"

#include <QTableWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "history_codec.h"
#include "history_grid.h"
#include "marked_cell_delegate.h"
#include "server_access.h"
#include "scoring_rules.h"

namespace {

// Each element becomes one text: strings as they are, anything else as its JSON form, so the
// number 1642 gives "1642".
QStringList textsOf(const nlohmann::json& array)
{
    if (!array.is_array())
        throw JsonError("not an array");
    QStringList texts;
    for (const nlohmann::json& e : array)
        texts << QString::fromStdString(e.is_string() ? e.get<std::string>() : e.dump());
    return texts;
}

} // namespace

TForm_CPTHistoryShow::TForm_CPTHistoryShow(QWidget* parent)
    : DuelResultWindow(QStringLiteral("虚拟历史记忆对战"), QSize(1002, 671), parent)
{
    setObjectName(QStringLiteral("Form_CPTHistoryShow"));
    // Names and accessible names are index-aligned with the two grids made below.
    const QStringList names = {QStringLiteral("StringGrid1"), QStringLiteral("StringGrid2")};
    const QStringList accessible = {QStringLiteral("红方年份表格"), QStringLiteral("蓝方年份表格")};
    QTableWidget* grids[2];
    for (int i = 0; i < 2; ++i) {
        QTableWidget* grid = history_grid::make(answerArea(), names[i], accessible[i], 18);
        // Two 500-pixel grids at x 0 and 502, leaving a two-pixel gap.
        grid->setGeometry(i == 0 ? 0 : 502, 0, 500, 550);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        history_grid::layOut(grid, 60, 80, 325);
        grid->setItemDelegate(new MarkedCellDelegate(
            [](const QModelIndex& index) -> std::optional<MarkColour> {
                // Only year cells below the header get a colour; everything else paints normally.
                if (index.column() != 1 || index.row() < 1)
                    return std::nullopt;
                switch (history_codec::markOf(index.data().toString())) {
                case history_codec::Mark::Right:
                    return MarkColour::Right;
                case history_codec::Mark::Wrong:
                    return MarkColour::Wrong;
                case history_codec::Mark::None:
                    break;
                }
                return std::nullopt;
            },
            grid));
        grids[i] = grid;
    }
    StringGrid1 = grids[0];
    StringGrid2 = grids[1];
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kHistory));
    // The fetch timer runs from creation; every opener starts it again.
    Timer_show->start();
}

void TForm_CPTHistoryShow::showAnswers(const nlohmann::json& data)
{
    // Each part is shown as soon as it is read: a record that lacks a member keeps what was
    // shown before the failure.
    for (QTableWidget* grid : {StringGrid1, StringGrid2})
        history_grid::clearEvents(grid);
    // Given years fill column 1 from row 1; items beyond row 40 are dropped.
    auto fillDates = [&data](QTableWidget* grid, const char* member) {
        const QStringList items =
            TMyFun::JsonGetValueByObject(data, QString::fromLatin1(member), true).split(QLatin1Char('|'));
        for (int k = 1; k <= items.size() && k < grid->rowCount(); ++k)
            history_grid::setText(grid, k, 1, items[k - 1]);
    };
    fillDates(StringGrid1, "senduseranswerdata");
    fillDates(StringGrid2, "acceptuseranswerdata");
    const nlohmann::json& content = data.at("data");
    const QStringList words = textsOf(content.at("word"));
    for (int i = 0; i < words.size() && i + 1 < history_grid::kRows; ++i)
        for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
            history_grid::setText(grid, i + 1, 0, QString::number(i)); // numbered from 0
            history_grid::setText(grid, i + 1, 2, words[i]);
        }
    // Years come last because they join onto what column 1 already holds: a given "1642" with
    // correct "1642" becomes "1642-1642" (Right), while a given " " stays " " and is not marked.
    const QStringList years = textsOf(content.at("year"));
    for (int i = 0; i < years.size() && i + 1 < history_grid::kRows; ++i)
        for (QTableWidget* grid : {StringGrid1, StringGrid2})
            history_grid::setText(grid, i + 1, 1,
                                  history_codec::joinYear(history_grid::text(grid, i + 1, 1), years[i]));
}
