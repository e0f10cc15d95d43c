/*
 * Runs the names-and-faces challenge on top of ChallengeWindow. headTraits sets the exchange and
 * texts, the constructor builds a grid of portrait labels that each carry a given-name and a
 * family-name edit, and the overrides fill that grid at each stage. The start answer is read
 * either on the fetching worker, where preparation and answerPrepared park the result in m_read,
 * or here when m_read holds no pictures; startAnswerRead then keeps the names in m_given and
 * m_family for enterMemoriseView. Recall shows new portraits with cleared edits, answerText sends
 * what was typed, and markAnswer colours each edit against the reply's "okanswer".
 */
#include "TForm_CPTHeadPortrait.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include <utility>

#include <nlohmann/json.hpp>

#include "TForm_CPTheadShow.h"
#include "content_error.h"
#include "content_pager.h"
#include "heads_codec.h"
#include "images_codec.h"
#include "json_envelope.h"
#include "mark_colours.h"
#include "request_defaults.h"
#include "server_access.h"

namespace {

const nlohmann::json& dataObject(const JsonEnvelope& answer)
{
    // An answer without a "data" object holding "image" fails before any names or pictures are
    // read, always with the one submission error text.
    const nlohmann::json& data = answer.member(QStringLiteral("data"));
    if (!data.is_object() || !data.contains("image"))
        throw ContentError(QStringLiteral("数据提交发生错误!"));
    return data;
}

QList<QImage> portraitsOf(const nlohmann::json& data)
{
    try {
        return images_codec::decodePictures(data.at("image"), heads_codec::kPortraitCount, heads_codec::kShownSize);
    } catch (const std::runtime_error& e) {
        // A decoding failure keeps its message but becomes ContentError, the type that portraits
        // passes on unchanged.
        throw ContentError(QString::fromStdString(e.what()));
    }
}

} // namespace

ChallengeTraits TForm_CPTHeadPortrait::headTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("HeadPk");
    t.exchange.contentKey = CipherKey::None;
    t.exchange.answerKey = CipherKey::None;
    t.layoutError = QStringLiteral("生成头像发生错误");
    t.releaseTrace = QStringLiteral("人名头像窗口释放！");
    t.matchInBackground = true;
    t.maxAnswerBytes = request_defaults::kMaxPictureAnswerBytes;
    t.silentWhenNothingCame = true;
    t.recallErrorSuffix = QStringLiteral("开始回忆发生错误！");
    t.languageBox = true;
    t.tableColumns[4].title = QStringLiteral("语言");
    t.tablePageUpName = QStringLiteral("Button2");
    t.tablePageDownName = QStringLiteral("Button1");
    return t;
}

TForm_CPTHeadPortrait::TForm_CPTHeadPortrait(QWidget* parent) : ChallengeWindow(headTraits(), parent)
{
    setObjectName(QStringLiteral("Form_CPTHeadPortrait"));
    setWindowTitle(QStringLiteral("人名头像记忆对战"));
    setAccessibleName(QStringLiteral("人名头像记忆对战"));
    resize(772, 825); // wide enough for the 768-px grid
    Label_time->setText(QStringLiteral("00:01:00"));
    QFont clock = Label_time->font();
    clock.setPixelSize(21);
    Label_time->setFont(clock);
    // These are looked up by name inside RzPanel3 and match the table page names set in
    // headTraits.
    Button1 = RzPanel3->findChild<QPushButton*>(QStringLiteral("Button1"));
    Button2 = RzPanel3->findChild<QPushButton*>(QStringLiteral("Button2"));
    placeLanguageBox();

    ScrollBox1 = new QScrollArea(contentArea());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAccessibleName(QStringLiteral("头像区"));
    ScrollBox1->setGeometry(1, 4, 768, 471);
    Panel_imgEdtlist = new QWidget;
    Panel_imgEdtlist->setObjectName(QStringLiteral("Panel_imgEdtlist"));
    Panel_imgEdtlist->setAccessibleName(QStringLiteral("头像表格"));
    Panel_imgEdtlist->setFixedSize(740, 900);
    ScrollBox1->setWidget(Panel_imgEdtlist);
    createImgEdt();
    setEditsEnabled(false);

    contentPager = new ContentPager(2, ContentPager::scrollSteps(ScrollBox1, 450), true, RzPanel2);
    ButtonPageUp = contentPager->ButtonPageUp;
    ButtonPageDown = contentPager->ButtonPageDown;
    LabelPage = contentPager->LabelPage;
    bottomBarLayout()->addSpacing(200);
    bottomBarLayout()->addWidget(ButtonPageUp);
    bottomBarLayout()->addWidget(ButtonPageDown);
    bottomBarLayout()->addWidget(LabelPage);
    bottomBarLayout()->addStretch(1);
}

void TForm_CPTHeadPortrait::placeLanguageBox()
{
    // A 45-px bar: "发起挑战" (83×33) at 6,6, the place of "开始回忆" beside it (kept while the
    // button is hidden), then the language box, 75×24 at 182,11.
    RzPanel1->setFixedHeight(45);
    QHBoxLayout* bar = topBarLayout();
    bar->setContentsMargins(6, 6, 6, 5); // 34 px inside: the box, centred, at 11
    bar->setSpacing(6);
    ButtonStart->setFixedSize(83, 33);
    Button_ok->setFixedSize(81, 33);
    QSizePolicy keepPlace = Button_ok->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    Button_ok->setSizePolicy(keepPlace);
    bar->removeWidget(ComboBox_lang);
    // Reinserted just after Button_ok, so it keeps its place beside that button even while the
    // button is hidden.
    bar->insertWidget(bar->indexOf(Button_ok) + 1, ComboBox_lang, 0, Qt::AlignVCenter);
    ComboBox_lang->setFixedSize(75, 24);
}

void TForm_CPTHeadPortrait::createImgEdt()
{
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // Example: row 2, column 3 gives the suffix "23" (image23, edit_ming23, edit_xing23),
            // number 14 and a label at 455,305.
            const QString cell = QString::number(i) + QString::number(j);
            const int number = i * kColumns + j + 1;
            auto* image = new QLabel(Panel_imgEdtlist);
            image->setObjectName(QStringLiteral("image") + cell);
            image->setAccessibleName(QStringLiteral("头像 %1").arg(number));
            image->setScaledContents(true);
            image->setGeometry(QRect(QPoint(150 * j + 5, 150 * i + 5), heads_codec::kShownSize));
            // Captures image by reference, so each edit sits one pixel below the label that was
            // just built.
            auto edit = [&](const QString& name, const QString& what, int left, int width, int tag) {
                auto* e = new QLineEdit(Panel_imgEdtlist);
                e->setObjectName(name + cell);
                e->setAccessibleName(QStringLiteral("头像 %1 的%2").arg(number).arg(what));
                e->setGeometry(left, image->y() + image->height() + 1, width, 25);
                e->setAlignment(Qt::AlignCenter);
                e->setMaxLength(15);
                e->setFrame(false);
                e->setProperty("tag", tag);
                return e;
            };
            // The given-name edit runs from 5 px left of the label to 65 px right of its left
            // edge, where the family-name edit begins; images, givenEdits and familyEdits share
            // one index per cell.
            givenEdits << edit(QStringLiteral("edit_ming"), QStringLiteral("名"), image->x() - 5, 70, 1);
            familyEdits << edit(QStringLiteral("edit_xing"), QStringLiteral("姓"), image->x() + 65, 65, 2);
            images << image;
        }
    }
}

void TForm_CPTHeadPortrait::setEditsEnabled(bool enabled)
{
    // The edits, not the panel: a disabled panel would grey the portraits out.
    for (QLineEdit* e : allEdits())
        e->setEnabled(enabled);
}

void TForm_CPTHeadPortrait::showPictures(QList<QImage> pictures)
{
    // Stops at the shorter list, so surplus pictures are dropped and cells without a picture keep
    // their old pixmap.
    for (int k = 0; k < images.size() && k < pictures.size(); ++k)
        images[k]->setPixmap(QPixmap::fromImage(std::move(pictures[k])));
}

// Static and touching no widget, so the lambda from preparation can run it on the worker; only the
// start stage reads names, because the recall answer brings pictures alone.
TForm_CPTHeadPortrait::Portraits TForm_CPTHeadPortrait::portraits(const JsonEnvelope& answer, Stage stage)
{
    Portraits read;
    try {
        const nlohmann::json& data = dataObject(answer);
        if (stage == Stage::Start) {
            read.given = heads_codec::names(data.value("firstname", nlohmann::json()));
            read.family = heads_codec::names(data.value("lastname", nlohmann::json()));
        }
        read.pictures = portraitsOf(data);
    } catch (const ContentError&) {
        throw;
    } catch (const JsonError&) {
        throw ContentError(QStringLiteral("数据提交发生错误!"));
    } catch (const std::runtime_error& e) {
        throw ContentError(QString::fromStdString(e.what()));
    }
    return read;
}

ChallengeWindow::AnswerPreparation TForm_CPTHeadPortrait::preparation(Stage stage) const
{
    // The start's names are read and its portraits decoded on the worker that fetched them;
    // the recall answer comes through the window's own client and is read here.
    if (stage == Stage::Recall)
        return {};
    // Captures stage alone and not this, so running it on another thread touches no window state.
    return [stage](const JsonEnvelope& answer) -> std::any { return portraits(answer, stage); };
}

std::optional<QString> TForm_CPTHeadPortrait::sendRecallRequest()
{
    // The start of recall goes through the window's own client (its headers and cookies; the
    // window waits at most the time-out). A failed request is reported here: the silence kept
    // for the background fetch's empty replies does not apply to it.
    std::optional<QString> body = get(exchange().recallPath(), false);
    if (!body)
        TMyFun::ShowMessage(request_defaults::connectionError());
    return body;
}

void TForm_CPTHeadPortrait::answerPrepared(Stage, std::any&& content)
{
    // Kept until startAnswerRead or recallAnswerRead takes it.
    m_read = std::any_cast<Portraits>(std::move(content));
}

void TForm_CPTHeadPortrait::startAnswerRead(const JsonEnvelope& answer)
{
    // A prepared result is taken and m_read is reset to empty, so a later answer with nothing
    // prepared is read afresh instead of reusing stale pictures.
    Portraits read = m_read.pictures.isEmpty() ? portraits(answer, Stage::Start) : std::exchange(m_read, {});
    m_given = read.given;
    m_family = read.family;
    showPictures(std::move(read.pictures));
    // getCount bounds the loop in enterMemoriseView; names() guarantees at least this many names,
    // so m_given[k] stays in range.
    getCount = heads_codec::kPortraitCount;
}

QString TForm_CPTHeadPortrait::itemCountText() const
{
    return QString::number(getCount);
}

void TForm_CPTHeadPortrait::enterMemoriseView()
{
    contentPager->reset();
    // Every edit is cleared and unmarked first, so colours and tooltips from a previous round do
    // not carry over.
    for (QLineEdit* e : allEdits()) {
        e->setReadOnly(false);
        e->clear();
        e->setFrame(false);
        e->setToolTip(QString());
        unmarkEdit(e);
    }
    for (int k = 0; k < getCount; ++k) {
        givenEdits[k]->setText(m_given[k]);
        familyEdits[k]->setText(m_family[k]);
        // The cursor goes to 0 so that a name longer than its edit shows its start.
        givenEdits[k]->setCursorPosition(0);
        familyEdits[k]->setCursorPosition(0);
    }
    // Read-only rather than disabled, so the names stay readable while memorising.
    for (QLineEdit* e : allEdits())
        e->setReadOnly(true);
    setEditsEnabled(true);
}

void TForm_CPTHeadPortrait::recallAnswerRead(const JsonEnvelope& answer)
{
    // Recall gets no preparation and startAnswerRead leaves m_read empty, so the recall answer is
    // normally read here on the window thread.
    Portraits read = m_read.pictures.isEmpty() ? portraits(answer, Stage::Recall) : std::exchange(m_read, {});
    showPictures(std::move(read.pictures));
}

void TForm_CPTHeadPortrait::toAnswerView()
{
    for (QLineEdit* e : allEdits()) {
        e->clear();
        e->setReadOnly(false);
        e->setFrame(true);
        e->setToolTip(QString());
    }
    contentPager->reset();
    setEditsEnabled(true);
    // Focus goes to the first given-name edit, the top-left cell.
    givenEdits.first()->setFocus();
}

void TForm_CPTHeadPortrait::setAnswerReadOnly()
{
    for (QLineEdit* e : allEdits())
        e->setReadOnly(true);
}

QString TForm_CPTHeadPortrait::answerText() const
{
    QStringList given;
    QStringList family;
    // Each list sends exactly kPortraitCount entries, in grid order.
    for (int k = 0; k < heads_codec::kPortraitCount; ++k) {
        given << givenEdits[k]->text();
        family << familyEdits[k]->text();
    }
    return heads_codec::answerText(given, family);
}

void TForm_CPTHeadPortrait::markAnswer(const JsonEnvelope* submitAnswer)
{
    // An accepted challenge's reply has no "okanswer" object: the answer stays unmarked (the
    // result window shows both marked answers).
    if (!submitAnswer || !submitAnswer->has(QStringLiteral("okanswer")))
        return;
    QStringList given;
    QStringList family;
    try {
        const nlohmann::json& ok = submitAnswer->member(QStringLiteral("okanswer"));
        // A non-object, or a names list that is missing or short (at() and names() both throw),
        // leaves every edit unmarked instead of partly marked.
        if (!ok.is_object())
            return;
        given = heads_codec::names(ok.at("firstname"));
        family = heads_codec::names(ok.at("lastname"));
    } catch (const std::exception&) {
        return;
    }
    for (int k = 0; k < heads_codec::kPortraitCount; ++k) {
        for (auto [edit, correct] : {std::pair{givenEdits[k], given[k]}, std::pair{familyEdits[k], family[k]}}) {
            // Each edit gets the correct name as its tooltip and a Right or Wrong mark from
            // heads_codec::isRight.
            edit->setFrame(false);
            edit->setToolTip(correct);
            markEdit(edit, heads_codec::isRight(edit->text(), correct) ? MarkColour::Right : MarkColour::Wrong);
        }
    }
}

void TForm_CPTHeadPortrait::setViewEnabled(bool)
{
    // The argument is ignored: the area stays enabled so the portraits keep their colour, and
    // setEditsEnabled switches the edits instead.
    contentArea()->setEnabled(true);
}

void TForm_CPTHeadPortrait::phaseEntered(Phase phase)
{
    // Back at Idle the edits stay unusable until the next memorise or answer view enables them.
    if (phase == Phase::Idle)
        setEditsEnabled(false);
}

ResultOpening* TForm_CPTHeadPortrait::createResultWindow()
{
    return new TForm_CPTheadShow(this);
}
