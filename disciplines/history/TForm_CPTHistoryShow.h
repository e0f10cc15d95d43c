#pragma once

#include "duel_result_window.h"

class QTableWidget;

// The history-dates result window: both players' years beside the events in recall order,
// each given year joined with the correct one and painted by whether they agree.
class TForm_CPTHistoryShow : public DuelResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTHistoryShow(QWidget* parent = nullptr);

    QTableWidget* StringGrid1 = nullptr; // the sender's years
    QTableWidget* StringGrid2 = nullptr; // the acceptor's years

protected:
    void showAnswers(const nlohmann::json& data) override;
};
