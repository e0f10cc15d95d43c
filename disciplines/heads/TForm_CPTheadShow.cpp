/*
 * Shows a finished names-and-faces duel as two identical grids side by side, the sender's on the
 * left and the acceptor's on the right, each holding the recall portraits with the names that
 * player typed. The constructor hands DuelResultWindow the caption, size, worker fetch and label
 * placement table, then registers a record preparation that decodes the pictures on the worker.
 * showAnswers later takes those pictures through preparedRecord and reads the correct names and
 * both typed answers from the record. It then marks every edit right or wrong, with the correct
 * name as its tooltip.
 */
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
#include "scoring_rules.h"

namespace {

// The same 7 by 5 grid as the challenge window; the loops in showAnswers fill only the first
// kPortraitCount cells.
constexpr int kRows = 7;
constexpr int kColumns = 5;

// An answer object, also when it came as JSON text.
nlohmann::json answerObject(const nlohmann::json& value)
{
    if (value.is_object())
        return value;
    // Some records carry the answer as JSON text, and that text must itself parse to an object.
    if (value.is_string()) {
        nlohmann::json parsed = kelvra::json_bounded::parse(value.get<std::string>(), false);
        if (parsed.is_object())
            return parsed;
    }
    throw JsonError("answer is not an object");
}

// The figures' places in the two bars; both platforms are captioned "挑战平台:" here.
const DuelResultWindow::Placement& placement()
{
    static const DuelResultWindow::Placement p{{{"Label1", 9, 9, 46},
                                                {"senduser", 55, 7, 134},
                                                {"senduserrate", 189, 9, 118},
                                                {"senduserrightnum", 189, 43, 118},
                                                {"senduseranswertime", 9, 43, 180},
                                                {"senduserpkcore", 307, 25, 139},
                                                {"Image1", 446, -12, 105},
                                                {"Label2", 596, 11, 42},
                                                {"acceptuser", 638, 7, 139},
                                                {"acceptuserrate", 777, 9, 131},
                                                {"acceptuserrightnum", 777, 43, 131},
                                                {"acceptuseranswertime", 596, 43, 181},
                                                {"acceptuserpkcore", 908, 25, 99},
                                                {"pktime", 10, 5, 107},
                                                {"mmtime", 117, 5, 131},
                                                {"create_at", 248, 5, 233},
                                                {"success_at", 481, 5, 233},
                                                {"pt", 714, 5, 200},
                                                {"accept_pt", 714, 27, 200},
                                                {"dzid", 10, 27, 300},
                                                {"won", 914, 9, 93}},
                                               QStringLiteral("挑战平台:")};
    return p;
}

} // namespace

TForm_CPTheadShow::TForm_CPTheadShow(QWidget* parent)
    : DuelResultWindow(QStringLiteral("人名头像对局显示"), QSize(1007, 648), parent, FetchMode::Worker, &placement())
{
    setObjectName(QStringLiteral("Form_CPTheadShow"));
    // The sender's grid starts at 2 and the acceptor's at 500, each 500 wide, so the two meet in
    // the middle.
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
        // The result is a QList<QImage>, and showAnswers casts preparedRecord() back to exactly
        // that type.
        return images_codec::decodePictures(data.at("data").at("image"), heads_codec::kPortraitCount,
                                            heads_codec::kShownSize);
    });
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kHeads));
}

void TForm_CPTheadShow::buildSide(Side& side, const QString& name, int left)
{
    side.box = new QScrollArea(answerArea());
    side.box->setGeometry(left, 1, 500, 525);
    // With both bars off, the box shows the panel from its top and never scrolls.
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
            // Example: "send", row 3, column 4 gives the suffix "send34", number 20 and a 70 by 60
            // label at 400,260.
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
                // Each edit sits one pixel below its label: the given name from x-5 for 50 px, the
                // family name from x+45 for 40 px, so the pair spans 90 of the 95-px column.
                e->setGeometry(x, image->y() + image->height() + 1, width, 15);
                e->setFont(small);
                e->setAlignment(Qt::AlignCenter);
                e->setMaxLength(15);
                // Read-only and flat, since this window only shows answers.
                e->setReadOnly(true);
                e->setProperty("tag", tag);
                flatEdit(e);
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
    // The record preparation already decoded these pictures, and the same list fills both sides.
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

    // Each side pairs its grid with the record member that holds that player's answer.
    const std::pair<Side*, const char*> sides[] = {{&send, "senduseranswerdata"}, {&accept, "acceptuseranswerdata"}};
    for (const auto& [side, member] : sides) {
        // Held as a copy, not a reference, because answerObject may build a new object from JSON
        // text.
        const nlohmann::json answer = answerObject(data.at(member));
        // at() raises when either list key is absent; a list that is present but short, or is no
        // array, is handled position by position below.
        const nlohmann::json& typedGiven = answer.at("firstname");
        const nlohmann::json& typedFamily = answer.at("lastname");
        for (int k = 0; k < heads_codec::kPortraitCount; ++k) {
            // Gives the typed name at k, or an empty string when the list is no array, is too
            // short, or holds a non-string there.
            auto text = [k](const nlohmann::json& list) {
                return list.is_array() && k < int(list.size()) && list[k].is_string()
                           ? QString::fromStdString(list[k].get<std::string>())
                           : QString();
            };
            for (auto [edit, typed, correct] : {std::tuple{side->given[k], text(typedGiven), given[k]},
                                                std::tuple{side->family[k], text(typedFamily), family[k]}}) {
                // The typed text is shown, the correct name goes into the tooltip, and
                // heads_codec::isRight picks the colour.
                edit->setText(typed);
                edit->setCursorPosition(0);
                edit->setToolTip(correct);
                markEdit(edit, heads_codec::isRight(typed, correct) ? MarkColour::Right : MarkColour::Wrong);
            }
        }
    }
}
