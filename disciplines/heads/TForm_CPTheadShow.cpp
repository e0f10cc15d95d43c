#include "TForm_CPTheadShow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>

#include <nlohmann/json.hpp>

#include "heads_codec.h"
#include "images_codec.h"
#include "json_bounded.h"
#include "mark_colours.h"
#include "server_access.h"

namespace {

constexpr int kRows = 7;
constexpr int kColumns = 5;

// An answer object, also when it came as JSON text.
nlohmann::json answerObject(const nlohmann::json& value)
{
    if (value.is_object())
        return value;
    if (value.is_string()) {
        nlohmann::json parsed = kelvra::json_bounded::parse(value.get<std::string>(), false);
        if (parsed.is_object())
            return parsed;
    }
    throw JsonError("answer is not an object");
}

} // namespace

TForm_CPTheadShow::TForm_CPTheadShow(QWidget* parent)
    : DuelResultWindow(QStringLiteral("人名头像对局显示"), QSize(1007, 648), parent, FetchMode::Worker)
{
    setObjectName(QStringLiteral("Form_CPTheadShow"));
    buildSide(send, QStringLiteral("send"), 2);
    buildSide(accept, QStringLiteral("accept"), 500);
    send.box->setObjectName(QStringLiteral("ScrollBox1"));
    accept.box->setObjectName(QStringLiteral("ScrollBox2"));
    send.panel->setObjectName(QStringLiteral("Panel_imgEdtlist"));
    accept.panel->setObjectName(QStringLiteral("Panel_imgEdtlist2"));
    send.box->setAccessibleName(QStringLiteral("红方头像区"));
    accept.box->setAccessibleName(QStringLiteral("蓝方头像区"));
    // The pictures are decoded where the record is read (on the fetch's worker).
    setRecordPreparation([](const nlohmann::json& data) -> std::any {
        return images_codec::decodePictures(data.at("data").at("image"), heads_codec::kPortraitCount,
                                            heads_codec::kShownSize);
    });
    finishCreate();
}

void TForm_CPTheadShow::buildSide(Side& side, const QString& name, int left)
{
    side.box = new QScrollArea(answerArea());
    side.box->setGeometry(left, 1, 500, 525);
    side.box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side.box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side.panel = new QWidget;
    side.panel->setFixedSize(500, 900);
    side.panel->setAutoFillBackground(true);
    QPalette white = side.panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    side.panel->setPalette(white);
    side.panel->setAccessibleName(name == QLatin1String("send") ? QStringLiteral("红方答案")
                                                                : QStringLiteral("蓝方答案"));
    QFont small = side.panel->font();
    small.setPointSize(8);
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            const QString cell = name + QString::number(i) + QString::number(j);
            const int number = i * kColumns + j + 1;
            auto* image = new QLabel(side.panel);
            image->setObjectName(QStringLiteral("image") + cell);
            image->setAccessibleName(QStringLiteral("头像 %1").arg(number));
            image->setScaledContents(true);
            image->setGeometry(95 * j + 20, 85 * i + 5, 70, 60);
            auto edit = [&](const QString& prefix, const QString& what, int x, int width, int tag) {
                auto* e = new QLineEdit(side.panel);
                e->setObjectName(prefix + cell);
                e->setAccessibleName(QStringLiteral("头像 %1 的%2").arg(number).arg(what));
                e->setGeometry(x, image->y() + image->height() + 1, width, 15);
                e->setFont(small);
                e->setAlignment(Qt::AlignCenter);
                e->setMaxLength(15);
                e->setFrame(false);
                e->setReadOnly(true);
                e->setProperty("tag", tag);
                return e;
            };
            side.given << edit(QStringLiteral("edit_ming"), QStringLiteral("名"), image->x() - 5, 50, 1);
            side.family << edit(QStringLiteral("edit_xing"), QStringLiteral("姓"), image->x() + 45, 40, 2);
            side.images << image;
        }
    }
    side.box->setWidget(side.panel);
}

void TForm_CPTheadShow::showAnswers(const nlohmann::json& data)
{
    const nlohmann::json& content = data.at("data");
    const auto& pictures = std::any_cast<const QList<QImage>&>(preparedRecord());
    QStringList given;
    QStringList family;
    try {
        given = heads_codec::names(content.at("firstname"));
        family = heads_codec::names(content.at("lastname"));
    } catch (const JsonError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw JsonError(e.what()); // shown as an unreadable record
    }
    for (Side* side : {&send, &accept})
        for (int k = 0; k < heads_codec::kPortraitCount; ++k)
            side->images[k]->setPixmap(QPixmap::fromImage(pictures[k]));

    const std::pair<Side*, const char*> sides[] = {{&send, "senduseranswerdata"}, {&accept, "acceptuseranswerdata"}};
    for (const auto& [side, member] : sides) {
        const nlohmann::json answer = answerObject(data.at(member));
        const nlohmann::json& typedGiven = answer.at("firstname");
        const nlohmann::json& typedFamily = answer.at("lastname");
        for (int k = 0; k < heads_codec::kPortraitCount; ++k) {
            auto text = [k](const nlohmann::json& list) {
                return list.is_array() && k < int(list.size()) && list[k].is_string()
                           ? QString::fromStdString(list[k].get<std::string>())
                           : QString();
            };
            for (auto [edit, typed, correct] : {std::tuple{side->given[k], text(typedGiven), given[k]},
                                                std::tuple{side->family[k], text(typedFamily), family[k]}}) {
                edit->setText(typed);
                edit->setCursorPosition(0);
                edit->setToolTip(correct);
                QPalette p = edit->palette();
                p.setColor(QPalette::Base,
                           heads_codec::isRight(typed, correct) ? markRightColour() : markWrongColour());
                edit->setPalette(p);
            }
        }
    }
}
