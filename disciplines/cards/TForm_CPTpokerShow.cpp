/*
 * Builds the speed-cards result window and shows one record in it. The window has fixed size and
 * stacks, top to bottom: a red bar, 52 red cards, a blue bar, 52 blue cards, and a bottom grid
 * with the match figures, the download progress and the outcome. It takes the shared card folder
 * and starts fetching the pictures at construction. A record is laid out only while the folder is
 * not loading, and leaving Loading calls resumeLoad so a waiting opening goes on. showAnswers sets
 * each side's pictures and marks from its answer, then marks both sides against the correct deck.
 */
#include "TForm_CPTpokerShow.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "card_download_progress.h"
#include "card_image.h"
#include "card_marks.h"
#include "cards_codec.h"
#include "result_labels.h"
#include "result_panels.h"
#include "server_access.h"
#include "scoring_rules.h"

namespace {

using cards_codec::kDeckSize;

using result_panels::panel;
using result_panels::setTextColour;

QString memberText(const nlohmann::json& data, const char* name)
{
    return TMyFun::JsonGetValueByObject(data, QString::fromLatin1(name), true);
}

// A player's bar: heading, name and five figures at fixed left edges, each label reaching to
// where the next one starts.
void infoBar(QFrame* panel, const QString& heading, const QString& headingName, const QString& side,
             const QList<int>& left, const QColor& c)
{
    using namespace result_labels;
    // Seven labels (heading, user, five figures), matching the seven left edges each caller
    // passes.
    QList<QLabel*> labels;
    labels << headingLabel(panel, headingName, heading);
    QLabel* user = result_panels::userLabel(panel, side, QStringLiteral("宋体"));
    labels << user << valueLabel(panel, side + QStringLiteral("rate"), QStringLiteral("正确率:"))
           << valueLabel(panel, side + QStringLiteral("rightnum"), QStringLiteral("正确数:"))
           << valueLabel(panel, side + QStringLiteral("jytime"), QStringLiteral("记牌用时:"))
           << valueLabel(panel, side + QStringLiteral("answertime"), QStringLiteral("复牌用时:"))
           << valueLabel(panel, side + QStringLiteral("pkcore"), QStringLiteral("得分:"));
    // Each label reaches 2 pixels short of the next edge; the last reaches to the window's width
    // of 742. Example: the red user label at 51 is 193 - 51 - 2 = 140 wide, and the score label at
    // 654 is 742 - 654 - 2 = 86 wide.
    for (int i = 0; i < labels.size(); ++i) {
        const int right = i + 1 < left.size() ? left[i + 1] : 742;
        labels[i]->setGeometry(left[i], 0, right - left[i] - 2, 33);
        setTextColour(labels[i], c);
    }
}

} // namespace

TForm_CPTpokerShow::TForm_CPTpokerShow(QWidget* parent) : ResultWindow(parent)
{
    using namespace result_labels;
    setObjectName(QStringLiteral("Form_CPTpokerShow"));
    setWindowTitle(QStringLiteral("快速扑克记忆对战"));
    setAccessibleName(QStringLiteral("快速扑克记忆对战"));
    setFixedSize(742, 677);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    RzPanel2 = panel(this, QStringLiteral("RzPanel2"), QStringLiteral("红方信息"), 33);
    infoBar(RzPanel2, QStringLiteral("红方:"), QStringLiteral("Label3"), QStringLiteral("senduser"),
            {9, 51, 193, 298, 404, 529, 654}, Qt::red);
    Panel_send = panel(this, QStringLiteral("Panel_send"), QStringLiteral("红方扑克"), 280);
    // The two numbers are the tops of the two rows handed to fanPlace; the blue side sits one
    // pixel higher in its panel.
    sendCards = makeCards(Panel_send, QStringLiteral("红方"), 4, 141);
    RzPanel1 = panel(this, QStringLiteral("RzPanel1"), QStringLiteral("蓝方信息"), 33);
    infoBar(RzPanel1, QStringLiteral("蓝方:"), QStringLiteral("Label7"), QStringLiteral("acceptuser"),
            {9, 51, 193, 298, 399, 529, 654}, Qt::blue);
    Panel_answer = panel(this, QStringLiteral("Panel_answer"), QStringLiteral("蓝方扑克"), 280);
    answerCards = makeCards(Panel_answer, QStringLiteral("蓝方"), 3, 140);

    RzPanel3 = panel(this, QStringLiteral("RzPanel3"), QStringLiteral("对战信息"), 49);
    QLabel* dzid = nullptr;
    QGridLayout* bottom = result_panels::bottomGrid(RzPanel3,
                                                    {{"mmtime", "复牌时限:", 0, 0},
                                                     {"create_at", "创建时间:", 0, 1},
                                                     {"success_at", "完成时间:", 0, 2},
                                                     {"pt", "挑战平台:", 0, 3},
                                                     {"dzid", "对战ID:", 1, 0},
                                                     {"accept_pt", "应战平台:", 1, 1}},
                                                    9, &dzid);
    setDzidLabel(dzid);
    // pokerPath keeps the folder's trailing separator, so a card code plus ".jpg" is appended
    // directly in layOut.
    m_folder = &CardFolder::shared();
    pokerPath = m_folder->path();
    Panel_download = new CardDownloadProgress(*m_folder, RzPanel3);
    bottom->addWidget(Panel_download, 1, 2, 1, 2);
    bottom->setColumnStretch(4, 1);
    QLabel* won = result_panels::outcomeLabel(RzPanel3, QStringLiteral("华文行楷"));
    setWonLabel(won);
    bottom->addWidget(won, 0, 5, 2, 1, Qt::AlignRight | Qt::AlignVCenter);

    outer->addWidget(RzPanel2);
    outer->addWidget(Panel_send);
    outer->addWidget(RzPanel1);
    outer->addWidget(Panel_answer);
    outer->addWidget(RzPanel3);
    outer->addStretch(1);

    // An opening while the pictures are being fetched waits for them, with the progress shown.
    connect(m_folder, &CardFolder::stateChanged, this, [this](CardFolder::State state) {
        // Ready and Missing both resume, so a failed download still lets the waiting record load;
        // layOut then reports the absent pictures.
        if (state != CardFolder::State::Loading)
            resumeLoad();
    });
    // The fetch starts before finishCreate, so the folder's state is already known to readyToLoad
    // and the progress widget.
    m_folder->ensure();
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kCards));
}

void TForm_CPTpokerShow::openResult(const QString& dzid)
{
    // Calls ensure again on each opening, so a folder left Missing by an earlier attempt downloads
    // once more.
    m_folder->ensure();
    ResultWindow::openResult(dzid);
}

bool TForm_CPTpokerShow::readyToLoad() const
{
    // Only Loading holds a record back; a Missing folder does not keep the window waiting forever.
    return m_folder->state() != CardFolder::State::Loading;
}

TForm_CPTpokerShow::~TForm_CPTpokerShow() = default;

TForm_CPTpokerShow* TForm_CPTpokerShow::latest()
{
    return inSlot<TForm_CPTpokerShow>();
}

QList<CardImage*> TForm_CPTpokerShow::makeCards(QFrame* panel, const QString& side, int firstTop, int secondTop)
{
    QList<CardImage*> cards;
    for (int p = 0; p < kDeckSize; ++p) {
        // Object names run "Panel_send1" to "Panel_send52" (likewise for Panel_answer), and
        // accessible names read like "红方位置1".
        auto* card = new CardImage(QStringLiteral("%1%2").arg(panel->objectName()).arg(p + 1),
                                   side + QStringLiteral("位置%1").arg(p + 1), panel);
        card->setGeometry(QRect(cards_codec::fanPlace(p, firstTop, secondTop), QSize(105, 135)));
        cards << card;
    }
    return cards;
}

QList<QWidget*> TForm_CPTpokerShow::infoPanels() const
{
    return {RzPanel1, RzPanel2, RzPanel3};
}

void TForm_CPTpokerShow::layOut(const QList<CardImage*>& cards, const QString& answer)
{
    const QStringList codes = cards_codec::parseAnswerSide(answer);
    for (int p = 0; p < kDeckSize; ++p) {
        // Positions past the end of the answer show the back. Example: an answer of 50 codes
        // leaves positions 51 and 52 on "blank.jpg".
        const QString code = p < codes.size() ? codes[p] : QStringLiteral("blank");
        const QImage picture(pokerPath + code + QStringLiteral(".jpg"), "JPG");
        // Throws at the first unreadable picture; the positions before it keep their new pictures
        // and marks.
        if (picture.isNull())
            throw FileError("a card picture is missing");
        cards[p]->setPicture(picture);
        // The mark keeps the code placed, which mark() compares with the deck.
        cards[p]->mark = code;
    }
}

void TForm_CPTpokerShow::mark(const QList<CardImage*>& cards, const QStringList& deck)
{
    // Draws onto the pictures layOut set, so layOut must run first. Positions past the end of the
    // deck are compared with an empty string.
    for (int p = 0; p < kDeckSize; ++p)
        cards[p]->setPicture(card_marks::marked(cards[p]->picture(), cards[p]->mark,
                                                p < deck.size() ? deck[p] : QString(), pokerPath,
                                                card_marks::resultCross()));
}

void TForm_CPTpokerShow::showAnswers(const nlohmann::json& data)
{
    // Each side is laid out as soon as its answer is read: a record that lacks a member (a side
    // that has not played yet) keeps what was shown before the failure.
    layOut(sendCards, memberText(data, "senduseranswerdata"));
    layOut(answerCards, memberText(data, "acceptuseranswerdata"));
    const QStringList deck = cards_codec::parseAnswerSide(memberText(data, "data"));
    // Both sides are marked against the same deck, read from the record's "data" member.
    mark(sendCards, deck);
    mark(answerCards, deck);
}
