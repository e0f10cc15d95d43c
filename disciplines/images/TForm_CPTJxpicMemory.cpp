/*
 * A picture-memory challenge window, set up as the concrete or the abstract variant by
 * ImagesSetup: a scrolled panel of picture labels, each with a one-character edit below it for its
 * position. Pictures are decoded on the fetching worker through preparation and stored by
 * answerPrepared in m_decoded; startAnswerRead and recallAnswerRead then show them, decoding on
 * the spot when nothing was prepared. Typing a digit moves to the next edit and Backspace on an
 * empty one moves back, and markAnswer colours the edits against the reply's "okanswer".
 */
#include "TForm_CPTJxpicMemory.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>

#include <utility>

#include <nlohmann/json.hpp>

#include "TForm_CPTpicShow.h"
#include "content_error.h"
#include "content_pager.h"
#include "images_codec.h"
#include "json_envelope.h"
#include "mark_colours.h"
#include "server_access.h"

namespace {

QList<QImage> picturesOf(const JsonEnvelope& answer)
{
    try {
        const nlohmann::json& data = answer.member(QStringLiteral("data"));
        if (!data.is_object() || !data.contains("image"))
            throw std::runtime_error("图片数据不完整：回复中没有图片。");
        return images_codec::decodePictures(data.at("image"), images_codec::kPictureCount, images_codec::kShownSize);
    } catch (const JsonError&) {
        throw ContentError(QStringLiteral("数据提交发生错误!"));
    } catch (const std::runtime_error& e) {
        throw ContentError(QString::fromStdString(e.what()));
    }
}

} // namespace

ImagesSetup ImagesSetup::concrete()
{
    ImagesSetup setup{
        QStringLiteral("JxpicPk"), QStringLiteral("具象图形记忆对战"), QStringLiteral("Form_CPTspecificPicture"),
        QSize(734, 639),           QStringLiteral("词汇语言"),         QStringLiteral("生成具图发生错误！"),
        QStringLiteral("具象图形")};
    // The abstract variant keeps the default inset.
    setup.rowButtonInset = 0; // the accept buttons fill their cells
    return setup;
}

ImagesSetup ImagesSetup::abstract()
{
    return {QStringLiteral("CxpicPk"),
            QStringLiteral("抽象图形记忆对战"),
            QStringLiteral("Form_CPTAbstractPicture"),
            QSize(762, 636),
            QStringLiteral("语言"),
            QStringLiteral("生成抽图发生错误！"),
            QStringLiteral("抽象图形")};
}

namespace {

ChallengeTraits imagesTraits(const ImagesSetup& setup)
{
    ChallengeTraits t;
    t.exchange.path = setup.path;
    t.exchange.contentKey = CipherKey::None;
    t.exchange.answerKey = CipherKey::None;
    t.layoutError = setup.layoutError;
    t.releaseTrace = setup.caption + QStringLiteral("窗口释放！");
    t.matchInBackground = true;
    t.maxAnswerBytes = request_defaults::kMaxPictureAnswerBytes;
    t.silentWhenNothingCame = true;
    t.recallErrorSuffix = QStringLiteral("--开始回忆发生错误！");
    // Column 4 of the challenge table gets the variant's language title.
    t.tableColumns[4].title = setup.languageTitle;
    t.tablePageUpName = QStringLiteral("Button2");
    t.tablePageDownName = QStringLiteral("Button1");
    t.tableRowButtonInset = setup.rowButtonInset;
    return t;
}

} // namespace

// The setup is copied into m_setup for the result window's caption.
TForm_CPTJxpicMemory::TForm_CPTJxpicMemory(const ImagesSetup& setup, QWidget* parent)
    : ChallengeWindow(imagesTraits(setup), parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setAccessibleName(setup.caption);
    resize(setup.clientSize);
    Label_time->setText(QStringLiteral("00:01:00"));
    QFont clock = Label_time->font();
    clock.setPixelSize(21);
    Label_time->setFont(clock);
    Label4->setText(QStringLiteral("生成:"));
    Label4->setAccessibleName(QStringLiteral("生成:"));
    Button1 = RzPanel3->findChild<QPushButton*>(QStringLiteral("Button1"));
    Button2 = RzPanel3->findChild<QPushButton*>(QStringLiteral("Button2"));

    ScrollBox1 = new QScrollArea(contentArea());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAccessibleName(QStringLiteral("图片区"));
    ScrollBox1->setGeometry(1, 0, 632, 560);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel_imgEdtlist = new QWidget;
    Panel_imgEdtlist->setObjectName(QStringLiteral("Panel_imgEdtlist"));
    Panel_imgEdtlist->setAccessibleName(QStringLiteral("图片表格"));
    // The panel is far taller than the 560-pixel view, so the scroll area scrolls it vertically.
    Panel_imgEdtlist->setFixedSize(600, 2200);
    ScrollBox1->setWidget(Panel_imgEdtlist);
    createImgEdt();
    setEditsEnabled(false);

    // Four pages, each a scroll step of 550 pixels.
    contentPager = new ContentPager(4, ContentPager::scrollSteps(ScrollBox1, 550), true, RzPanel2);
    ButtonPageUp = contentPager->ButtonPageUp;
    ButtonPageDown = contentPager->ButtonPageDown;
    LabelPage = contentPager->LabelPage;
    bottomBarLayout()->addSpacing(160);
    bottomBarLayout()->addWidget(ButtonPageUp);
    bottomBarLayout()->addWidget(ButtonPageDown);
    bottomBarLayout()->addWidget(LabelPage);
    bottomBarLayout()->addStretch(1);
}

void TForm_CPTJxpicMemory::createImgEdt()
{
    // One validator serves all edits: empty or a single digit from 1 to 5.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-5]?")), Panel_imgEdtlist);
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // Row then column digits, so row 2, column 3 gives "image23"; accessible numbers count
            // from 1 across rows.
            const QString cell = QString::number(i) + QString::number(j);
            auto* image = new QLabel(Panel_imgEdtlist);
            image->setObjectName(QStringLiteral("image") + cell);
            image->setAccessibleName(QStringLiteral("图片 %1").arg(i * kColumns + j + 1));
            image->setScaledContents(true);
            // Pictures sit on a 120 by 110 pixel grid at the shown size.
            image->setGeometry(QRect(QPoint(120 * j + 5, 110 * i + 1), images_codec::kShownSize));
            auto* edit = new QLineEdit(Panel_imgEdtlist);
            edit->setObjectName(QStringLiteral("edit") + cell);
            edit->setAccessibleName(QStringLiteral("图片 %1 的位置").arg(i * kColumns + j + 1));
            // Each edit is 50 by 25, centred under its picture's left part.
            edit->setGeometry(image->x() + 25, image->y() + image->height(), 50, 25);
            edit->setAlignment(Qt::AlignCenter);
            edit->setMaxLength(1);
            edit->setFrame(false);
            edit->setValidator(digits); // onlyNumber: 1-5 and backspace
            edit->installEventFilter(this);
            // k is the index this edit will have in edits, as it is taken before the append below.
            const int k = int(edits.size());
            // textEdited fires only for the user's edits, not for clear or setText, so resetting
            // the edits moves no focus.
            connect(edit, &QLineEdit::textEdited, this, [this, k](const QString& text) {
                if (!text.isEmpty())
                    focusEdit(k + 1, Qt::TabFocusReason);
            });
            images << image;
            edits << edit;
        }
    }
}

void TForm_CPTJxpicMemory::focusEdit(int k, Qt::FocusReason reason)
{
    // Past the last edit nothing happens, so typing in the last edit leaves focus there.
    if (k < 0 || k >= edits.size())
        return;
    // As Tab would: the digit already there is selected, so the next key replaces it.
    edits[k]->setFocus(reason);
    // Scrolls so the edit is in view with a 20-pixel vertical margin.
    ScrollBox1->ensureWidgetVisible(edits[k], 0, 20);
}

bool TForm_CPTJxpicMemory::eventFilter(QObject* watched, QEvent* event)
{
    // Backspace on an empty answer edit goes back to the one before.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const int k = edit ? int(edits.indexOf(edit)) : -1;
        // The first edit never moves back, and read-only edits keep their Backspace.
        if (k > 0 && edit->text().isEmpty() && !edit->isReadOnly()) {
            focusEdit(k - 1, Qt::BacktabFocusReason);
            // Consumed, so the empty edit gets no Backspace.
            return true;
        }
    }
    return ChallengeWindow::eventFilter(watched, event);
}

void TForm_CPTJxpicMemory::setEditsEnabled(bool enabled)
{
    // The answer edits, not the panel: a disabled panel would grey the pictures out.
    for (QLineEdit* e : edits)
        e->setEnabled(enabled);
}

void TForm_CPTJxpicMemory::showPictures(QList<QImage> pictures)
{
    // Extra pictures are dropped; labels without a new picture keep what they showed.
    for (int k = 0; k < images.size() && k < pictures.size(); ++k)
        images[k]->setPixmap(QPixmap::fromImage(std::move(pictures[k])));
}

ChallengeWindow::AnswerPreparation TForm_CPTJxpicMemory::preparation(Stage) const
{
    // Both the memorise and the recall pictures decode on the worker that fetched them.
    return [](const JsonEnvelope& answer) -> std::any { return picturesOf(answer); };
}

void TForm_CPTJxpicMemory::answerPrepared(Stage, std::any&& content)
{
    // The prepared value is always a QList<QImage>, as the decoder above returns one.
    m_decoded = std::any_cast<QList<QImage>>(std::move(content));
}

void TForm_CPTJxpicMemory::startAnswerRead(const JsonEnvelope& answer)
{
    // std::exchange empties m_decoded, so a later read without preparation decodes afresh.
    showPictures(m_decoded.isEmpty() ? picturesOf(answer) : std::exchange(m_decoded, {}));
    // The count is set to the full picture count, not to how many pictures came.
    getCount = images_codec::kPictureCount;
}

QString TForm_CPTJxpicMemory::itemCountText() const
{
    return QString::number(getCount);
}

void TForm_CPTJxpicMemory::enterMemoriseView()
{
    // Every edit is cleared, unframed, writable and unmarked, and stays disabled while memorising.
    contentPager->reset();
    for (QLineEdit* e : edits) {
        e->setReadOnly(false);
        e->clear();
        e->setFrame(false);
        e->setToolTip(QString());
        unmarkEdit(e);
    }
    setEditsEnabled(false);
}

void TForm_CPTJxpicMemory::recallAnswerRead(const JsonEnvelope& answer)
{
    showPictures(m_decoded.isEmpty() ? picturesOf(answer) : std::exchange(m_decoded, {}));
}

void TForm_CPTJxpicMemory::toAnswerView()
{
    for (QLineEdit* e : edits) {
        e->clear();
        e->setFrame(true);
        e->setToolTip(QString());
    }
    contentPager->reset();
    setEditsEnabled(true);
    // Requires at least one edit; typing starts from the first.
    edits.first()->setFocus();
}

void TForm_CPTJxpicMemory::setAnswerReadOnly()
{
    // Read-only, not disabled: the marks set later stay readable.
    for (QLineEdit* e : edits)
        e->setReadOnly(true);
}

QString TForm_CPTJxpicMemory::answerText() const
{
    QStringList texts;
    for (const QLineEdit* e : edits)
        texts << e->text();
    // One text per edit, in edit order.
    return images_codec::answerText(texts);
}

void TForm_CPTJxpicMemory::markAnswer(const JsonEnvelope* submitAnswer)
{
    // An accepted challenge's reply has no "okanswer": the answer stays unmarked (the result
    // window shows both marked answers).
    if (!submitAnswer || !submitAnswer->has(QStringLiteral("okanswer")))
        return;
    QStringList correct;
    try {
        correct = images_codec::splitOkAnswer(submitAnswer->text(QStringLiteral("okanswer")));
    } catch (const std::exception&) {
        // A malformed "okanswer" leaves the edits unmarked.
        return;
    }
    if (correct.size() < edits.size())
        return; // empty (the acceptor's reply) or short: nothing to mark against
    for (int k = 0; k < edits.size() && k < correct.size(); ++k) {
        QLineEdit* e = edits[k];
        // The tooltip shows the correct position for each marked edit.
        switch (images_codec::markOf(e->text(), correct[k])) {
        case images_codec::Mark::None:
            break;
        case images_codec::Mark::Right:
            markEdit(e, MarkColour::Right);
            e->setToolTip(correct[k]);
            break;
        case images_codec::Mark::Wrong:
            markEdit(e, MarkColour::Wrong);
            e->setToolTip(correct[k]);
            break;
        }
    }
}

void TForm_CPTJxpicMemory::setViewEnabled(bool)
{
    // The pictures are always visible; the edits take keys only while recalling.
    contentArea()->setEnabled(true);
}

void TForm_CPTJxpicMemory::phaseEntered(Phase phase)
{
    // Enabled while recalling and after finishing, so the marks stay shown; disabled in every
    // other phase.
    setEditsEnabled(phase == Phase::Recalling || phase == Phase::Finished);
}

QString TForm_CPTJxpicMemory::initiatePath() const
{
    // The initiate path with a trailing "/".
    return exchange().initiatePath() + QLatin1Char('/');
}

ResultOpening* TForm_CPTJxpicMemory::createResultWindow()
{
    auto* window = new TForm_CPTpicShow(this);
    // The result window takes the variant's caption.
    window->setWindowTitle(m_setup.resultCaption);
    return window;
}
