#include "TForm_CPTpicShow.h"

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

namespace {

constexpr int kRows = 20;
constexpr int kColumns = 5;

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

TForm_CPTpicShow::TForm_CPTpicShow(QWidget* parent)
    : DuelResultWindow(QStringLiteral("xx"), QSize(1007, 648), parent, FetchMode::Worker)
{
    setObjectName(QStringLiteral("Form_CPTpicShow"));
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
    finishCreate();
}

QScrollArea* TForm_CPTpicShow::buildSide(const QString& side, int left, QWidget** panel, QList<QLabel*>& images,
                                         QList<QLineEdit*>& edits)
{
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
            const QString cell = side + QString::number(i) + QString::number(j);
            const int number = i * kColumns + j + 1;
            auto* image = new QLabel(grid);
            image->setObjectName(QStringLiteral("image") + cell);
            image->setAccessibleName(QStringLiteral("图片 %1").arg(number));
            image->setScaledContents(true);
            image->setGeometry(85 * j + 25, 90 * i + 5, 70, 60);
            auto* edit = new QLineEdit(grid);
            edit->setObjectName(QStringLiteral("edit_index") + cell);
            edit->setAccessibleName(QStringLiteral("图片 %1 的答案").arg(number));
            edit->setGeometry(image->x() + 10, image->y() + image->height() + 1, 50, 15);
            edit->setFont(small);
            edit->setAlignment(Qt::AlignCenter);
            edit->setMaxLength(15);
            edit->setFrame(false);
            edit->setReadOnly(true);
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
    const auto& pictures = std::any_cast<const QList<QImage>&>(preparedRecord());
    const QStringList correct = textsOf(content.at("index"));
    for (QList<QLabel*>* side : {&sendImages, &acceptImages})
        for (int k = 0; k < side->size() && k < pictures.size(); ++k)
            (*side)[k]->setPixmap(QPixmap::fromImage(pictures[k]));

    const QString members[2] = {QStringLiteral("senduseranswerdata"), QStringLiteral("acceptuseranswerdata")};
    QList<QLineEdit*>* sides[2] = {&sendEdits, &acceptEdits};
    for (int s = 0; s < 2; ++s) {
        QList<QLineEdit*>& edits = *sides[s];
        const QString answer = TMyFun::JsonGetValueByObject(data, members[s], true);
        if (answer.trimmed().isEmpty()) {
            TMyFun::StandardMessage(QStringLiteral("答案数据有错误！"));
        } else {
            const QStringList fields = images_codec::answerFields(answer);
            for (int k = 0; k < edits.size() && k < fields.size(); ++k)
                edits[k]->setText(fields[k]);
        }
        for (int k = 0; k < edits.size() && k < correct.size(); ++k) {
            QLineEdit* e = edits[k];
            e->setToolTip(correct[k]);
            e->setReadOnly(true);
            const bool right = images_codec::markOf(e->text(), correct[k]) == images_codec::Mark::Right;
            QPalette p = e->palette();
            p.setColor(QPalette::Base, right ? markRightColour() : markWrongColour());
            e->setPalette(p);
            e->setText(images_codec::resultText(e->text(), correct[k]));
        }
    }
}
