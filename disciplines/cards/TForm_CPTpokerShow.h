#pragma once

#include <QList>

#include "card_folder.h"
#include "result_window.h"

class CardImage;
class CardDownloadProgress;
class QFrame;

// Result window of speed cards: the sender's (red) and the acceptor's (blue) card sequences,
// each card marked on its picture against the correct deck, with both players' figures
// (memorising and answering times among them) and the outcome.
class TForm_CPTpokerShow : public ResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTpokerShow(QWidget* parent = nullptr);
    ~TForm_CPTpokerShow() override;

    // The latest speed-cards result window of the program (its class's slot).
    static TForm_CPTpokerShow* latest();

    // Fetches the card pictures first when they are not in place.
    void openResult(const QString& dzid) override;

    QString pokerPath;
    QFrame* RzPanel2 = nullptr; // red information
    QFrame* Panel_send = nullptr;
    QFrame* RzPanel1 = nullptr; // blue information
    QFrame* Panel_answer = nullptr;
    QFrame* RzPanel3 = nullptr; // bottom
    QList<CardImage*> sendCards;
    QList<CardImage*> answerCards;
    CardDownloadProgress* Panel_download = nullptr;

protected:
    QList<QWidget*> infoPanels() const override;
    // A record is laid out only once the pictures are in place (or their download ended).
    bool readyToLoad() const override;
    void showAnswers(const nlohmann::json& data) override;

private:
    QList<CardImage*> makeCards(QFrame* panel, const QString& side, int firstTop, int secondTop);
    void layOut(const QList<CardImage*>& cards, const QString& answer);
    void mark(const QList<CardImage*>& cards, const QStringList& deck);

    CardFolder* m_folder = nullptr;
};
