#pragma once

#include <QList>
#include <QStringList>

#include "challenge_window.h"

class ContentPager;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The names-and-faces challenge window: 30 portraits with their names to memorise, the same
// portraits in the server's recall order with empty name edits, the names marked against
// "okanswer" once sent. The content comes as plain JSON with the pictures in Base64 JPEG.
class TForm_CPTHeadPortrait : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTHeadPortrait(QWidget* parent = nullptr);

    static ChallengeTraits headTraits();
    static constexpr int kRows = 7; // the last row is built but never filled
    static constexpr int kColumns = 5;

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel_imgEdtlist = nullptr;
    QList<QLabel*> images;           // image00 … image64
    QList<QLineEdit*> givenEdits;    // edit_ming00 …, tag 1
    QList<QLineEdit*> familyEdits;   // edit_xing00 …, tag 2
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
    std::optional<QString> sendRecallRequest() override;

private:
    void placeLanguageBox();
    void createImgEdt();
    void showPictures(QList<QImage> pictures);
    void setEditsEnabled(bool enabled);
    QList<QLineEdit*> allEdits() const { return givenEdits + familyEdits; }

    // What a start or recall answer brings, read and decoded off the window thread.
    struct Portraits
    {
        QStringList given;
        QStringList family;
        QList<QImage> pictures;
    };
    static Portraits portraits(const JsonEnvelope& answer, Stage stage);

    Portraits m_read;     // the answer being read
    QStringList m_given;  // memorise given names
    QStringList m_family; // memorise family names
};
