#pragma once

#include <QImage>
#include <QLine>
#include <QPair>

// The marks drawn on a card picture after an answer is checked, in picture pixels: a right
// card gets a light-green frame; a wrong one a small red cross below its index, a salmon
// frame, and the correct card copied into its lower part from row 55 on, so the index of the
// card placed stays visible above the correct card.
namespace card_marks {

using Cross = QPair<QLine, QLine>;

// The cross of the challenge window and the one of the result window (a pixel taller).
Cross answerCross();
Cross resultCross();

constexpr int kCorrectTop = 55;

QImage markedRight(const QImage& picture);
QImage markedWrong(const QImage& picture, const QImage& correct, const Cross& cross);

// The picture of a position holding card `placed` (empty or "blank" for none) marked against
// card `correct`, whose picture is read from `folder` only when it is a card code.
QImage marked(const QImage& picture, const QString& placed, const QString& correct, const QString& folder,
              const Cross& cross);

// The position marker: a card-shaped 150x210 picture with a yellow-green gradient, rounded
// corners and a thin black edge.
QImage markerPicture();

} // namespace card_marks
