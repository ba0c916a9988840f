// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace quillmere {

class UnitRandom;

// The three entry texts as the operator left them. They are converted only when
// a press needs them: the prize count on every press, the tickets on a draw.
struct EntryTexts
{
    QString first;
    QString last;
    QString prizes;
};

struct PressOutcome
{
    enum class Kind {
        Nothing, // the game is closed and no new one was asked for
        Refused, // an entry is wrong: show message, nothing drawn
        Drew,    // ticket was drawn as prize number prize
        Closed,  // all prizes are drawn: reset the window and log the game
    };

    Kind kind = Kind::Nothing;
    QString message;
    bool startsGame = false; // Drew: the first draw of a new game
    // Closed: the game was closed by an earlier press and still waits for the
    // log; the window is reset already.
    bool retriesLog = false;
    // Closed: the list on show went into the log at an earlier close, and
    // nothing was drawn since; writing it again would record a game twice.
    bool listLogged = false;
    qint16 prize = 0;
    qint16 ticket = 0;
};

// The game's state and the decisions of one GO press, with no widget in sight.
class Game
{
public:
    explicit Game(UnitRandom &random);

    PressOutcome press(const EntryTexts &entries);

    // The closed game is safely logged; later presses leave it alone until a
    // new game is asked for. Until then every press closes it again, whatever
    // the entries say, so a game the log could not take is never dropped.
    void markClosed();

    qint16 nextDraw() const { return m_nextDraw; }
    bool gameClosed() const { return m_gameClosed; }
    // A game was closed and its list is not in a log yet.
    bool awaitsLog() const { return m_awaitingLog; }
    bool isDrawn(qint16 ticket) const;

private:
    PressOutcome draw(qint16 prizes, const EntryTexts &entries);
    PressOutcome closed(bool retriesLog);

    UnitRandom &m_random;
    qint16 m_nextDraw = 1;
    bool m_gameClosed = false;
    bool m_awaitingLog = false;              // closed, but not yet in the log
    bool m_listLogged = false;               // logged at the last close, and nothing drawn since
    qint16 m_firstTicket = 0;                // the running game's first ticket
    std::vector<std::uint8_t> m_ticketDrawn; // indexed by ticket - m_firstTicket
};

namespace refusal {
// These two are kept word for word as the program has always shown them: "TO
// MANY" is spelled that way on purpose, so leave it.
inline const QString backwards = QStringLiteral("TICKETS ARE BACKWARDS");
inline const QString tooManyPrizes = QStringLiteral("TO MANY PRIZES");
// A fraction is accepted and rounded, so these ask for a number, not a whole one.
inline const QString badPrizes = QStringLiteral("PRIZES MUST BE A NUMBER FROM -32768 TO 32767");
inline const QString badFirst = QStringLiteral("FIRST TICKET MUST BE A NUMBER FROM -32768 TO 32767");
inline const QString badLast = QStringLiteral("LAST TICKET MUST BE A NUMBER FROM -32768 TO 32767");
inline const QString rangeTooLarge =
    QStringLiteral("TOO MANY TICKETS: LAST TICKET MINUS FIRST TICKET MUST BE AT MOST 32766");
inline const QString rangeChanged =
    QStringLiteral("THE TICKET NUMBERS CHANGED DURING THE GAME: PUT BACK THE GAME'S FIRST AND LAST TICKET");
} // namespace refusal

} // namespace quillmere
