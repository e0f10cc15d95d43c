#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The skinned message box: the information box ("确定") and the yes/no question box
// ("是"/"否", default "是"; Esc and the close button answer "否"). Sized to its text, buttons
// centred below it, on top of all windows while shown. A question returns
// WidgetDialogs::Yes / WidgetDialogs::No from exec().
class SkinMessageBox : public QDialog
{
    Q_OBJECT

public:
    enum class Type
    {
        Information,
        Question
    };

    SkinMessageBox(Type type, const QString& text, QWidget* parent = nullptr);

    QString text() const;

    QLabel* iconLabel = nullptr;
    QLabel* textLabel = nullptr;
    QPushButton* okButton = nullptr;  // information box
    QPushButton* yesButton = nullptr; // question box
    QPushButton* noButton = nullptr;  // question box

private:
    static QPixmap drawIcon(Type type);
};
