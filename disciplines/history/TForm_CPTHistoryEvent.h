#pragma once

#include <QStringList>

#include "challenge_window.h"
#include "history_codec.h"

class ContentPager;
class QLabel;
class QPushButton;
class QTableWidget;

// The virtual-history-dates challenge window: 40 invented events with their years to
// memorise, the same events again in the server's recall order to give the years to, the
// years marked against the memorised ones once sent. The content comes as a JSON object (not
// enciphered) whose member names, the years, may repeat.
class TForm_CPTHistoryEvent : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTHistoryEvent(QWidget* parent = nullptr);

    static ChallengeTraits historyTraits();

    QTableWidget* StringGrid1 = nullptr; // the event grid
    QTableWidget* StringGrid2 = nullptr; // the memorise copy, never shown
    ContentPager* contentPager = nullptr;
    QPushButton* ButtonPageUp = nullptr;
    QPushButton* ButtonPageDown = nullptr;
    QLabel* LabelPage = nullptr;
    QPushButton* Button1 = nullptr; // challenge table: next page
    QPushButton* Button2 = nullptr; // challenge table: previous page

protected:
    void layoutContent(const QString& content) override;
    QString itemCountText() const override;
    void enterMemoriseView() override;
    void recallAnswerRead(const JsonEnvelope& answer) override;
    void toAnswerView() override;
    void setAnswerReadOnly() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope*) override;
    void repaintView() override;
    void phaseEntered(Phase phase) override;
    ResultOpening* createResultWindow() override;

private:
    void showPage(int index);

    int m_count = 0;           // content events (Label2)
    QStringList m_recallTexts; // the recall reply's events, in its order
};
