#pragma once

#include <functional>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include "match_exchange.h"
#include "paged_table.h"
#include "request_defaults.h"

// Which way a match clock runs: down from the limit the server sent (reaching 00:00:00 ends
// the phase), or up from 00:00:00 with no limit.
enum class ClockDirection
{
    Down,
    Up
};

// The challenge table's columns as the random-numbers window has them; a discipline renames
// what its table names differently.
QList<PagedTable::Column> challengeTableColumns();
// The cells of one open challenge in that order: id, sender, time, platform, language, the
// two limits in seconds, count (raises JsonError on a missing member).
QStringList challengeRowCells(const nlohmann::json& record);

// What differs between the challenge windows beyond their views and hooks: the exchange, the
// messages and a few switches of the shared match flow. Each discipline fills one record.
struct ChallengeTraits
{
    // Paths, keys and required members of the three match exchanges.
    ExchangeTraits exchange;
    // Shown when the content cannot be laid out for memorising.
    QString layoutError;
    // Debug trace written when the window is destroyed.
    QString releaseTrace;

    // The start and start-recall requests wait in the background fetch (the window stays
    // responsive) instead of on the window client.
    bool matchInBackground = false;
    // The most a match answer may hold (request_defaults.h).
    qint64 maxAnswerBytes = request_defaults::kMaxTextAnswerBytes;
    // When a background request brings nothing back, say nothing (the connection message is
    // shown otherwise).
    bool silentWhenNothingCame = false;

    // A submission that brought nothing back leaves the recall clock running (while it has
    // time left), so the clock sends the answer again when it runs out.
    bool recallClockOutlivesFailedSubmit = false;

    // Appended to the text of a start of recall whose answer cannot be read or shown (empty:
    // the text alone).
    QString recallErrorSuffix;
    // Reset the buttons and enter the finished phase before the answer is sent.
    bool resetBeforeSubmit = false;
    // ComboBox_lang ("中文" / "English") in the top bar: preset from the settings' content
    // language, locked from a successful start until the submission, appended to the initiate
    // path as "/lang/cn" or "/lang/en".
    bool languageBox = false;

    ClockDirection memoriseClock = ClockDirection::Down;
    ClockDirection recallClock = ClockDirection::Down;

    // xxState while memorising (speed cards says "刷新洗牌").
    QString memorisePhaseText = QStringLiteral("生成记忆");

    // The challenge table.
    QList<PagedTable::Column> tableColumns = challengeTableColumns();
    // The cells of a row, matching tableColumns.
    std::function<QStringList(const nlohmann::json&)> tableRowCells = challengeRowCells;
    QSize tableSize{700, 540};
    // Object names of the table's paging buttons (windows with a content pager give
    // "ButtonPageUp"/"ButtonPageDown" to that one and call the table's "Button2"/"Button1").
    QString tablePageUpName = QStringLiteral("ButtonPageUp");
    QString tablePageDownName = QStringLiteral("ButtonPageDown");
    int tableRowButtonInset = 2; // how much narrower than its cell an accept button is
};
