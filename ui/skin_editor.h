#pragma once

#include <QDialog>
#include <QList>

class QRadioButton;
class QPushButton;

// "皮肤编辑": the player picks one of the program's skins. A choice is applied at once to
// every window and written to the settings file ([ui] skin), so the next start keeps it.
//
//   SkinEditor editor(mainWindow);
//   editor.exec();
class SkinEditor : public QDialog
{
    Q_OBJECT
public:
    explicit SkinEditor(QWidget* parent = nullptr);

    // One per skin, in the order of skins::all(); the current skin's is checked.
    QList<QRadioButton*> skinButtons;
    QPushButton* ButtonClose = nullptr; // "关闭"

private:
    void choose(const QString& id);
};
