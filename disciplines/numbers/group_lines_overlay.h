#pragma once

#include <QWidget>

class QTableView;

// Black vertical grouping lines drawn over a grid's viewport after every `digits` cells (the
// "划线" aid). Each line stands on the last pixel column of a group's last cell, where the
// grid's own line between two cells runs, so it never crosses a digit whatever the column
// width of the phase. Lets mouse events through to the grid.
class GroupLinesOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit GroupLinesOverlay(QTableView* grid);

    // `count` lines, one after every `digits` cells (none past the grid's last column).
    void setLines(bool on, int digits, int count);
    bool linesOn() const { return m_on; }
    // Viewport x of each line as drawn now (empty while off).
    QList<int> lineXs() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* m_grid;
    bool m_on = false;
    int m_digits = 4;
    int m_count = 9;
};
