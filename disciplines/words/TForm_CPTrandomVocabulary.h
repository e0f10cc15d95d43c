#pragma once

#include <QStringList>

#include "challenge_window.h"

class QTableWidget;

// The random-words challenge window: 100 words in the chosen language to memorise in 5
// columns of 20 numbered places, typed back beside their numbers in a 10-column answer grid,
// marked before sending, with the memorised words shown beside the marked answers afterwards.
class TForm_CPTrandomVocabulary : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTrandomVocabulary(QWidget* parent = nullptr);

    static ChallengeTraits wordsTraits();

    QTableWidget* StringGrid1 = nullptr; // memorise grid, then the answer grid
    QTableWidget* StringGrid2 = nullptr; // the memorise grid beside the marked answers

    // The word list of the current challenge (content order).
    const QStringList& words() const { return m_words; }

public slots:
    void StringGrid1SelectCell(int row, int column);
    void StringGrid1TopLeftChanged();

protected:
    void layoutContent(const QString& content) override;
    QString itemCountText() const override;
    void toAnswerView() override;
    void setAnswerReadOnly() override;
    void markBeforeSend() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope*) override {}
    void repaintView() override;
    ResultOpening* createResultWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoriseLayout();
    void fitCopyColumns();

    QStringList m_words;
};
