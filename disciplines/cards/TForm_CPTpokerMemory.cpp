/*
 * Runs the card-memory challenge on top of ChallengeWindow. Server content is parsed into a deck
 * shown face up in the positions of Panel2. During recall the player moves card faces from the
 * palette in Panel_answer onto positions by pick-up and press, double-click, or typed rank and
 * suit keys. The shared CardFolder supplies the pictures and, through folderChanged, decides
 * whether the start button is enabled. Button_okClick loads the palette before the base submit,
 * toAnswerView resets both rows, and markBeforeSend paints the marks onto the positions before the
 * answer goes out.
 */
#include "TForm_CPTpokerMemory.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "TForm_CPTpokerShow.h"
#include "card_download_progress.h"
#include "card_image.h"
#include "card_marks.h"
#include "content_error.h"
#include "controls.h"

namespace {

using cards_codec::kDeckSize;
using cards_codec::Slot;

const QString kPicked = QStringLiteral("拾取");
const QString kDone = QStringLiteral("答完");
const QString kPictureError = QStringLiteral("发生错误,请检查目录下的图片！");
const QString kNotThere = QStringLiteral("扑克图片尚未下载完成，请稍候再试！");
const QString kBlank = QStringLiteral("blank.jpg");
// In the answer view a CardImage mark is one of three values. "N" is an empty position, or a
// palette card already placed. "B" is the marker position where the next card lands. "Y" is a
// filled position, or a palette card still available.
const QString kEmpty = QStringLiteral("N");
const QString kMarker = QStringLiteral("B");
const QString kHolds = QStringLiteral("Y");
// Set as the tag of a position that holds no card. returnCard only acts on a tag inside palette's
// index range.
constexpr int kNoTag = 9999;

// The table of this window names the memorise limit "观察时限" and shows the language last,
// as "其他描述".
QStringList cardRowCells(const nlohmann::json& record)
{
    QStringList cells = challengeRowCells(record);
    // The cell at index 4 is taken out and appended, and each later cell shifts left by one. On a
    // 9-cell row, the cell that was at index 8 ends up at index 7.
    cells.move(4, cells.size() - 1);
    return cells;
}

const QString kKeyHelp =
    QStringLiteral("键盘放牌：先按点数（A、2-9、10 或 T、J、Q、K），再按花色（S 黑桃、H 红桃、C 梅花、D 方块），"
                   "牌放到标记位置；Backspace 退回标记前的一张，Esc 取消。");

} // namespace

ChallengeTraits TForm_CPTpokerMemory::cardTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("CardPk");
    t.exchange.answerKey = CipherKey::Card;
    t.exchange.startNeedsPktime = false;
    t.exchange.recallNeedsMmtime = false;
    t.exchange.recallPostsMemoriseTime = true;
    t.exchange.scoreShowsMemoriseTime = true;
    t.exchange.decipherError = QStringLiteral("扑克解密错误!");
    t.layoutError = kPictureError;
    t.releaseTrace = QStringLiteral("扑克窗口释放！");
    t.memoriseClock = ClockDirection::Up;
    t.recallClock = ClockDirection::Up;
    t.memorisePhaseText = QStringLiteral("刷新洗牌");
    t.tableColumns = {
        {QStringLiteral("对战ID"), 60},   {QStringLiteral("发起用户"), 110}, {QStringLiteral("发起时间"), 120},
        {QStringLiteral("发起平台"), 60}, {QStringLiteral("观察时限"), 60},  {QStringLiteral("答题时限"), 60},
        {QStringLiteral("挑战数量"), 60}, {QStringLiteral("其他描述"), 70},  {QString(), 90}};
    t.tableRowCells = cardRowCells;
    // The table's bar names its pager buttons "Button1" (previous) and "Button2" (next).
    t.tablePageUpName = QStringLiteral("Button1");
    t.tablePageDownName = QStringLiteral("Button2");
    return t;
}

TForm_CPTpokerMemory::TForm_CPTpokerMemory(QWidget* parent) : ChallengeWindow(cardTraits(), parent)
{
    setObjectName(QStringLiteral("Form_CPTpokerMemory"));
    setWindowTitle(QStringLiteral("快速扑克记忆对战"));
    setAccessibleName(QStringLiteral("快速扑克记忆对战"));
    resize(752, 630);

    RzPanel1->setFixedHeight(45);
    RzPanel2->setFixedHeight(41);
    Label1->setText(QStringLiteral("记时:"));
    Label1->setAccessibleName(QStringLiteral("记时:"));
    Label4->setVisible(false);
    Label2->setVisible(false);

    // This picture goes on whichever position carries the kMarker mark.
    Image_biaoShi = card_marks::markerPicture();
    buildPanels();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Timer2 ticks every 10 ms, and four ticks move the sliding card up 4 px in Timer2Timer.
    Timer2->setInterval(10);
    connect(Timer2, &QTimer::timeout, this, &TForm_CPTpokerMemory::Timer2Timer);

    // The card folder: filled in the background while the tab is already usable; the start
    // button waits for it.
    m_folder = &CardFolder::shared();
    pokerPath = m_folder->path();
    Panel_download = new CardDownloadProgress(*m_folder, RzPanel1);
    topBarLayout()->insertWidget(topBarLayout()->indexOf(Label_time) + 1, Panel_download);
    connect(m_folder, &CardFolder::stateChanged, this, &TForm_CPTpokerMemory::folderChanged);
    // The slot is connected before ensure runs, so a change made during ensure is not missed. The
    // direct folderChanged call sets the button even when no signal follows.
    m_folder->ensure();
    folderChanged(m_folder->state());
}

TForm_CPTpokerMemory::~TForm_CPTpokerMemory() = default;

QString TForm_CPTpokerMemory::initiatePath() const
{
    return exchange().initiatePath() + QLatin1Char('/');
}

void TForm_CPTpokerMemory::buildPanels()
{
    // Mouse tracking on the window, the content area and both panels lets eventFilter see moves
    // without a pressed button, so the picked card follows the pointer.
    setMouseTracking(true);
    contentArea()->setMouseTracking(true);
    contentArea()->installEventFilter(this);
    installEventFilter(this);

    Panel2 = new QWidget(contentArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAccessibleName(QStringLiteral("扑克位置"));
    Panel2->setGeometry(1, 1, 740, 280);
    Panel2->setFocusPolicy(Qt::StrongFocus);
    Panel2->setToolTip(kKeyHelp);
    Panel_answer = new QWidget(contentArea());
    Panel_answer->setObjectName(QStringLiteral("Panel_answer"));
    Panel_answer->setAccessibleName(QStringLiteral("扑克牌面"));
    Panel_answer->setGeometry(1, 283, 740, 257);
    Panel_answer->setToolTip(kKeyHelp);
    for (QWidget* panel : {Panel2, Panel_answer}) {
        panel->setMouseTracking(true);
        panel->installEventFilter(this);
    }

    for (int p = 0; p < kDeckSize; ++p) {
        auto* image = new CardImage(QStringLiteral("Image%1").arg(p + 1), QStringLiteral("位置%1").arg(p + 1), Panel2);
        // Positions and palette cards use different fanPlace arguments and heights (135 px here,
        // 125 px for the palette).
        image->setGeometry(QRect(cards_codec::fanPlace(p, 4, 141), QSize(105, 135)));
        image->installEventFilter(this);
        positions << image;
        auto* card =
            new CardImage(QStringLiteral("ImageP%1").arg(p + 1), QStringLiteral("牌%1").arg(p + 1), Panel_answer);
        card->setGeometry(QRect(cards_codec::fanPlace(p, 3, 130), QSize(105, 125)));
        // Palette tags are their own index. A position's tag later holds the palette index of the
        // card it holds.
        card->tag = p;
        card->installEventFilter(this);
        palette << card;
    }
    Panel_answer->setVisible(false);

    Panel_flash = new QWidget(this);
    Panel_flash->setObjectName(QStringLiteral("Panel_flash"));
    Panel_flash->setAccessibleName(QStringLiteral("移动中的牌"));
    Panel_flash->resize(105, 150);
    // Presses pass through the moving card to the position or palette image beneath it.
    Panel_flash->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image_flash = new CardImage(QStringLiteral("Image_flash"), QStringLiteral("移动中的牌"), Panel_flash);
    Image_flash->setGeometry(0, 0, 105, 150);
    Panel_flash->setVisible(false);
}

void TForm_CPTpokerMemory::folderChanged(CardFolder::State state)
{
    const bool ready = state == CardFolder::State::Ready;
    // The button is only touched between matches. Missing also enables it, so pressing start
    // reaches readyToStart, which calls ensure again and shows kNotThere if the folder is still
    // not ready. Every other non-Ready state leaves the button disabled.
    if (phase() == Phase::Idle || phase() == Phase::Finished)
        ButtonStart->setEnabled(ready || state == CardFolder::State::Missing);
}

QImage TForm_CPTpokerMemory::picture(const QString& name) const
{
    // Every picture is read as JPG from pokerPath. A null image throws ContentError carrying
    // kPictureError, which layoutContent and Button_okClick rely on.
    QImage image(pokerPath + name, "JPG");
    if (image.isNull())
        throw ContentError(kPictureError);
    return image;
}

int TForm_CPTpokerMemory::markerPosition() const
{
    // Returns the first position carrying the marker, or -1 when there is none.
    for (int p = 0; p < positions.size(); ++p)
        if (positions[p]->mark == kMarker)
            return p;
    return -1;
}

bool TForm_CPTpokerMemory::editable() const
{
    // Answer edits are allowed only while recalling and before setAnswerReadOnly.
    return phase() == Phase::Recalling && !m_readOnly;
}

// ---------------------------------------------------------------------------------------------
// Match

bool TForm_CPTpokerMemory::readyToStart()
{
    // The accept path of the table comes here directly, whatever the button shows.
    if (m_folder->state() != CardFolder::State::Ready) {
        m_folder->ensure();
        // The state is checked a second time because ensure may finish at once.
        if (m_folder->state() != CardFolder::State::Ready) {
            TMyFun::ShowMessage(kNotThere);
            return false;
        }
    }
    return true;
}

void TForm_CPTpokerMemory::layoutContent(const QString& content)
{
    QStringList deck;
    try {
        // Deck parse failures become the same picture error the base class reports for bad layout.
        deck = cards_codec::parseDeck(content);
    } catch (const cards_codec::DeckError&) {
        throw ContentError(kPictureError);
    }
    pokerCards = deck;
    // Holds one empty code per position. placeCard fills it and returnCard clears it.
    answerCards = QStringList(QList<QString>(kDeckSize));
    const QImage back = picture(kBlank);
    for (int p = 0; p < kDeckSize; ++p) {
        // A short content leaves the rest of the positions showing the back.
        const bool covered = p < deck.size();
        positions[p]->setPicture(covered ? picture(deck[p] + QStringLiteral(".jpg")) : back);
        positions[p]->mark = covered ? deck[p] : QString();
        positions[p]->tag = 0;
    }
}

QString TForm_CPTpokerMemory::itemCountText() const
{
    // Counts the parsed deck, which may be shorter than kDeckSize.
    return QString::number(pokerCards.size());
}

void TForm_CPTpokerMemory::Button_okClick()
{
    Timer1->stop();
    // The palette: the folder's pictures but the back, in name order, checked before anything
    // is sent so the answer view can be built once the server agrees.
    QStringList names = m_folder->pictureNames();
    // removeAll returns how many names it removed, so one or more "blank.jpg" entries mean the
    // back exists.
    const bool hasBack = names.removeAll(kBlank) > 0;
    QStringList faces;
    for (const QString& name : names)
        if (cards_codec::isCardCode(QFileInfo(name).completeBaseName()))
            faces << name;
    // Sorting fixes palette order, so index i matches imgList[i], m_faces[i] and later
    // pickCards[i].
    faces.sort();
    QList<QImage> loaded;
    try {
        // A missing back, or more faces than positions, stops here with Timer1 already stopped and
        // nothing sent.
        if (!hasBack || faces.size() > kDeckSize)
            throw ContentError(kPictureError);
        for (const QString& name : faces)
            loaded << picture(name);
        Image_back = picture(kBlank);
    } catch (const ContentError& e) {
        TMyFun::ShowMessage(e.userText());
        return;
    }
    // These are assigned only after every image has loaded, so a failure leaves the previous
    // palette as it was.
    imgList = faces;
    m_faces = loaded;
    ChallengeWindow::Button_okClick();
}

void TForm_CPTpokerMemory::toAnswerView()
{
    pickCards.clear();
    for (int i = 0; i < kDeckSize; ++i) {
        const bool present = i < imgList.size();
        palette[i]->setPicture(present ? m_faces[i] : QImage());
        palette[i]->mark = present ? kHolds : kEmpty;
        palette[i]->tag = i;
        pickCards << (present ? QFileInfo(imgList[i]).completeBaseName() : QString());
    }
    for (int p = 0; p < kDeckSize; ++p) {
        positions[p]->tag = kNoTag;
        // Position 0 starts with the marker and every other position shows the back as empty.
        setPosition(p, p == 0 ? kMarker : kEmpty, p == 0 ? Image_biaoShi : Image_back);
    }
    answerCards = QStringList(QList<QString>(kDeckSize));
    // Clearing this makes markBeforeSend capture this recall's own pictures.
    m_unmarked.clear();
    m_readOnly = false;
    lastSlot = -1;
    dragState = kDone;
    m_keys.clear();
    Panel_answer->setVisible(true);
    Panel2->setFocus();
}

void TForm_CPTpokerMemory::setAnswerReadOnly()
{
    m_readOnly = true;
    cancelPickUp();
}

void TForm_CPTpokerMemory::markBeforeSend()
{
    // Marked from the pictures as they were before any mark, so a second submission after a
    // failed one marks them the same way.
    if (m_unmarked.isEmpty())
        for (CardImage* image : positions)
            m_unmarked << image->picture();
    // Each position is marked by comparing answerCards[p] with pokerCards[p], or with an empty
    // code past the deck's end. The palette is then refilled in deck order and shows the back past
    // the end. The palette pictures are loaded directly, so a missing file gives a null image
    // instead of throwing.
    for (int p = 0; p < kDeckSize; ++p)
        positions[p]->setPicture(card_marks::marked(m_unmarked[p], answerCards[p],
                                                    p < pokerCards.size() ? pokerCards[p] : QString(), pokerPath,
                                                    card_marks::answerCross()));
    // The correct order in the palette.
    for (int i = 0; i < kDeckSize; ++i)
        palette[i]->setPicture(i < pokerCards.size() ? QImage(pokerPath + pokerCards[i] + QStringLiteral(".jpg"), "JPG")
                                                     : Image_back);
}

QString TForm_CPTpokerMemory::answerText() const
{
    return cards_codec::answerText(answerCards);
}

// Nothing is left to do here because markBeforeSend already painted the result.
void TForm_CPTpokerMemory::markAnswer(const JsonEnvelope*)
{
    // The pictures were marked before the answer went out.
}

ResultOpening* TForm_CPTpokerMemory::createResultWindow()
{
    return new TForm_CPTpokerShow(this);
}

void TForm_CPTpokerMemory::phaseEntered(Phase phase)
{
    switch (phase) {
    case Phase::Memorising:
        // The palette stays hidden while memorising, and any pictures captured in a previous
        // recall are dropped.
        Panel_answer->setVisible(false);
        Panel2->setVisible(true);
        m_unmarked.clear();
        break;
    case Phase::Idle:
    case Phase::Finished:
        // folderChanged ignores changes during a match, so the folder state is applied again once
        // the match is over.
        folderChanged(m_folder->state());
        break;
    case Phase::Recalling:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Answer entry

void TForm_CPTpokerMemory::setPosition(int p, const QString& mark, const QImage& image)
{
    positions[p]->mark = mark;
    positions[p]->setPicture(image);
}

void TForm_CPTpokerMemory::placeCard(int p, int paletteIndex)
{
    CardImage* card = palette[paletteIndex];
    // The position keeps the palette index so returnCard can restore the same palette slot. The
    // palette card turns to the back and becomes "N", so it cannot be picked again.
    positions[p]->tag = paletteIndex;
    setPosition(p, kHolds, m_faces[paletteIndex]);
    card->mark = kEmpty;
    card->setPicture(Image_back);
    answerCards[p] = pickCards[paletteIndex];
}

void TForm_CPTpokerMemory::advanceMarker()
{
    QList<Slot> places;
    for (CardImage* image : positions)
        places << (image->mark == kHolds ? Slot::Filled : image->mark == kMarker ? Slot::Marker : Slot::Empty);
    // The next marker position is chosen from the slot kinds, starting from lastSlot. A result of
    // -1 leaves no marker.
    const int next = cards_codec::advanceMarker(places, lastSlot);
    if (next >= 0)
        setPosition(next, kMarker, Image_biaoShi);
}

void TForm_CPTpokerMemory::clearMarker()
{
    // Every marker position goes back to empty, whatever the count.
    for (int p = 0; p < positions.size(); ++p)
        if (positions[p]->mark == kMarker)
            setPosition(p, kEmpty, Image_back);
}

void TForm_CPTpokerMemory::placeAtMarker(int paletteIndex)
{
    const int target = markerPosition();
    if (target >= 0) {
        try {
            placeCard(target, paletteIndex);
        } catch (const std::exception&) {
            TMyFun::ShowMessage(QStringLiteral("点击牌面读入图片发生错误！"));
        }
        // lastSlot is set even when the placement threw, so the marker still advances from the
        // target. It is reset to -1 straight afterwards.
        lastSlot = target;
    }
    advanceMarker();
    lastSlot = -1;
}

void TForm_CPTpokerMemory::returnCard(int p, bool slide)
{
    const int i = positions[p]->tag;
    // A tag outside the palette, such as kNoTag, leaves the position untouched.
    if (i < 0 || i >= palette.size())
        return;
    palette[i]->mark = kHolds;
    palette[i]->setPicture(m_faces[i]);
    positions[p]->tag = kNoTag;
    setPosition(p, kEmpty, Image_back);
    answerCards[p].clear();
    if (!slide)
        return;
    // The card slides up out of its position for four ticks.
    Image_flash->setPicture(m_faces[i]);
    // The sliding card starts 3 px below the position's top, in window coordinates, and rises 1 px
    // per tick.
    const QPoint top = positions[p]->mapTo(this, QPoint(0, 0));
    Panel_flash->move(positions[p]->x(), top.y() + 3);
    Panel_flash->raise();
    Panel_flash->setVisible(true);
    m_flashTicks = 0;
    Timer2->start();
}

void TForm_CPTpokerMemory::Timer2Timer()
{
    Panel_flash->move(Panel_flash->x(), Panel_flash->y() - 1);
    // Example: after four 10 ms ticks the card is 4 px higher and is hidden.
    if (++m_flashTicks >= 4) {
        Timer2->stop();
        Panel_flash->setVisible(false);
    }
}

void TForm_CPTpokerMemory::pickUp(CardImage* image, const QPoint& windowPos)
{
    // The palette card stays "Y" while it is held. Only placeCard, called with Image_flash->tag,
    // takes it out of the palette.
    Image_flash->setPicture(image->picture());
    Image_flash->tag = image->tag;
    Image_flash->mark = image->mark;
    dragSource = image->objectName();
    moveFlash(windowPos);
    Panel_flash->raise();
    Panel_flash->setVisible(true);
    dragState = kPicked;
}

void TForm_CPTpokerMemory::cancelPickUp()
{
    dragState = kDone;
    // A running slide keeps the flash panel visible until Timer2Timer hides it.
    if (!Timer2->isActive())
        Panel_flash->setVisible(false);
}

void TForm_CPTpokerMemory::moveFlash(const QPoint& windowPos)
{
    Panel_flash->move(windowPos.x(), windowPos.y() + 2);
}

void TForm_CPTpokerMemory::pressPosition(int p, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        cancelPickUp();
        return;
    }
    // A held card drops only onto a position not holding a card. Afterwards that position is "Y",
    // so the code below just moves the marker on.
    if (dragState == kPicked && positions[p]->mark != kHolds) {
        Panel_flash->setVisible(false);
        placeCard(p, Image_flash->tag);
        dragState = kDone;
    }
    if (dragState == kPicked)
        return; // a filled position does not take the card
    // Without a held card, pressing an empty position moves the marker there. Pressing a filled
    // position clears the marker, and advanceMarker picks a new one from -1.
    clearMarker();
    if (positions[p]->mark == kEmpty)
        setPosition(p, kMarker, Image_biaoShi);
    lastSlot = -1;
    advanceMarker();
}

bool TForm_CPTpokerMemory::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Key and other events go to the base filter untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return ChallengeWindow::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // Mapped to window coordinates because Panel_flash is a child of the window, not of the
    // watched widget.
    const QPoint windowPos = widget->mapTo(this, mouse->position().toPoint());
    if (type == QEvent::MouseMove) {
        moveFlash(windowPos);
        // Moves are not consumed, so the widgets under the pointer still receive them.
        return false;
    }
    if (!editable())
        return false;

    auto* image = qobject_cast<CardImage*>(watched);
    // An image belongs to either positions or palette, so at most one of p and card is
    // non-negative.
    const int p = image ? int(positions.indexOf(image)) : -1;
    const int card = image ? int(palette.indexOf(image)) : -1;
    if (type == QEvent::MouseButtonDblClick) {
        // The second press of a double-click ends any pick-up.
        cancelPickUp();
        if (card >= 0 && image->mark == kHolds)
            placeAtMarker(card);
        else if (p >= 0 && image->mark == kHolds)
            returnCard(p, true);
        // A double-click is consumed only when it lands on a card image.
        return image != nullptr;
    }
    // A press.
    if (card >= 0) {
        // A non-left press cancels. A left press picks up only when nothing is held and the
        // palette card is still "Y".
        if (mouse->button() != Qt::LeftButton)
            cancelPickUp();
        else if (dragState == kDone && image->mark == kHolds)
            pickUp(image, windowPos);
        return true;
    }
    if (p >= 0) {
        pressPosition(p, mouse->button());
        return true;
    }
    // A press on an empty part of the window.
    cancelPickUp();
    return false;
}

void TForm_CPTpokerMemory::keyPressEvent(QKeyEvent* event)
{
    if (!editable()) {
        ChallengeWindow::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_keys.clear();
        cancelPickUp();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // The card before the marker goes back to the palette and the marker with it.
        m_keys.clear();
        const int marker = markerPosition();
        // With no marker, the card before it is the last position. Example: a marker at 5 returns
        // the card at position 4 and moves the marker there. A marker at 0 gives -1 and nothing
        // happens.
        const int before = marker < 0 ? kDeckSize - 1 : marker - 1;
        if (before >= 0 && positions[before]->mark == kHolds) {
            returnCard(before, false);
            clearMarker();
            // The marker lands on the freed position, so the next typed card fills it again.
            setPosition(before, kMarker, Image_biaoShi);
        }
        return;
    }
    const QString text = event->text();
    // Keys with no text or longer text, such as arrows, go to the base window.
    if (text.size() != 1) {
        ChallengeWindow::keyPressEvent(event);
        return;
    }
    // m_keys gathers rank then suit and yields a code once a card is complete. The card is placed
    // only if pickCards has that code and its palette card is still available.
    if (const std::optional<QString> code = m_keys.feed(text.at(0))) {
        const int card = int(pickCards.indexOf(*code));
        if (card >= 0 && palette[card]->mark == kHolds)
            placeAtMarker(card);
    }
}
