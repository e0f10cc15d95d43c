#pragma once

#include "duel_result_window.h"

class QTableWidget;

// The random-words result window: the sender's and the acceptor's answers side by side, in
// the answer grid's layout, each word painted against the content word of its place.
class TForm_wordPk : public DuelResultWindow
{
    Q_OBJECT
public:
    explicit TForm_wordPk(QWidget* parent = nullptr);

    QTableWidget* StringGridSend = nullptr;
    QTableWidget* StringGridAccept = nullptr;
    QTableWidget* StringGrid1 = nullptr; // the content, hidden

protected:
    void showAnswers(const nlohmann::json& data) override;

private:
    QTableWidget* makeGrid(const QString& name, const QString& accessible);
};
