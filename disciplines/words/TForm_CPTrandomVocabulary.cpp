/*
 * Runs the random-words duel window on ChallengeWindow. layoutContent stores the words and fills
 * both grids with the same memorise columns. toAnswerView rebuilds StringGrid1 as pairs of
 * place-number and answer columns. markBeforeSend replaces each answer with its mark against
 * m_words and reveals StringGrid2 as a copy of the words, whose selected row and scroll position
 * then follow StringGrid1. answerText reads the answer columns in place order for submission.
 */
#include "TForm_CPTrandomVocabulary.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "TForm_wordPk.h"
#include "content_error.h"
#include "marked_cell_delegate.h"
#include "string_grid.h"
#include "word_mark_colour.h"
#include "words_codec.h"

namespace {

// Answer columns alternate a narrow place-number column (even index) with a wide answer column
// (odd index).
constexpr int kAnswerWidths[words_codec::kAnswerColumns] = {33, 99, 33, 99, 33, 99, 33, 99, 33, 99};

} // namespace

ChallengeTraits TForm_CPTrandomVocabulary::wordsTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("WordPk");
    t.exchange.decipherError = QStringLiteral("词汇解密错误!");
    t.layoutError = QStringLiteral("生成词汇发生错误!");
    t.releaseTrace = QStringLiteral("词汇窗口释放！");
    t.resetBeforeSubmit = true;
    t.languageBox = true;
    t.tableColumns[4].title = QStringLiteral("词汇语言");
    return t;
}

TForm_CPTrandomVocabulary::TForm_CPTrandomVocabulary(QWidget* parent) : ChallengeWindow(wordsTraits(), parent)
{
    setObjectName(QStringLiteral("Form_CPTrandomVocabulary"));
    setWindowTitle(QStringLiteral("随机词汇记忆对战"));
    setAccessibleName(QStringLiteral("随机词汇记忆对战"));
    resize(746, 737);
    Label_time->setText(QStringLiteral("00:01:00"));
    QFont clock = Label_time->font();
    clock.setPixelSize(21);
    Label_time->setFont(clock);

    // Both grids sit 9 px under the top bar, as the window's form places them.
    StringGrid1 =
        string_grid::make(contentArea(), QStringLiteral("StringGrid1"), QStringLiteral("词汇表格"), 1, 1, 14, 25);
    StringGrid1->setGeometry(0, 9, 700, 529);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(130);
    // Marks are coloured only after the duel, only on odd answer columns and only while the grid
    // has the answer layout; markOf reads the mark from the text markBeforeSend wrote.
    StringGrid1->setItemDelegate(new MarkedCellDelegate(
        [this](const QModelIndex& index) -> std::optional<MarkColour> {
            if (phase() != Phase::Finished || index.column() % 2 == 0 ||
                StringGrid1->columnCount() != words_codec::kAnswerColumns)
                return std::nullopt;
            return wordMarkColour(words_codec::markOf(index.data().toString()));
        },
        StringGrid1));
    StringGrid1->installEventFilter(this);

    StringGrid2 = string_grid::make(contentArea(), QStringLiteral("StringGrid2"), QStringLiteral("记忆词汇对照表格"), 1,
                                    1, 11, 25);
    StringGrid2->setGeometry(700, 9, 361, 529);
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->horizontalHeader()->setDefaultSectionSize(100);
    // Kept hidden and disabled until markBeforeSend reveals it.
    StringGrid2->setVisible(false);
    StringGrid2->setEnabled(false);

    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid1SelectCell(row, column); });
    // Scrolling StringGrid1 sets StringGrid2's scroll bar to the same value.
    connect(StringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TForm_CPTrandomVocabulary::StringGrid1TopLeftChanged);
}

void TForm_CPTrandomVocabulary::memoriseLayout()
{
    using namespace words_codec;
    for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
        grid->clear();
        grid->setRowCount(kRows);
        grid->setColumnCount(kMemoriseColumns);
    }
    for (int c = 0; c < kMemoriseColumns; ++c) {
        StringGrid1->setColumnWidth(c, 130);
        StringGrid2->setColumnWidth(c, 100);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kMemoriseColumns; ++c) {
            // memoriseCell decides which word stands at column c, row r; both grids get the same
            // text.
            const QString text = memoriseCell(m_words, c, r);
            string_grid::setText(StringGrid1, r, c, text);
            string_grid::setText(StringGrid2, r, c, text);
        }
}

void TForm_CPTrandomVocabulary::layoutContent(const QString& content)
{
    QStringList words = words_codec::splitWords(content);
    // An empty list stops the duel with a ContentError. The count shown is the number of
    // '|'-separated parts, 0 for empty content, because splitting "" would give one part.
    if (words.isEmpty())
        throw ContentError(QStringLiteral("词汇数据不完整：应有100个词，收到%1个。")
                               .arg(content.isEmpty() ? 0 : content.split(QLatin1Char('|')).size()));
    m_words = std::move(words);
    // A copy revealed in an earlier duel is hidden again.
    StringGrid2->setVisible(false);
    StringGrid2->setEnabled(false);
    memoriseLayout();
}

QString TForm_CPTrandomVocabulary::itemCountText() const
{
    return QStringLiteral("100");
}

void TForm_CPTrandomVocabulary::toAnswerView()
{
    using namespace words_codec;
    // clear() drops the memorise words, so they are no longer shown during recall.
    StringGrid1->clear();
    StringGrid1->setColumnCount(kAnswerColumns);
    StringGrid1->setRowCount(kRows);
    for (int c = 0; c < kAnswerColumns; ++c)
        StringGrid1->setColumnWidth(c, kAnswerWidths[c]);
    for (int r = 0; r < kRows; ++r)
        for (int p = 0; p < kMemoriseColumns; ++p) {
            // Column 2p holds the place number of word (p, r), and column 2p+1 an empty cell for
            // its answer.
            string_grid::setText(StringGrid1, r, 2 * p, QString::number(placeNumber(p, r)));
            string_grid::setText(StringGrid1, r, 2 * p + 1, QString(), true);
        }
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // Starts on the first answer cell, column 1.
    StringGrid1->setCurrentCell(0, 1);
    StringGrid1->setFocus();
}

void TForm_CPTrandomVocabulary::setAnswerReadOnly()
{
    // Moving the current cell away commits a word still being typed.
    StringGrid1->setCurrentIndex(QModelIndex());
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TForm_CPTrandomVocabulary::markBeforeSend()
{
    using namespace words_codec;
    // Acts only during recall and on the answer layout; otherwise the cells are left as they are.
    if (phase() != Phase::Recalling || StringGrid1->columnCount() != kAnswerColumns)
        return;
    for (int r = 0; r < kRows; ++r)
        for (int p = 0; p < kMemoriseColumns; ++p)
            string_grid::setText(
                StringGrid1, r, 2 * p + 1,
                words_codec::markAnswer(string_grid::text(StringGrid1, r, 2 * p + 1), m_words[wordIndex(p, r)]));
    fitCopyColumns();
    StringGrid2->setVisible(true);
    StringGrid2->setEnabled(true);
}

void TForm_CPTrandomVocabulary::fitCopyColumns()
{
    // Each column gets the width of its widest text plus 10 px, measured in StringGrid2's font.
    const QFontMetrics metrics(StringGrid2->font());
    for (int c = 0; c < StringGrid2->columnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < StringGrid2->rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(string_grid::text(StringGrid2, r, c)));
        StringGrid2->setColumnWidth(c, widest + 10);
    }
}

QString TForm_CPTrandomVocabulary::answerText() const
{
    using namespace words_codec;
    QStringList answers;
    // Before the answer layout exists nothing is read, and any shortfall is padded with empty
    // answers up to kWordCount.
    if (StringGrid1->columnCount() == kAnswerColumns)
        for (int r = 0; r < kRows; ++r)
            for (int p = 0; p < kMemoriseColumns; ++p)
                answers << string_grid::text(StringGrid1, r, 2 * p + 1);
    while (answers.size() < kWordCount)
        answers << QString();
    return words_codec::answerText(answers);
}

void TForm_CPTrandomVocabulary::repaintView()
{
    StringGrid1->viewport()->update();
}

ResultOpening* TForm_CPTrandomVocabulary::createResultWindow()
{
    return new TForm_wordPk(this);
}

void TForm_CPTrandomVocabulary::StringGrid1SelectCell(int row, int column)
{
    // Acts only while the copy is shown; row -1 arrives when the current cell is cleared, as
    // setAnswerReadOnly does.
    if (!StringGrid2->isVisible() || row < 0)
        return;
    StringGrid2->selectRow(row);
    // For example, column 7 (place 3) scrolls the copy to value 3, while columns 0 to 3 leave it
    // where it is.
    if (column > 3)
        StringGrid2->horizontalScrollBar()->setValue(column / 2);
}

void TForm_CPTrandomVocabulary::StringGrid1TopLeftChanged()
{
    StringGrid2->verticalScrollBar()->setValue(StringGrid1->verticalScrollBar()->value());
}

bool TForm_CPTrandomVocabulary::eventFilter(QObject* watched, QEvent* event)
{
    // A key on a number cell moves to the answer cell beside it and enters nothing.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress && phase() == Phase::Recalling) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int column = StringGrid1->currentColumn();
        // Navigation keys and keys without text keep their normal effect.
        const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                                key->key() == Qt::Key_Right;
        if (column >= 0 && column % 2 == 0 && !navigation && !key->text().isEmpty()) {
            // Consuming the key keeps it out of the number cell; only the current cell moves.
            StringGrid1->setCurrentCell(StringGrid1->currentRow(), column + 1);
            return true;
        }
    }
    return ChallengeWindow::eventFilter(watched, event);
}
