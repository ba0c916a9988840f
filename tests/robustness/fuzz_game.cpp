// SPDX-License-Identifier: MIT

// libFuzzer target: arbitrary entry texts and sequences of GO presses through
// Game, with the generator's values taken from the input.
//
// Input layout (cut short wherever the input ends):
//   byte 0    the locale the entries are read in (index into `locales`)
//   byte 1    how text bytes become a QString: 0 UTF-8, 1 UTF-16LE, 2 Latin-1
//   then the prizes, first and last texts, each a little-endian u16 length and
//   that many bytes
//   then operations, one byte each (low two bits):
//     0  press GO
//     1  change an entry: one byte picks prizes/first/last, then a text as above
//     2  markClosed, as the window does once a closed game is logged
//     3  press GO up to (next byte + 1) * 16 times, stopping when nothing is drawn
// The generator takes its values from the end of the input, three bytes each
// (k / 2^24, like the program's own); once front and back meet, a fixed
// SplitMix64 sequence takes over so every game can still finish.
//
// Any broken rule aborts: a ticket twice in a game, a ticket outside the
// game's first..last, nextDraw outside 1..prizes + 1, or an outcome that does
// not match the entries.

#include "draw/entry_value.h"
#include "draw/game.h"
#include "draw/unit_random.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace quillmere;

namespace {

[[noreturn]] void violated(const char *rule, long a = 0, long b = 0)
{
    std::fprintf(stderr, "fuzz_game: broken rule: %s (%ld, %ld)\n", rule, a, b);
    std::abort();
}

void require(bool holds, const char *rule, long a = 0, long b = 0)
{
    if (!holds)
        violated(rule, a, b);
}

// Bytes from the front for texts and operations, from the back for the generator.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_front(0)
        , m_back(size)
    {
    }

    std::size_t remaining() const { return m_back - m_front; }
    bool empty() const { return remaining() == 0; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_front++]; }

    // A u16 length and that many bytes, fewer if the input runs out.
    std::pair<const std::uint8_t *, std::size_t> bytes()
    {
        std::size_t length = byte();
        length |= std::size_t(byte()) << 8;
        if (length > remaining())
            length = remaining();
        const std::uint8_t *start = m_data + m_front;
        m_front += length;
        return {start, length};
    }

    std::optional<std::uint32_t> fromBack24()
    {
        if (remaining() < 3)
            return std::nullopt;
        m_back -= 3;
        return std::uint32_t(m_data[m_back]) | std::uint32_t(m_data[m_back + 1]) << 8
            | std::uint32_t(m_data[m_back + 2]) << 16;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_front;
    std::size_t m_back;
};

class InputRandom final : public UnitRandom
{
public:
    explicit InputRandom(Input &input)
        : m_input(input)
    {
    }

    void reseed() override {}
    float next() override
    {
        std::uint32_t k = 0;
        if (const std::optional<std::uint32_t> fromInput = m_input.fromBack24()) {
            k = *fromInput;
        } else {
            m_state += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = m_state;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            k = std::uint32_t((z ^ (z >> 31)) >> 40);
        }
        const float r = float(k) * 0x1p-24f;
        require(r >= 0.0f && r < 1.0f, "generator value outside [0, 1)", long(k));
        return r;
    }

private:
    Input &m_input;
    std::uint64_t m_state = 20131209;
};

QString decode(std::pair<const std::uint8_t *, std::size_t> raw, int encoding)
{
    const auto *chars = reinterpret_cast<const char *>(raw.first);
    const auto size = qsizetype(raw.second);
    switch (encoding) {
    case 1: {
        std::vector<char16_t> units(raw.second / 2);
        if (!units.empty())
            std::memcpy(units.data(), raw.first, units.size() * 2);
        return QString::fromUtf16(units.data(), qsizetype(units.size()));
    }
    case 2:
        return QString::fromLatin1(chars, size);
    default:
        return QString::fromUtf8(chars, size);
    }
}

const QLocale &localeNumber(std::uint8_t index)
{
    static const std::vector<QLocale> locales{
        QLocale::c(),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),     // 1.000,5
        QLocale(QLocale::French, QLocale::France),      // 1 000,5 with a narrow no-break space
        QLocale(QLocale::German, QLocale::Switzerland), // 1’000.5
        QLocale(QLocale::Arabic, QLocale::Egypt),       // Arabic-Indic digits
        QLocale(QLocale::Persian, QLocale::Iran),       // Extended Arabic-Indic digits
        QLocale(QLocale::Hindi, QLocale::India),        // 1,00,000
        QLocale(QLocale::Chinese, QLocale::China),
        QLocale(QLocale::Marathi, QLocale::India), // Devanagari digits
    };
    return locales[index % locales.size()];
}

// What the harness knows of the running game, kept apart from Game's own state.
struct Model
{
    bool running = false;
    qint16 first = 0;
    qint16 last = 0;
    qint16 prizes = 0; // the prize count at the game's latest draw
    std::vector<bool> drawn;
    int drawCount = 0;
};

class Harness
{
public:
    explicit Harness(Input &input)
        : m_input(input)
        , m_random(input)
        , m_game(m_random)
    {
    }

    void run()
    {
        const std::uint8_t localeIndex = m_input.byte();
        m_encoding = m_input.byte() % 3;
        QLocale::setDefault(localeNumber(localeIndex));
        m_entries.prizes = decode(m_input.bytes(), m_encoding);
        m_entries.first = decode(m_input.bytes(), m_encoding);
        m_entries.last = decode(m_input.bytes(), m_encoding);

        // An input with no operations still gets one press.
        if (m_input.empty())
            press();
        while (!m_input.empty()) {
            switch (m_input.byte() & 3) {
            case 0:
                press();
                break;
            case 1: {
                const int which = m_input.byte() % 3;
                QString text = decode(m_input.bytes(), m_encoding);
                (which == 0 ? m_entries.prizes : which == 1 ? m_entries.first : m_entries.last) = std::move(text);
                break;
            }
            case 2:
                m_game.markClosed();
                m_awaitingLog = false;
                require(m_game.gameClosed(), "markClosed did not close");
                require(m_game.nextDraw() == (m_model.running ? m_model.drawCount + 1 : 1), "markClosed moved nextDraw",
                        m_game.nextDraw());
                break;
            case 3: {
                const int presses = (int(m_input.byte()) + 1) * 16;
                for (int i = 0; i < presses; ++i) {
                    if (press() != PressOutcome::Kind::Drew)
                        break;
                }
                break;
            }
            }
        }
    }

private:
    PressOutcome::Kind press()
    {
        const qint16 nextBefore = m_game.nextDraw();
        require(nextBefore == (m_model.running ? m_model.drawCount + 1 : 1), "nextDraw out of step before a press",
                nextBefore, m_model.drawCount);
        const PressOutcome outcome = m_game.press(m_entries);
        const qint16 nextAfter = m_game.nextDraw();
        const std::optional<qint16> prizes = entryValue(m_entries.prizes);
        require(outcome.kind == PressOutcome::Kind::Closed || !m_awaitingLog,
                "a closed game waiting for the log was pushed aside");

        switch (outcome.kind) {
        case PressOutcome::Kind::Drew:
            checkDraw(outcome, nextBefore, prizes);
            break;
        case PressOutcome::Kind::Refused:
            require(!outcome.message.isEmpty(), "a refusal without a message");
            require(nextAfter == nextBefore, "a refusal moved nextDraw", nextBefore, nextAfter);
            break;
        case PressOutcome::Kind::Closed:
            require(m_awaitingLog || (prizes.has_value() && *prizes < nextBefore), "closed while prizes remain",
                    nextBefore);
            require(nextAfter == 1, "closing did not rewind nextDraw", nextAfter);
            require(!m_game.gameClosed(), "closed before being logged");
            m_model = Model();
            m_awaitingLog = true;
            break;
        case PressOutcome::Kind::Nothing:
            require(m_game.gameClosed(), "nothing happened to an open game");
            require(nextAfter == nextBefore, "an idle press moved nextDraw", nextBefore, nextAfter);
            break;
        }

        // nextDraw stays within 1..prize count + 1 of the running game.
        if (m_model.running) {
            require(nextAfter >= 1 && nextAfter <= m_model.prizes + 1, "nextDraw outside 1..prizes + 1", nextAfter,
                    m_model.prizes);
        } else {
            require(nextAfter == 1, "nextDraw moved with no game running", nextAfter);
        }
        return outcome.kind;
    }

    void checkDraw(const PressOutcome &outcome, qint16 nextBefore, std::optional<qint16> prizes)
    {
        const std::optional<qint16> first = entryValue(m_entries.first);
        const std::optional<qint16> last = entryValue(m_entries.last);
        require(prizes && first && last, "drew with an entry that is not a number");
        require(*first <= *last, "drew from a backwards range", *first, *last);
        require(*prizes <= int(*last) - int(*first), "drew more prizes than the range allows", *prizes,
                int(*last) - int(*first));
        require(outcome.prize == nextBefore, "prize is not the next draw", outcome.prize, nextBefore);
        require(*prizes >= outcome.prize, "drew past the prize count", outcome.prize, *prizes);
        require(outcome.startsGame == !m_model.running, "startsGame disagrees with the game", outcome.startsGame);

        if (outcome.startsGame) {
            m_model = Model();
            m_model.running = true;
            m_model.first = *first;
            m_model.last = *last;
            m_model.drawn.assign(std::size_t(int(*last) - int(*first) + 1), false);
        } else {
            require(*first == m_model.first && *last == m_model.last, "drew after the range changed mid-game", *first,
                    *last);
        }

        const qint16 ticket = outcome.ticket;
        require(ticket >= m_model.first && ticket <= m_model.last, "ticket outside first..last", ticket, m_model.first);
        const auto index = std::size_t(int(ticket) - int(m_model.first));
        require(!m_model.drawn[index], "ticket drawn twice in one game", ticket);
        m_model.drawn[index] = true;
        ++m_model.drawCount;
        m_model.prizes = *prizes;
        require(m_game.isDrawn(ticket), "the game forgot a drawn ticket", ticket);
        require(m_game.nextDraw() == outcome.prize + 1, "nextDraw is not prize + 1", m_game.nextDraw(), outcome.prize);
    }

    Input &m_input;
    InputRandom m_random;
    Game m_game;
    EntryTexts m_entries;
    int m_encoding = 0;
    Model m_model;
    bool m_awaitingLog = false; // closed, markClosed not yet called
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    Harness(input).run();
    return 0;
}
