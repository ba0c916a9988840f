// SPDX-License-Identifier: MIT

#include "background.h"

#include "shapes.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace quillmere::assetgen {

namespace {

using std::numbers::pi;

// std::mt19937's output sequence is fixed by the standard; the distributions
// are not, so the mapping to doubles is ours.
class RepeatableRandom
{
public:
    explicit RepeatableRandom(std::uint32_t seed)
        : m_gen(seed)
    {
    }
    // In [0, 1).
    double unit() { return static_cast<double>(static_cast<std::uint32_t>(m_gen())) / 4294967296.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int pick(int n) { return static_cast<int>(unit() * n); }

private:
    std::mt19937 m_gen;
};

// The window shows the picture unscaled from its top-left corner, so at the
// default window size only the 522x381 corner is visible, with the ticket
// number across its upper middle. Full screen shows all of it with the
// number anywhere. So: a light, warm, quiet field everywhere, with the
// decoration kept to the edges of the whole picture and to the edges of the
// top-left window area.
constexpr int stageWidth = 1920;
constexpr int stageHeight = 1080;
constexpr QRectF windowArea(0, 0, 522, 381);

const std::array<QColor, 8> festive = {
    QColor(0xF2, 0xB1, 0x34), // marigold
    QColor(0xE8, 0x6A, 0x5C), // coral
    QColor(0x3F, 0xB8, 0xAF), // teal
    QColor(0xF0, 0x8C, 0xB4), // rose
    QColor(0x6C, 0xA8, 0xE0), // sky
    QColor(0x9B, 0xC9, 0x5A), // leaf
    QColor(0xD9, 0x9A, 0x1E), // deep gold
    QColor(0xB0, 0x6C, 0xC8), // lilac, sparingly a nod to the number colour
};

// How much decoration a point may carry, 0 (keep clear) .. 1 (edge).
double edginess(QPointF p)
{
    // Distance from the full picture's edges, normalised.
    const double dx = std::min(p.x(), stageWidth - p.x()) / (stageWidth / 2.0);
    const double dy = std::min(p.y(), stageHeight - p.y()) / (stageHeight / 2.0);
    const double full = 1.0 - std::min(dx * 1.1, dy * 1.0);

    // Distance from the edges of the top-left window area (only inside it).
    double window = 0.0;
    if (windowArea.contains(p)) {
        const double wx = std::min(p.x(), windowArea.width() - p.x()) / (windowArea.width() / 2.0);
        const double wy = std::min(p.y(), windowArea.height() - p.y()) / (windowArea.height() / 2.0);
        window = 1.0 - std::min(wx, wy);
    }
    const double e = std::max(full, window);
    return std::clamp(e, 0.0, 1.0);
}

void paintBase(QPainter &p)
{
    // Warm cream field, slightly deeper towards the floor.
    QLinearGradient floor(0, 0, 0, stageHeight);
    floor.setColorAt(0.0, QColor(0xFF, 0xF4, 0xDC));
    floor.setColorAt(0.6, QColor(0xFD, 0xEB, 0xC6));
    floor.setColorAt(1.0, QColor(0xF7, 0xD9, 0x9E));
    p.fillRect(QRectF(0, 0, stageWidth, stageHeight), floor);

    // Spotlight glow on the middle of the stage.
    QRadialGradient spot(QPointF(stageWidth / 2.0, stageHeight * 0.45), stageWidth * 0.55);
    spot.setColorAt(0.0, QColor(255, 255, 250, 235));
    spot.setColorAt(0.45, QColor(255, 250, 232, 150));
    spot.setColorAt(1.0, QColor(255, 245, 220, 0));
    p.fillRect(QRectF(0, 0, stageWidth, stageHeight), spot);

    // A second, smaller glow behind the number in the default window.
    QRadialGradient corner(QPointF(windowArea.center().x(), windowArea.height() * 0.42), windowArea.width() * 0.55);
    corner.setColorAt(0.0, QColor(255, 255, 248, 200));
    corner.setColorAt(0.6, QColor(255, 252, 238, 90));
    corner.setColorAt(1.0, QColor(255, 250, 235, 0));
    p.fillRect(windowArea, corner);
}

void paintRays(QPainter &p)
{
    // Faint sunburst from the middle of the stage.
    const QPointF c(stageWidth / 2.0, stageHeight * 0.45);
    const int rays = 36;
    const double reach = 2400;
    for (int i = 0; i < rays; i += 2) {
        const double a0 = (i * 360.0 / rays) * pi / 180.0;
        const double a1 = ((i + 1) * 360.0 / rays) * pi / 180.0;
        QPainterPath wedge;
        wedge.moveTo(c);
        wedge.lineTo(c + QPointF(std::cos(a0), std::sin(a0)) * reach);
        wedge.lineTo(c + QPointF(std::cos(a1), std::sin(a1)) * reach);
        wedge.closeSubpath();
        QRadialGradient g(c, 1200);
        g.setColorAt(0.0, QColor(255, 226, 150, 0));
        g.setColorAt(0.35, QColor(255, 214, 130, 26));
        g.setColorAt(1.0, QColor(245, 190, 90, 48));
        p.fillPath(wedge, g);
    }
}

void paintVignette(QPainter &p)
{
    QRadialGradient v(QPointF(stageWidth / 2.0, stageHeight / 2.0), stageWidth * 0.62);
    v.setColorAt(0.0, QColor(160, 100, 20, 0));
    v.setColorAt(0.7, QColor(170, 110, 30, 0));
    v.setColorAt(1.0, QColor(150, 90, 20, 70));
    p.fillRect(QRectF(0, 0, stageWidth, stageHeight), v);
}

// Bunting: swags of pennants hanging from the top edge.
void paintBunting(QPainter &p, RepeatableRandom &rng)
{
    const double span = 384.0;
    const double sag = 46.0;
    const int swags = static_cast<int>(std::ceil(stageWidth / span));
    int colour = 0;
    for (int s = 0; s < swags; ++s) {
        const double x0 = s * span;
        auto at = [&](double t) { return QPointF(x0 + t * span, 6 + sag * 4 * t * (1 - t)); };

        QPainterPath cord;
        cord.moveTo(at(0));
        for (int i = 1; i <= 32; ++i)
            cord.lineTo(at(i / 32.0));
        p.setPen(QPen(QColor(0xA8, 0x7A, 0x3A, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cord);

        const int flags = 11;
        for (int f = 0; f < flags; ++f) {
            const double ta = (f + 0.15) / flags;
            const double tb = (f + 0.85) / flags;
            const QPointF a = at(ta), b = at(tb);
            const QPointF mid = (a + b) / 2;
            const double len = 34 + rng.range(-3, 3);
            // Hang perpendicular to the cord, pointing down.
            const QPointF dir(b - a);
            QPointF down(-dir.y(), dir.x());
            down /= std::hypot(down.x(), down.y());
            if (down.y() < 0)
                down = -down;
            const QPointF tip = mid + down * len;
            QPolygonF tri{a, b, tip};

            QColor c = festive[colour++ % 7]; // lilac stays out of the bunting
            QLinearGradient shade(mid, tip);
            shade.setColorAt(0.0, c.lighter(112));
            shade.setColorAt(1.0, c.darker(108));
            p.setPen(QPen(c.darker(125), 1.2));
            p.setBrush(shade);
            p.drawPolygon(tri);
        }
    }
}

// Curling paper streamers down the side edges and across the floor.
void paintStreamers(QPainter &p, RepeatableRandom &rng)
{
    auto streamer = [&](QPointF start, QPointF dir, double length, double amp, double wavelength, double width,
                        QColor c) {
        dir /= std::hypot(dir.x(), dir.y());
        const QPointF normal(-dir.y(), dir.x());
        const double phase = rng.range(0, 2 * pi);
        QPainterPath path;
        const int steps = 160;
        for (int i = 0; i <= steps; ++i) {
            const double t = length * i / steps;
            const double wobble = amp * std::sin(phase + 2 * pi * t / wavelength);
            const QPointF pt = start + dir * t + normal * wobble;
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(c.darker(120), 120), width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(withAlpha(c, 220), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(withAlpha(c.lighter(135), 160), width * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path.translated(-width * 0.18, -width * 0.18));
    };

    // Full-screen sides.
    streamer({14, 70}, {0.08, 1}, 760, 16, 120, 9, festive[2]);
    streamer({46, 90}, {0.02, 1}, 980, 12, 150, 8, festive[0]);
    streamer({stageWidth - 16.0, 80}, {-0.06, 1}, 820, 15, 130, 9, festive[3]);
    streamer({stageWidth - 50.0, 60}, {0.0, 1}, 1000, 11, 160, 8, festive[4]);
    // Draped across the floor.
    streamer({-20, stageHeight - 40.0}, {1, -0.06}, 760, 14, 170, 9, festive[1]);
    streamer({stageWidth + 20.0, stageHeight - 30.0}, {-1, -0.08}, 820, 13, 190, 9, festive[5]);
    // Framing the default window's lower corners.
    streamer({-10, 352}, {1, -0.12}, 170, 9, 80, 7, festive[3]);
    streamer({532, 360}, {-1, -0.15}, 150, 8, 70, 7, festive[2]);
}

void paintTicket(QPainter &p, QPointF c, double angle, double scale, QColor colour)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    p.scale(scale, scale);
    const QPainterPath t = ticketPath(120, 60, 7, 9);
    // Soft shadow.
    p.fillPath(t.translated(3, 4), QColor(120, 70, 10, 45));
    QLinearGradient g(-60, -30, 60, 30);
    g.setColorAt(0, colour.lighter(118));
    g.setColorAt(1, colour);
    p.fillPath(t, g);
    p.setPen(QPen(colour.darker(140), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(t);
    // Perforation between ticket and stub.
    p.setPen(QPen(withAlpha(colour.darker(150), 200), 1.6, Qt::DotLine));
    p.drawLine(QPointF(-30, -27), QPointF(-30, 27));
    // Inner border and a little star on the stub.
    p.setPen(QPen(withAlpha(QColor(255, 255, 255), 150), 1.2));
    p.drawRoundedRect(QRectF(-22, -22, 74, 44), 4, 4);
    p.fillPath(starPath(QPointF(-44, 0), 9, 4), QColor(255, 255, 255, 210));
    p.restore();
}

void paintStar(QPainter &p, QPointF c, double r, double angle)
{
    QRadialGradient glow(c, r * 2.4);
    glow.setColorAt(0.0, QColor(255, 236, 160, 150));
    glow.setColorAt(1.0, QColor(255, 236, 160, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, r * 2.4, r * 2.4);

    const QPainterPath s = starPath(c, r, r * 0.45, 5, -90 + angle);
    QRadialGradient fill(c - QPointF(r * 0.25, r * 0.3), r * 1.2);
    fill.setColorAt(0.0, QColor(0xFF, 0xF1, 0xA8));
    fill.setColorAt(1.0, QColor(0xF0, 0xB0, 0x20));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0xC0, 0x86, 0x10), std::max(1.0, r * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(s);
}

void paintSparkle(QPainter &p, QPointF c, double r)
{
    QPainterPath s;
    s.moveTo(c + QPointF(0, -r));
    s.quadTo(c, c + QPointF(r, 0));
    s.quadTo(c, c + QPointF(0, r));
    s.quadTo(c, c + QPointF(-r, 0));
    s.quadTo(c, c + QPointF(0, -r));
    p.fillPath(s, QColor(255, 252, 235, 230));
}

void paintConfetti(QPainter &p, RepeatableRandom &rng)
{
    const int pieces = 2600;
    for (int i = 0; i < pieces; ++i) {
        const QPointF pos(rng.range(-10, stageWidth + 10), rng.range(-10, stageHeight + 10));
        const int shape = rng.pick(10);
        const QColor base = festive[rng.pick(static_cast<int>(festive.size()))];
        const double size = rng.range(5, 13);
        const double angle = rng.range(0, 360);
        const double keep = rng.unit();
        // Dense at the edges, thinning out to nothing in the quiet middle.
        const double e = edginess(pos);
        const double density = std::pow(e, 2.2);
        if (keep > density)
            continue;

        const int alpha = static_cast<int>(110 + 120 * e);
        p.save();
        p.translate(pos);
        p.rotate(angle);
        p.setPen(Qt::NoPen);
        if (shape < 5) {
            // Paper rectangle, foreshortened as if tumbling.
            const double squash = 0.35 + 0.65 * std::abs(std::cos(angle * 3 * pi / 180));
            p.setBrush(withAlpha(base, alpha));
            p.drawRect(QRectF(-size / 2, -size * 0.3 * squash, size, size * 0.6 * squash));
        } else if (shape < 8) {
            p.setBrush(withAlpha(base, alpha));
            p.drawEllipse(QPointF(0, 0), size * 0.38, size * 0.38);
        } else {
            // Little curl of ribbon.
            QPainterPath curl;
            curl.moveTo(-size, 0);
            curl.cubicTo(-size * 0.5, -size * 0.8, 0, size * 0.8, size * 0.5, 0);
            curl.cubicTo(size * 0.8, -size * 0.5, size, -size * 0.2, size * 1.2, 0);
            p.setPen(QPen(withAlpha(base, alpha), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(curl);
        }
        p.restore();
    }
}

} // namespace

QImage makeBackground()
{
    QImage img(stageWidth, stageHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    RepeatableRandom rng(0x5111u); // any fixed seed will do

    paintBase(p);
    paintRays(p);
    paintVignette(p);
    paintConfetti(p, rng);
    paintStreamers(p, rng);

    // Tickets tumbling in from the corners of the stage.
    const QColor purple(0x8E, 0x3F, 0xA8);
    paintTicket(p, {150, stageHeight - 120.0}, -18, 1.25, purple);
    paintTicket(p, {320, stageHeight - 70.0}, 12, 1.0, festive[0]);
    paintTicket(p, {stageWidth - 170.0, stageHeight - 130.0}, 16, 1.3, festive[1]);
    paintTicket(p, {stageWidth - 360.0, stageHeight - 66.0}, -10, 0.95, festive[2]);
    paintTicket(p, {stageWidth - 130.0, 170}, 24, 1.05, festive[0]);
    paintTicket(p, {110, stageHeight / 2.0 + 40}, -70, 0.9, festive[3]);
    paintTicket(p, {stageWidth - 90.0, stageHeight / 2.0 + 60}, 74, 0.9, purple);
    // ...and two peeking into the default window's lower corners.
    paintTicket(p, {52, 322}, -24, 0.72, purple);
    paintTicket(p, {478, 330}, 20, 0.66, festive[0]);

    // Gold stars around the frame.
    paintStar(p, {stageWidth - 300.0, 150}, 30, 8);
    paintStar(p, {stageWidth / 2.0 - 520, stageHeight - 90.0}, 26, -10);
    paintStar(p, {stageWidth / 2.0 + 470, stageHeight - 110.0}, 34, 12);
    paintStar(p, {stageWidth - 60.0, 380}, 20, -6);
    paintStar(p, {640, 120}, 18, 14);
    paintStar(p, {1280, 130}, 22, -12);
    paintStar(p, {34, 110}, 16, 10);
    paintStar(p, {490, 92}, 16, -14);
    paintStar(p, {158, 352}, 14, 6);
    paintStar(p, {372, 356}, 15, -8);

    // Sparkles on the glow.
    const std::array<QPointF, 12> sparkles = {
        QPointF{84, 200},   QPointF{440, 220},  QPointF{262, 366},  QPointF{760, 80},
        QPointF{1150, 90},  QPointF{1700, 300}, QPointF{1830, 620}, QPointF{1500, 980},
        QPointF{980, 1040}, QPointF{560, 990},  QPointF{70, 760},   QPointF{1600, 90},
    };
    for (std::size_t i = 0; i < sparkles.size(); ++i)
        paintSparkle(p, sparkles[i], 7.0 + static_cast<double>((i * 5) % 9));

    paintBunting(p, rng);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace quillmere::assetgen
