/*
 * Lets the player pick a skin from one column per skin, each holding a painted preview and a radio
 * button, and applies and stores the choice as soon as a button turns on. The radio buttons share
 * one exclusive QButtonGroup, so checking one unchecks the others. Only the newly checked button's
 * toggled(true) reaches choose, which applies the skin to the running application and writes the
 * skin's id into the settings file.
 */
#include "skin_editor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client_settings.h"
#include "controls.h"
#include "skins.h"

namespace {

// A small picture of a skin: its window colour with a button and a line of text.
QPixmap swatch(const QString& id)
{
    // Any id other than "dark" gets the light colours, which matches skins::byId falling back to
    // the light skin.
    const bool dark = id == QLatin1String("dark");
    QPixmap p(96, 56);
    p.fill(dark ? QColor(0x25, 0x2c, 0x37) : QColor(0xee, 0xf3, 0xfa));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(dark ? QColor(0x52, 0x62, 0x7a) : QColor(0x7f, 0x9c, 0xc6));
    painter.setBrush(dark ? QColor(0x2b, 0x34, 0x43) : QColor(0xdb, 0xe6, 0xf6));
    painter.drawRoundedRect(QRectF(10, 30, 44, 18), 5, 5);
    painter.fillRect(QRect(10, 10, 70, 6), dark ? QColor(0xe6, 0xed, 0xf6) : QColor(0x14, 0x30, 0x55));
    painter.setPen(dark ? QColor(0x3d, 0x4b, 0x60) : QColor(0x8f, 0xa9, 0xcf));
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn one pixel inside the right and bottom edges so that it stays within the
    // 96×56 pixmap.
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return p;
}

} // namespace

SkinEditor::SkinEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SkinEditor"));
    setWindowTitle(QStringLiteral("皮肤编辑"));
    setAccessibleName(windowTitle());
    setModal(true);

    auto* box = new QGroupBox(QStringLiteral("选择皮肤"), this);
    box->setObjectName(QStringLiteral("SkinBox"));
    box->setAccessibleName(box->title());
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(this);
    for (const skins::Skin& skin : skins::all()) {
        auto* column = new QVBoxLayout;
        auto* picture = controls::label(QStringLiteral("swatch_") + skin.id, QString(), box,
                                        skin.caption + QStringLiteral("皮肤预览"));
        picture->setPixmap(swatch(skin.id));
        auto* radio = new QRadioButton(skin.caption, box);
        radio->setObjectName(QStringLiteral("skin_") + skin.id);
        radio->setAccessibleName(skin.caption);
        // The current skin is checked before the toggled connection exists, so building the dialog
        // never calls choose or rewrites the settings.
        radio->setChecked(skin.id == skins::current());
        group->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, [this, id = skin.id](bool on) {
            if (on)
                choose(id);
        });
        skinButtons << radio;
        column->addWidget(picture);
        column->addWidget(radio, 0, Qt::AlignHCenter);
        row->addLayout(column);
    }

    auto* hint =
        controls::label(QStringLiteral("LabelHint"), QStringLiteral("选择后立即生效，下次启动仍然使用。"), this);
    ButtonClose = controls::button(QStringLiteral("ButtonClose"), QStringLiteral("关闭"), this);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(hint);
    layout->addWidget(ButtonClose, 0, Qt::AlignRight);
}

void SkinEditor::choose(const QString& id)
{
    // qobject_cast yields null when the running application is not a QApplication; the skin is
    // then only saved, not applied.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        skins::apply(*app, id);
    ClientSettings& settings = ClientSettings::current();
    settings.skin = id;
    // The file is saved on each choice rather than on closing, so a choice made before the dialog
    // is dismissed with Esc still persists.
    settings.save(ClientSettings::filePath());
}
