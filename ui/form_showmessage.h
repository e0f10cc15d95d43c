#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The program's notification dialog: "Sorry:" and one message, plus the support-contact link.
// Created and destroyed for each message by WidgetDialogs::notify.
class TForm_Showmessage : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_Showmessage(QWidget* parent = nullptr);

    void setMessage(const QString& text);
    QString message() const;

    QLabel* RzLabel2 = nullptr; // the message
    QLabel* headingLabel = nullptr;
    QPushButton* RzURLLabel1 = nullptr; // support-contact link

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};
