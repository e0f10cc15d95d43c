#pragma once

#include <QSize>
#include <QString>

// What differs between the challenge windows beyond their views: paths, messages and a few
// switches of the shared match flow. Each discipline fills one record.
struct ChallengeTraits
{
    // Discipline path of the requests: "NumPk" gives "/NumPk/pk/op/1" and so on.
    QString path;
    // Shown when the content cannot be deciphered / laid out for memorising.
    QString decipherError;
    QString layoutError;
    // Debug trace written when the window is destroyed.
    QString releaseTrace;

    // The content arrives enciphered with the content key / the answer leaves enciphered.
    bool contentEnciphered = true;
    bool answerEnciphered = true;
    // Requests that wait in the background fetch (the window stays responsive); the others
    // are synchronous on the window client.
    bool listingInBackground = true;
    bool matchInBackground = false;

    // Button_ok ("开始回忆") visible while memorising; otherwise recall starts when the
    // memorise clock runs out.
    bool showRecallButton = false;
    // Reset the buttons and enter the finished phase before the answer is sent.
    bool resetBeforeSubmit = false;

    // xxState while memorising (speed cards says "刷新洗牌").
    QString memorisePhaseText = QStringLiteral("生成记忆");

    // Size of the challenge list.
    QSize tableSize{700, 540};
};
