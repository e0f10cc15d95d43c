#pragma once

#include <QList>

#include "duel_result_window.h"

class QLabel;
class QLineEdit;
class QScrollArea;

// The images result window (concrete and abstract alike; the opener sets its caption): the
// 100 recall pictures twice, the sender's digits under the left ones and the acceptor's under
// the right ones, each painted right or wrong with the correct digit added to a wrong one.
// The record is fetched on a worker thread.
class TForm_CPTpicShow : public DuelResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTpicShow(QWidget* parent = nullptr);

    QScrollArea* ScrollBox1 = nullptr;
    QScrollArea* ScrollBox2 = nullptr;
    QWidget* Panel_imgEdtlist = nullptr;  // the sender's side
    QWidget* Panel_imgEdtlist2 = nullptr; // the acceptor's side
    QList<QLabel*> sendImages;
    QList<QLineEdit*> sendEdits;
    QList<QLabel*> acceptImages;
    QList<QLineEdit*> acceptEdits;

protected:
    void showAnswers(const nlohmann::json& data) override;
    void changeEvent(QEvent* event) override;

private:
    void showScoringRule();
    QScrollArea* buildSide(const QString& side, int left, QWidget** panel, QList<QLabel*>& images,
                           QList<QLineEdit*>& edits);
};
