#pragma once

#include <QList>
#include <QSize>
#include <QStringList>

#include "challenge_window.h"

class ContentPager;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// What tells the concrete-images window from the abstract-images one.
struct ImagesSetup
{
    QString path;          // "JxpicPk"
    QString caption;       // "具象图形记忆对战"
    QString objectName;    // "Form_CPTspecificPicture"
    QSize clientSize;      // 734×639
    QString languageTitle; // the challenge table's fifth column
    QString layoutError;   // "生成具图发生错误！"
    QString resultCaption; // "具象图形", given to the result window
    int rowButtonInset = 2; // how much narrower than its cell an accept button is

    static ImagesSetup concrete();
    static ImagesSetup abstract();
};

// The concrete- and abstract-images challenge window: 100 pictures in rows of five to
// memorise, the same pictures in the server's recall order, each to be given the place (1-5)
// it had in its row, the digits marked against "okanswer" once sent. One class; ImagesSetup
// says which of the two disciplines it plays.
class TForm_CPTJxpicMemory : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTJxpicMemory(const ImagesSetup& setup, QWidget* parent = nullptr);

    static constexpr int kRows = 20;
    static constexpr int kColumns = 5;

    const ImagesSetup& setup() const { return m_setup; }

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel_imgEdtlist = nullptr;
    QList<QLabel*> images;   // image00 … image194, in creation order
    QList<QLineEdit*> edits; // edit00 … edit194
    ContentPager* contentPager = nullptr;
    QPushButton* ButtonPageUp = nullptr;
    QPushButton* ButtonPageDown = nullptr;
    QLabel* LabelPage = nullptr;
    QPushButton* Button1 = nullptr; // challenge table: next page
    QPushButton* Button2 = nullptr; // challenge table: previous page
    int getCount = 0;

protected:
    AnswerPreparation preparation(Stage stage) const override;
    void answerPrepared(Stage stage, std::any&& content) override;
    void startAnswerRead(const JsonEnvelope& answer) override;
    void layoutContent(const QString&) override {}
    QString itemCountText() const override;
    void enterMemoriseView() override;
    void recallAnswerRead(const JsonEnvelope& answer) override;
    void toAnswerView() override;
    void setAnswerReadOnly() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope* submitAnswer) override;
    void setViewEnabled(bool enabled) override;
    void phaseEntered(Phase phase) override;
    ResultOpening* createResultWindow() override;
    // "/JxpicPk/pk/op/1/": these two paths end in a slash.
    QString initiatePath() const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createImgEdt();
    // Moves the focus to answer edit k (ignored outside 0…99) and scrolls it into view.
    void focusEdit(int k, Qt::FocusReason reason);
    void showPictures(QList<QImage> pictures);
    void setEditsEnabled(bool enabled);

    ImagesSetup m_setup;
    QList<QImage> m_decoded; // the pictures of the answer being read, decoded off the window thread
};
