// SPDX-License-Identifier: MIT

#include "draw/game.h"

#include "draw/entry_value.h"
#include "draw/ticket_picker.h"

namespace quillmere {

namespace {

// The picker's span, last - first + 1, must stay a 16-bit number.
constexpr int largestTicketSpread = 32766;

// Turns each press into one outcome: a drawn ticket, a refusal, a closing, or an empty outcome
// when the game is already closed. A press draws while the prize count reaches the next draw's
// number, and otherwise closes the game. Closing leaves the log pending, and presses repeat the
// closing until markClosed() is called.
PressOutcome refused(const QString &message)
{
    PressOutcome outcome;
    outcome.kind = PressOutcome::Kind::Refused;
    outcome.message = message;
    return outcome;
}

} // namespace

Game::Game(UnitRandom &random)
    : m_random(random)
{
}

PressOutcome Game::press(const EntryTexts &entries)
{
    // Comes before the entries are read, so a pending log is retried whatever they now hold.
    if (m_awaitingLog)
        return closed(true);

    const std::optional<qint16> prizes = entryValue(entries.prizes);
    if (!prizes)
        return refused(refusal::badPrizes);
    // With 3 prizes, draws 1 to 3 pass; then m_nextDraw is 4 and the next press closes the game.
    if (*prizes >= m_nextDraw)
        return draw(*prizes, entries);
    if (m_gameClosed)
        return {};
    return closed(false);
}

PressOutcome Game::closed(bool retriesLog)
{
    m_nextDraw = 1;
    m_awaitingLog = true;
    PressOutcome outcome;
    outcome.kind = PressOutcome::Kind::Closed;
    outcome.retriesLog = retriesLog;
    outcome.listLogged = m_listLogged;
    return outcome;
}

void Game::markClosed()
{
    m_gameClosed = true;
    m_awaitingLog = false;
    m_listLogged = true;
}

bool Game::isDrawn(qint16 ticket) const
{
    // Worked out in int, since the difference of two 16-bit tickets may not fit in 16 bits.
    const int index = int(ticket) - int(m_firstTicket);
    return index >= 0 && std::size_t(index) < m_ticketDrawn.size() && m_ticketDrawn[std::size_t(index)];
}

PressOutcome Game::draw(qint16 prizes, const EntryTexts &entries)
{
    m_gameClosed = false; // cleared before the checks, so a refused press clears it too

    const std::optional<qint16> first = entryValue(entries.first);
    if (!first)
        return refused(refusal::badFirst);
    const std::optional<qint16> last = entryValue(entries.last);
    if (!last)
        return refused(refusal::badLast);
    if (*last < *first)
        return refused(refusal::backwards);
    const int spread = int(*last) - int(*first);
    if (spread > largestTicketSpread)
        return refused(refusal::rangeTooLarge);
    // Tickets 1 to 10 have a spread of 9, so 9 prizes pass and 10 are refused.
    if (spread < prizes)
        return refused(refusal::tooManyPrizes);

    const bool startsGame = m_nextDraw == 1;
    if (startsGame) {
        m_firstTicket = *first;
        m_ticketDrawn.assign(std::size_t(spread) + 1, 0);
    } else if (*first != m_firstTicket || std::size_t(spread) + 1 != m_ticketDrawn.size()) {
        // The flags are indexed from the first ticket, so the range must stay the same until the
        // game closes.
        return refused(refusal::rangeChanged);
    }

    // Every pick is from the whole range; the check above leaves at least one
    // ticket undrawn, so the loop ends.
    qint16 ticket = 0;
    std::uint8_t *drawn = nullptr;
    do {
        ticket = pickTicket(m_random, *last, *first);
        drawn = &m_ticketDrawn[std::size_t(int(ticket) - int(*first))];
    } while (*drawn);
    *drawn = 1;
    // The new ticket is not in the log yet; closed() passes this on in its outcome.
    m_listLogged = false;

    PressOutcome outcome;
    outcome.kind = PressOutcome::Kind::Drew;
    outcome.startsGame = startsGame;
    outcome.prize = m_nextDraw;
    outcome.ticket = ticket;
    ++m_nextDraw;
    return outcome;
}

} // namespace quillmere
