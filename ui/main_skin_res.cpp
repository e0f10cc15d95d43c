#include "main_skin_res.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace {
constexpr auto sansFace = "Noto Sans CJK SC";
constexpr auto serifFace = "Noto Serif CJK SC";
} // namespace

TMainSkinRes::TMainSkinRes(QApplication& app)
{
    installFontSubstitutions();
    // Name the Simplified Chinese face outright: left to fontconfig, Chinese text gets the
    // Japanese glyph variants.
    QFont font(QString::fromLatin1(sansFace));
    font.setPointSize(10);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

QString TMainSkinRes::resDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Res"));
}

QString TMainSkinRes::skinDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Skin"));
}

QPixmap TMainSkinRes::background()
{
    return QPixmap(QDir(skinDir()).filePath(QStringLiteral("background.png")));
}

void TMainSkinRes::installFontSubstitutions()
{
    const QString sans = QString::fromLatin1(sansFace);
    const QString serif = QString::fromLatin1(serifFace);
    const QStringList serifFirst{serif, sans};
    const QStringList sansFirst{sans, serif};
    // Classic Chinese Windows faces the window designs name.
    QFont::insertSubstitutions(QStringLiteral("隶书"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("宋体"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("华文行楷"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("LiSu"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), sansFirst);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), sansFirst);
}

QString TMainSkinRes::styleSheet()
{
    QString background = QDir(skinDir()).filePath(QStringLiteral("background.png"));
    const bool hasPicture = QFile::exists(background);
    // Paths in a style sheet use forward slashes; the picture is optional.
    const QString fill = hasPicture ? QStringLiteral("border-image: url(\"%1\") 0 0 0 0 stretch stretch;")
                                          .arg(QDir::fromNativeSeparators(background))
                                    : QStringLiteral("background-color: #eef3fa;");
    return QStringLiteral(R"(
QMainWindow#MainForm, QDialog { %1 }
QDialog#FormLogin { background: #f4f7fc; }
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
)")
        .arg(fill);
}
