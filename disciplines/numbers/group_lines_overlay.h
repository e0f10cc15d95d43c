#pragma once

#include <QWidget>

// Black vertical grouping lines drawn over a grid's viewport every `step` pixels (the "划线"
// aid). Lets mouse events through to the grid.
class GroupLinesOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit GroupLinesOverlay(QWidget* viewport);

    void setLines(bool on, int step, int count);
    bool linesOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_on = false;
    int m_step = 80;
    int m_count = 9;
};
