/*
 * Builds the random-words duel result window: two visible answer grids side by side, one per
 * duelling side, and a hidden grid that holds the memorised words. showAnswers fills all three
 * grids from the record texts "data", "senduseranswerdata" and "acceptuseranswerdata", using the
 * same 20×10 layout. Each visible grid's delegate paints an answer by comparing it with the hidden
 * grid's cell at the same row and column. The hidden grid must therefore be filled together with
 * the answers, because painting reads it.
 */
#include "TForm_wordPk.h"

#include <stdexcept>

#include <QHeaderView>
#include <QTableWidget>

#include <nlohmann/json.hpp>

#include "marked_cell_delegate.h"
#include "string_grid.h"
#include "word_mark_colour.h"
#include "server_access.h"
#include "words_codec.h"
#include "scoring_rules.h"

TForm_wordPk::TForm_wordPk(QWidget* parent)
    : DuelResultWindow(QStringLiteral("随机词汇对局显示"), QSize(1004, 648), parent)
{
    setObjectName(QStringLiteral("Form_wordPk"));
    StringGridSend = makeGrid(QStringLiteral("StringGridSend"), QStringLiteral("红方答案表格"));
    StringGridSend->setGeometry(0, -2, 500, 529);
    StringGridAccept = makeGrid(QStringLiteral("StringGridAccept"), QStringLiteral("蓝方答案表格"));
    StringGridAccept->setGeometry(506, -2, 500, 529);
    StringGrid1 = makeGrid(QStringLiteral("StringGrid1"), QStringLiteral("记忆词汇表格"));
    StringGrid1->setVisible(false);
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kWords));
}

QTableWidget* TForm_wordPk::makeGrid(const QString& name, const QString& accessible)
{
    QTableWidget* grid = string_grid::make(answerArea(), name, accessible, 1, 1, 12, 25);
    grid->horizontalHeader()->setDefaultSectionSize(100);
    grid->setTabKeyNavigation(true);
    grid->setItemDelegate(new MarkedCellDelegate(
        [this, grid](const QModelIndex& index) -> std::optional<MarkColour> {
            // The hidden grid and the even columns, which hold place numbers, get no colour. An
            // odd cell is marked against StringGrid1's item at the same index, and a missing item
            // counts as empty text.
            if (grid == StringGrid1 || index.column() % 2 == 0)
                return std::nullopt;
            const QTableWidgetItem* content = StringGrid1->item(index.row(), index.column());
            return wordMarkColour(
                words_codec::resultMark(index.data().toString(), content ? content->text() : QString()));
        },
        grid));
    return grid;
}

void TForm_wordPk::showAnswers(const nlohmann::json& data)
{
    using namespace words_codec;
    auto fill = [](QTableWidget* grid, const QString& text) {
        const QStringList items = text.split(QLatin1Char('|'));
        grid->clearContents();
        grid->setRowCount(kRows);
        grid->setColumnCount(kAnswerColumns);
        for (int c = 0; c < kAnswerColumns; ++c) {
            // Even columns hold only place numbers, so they stay narrow at 25 px; the odd answer
            // columns get 70 px.
            grid->setColumnWidth(c, c % 2 == 0 ? 25 : 70);
            for (int r = 0; r < kRows; ++r)
                grid->setItem(r, c, new QTableWidgetItem(resultCell(items, c, r)));
        }
    };
    // resultCell throws std::out_of_range when a text has too few items. Odd column 9 at row 19
    // reads item 5·19 + 4 = 99, so each of the three texts needs at least 100 items.
    try {
        fill(StringGrid1, TMyFun::JsonGetValueByObject(data, QStringLiteral("data"), true));
        fill(StringGridSend, TMyFun::JsonGetValueByObject(data, QStringLiteral("senduseranswerdata"), true));
        fill(StringGridAccept, TMyFun::JsonGetValueByObject(data, QStringLiteral("acceptuseranswerdata"), true));
    } catch (const std::out_of_range& e) {
        throw JsonError(e.what()); // a grid ran out of items: the record cannot be read
    }
}
