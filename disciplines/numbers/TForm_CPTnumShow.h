#pragma once

#include <QPointer>

#include "result_window.h"

class QFrame;
class QTableWidget;

// Result window of random numbers: the sender's (red) and the acceptor's (blue) answers in
// two 41 x 5 grids marked against the content, with both players' figures and the outcome.
class TForm_CPTnumShow : public ResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTnumShow(QWidget* parent = nullptr);
    ~TForm_CPTnumShow() override;

    // The latest numbers result window of the program (its class's slot; null when empty).
    static TForm_CPTnumShow* latest();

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
    QTableWidget* makeGrid(QWidget* panel, const QString& name, const QString& accessible);
    void fill(QTableWidget* grid, const QString& answer, const QString& content);
};
