#pragma once

#include <QPixmap>
#include <QString>

class QApplication;

// The skin of every window, set up once at start-up before any window exists: the style sheet
// (rounded frames, soft background picture from the "Skin" folder beside the executable), the
// Chinese typefaces the windows name mapped onto installed faces, and the application font.
//
//   QApplication app(argc, argv);
//   TMainSkinRes skin(app);
class TMainSkinRes
{
public:
    explicit TMainSkinRes(QApplication& app);

    // Folder of pictures beside the executable: "<dir>/Res", "<dir>/Skin".
    static QString resDir();
    static QString skinDir();

    // The window background picture (a null pixmap when the file is missing).
    static QPixmap background();

    // The light skin's style sheet (skins.h holds every skin; the one in the settings is
    // applied at start-up).
    static QString styleSheet();

    // Maps "隶书", "宋体", "华文行楷" and friends onto the installed CJK faces.
    static void installFontSubstitutions();
};
