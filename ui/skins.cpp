/*
 * Holds the two skins and turns an id into a palette plus an application-wide style sheet. Every
 * lookup goes through byId, so an unknown id falls back to the first entry of all(), the light
 * skin. apply records the resolved id in g_current, which current() reports. The light sheet is
 * rebuilt on each call so that it reflects whether the background picture exists at that moment,
 * and both sheets end with the shared tool bar layout rules. The dark palette goes with the dark
 * sheet because anything the sheet does not style still draws from the palette.
 */
#include "skins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>

#include "main_skin_res.h"

namespace skins {
namespace {

QString g_current = QStringLiteral("light");

// Rules both skins share: the rankings tool bar's layout.
const char* const kToolBarLayout = R"(
QToolBar#mlskntlbr1 { border: none; spacing: 1px; padding: 0px; }
QToolBar#mlskntlbr1 QToolButton { font-family: Tahoma; font-size: 13px; border: none; padding-left: 14px;
                                  min-width: 178px; max-width: 178px; min-height: 45px; max-height: 45px; }
)";

QString lightSheet()
{
    // With the picture present, windows get it stretched over their whole area as a border image;
    // without it they get a flat colour, so a missing file leaves a plain background.
    const QString background = QDir(TMainSkinRes::skinDir()).filePath(QStringLiteral("background.png"));
    // The path is put into url() with forward slashes, the separator Qt's style sheet paths take
    // on every platform.
    const QString fill = QFile::exists(background)
                             ? QStringLiteral("border-image: url(\"%1\") 0 0 0 0 stretch stretch;")
                                   .arg(QDir::fromNativeSeparators(background))
                             : QStringLiteral("background-color: #eef3fa;");
    // %1 is replaced by the fill chosen above, so it covers the main window and every dialog;
    // FormLogin and SkinEditor get a flat colour instead because their more specific selector wins
    // over plain QDialog.
    return QStringLiteral(R"(
QMainWindow#MainForm, QDialog { %1 }
QDialog#FormLogin, QDialog#SkinEditor { background: #f4f7fc; }
QFrame#RzPanel1 { background: transparent; }
QStatusBar { background: #dfe8f5; border-top: 1px solid #a9bcd8; min-height: 27px; max-height: 27px; }
QStatusBar QLabel { color: #1b3a66; }
QTabWidget::pane { border: 2px solid #8fa9cf; border-radius: 8px; background: rgba(255, 255, 255, 215); top: -1px; }
QPushButton { border: 1px solid #7f9cc6; border-radius: 6px; padding: 4px 14px;
              background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f6); color: #143055; }
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c6d9f4); }
QPushButton:pressed { background: #b5cbec; }
QPushButton:disabled { color: #8a96a8; border-color: #b9c6d8; background: #eef1f5; }
QPushButton:default { border: 2px solid #4f79b5; }
QLineEdit, QComboBox, QSpinBox { border: 1px solid #8fa9cf; border-radius: 5px; padding: 3px 5px; background: white; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #3d6fb6; }
QGroupBox { border: 1px solid #a9bcd8; border-radius: 8px; margin-top: 10px; }
QToolTip { border: 1px solid #7f9cc6; background: #ffffe8; color: black; }
QFrame#MlSkinPanel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e4edf8);
                      border-bottom: 1px solid #c5d3e3; }
QToolBar#mlskntlbr1 { background: rgb(246, 250, 253); border-right: 1px solid #c5d3e3; }
QToolBar#mlskntlbr1 QToolButton { color: #2b3a4a; background: transparent; }
QToolBar#mlskntlbr1 QToolButton:hover { background: #e8f1fc; }
QToolBar#mlskntlbr1 QToolButton:checked { color: rgb(47, 131, 235); background: #dde9f8; }
)")
               .arg(fill) +
           QString::fromLatin1(kToolBarLayout);
}

QString darkSheet()
{
    return QStringLiteral(R"(
QMainWindow#MainForm, QDialog { background-color: #1e242e; }
QFrame#RzPanel1 { background: transparent; }
QStatusBar { background: #151a22; border-top: 1px solid #3a4556; min-height: 27px; max-height: 27px; }
QStatusBar QLabel { color: #b9c7da; }
QTabWidget::pane { border: 2px solid #3d4b60; border-radius: 8px; background: #252c37; top: -1px; }
QPushButton { border: 1px solid #52627a; border-radius: 6px; padding: 4px 14px;
              background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a4658, stop:1 #2b3443); color: #e6edf6; }
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #46556b, stop:1 #334052); }
QPushButton:pressed { background: #1f2733; }
QPushButton:disabled { color: #6d7a8c; border-color: #3a4556; background: #262d38; }
QPushButton:default { border: 2px solid #5b8fd6; }
QLineEdit, QComboBox, QSpinBox { border: 1px solid #52627a; border-radius: 5px; padding: 3px 5px;
                                 background: #1a1f27; color: #e6edf6; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #5b8fd6; }
QGroupBox { border: 1px solid #3d4b60; border-radius: 8px; margin-top: 10px; }
QToolTip { border: 1px solid #52627a; background: #2b3443; color: #e6edf6; }
QHeaderView::section { background: #2b3443; color: #dbe4ef; border: 1px solid #3a4556; padding: 2px; }
QTableView { gridline-color: #3a4556; }
QFrame#MlSkinPanel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e3846, stop:1 #232a35);
                      border-bottom: 1px solid #3a4556; }
QToolBar#mlskntlbr1 { background: #1f2630; border-right: 1px solid #3a4556; }
QToolBar#mlskntlbr1 QToolButton { color: #c9d5e4; background: transparent; }
QToolBar#mlskntlbr1 QToolButton:hover { background: #2a3442; }
QToolBar#mlskntlbr1 QToolButton:checked { color: #6aa8f5; background: #2c3a4e; }
)") + QString::fromLatin1(kToolBarLayout);
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x25, 0x2c, 0x37), text(0xe6, 0xed, 0xf6), base(0x1a, 0x1f, 0x27);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2b, 0x34, 0x43));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, QColor(0x2b, 0x34, 0x43));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x96, 0xa8));
    p.setColor(QPalette::Link, QColor(0x6a, 0xa8, 0xf5));
    // Only these three text roles get a separate disabled colour; every other role keeps one
    // colour in all colour groups.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x6d, 0x7a, 0x8c));
    return p;
}

} // namespace

const QList<Skin>& all()
{
    // A function-local static, built on the first call. This order is the order of the editor's
    // columns, and its first entry is the fallback skin.
    static const QList<Skin> list{{QStringLiteral("light"), QStringLiteral("浅色")},
                                  {QStringLiteral("dark"), QStringLiteral("深色")}};
    return list;
}

const Skin& byId(const QString& id)
{
    for (const Skin& s : all())
        if (s.id == id)
            return s;
    // Unknown or empty ids end up here, and light is the first entry.
    return all().first();
}

QString styleSheet(const QString& id)
{
    // Resolving through byId first gives any unknown id the light sheet.
    return byId(id).id == QLatin1String("dark") ? darkSheet() : lightSheet();
}

void apply(QApplication& app, const QString& id)
{
    const Skin& skin = byId(id);
    // The light skin keeps the palette the application started with.
    static const QPalette original = app.palette();
    app.setPalette(skin.id == QLatin1String("dark") ? darkPalette() : original);
    app.setStyleSheet(styleSheet(skin.id));
    // The resolved id is stored, so a request for an unknown id makes current() report "light".
    g_current = skin.id;
}

QString current()
{
    return g_current;
}

} // namespace skins
