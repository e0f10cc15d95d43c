#pragma once

#include "challenge_window.h"
#include "numbers_codec.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class GroupLinesOverlay;

// The random-numbers challenge window: digits in rows of 40 to memorise, typed back one per
// cell, marked after submission.
class TForm_CPTnumberMemory : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTnumberMemory(QWidget* parent = nullptr);

    static ChallengeTraits numbersTraits();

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

public slots:
    void Button1Click();
    void Button2Click();
    void CheckBox_playStyleClick();
    void ComboBox_playStyleChange();

protected:
    void layoutContent(const QString& content) override;
    void enterMemoriseView() override;
    QString itemCountText() const override;
    void toAnswerView() override;
    void clearDrawingAids() override;
    void setAnswerReadOnly() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope* submitAnswer) override;
    void repaintView() override;
    ResultOpening* createResultWindow() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // StringGrid1KeyPress: digits and Backspace only; a run of digits fills consecutive cells.
    bool StringGrid1KeyPress(QChar key);
    numbers_codec::Grid readCells() const;
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    void applyFont();

    numbers_codec::Layout m_content;
    GroupLinesOverlay* m_lines = nullptr;
    bool m_editable = false;
    int m_fontSize = 12;
};
