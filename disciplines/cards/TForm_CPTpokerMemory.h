#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

#include "card_folder.h"
#include "cards_codec.h"
#include "challenge_window.h"

class CardImage;
class CardDownloadProgress;
class QMouseEvent;

// The speed-cards challenge window: a shuffled deck fanned out in two rows of 26 for
// memorising while the clock counts up; "开始回忆" posts the memorising time; the deck is
// rebuilt by moving cards from the sorted palette into the 52 positions (double-click, pick
// up and drop, or the keyboard: rank then suit, Backspace to take a card back); the answer
// goes out as a JSON array of card codes enciphered with the card key, and each position is
// marked on its picture.
class TForm_CPTpokerMemory : public ChallengeWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTpokerMemory(QWidget* parent = nullptr);
    ~TForm_CPTpokerMemory() override;

    static ChallengeTraits cardTraits();

    // --- window state (names as the platform uses them) ---
    QString pokerPath;                          // the card folder, with a trailing separator
    QStringList pokerCards;                     // the content: card code per position
    QStringList pickCards;                      // card code per palette index
    QStringList answerCards;                    // card code the player put at each position; empty = none
    QStringList imgList;                        // the palette's picture names
    QString dragState = QStringLiteral("答完"); // "拾取" while a card is picked up
    QString dragSource;                         // object name of the palette image picked up
    int lastSlot = -1;

    // --- controls ---
    QWidget* Panel2 = nullptr;       // the 52 positions
    QWidget* Panel_answer = nullptr; // the palette
    QWidget* Panel_flash = nullptr;  // the floating card
    CardImage* Image_flash = nullptr;
    QImage Image_back;
    QImage Image_biaoShi;     // the position marker
    QTimer* Timer2 = nullptr; // the return slide
    QList<CardImage*> positions;
    QList<CardImage*> palette;
    CardDownloadProgress* Panel_download = nullptr;

    // The position marked "B", or -1.
    int markerPosition() const;

public slots:
    void Button_okClick() override;
    void Timer2Timer();

protected:
    bool readyToStart() override;
    void layoutContent(const QString& content) override;
    QString itemCountText() const override;
    void toAnswerView() override;
    void setAnswerReadOnly() override;
    void markBeforeSend() override;
    QString answerText() const override;
    void markAnswer(const JsonEnvelope* submitAnswer) override;
    ResultOpening* createResultWindow() override;
    void phaseEntered(Phase phase) override;
    // "/CardPk/pk/op/1/": the server knows the initiate path with its final slash.
    QString initiatePath() const override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPanels();
    QImage picture(const QString& name) const; // raises ContentError when it cannot be read
    bool editable() const;
    void folderChanged(CardFolder::State state);

    // Answer entry.
    void setPosition(int p, const QString& mark, const QImage& image);
    void placeCard(int p, int paletteIndex);
    void placeAtMarker(int paletteIndex);
    void advanceMarker();
    void clearMarker();
    void returnCard(int p, bool slide);
    void pickUp(CardImage* image, const QPoint& windowPos);
    void cancelPickUp();
    void pressPosition(int p, Qt::MouseButton button);
    void moveFlash(const QPoint& windowPos);

    CardFolder* m_folder = nullptr;
    QList<QImage> m_faces;    // palette faces by palette index
    QList<QImage> m_unmarked; // the positions' pictures before the marks
    bool m_readOnly = false;
    int m_flashTicks = 0;
    cards_codec::KeyEntry m_keys;
};
