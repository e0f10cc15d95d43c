#pragma once

#include <functional>

#include <QList>
#include <QSize>
#include <QString>

#include "challenge_window.h"
#include "numbers_codec.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class GroupLinesOverlay;

// What the digit windows (random numbers, binary digits) differ in: the row width, the column
// widths of the two phases, the keys the answer grid takes, where the answer text ends and the
// grouping steps offered for the "划线" lines.
struct DigitGridSpec
{
    struct GroupStep
    {
        QString item;   // combo text, "6个数字"
        int digits = 0; // cells in a group: a line after every `digits` cells
        int count = 0;  // lines at most
    };

    int columns = 40;
    int memoriseColumnWidth = 20;
    int recallColumnWidth = 19;
    int labelColumnWidth = 60;
    QSize gridSize{870, 557};
    QString gridName = QStringLiteral("数字表格");
    int answerItemLimit = numbers_codec::kAnswerItemLimit;
    std::function<bool(QChar)> acceptsKey = [](QChar ch) { return numbers_codec::acceptsKey(ch); };
    QList<GroupStep> groups;
    int groupStart = 0;
};

// A challenge window of digits in rows: the content laid out row by row for memorising, typed
// back one digit per cell, marked after submission. The discipline gives its traits and grid
// spec, its caption and its result window.
class DigitGridWindow : public ChallengeWindow
{
    Q_OBJECT
public:
    QTableWidget* StringGrid1 = nullptr;
    QCheckBox* CheckBox_playStyle = nullptr;
    QComboBox* ComboBox_playStyle = nullptr;
    QPushButton* Button1 = nullptr; // 字体+
    QPushButton* Button2 = nullptr; // 字体-
    // The challenge table's pager.
    QPushButton* ButtonPageUp = nullptr;
    QPushButton* ButtonPageDown = nullptr;

    int gridFontSize() const { return m_fontSize; }
    bool gridEditable() const { return m_editable; }
    const numbers_codec::Grid& contentItems() const { return m_content.contentItems; }
    const DigitGridSpec& gridSpec() const { return m_spec; }
    // The grouping lines as drawn now: on/off, and the viewport x of each.
    bool groupLinesOn() const;
    QList<int> groupLineXs() const;

public slots:
    void Button1Click();
    void Button2Click();
    void CheckBox_playStyleClick();
    void ComboBox_playStyleChange();

protected:
    DigitGridWindow(const ChallengeTraits& traits, const DigitGridSpec& spec, QWidget* parent = nullptr);

    void layoutContent(const QString& content) override;
    void enterMemoriseView() override;
    QString itemCountText() const override;
    void toAnswerView() override;
    void clearDrawingAids() override;
    void setAnswerReadOnly() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope* submitAnswer) override;
    void repaintView() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // StringGrid1KeyPress: the window's digit keys and Backspace only; a run of digits fills
    // consecutive cells.
    bool StringGrid1KeyPress(QChar key);
    numbers_codec::Grid readCells() const;
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    void applyFont();

    DigitGridSpec m_spec;
    numbers_codec::Layout m_content;
    GroupLinesOverlay* m_lines = nullptr;
    bool m_editable = false;
    int m_fontSize = 12;
};
