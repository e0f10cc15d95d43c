/*
 * Fills the images result window. The constructor builds two identical 20 by 5 grids of picture
 * labels, each with a read-only edit beneath, and places them side by side. It also registers a
 * record preparation that decodes the pictures on the fetch's worker thread. When the record
 * arrives, showAnswers puts the same decoded pictures on both sides, writes each player's
 * submitted digits under them and marks each digit against the record's correct digits. The
 * scoring rule follows the window title, so it is set at creation and again whenever the caption
 * changes.
 */
#include "TForm_CPTpicShow.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "images_codec.h"
#include "mark_colours.h"
#include "server_access.h"
#include "scoring_rules.h"

namespace {

// 20 rows of 5 give one cell for each of the images_codec::kPictureCount (100) pictures of a
// record.
constexpr int kRows = 20;
constexpr int kColumns = 5;

// A string element is kept as it is; any other element becomes its JSON text, so the number 3
// becomes "3". Anything but an array raises JsonError, which stops showAnswers before any edit is
// touched.
QStringList textsOf(const nlohmann::json& array)
{
    if (!array.is_array())
        throw JsonError("not an array");
    QStringList texts;
    for (const nlohmann::json& e : array)
        texts << QString::fromStdString(e.is_string() ? e.get<std::string>() : e.dump());
    return texts;
}

// The figures' places in the two bars.
const DuelResultWindow::Placement& placement()
{
    // A function-local static is built once, so the pointer handed to the base class in the
    // constructor stays valid for the rest of the program.
    static const DuelResultWindow::Placement p{{{"Label1", 9, 9, 46},
                                                {"senduser", 55, 7, 134},
                                                {"senduserrate", 189, 9, 120},
                                                {"senduserrightnum", 189, 43, 120},
                                                {"senduseranswertime", 9, 43, 180},
                                                {"senduserpkcore", 309, 24, 137},
                                                {"Image1", 446, -12, 105},
                                                {"Label2", 591, 9, 44},
                                                {"acceptuser", 635, 7, 134},
                                                {"acceptuserrate", 769, 9, 132},
                                                {"acceptuserrightnum", 769, 43, 132},
                                                {"acceptuseranswertime", 591, 43, 178},
                                                {"acceptuserpkcore", 901, 24, 106},
                                                {"pktime", 32, 3, 108},
                                                {"mmtime", 140, 3, 126},
                                                {"create_at", 266, 3, 229},
                                                {"success_at", 495, 3, 231},
                                                {"pt", 726, 3, 188},
                                                {"accept_pt", 726, 26, 188},
                                                {"dzid", 32, 26, 300},
                                                {"won", 914, 9, 93}}};
    return p;
}

} // namespace

// FetchMode::Worker and the record preparation below keep the decoding off the window thread;
// showAnswers later gets the decoded list through preparedRecord.
TForm_CPTpicShow::TForm_CPTpicShow(QWidget* parent)
    : DuelResultWindow(QStringLiteral("xx"), QSize(1007, 648), parent, FetchMode::Worker, &placement())
{
    setObjectName(QStringLiteral("Form_CPTpicShow"));
    // The sender's box is at x 2 and the acceptor's at x 500, each 500 wide, so the two sides sit
    // edge to edge.
    ScrollBox1 = buildSide(QStringLiteral("send"), 2, &Panel_imgEdtlist, sendImages, sendEdits);
    ScrollBox2 = buildSide(QStringLiteral("accept"), 500, &Panel_imgEdtlist2, acceptImages, acceptEdits);
    Panel_imgEdtlist->setObjectName(QStringLiteral("Panel_imgEdtlist"));
    Panel_imgEdtlist2->setObjectName(QStringLiteral("Panel_imgEdtlist2"));
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox1->setAccessibleName(QStringLiteral("红方图片区"));
    ScrollBox2->setAccessibleName(QStringLiteral("蓝方图片区"));
    // The pictures are decoded where the record is read (on the fetch's worker).
    setRecordPreparation([](const nlohmann::json& data) -> std::any {
        return images_codec::decodePictures(data.at("data").at("image"), images_codec::kPictureCount,
                                            images_codec::kShownSize);
    });
    // The rule shown here follows whatever title the window has at creation; changeEvent repeats
    // this once the opener sets the caption.
    finishCreate();
    showScoringRule();
}

void TForm_CPTpicShow::changeEvent(QEvent* event)
{
    // The base handles the event first, then the rule is recomputed from the new title.
    DuelResultWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        showScoringRule();
}

void TForm_CPTpicShow::showScoringRule()
{
    // One window serves both image disciplines; its title says which.
    const QString title = windowTitle();
    // Any title starting with neither prefix falls back to the generic name.
    const QString name = title.startsWith(QStringLiteral("抽象图形"))   ? QStringLiteral("抽象图形")
                         : title.startsWith(QStringLiteral("具象图形")) ? QStringLiteral("具象图形")
                                                                        : QStringLiteral("图形");
    setScoringRule(QString::fromStdString(scoring_rules::images(name.toStdString())));
}

QScrollArea* TForm_CPTpicShow::buildSide(const QString& side, int left, QWidget** panel, QList<QLabel*>& images,
                                         QList<QLineEdit*>& edits)
{
    // The box has no horizontal scroll bar; the 470-wide grid inside leaves room for the vertical
    // one. The grid is 1800 high, which is 20 rows at 90 pixels each.
    auto* box = new QScrollArea(answerArea());
    box->setGeometry(left, 1, 500, 525);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new QWidget;
    grid->setFixedSize(470, 1800);
    grid->setAutoFillBackground(true);
    QPalette white = grid->palette();
    white.setColor(QPalette::Window, Qt::white);
    grid->setPalette(white);
    grid->setAccessibleName(side == QLatin1String("send") ? QStringLiteral("红方答案") : QStringLiteral("蓝方答案"));
    QFont small = grid->font();
    small.setPointSize(8);
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // Names join side, row and column: side "send", row 3, column 4 gives "imagesend34"
            // and "edit_indexsend34", and number 3*5+4+1 = 20, the picture's 1-based place.
            const QString cell = side + QString::number(i) + QString::number(j);
            const int number = i * kColumns + j + 1;
            auto* image = new QLabel(grid);
            image->setObjectName(QStringLiteral("image") + cell);
            image->setAccessibleName(QStringLiteral("图片 %1").arg(number));
            image->setScaledContents(true);
            // Cells are 85 pixels apart across and 90 down; each image is 70 by 60.
            image->setGeometry(85 * j + 25, 90 * i + 5, 70, 60);
            auto* edit = new QLineEdit(grid);
            edit->setObjectName(QStringLiteral("edit_index") + cell);
            edit->setAccessibleName(QStringLiteral("图片 %1 的答案").arg(number));
            // The edit starts 10 pixels in from the image and one pixel below it. For row 0 the
            // image spans y 5 to 65 and the edit y 66 to 81, inside its 90-pixel row.
            edit->setGeometry(image->x() + 10, image->y() + image->height() + 1, 50, 15);
            edit->setFont(small);
            edit->setAlignment(Qt::AlignCenter);
            edit->setMaxLength(15);
            edit->setReadOnly(true);
            flatEdit(edit);
            // Appended row by row, so list index k equals number - 1 and lines up with picture k
            // and with field k of an answer.
            images << image;
            edits << edit;
        }
    }
    box->setWidget(grid);
    box->verticalScrollBar()->setValue(0);
    *panel = grid;
    return box;
}

void TForm_CPTpicShow::showAnswers(const nlohmann::json& data)
{
    const nlohmann::json& content = data.at("data");
    // This is the QList<QImage> returned by the preparation on the worker; any_cast throws if the
    // prepared record holds another type.
    const auto& pictures = std::any_cast<const QList<QImage>&>(preparedRecord());
    const QStringList correct = textsOf(content.at("index"));
    // Both sides show the same pictures. Each loop stops at whichever is shorter, the labels or
    // the pictures.
    for (QList<QLabel*>* side : {&sendImages, &acceptImages})
        for (int k = 0; k < side->size() && k < pictures.size(); ++k)
            (*side)[k]->setPixmap(QPixmap::fromImage(pictures[k]));

    const QString members[2] = {QStringLiteral("senduseranswerdata"), QStringLiteral("acceptuseranswerdata")};
    QList<QLineEdit*>* sides[2] = {&sendEdits, &acceptEdits};
    for (int s = 0; s < 2; ++s) {
        QList<QLineEdit*>& edits = *sides[s];
        const QString answer = TMyFun::JsonGetValueByObject(data, members[s], true);
        // A side without an answer shows only the correct digits, also in a window that
        // showed another record before; the message comes once the window is filled.
        const QStringList fields = answer.trimmed().isEmpty() ? QStringList() : images_codec::answerFields(answer);
        if (fields.isEmpty())
            noteAfterShowing(QStringLiteral("答案数据有错误！"));
        // value(k) gives an empty string past the end of the list, so every edit is rewritten and
        // nothing stays from a record shown earlier.
        for (int k = 0; k < edits.size(); ++k)
            edits[k]->setText(fields.value(k));
        // An empty field marks as None, which is not Right, so it is painted wrong and reads "(4)"
        // when the correct digit is 4. A typed "2" against "4" reads "2(4)"; a typed "4" stays "4"
        // in the right colour.
        for (int k = 0; k < edits.size() && k < correct.size(); ++k) {
            QLineEdit* e = edits[k];
            e->setToolTip(correct[k]);
            e->setReadOnly(true);
            const bool right = images_codec::markOf(e->text(), correct[k]) == images_codec::Mark::Right;
            markEdit(e, right ? MarkColour::Right : MarkColour::Wrong);
            e->setText(images_codec::resultText(e->text(), correct[k]));
        }
    }
}
