#pragma once

#include "result_window.h"

class QFrame;
class QTableWidget;

// Result window of spoken numbers: the sender's (red) and the acceptor's (blue) digits in two
// grids of 10 rows of 30, the first "num" cells of each marked against the content, with both
// players' figures and the outcome.
class TForm_CPTListenShow : public ResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTListenShow(QWidget* parent = nullptr);
    ~TForm_CPTListenShow() override;

    // The latest spoken-numbers result window of the program (its class's slot).
    static TForm_CPTListenShow* latest();

    QFrame* RzPanel2 = nullptr; // red information
    QFrame* Panel_send = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QFrame* RzPanel1 = nullptr; // blue information
    QFrame* Panel_answer = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QFrame* RzPanel3 = nullptr; // bottom

protected:
    QList<QWidget*> infoPanels() const override;
    void showAnswers(const nlohmann::json& data) override;

private:
    void fill(QTableWidget* grid, const QString& answer, const QString& content, int count);
};
