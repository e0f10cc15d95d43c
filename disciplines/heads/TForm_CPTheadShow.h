#pragma once

#include <QList>

#include "duel_result_window.h"

class QLabel;
class QLineEdit;
class QScrollArea;

// The names-and-faces result window: the 30 recall portraits twice, under each the names the
// sender (left) and the acceptor (right) typed, painted right or wrong with the correct name on
// hover. The record is fetched on a worker thread.
class TForm_CPTheadShow : public DuelResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTheadShow(QWidget* parent = nullptr);

    struct Side
    {
        QScrollArea* box = nullptr;
        QWidget* panel = nullptr;
        QList<QLabel*> images;
        QList<QLineEdit*> given;  // edit_ming…, tag 1
        QList<QLineEdit*> family; // edit_xing…, tag 2
    };
    Side send;
    Side accept;

protected:
    void showAnswers(const nlohmann::json& data) override;

private:
    void buildSide(Side& side, const QString& name, int left);
};
