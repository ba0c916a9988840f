// quillmere_assetgen OUTDIR
//
// Draws Quillmere's artwork and writes it to OUTDIR:
//   background.jpg  1920x1080 stage backdrop
//   quillmere.ico   window / file icon, ten images (4-, 8- and 32-bit DIBs
//                   plus a 256x256 PNG)
//   icons/quillmere-N.png  the same icon art as PNGs for the desktop's hicolor
//                   theme, N = 16, 32, 48, 64, 128, 256
//
// Everything is drawn with QPainter from formulas and a fixed-seed generator,
// so every run produces exactly the same bytes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// Deterministic random numbers. std::mt19937's output sequence is fixed by
// the standard; the distributions are not, so the mapping to doubles is ours.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_gen(seed) {}
    double unit() { return static_cast<double>(static_cast<std::uint32_t>(m_gen())) / 4294967296.0; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int pick(int n) { return static_cast<int>(unit() * n); }

private:
    std::mt19937 m_gen;
};

// ---------------------------------------------------------------------------
// Shapes shared by the backdrop and the icon.

QPainterPath starPath(QPointF c, double outer, double inner, int points = 5,
                      double rotation = -90.0)
{
    QPainterPath p;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = (rotation + i * 180.0 / points) * kPi / 180.0;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

// A raffle ticket centred on the origin: rounded rectangle with a
// semicircular notch bitten out of each short side.
QPainterPath ticketPath(double w, double h, double corner, double notch)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), corner, corner);
    QPainterPath bites;
    bites.addEllipse(QPointF(-w / 2, 0), notch, notch);
    bites.addEllipse(QPointF(w / 2, 0), notch, notch);
    return body.subtracted(bites);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// ---------------------------------------------------------------------------
// Stage backdrop.
//
// The window shows the picture unscaled from its top-left corner, so at the
// default window size only the 522x381 corner is visible, with the ticket
// number across its upper middle. Full screen shows all of it with the
// number anywhere. So: a light, warm, quiet field everywhere, with the
// decoration kept to the edges of the whole picture and to the edges of the
// top-left window area.

constexpr int kBgW = 1920;
constexpr int kBgH = 1080;
constexpr QRectF kWindowArea(0, 0, 522, 381);

const std::array<QColor, 8> kFestive = {
    QColor(0xF2, 0xB1, 0x34),  // marigold
    QColor(0xE8, 0x6A, 0x5C),  // coral
    QColor(0x3F, 0xB8, 0xAF),  // teal
    QColor(0xF0, 0x8C, 0xB4),  // rose
    QColor(0x6C, 0xA8, 0xE0),  // sky
    QColor(0x9B, 0xC9, 0x5A),  // leaf
    QColor(0xD9, 0x9A, 0x1E),  // deep gold
    QColor(0xB0, 0x6C, 0xC8),  // lilac, sparingly a nod to the number colour
};

// How much decoration a point may carry, 0 (keep clear) .. 1 (edge).
double edginess(QPointF p)
{
    // Distance from the full picture's edges, normalised.
    const double dx = std::min(p.x(), kBgW - p.x()) / (kBgW / 2.0);
    const double dy = std::min(p.y(), kBgH - p.y()) / (kBgH / 2.0);
    const double full = 1.0 - std::min(dx * 1.1, dy * 1.0);

    // Distance from the edges of the top-left window area (only inside it).
    double window = 0.0;
    if (kWindowArea.contains(p)) {
        const double wx = std::min(p.x(), kWindowArea.width() - p.x()) / (kWindowArea.width() / 2.0);
        const double wy = std::min(p.y(), kWindowArea.height() - p.y()) / (kWindowArea.height() / 2.0);
        window = 1.0 - std::min(wx, wy);
    }
    const double e = std::max(full, window);
    return std::clamp(e, 0.0, 1.0);
}

void paintBase(QPainter &p)
{
    // Warm cream field, slightly deeper towards the floor.
    QLinearGradient floor(0, 0, 0, kBgH);
    floor.setColorAt(0.0, QColor(0xFF, 0xF4, 0xDC));
    floor.setColorAt(0.6, QColor(0xFD, 0xEB, 0xC6));
    floor.setColorAt(1.0, QColor(0xF7, 0xD9, 0x9E));
    p.fillRect(QRectF(0, 0, kBgW, kBgH), floor);

    // Spotlight glow on the middle of the stage.
    QRadialGradient spot(QPointF(kBgW / 2.0, kBgH * 0.45), kBgW * 0.55);
    spot.setColorAt(0.0, QColor(255, 255, 250, 235));
    spot.setColorAt(0.45, QColor(255, 250, 232, 150));
    spot.setColorAt(1.0, QColor(255, 245, 220, 0));
    p.fillRect(QRectF(0, 0, kBgW, kBgH), spot);

    // A second, smaller glow behind the number in the default window.
    QRadialGradient corner(QPointF(kWindowArea.center().x(), kWindowArea.height() * 0.42),
                           kWindowArea.width() * 0.55);
    corner.setColorAt(0.0, QColor(255, 255, 248, 200));
    corner.setColorAt(0.6, QColor(255, 252, 238, 90));
    corner.setColorAt(1.0, QColor(255, 250, 235, 0));
    p.fillRect(kWindowArea, corner);
}

void paintRays(QPainter &p)
{
    // Faint sunburst from the middle of the stage.
    const QPointF c(kBgW / 2.0, kBgH * 0.45);
    const int rays = 36;
    const double reach = 2400;
    for (int i = 0; i < rays; i += 2) {
        const double a0 = (i * 360.0 / rays) * kPi / 180.0;
        const double a1 = ((i + 1) * 360.0 / rays) * kPi / 180.0;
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
    QRadialGradient v(QPointF(kBgW / 2.0, kBgH / 2.0), kBgW * 0.62);
    v.setColorAt(0.0, QColor(160, 100, 20, 0));
    v.setColorAt(0.7, QColor(170, 110, 30, 0));
    v.setColorAt(1.0, QColor(150, 90, 20, 70));
    p.fillRect(QRectF(0, 0, kBgW, kBgH), v);
}

// Bunting: swags of pennants hanging from the top edge.
void paintBunting(QPainter &p, Rng &rng)
{
    const double span = 384.0;
    const double sag = 46.0;
    const int swags = static_cast<int>(std::ceil(kBgW / span));
    int colour = 0;
    for (int s = 0; s < swags; ++s) {
        const double x0 = s * span;
        auto at = [&](double t) {
            return QPointF(x0 + t * span, 6 + sag * 4 * t * (1 - t));
        };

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

            QColor c = kFestive[colour++ % 7];  // lilac stays out of the bunting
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
void paintStreamers(QPainter &p, Rng &rng)
{
    auto streamer = [&](QPointF start, QPointF dir, double length, double amp,
                        double wavelength, double width, QColor c) {
        dir /= std::hypot(dir.x(), dir.y());
        const QPointF normal(-dir.y(), dir.x());
        const double phase = rng.range(0, 2 * kPi);
        QPainterPath path;
        const int steps = 160;
        for (int i = 0; i <= steps; ++i) {
            const double t = length * i / steps;
            const double wobble = amp * std::sin(phase + 2 * kPi * t / wavelength);
            const QPointF pt = start + dir * t + normal * wobble;
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(c.darker(120), 120), width + 2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(withAlpha(c, 220), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(withAlpha(c.lighter(135), 160), width * 0.3, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path.translated(-width * 0.18, -width * 0.18));
    };

    // Full-screen sides.
    streamer({14, 70}, {0.08, 1}, 760, 16, 120, 9, kFestive[2]);
    streamer({46, 90}, {0.02, 1}, 980, 12, 150, 8, kFestive[0]);
    streamer({kBgW - 16.0, 80}, {-0.06, 1}, 820, 15, 130, 9, kFestive[3]);
    streamer({kBgW - 50.0, 60}, {0.0, 1}, 1000, 11, 160, 8, kFestive[4]);
    // Draped across the floor.
    streamer({-20, kBgH - 40.0}, {1, -0.06}, 760, 14, 170, 9, kFestive[1]);
    streamer({kBgW + 20.0, kBgH - 30.0}, {-1, -0.08}, 820, 13, 190, 9, kFestive[5]);
    // Framing the default window's lower corners.
    streamer({-10, 352}, {1, -0.12}, 170, 9, 80, 7, kFestive[3]);
    streamer({532, 360}, {-1, -0.15}, 150, 8, 70, 7, kFestive[2]);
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
    p.setPen(QPen(QColor(0xC0, 0x86, 0x10), std::max(1.0, r * 0.07), Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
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

void paintConfetti(QPainter &p, Rng &rng)
{
    const int pieces = 2600;
    for (int i = 0; i < pieces; ++i) {
        const QPointF pos(rng.range(-10, kBgW + 10), rng.range(-10, kBgH + 10));
        const int shape = rng.pick(10);
        const QColor base = kFestive[rng.pick(static_cast<int>(kFestive.size()))];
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
            const double squash = 0.35 + 0.65 * std::abs(std::cos(angle * 3 * kPi / 180));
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

QImage makeBackground()
{
    QImage img(kBgW, kBgH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    Rng rng(0x5111u);  // any fixed seed will do

    paintBase(p);
    paintRays(p);
    paintVignette(p);
    paintConfetti(p, rng);
    paintStreamers(p, rng);

    // Tickets tumbling in from the corners of the stage.
    paintTicket(p, {150, kBgH - 120.0}, -18, 1.25, QColor(0x8E, 0x3F, 0xA8));
    paintTicket(p, {320, kBgH - 70.0}, 12, 1.0, kFestive[0]);
    paintTicket(p, {kBgW - 170.0, kBgH - 130.0}, 16, 1.3, kFestive[1]);
    paintTicket(p, {kBgW - 360.0, kBgH - 66.0}, -10, 0.95, kFestive[2]);
    paintTicket(p, {kBgW - 130.0, 170}, 24, 1.05, kFestive[0]);
    paintTicket(p, {110, kBgH / 2.0 + 40}, -70, 0.9, kFestive[3]);
    paintTicket(p, {kBgW - 90.0, kBgH / 2.0 + 60}, 74, 0.9, QColor(0x8E, 0x3F, 0xA8));
    // ...and two peeking into the default window's lower corners.
    paintTicket(p, {52, 322}, -24, 0.72, QColor(0x8E, 0x3F, 0xA8));
    paintTicket(p, {478, 330}, 20, 0.66, kFestive[0]);

    // Gold stars around the frame.
    paintStar(p, {kBgW - 300.0, 150}, 30, 8);
    paintStar(p, {kBgW / 2.0 - 520, kBgH - 90.0}, 26, -10);
    paintStar(p, {kBgW / 2.0 + 470, kBgH - 110.0}, 34, 12);
    paintStar(p, {kBgW - 60.0, 380}, 20, -6);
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

// ---------------------------------------------------------------------------
// Icon art: a purple raffle ticket with a gold star, drawn on a 256-unit grid
// and scaled to each size. Fine detail is left out where it would only blur.

QImage makeIconArt(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    const bool small = size <= 16;
    const bool detailed = size >= 48;

    p.save();
    p.translate(128, 128);
    if (detailed)
        p.rotate(-8);
    // The tilted ticket must still fit inside the square, shadow included.
    const double w = small ? 256 : (detailed ? 224 : 244);
    const double h = small ? 176 : (detailed ? 150 : 168);
    const QPainterPath ticket = ticketPath(w, h, small ? 24 : 28, small ? 30 : 26);

    if (detailed)
        p.fillPath(ticket.translated(4, 8), QColor(40, 0, 50, 70));

    QLinearGradient body(0, -h / 2, 0, h / 2);
    body.setColorAt(0.0, QColor(0xA0, 0x2C, 0xA8));
    body.setColorAt(1.0, QColor(0x80, 0x00, 0x80));
    p.fillPath(ticket, small ? QBrush(QColor(0x80, 0x00, 0x80)) : QBrush(body));
    if (!small) {
        p.setPen(QPen(QColor(0x4A, 0x00, 0x52), size >= 48 ? 6 : 10));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ticket);
    }
    if (detailed) {
        // Stub perforation.
        p.setPen(QPen(QColor(0xE6, 0xC2, 0xEA), 7, Qt::DotLine, Qt::RoundCap));
        p.drawLine(QPointF(-w / 2 + 54, -h / 2 + 14), QPointF(-w / 2 + 54, h / 2 - 14));
    }
    p.restore();

    // Star centred on the ticket (shifted right onto the ticket body when the
    // stub is shown).
    const QPointF starCentre = detailed ? QPointF(150, 125) : QPointF(128, 128);
    const double outer = small ? 76 : (detailed ? 60 : 72);
    const QPainterPath star = starPath(starCentre, outer, outer * 0.47, 5, detailed ? -98 : -90);
    QRadialGradient gold(starCentre - QPointF(outer * 0.3, outer * 0.35), outer * 1.3);
    gold.setColorAt(0.0, QColor(0xFF, 0xF3, 0x9A));
    gold.setColorAt(1.0, QColor(0xF5, 0xB8, 0x00));
    p.setBrush(small ? QBrush(QColor(0xFF, 0xD7, 0x00)) : QBrush(gold));
    p.setPen(small ? Qt::NoPen
                   : QPen(QColor(0xB0, 0x70, 0x00), detailed ? 5 : 8, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------
// ICO writing.

QList<QRgb> vgaPalette()
{
    return {
        qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00),
        qRgb(0x80, 0x80, 0x00), qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80),
        qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80),
        qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
        qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF),
        qRgb(0xFF, 0xFF, 0xFF),
    };
}

// 256 colours: the VGA sixteen, a 6x6x6 colour cube, and purple and gold
// ramps for the icon's own shades.
QList<QRgb> palette256()
{
    QList<QRgb> pal = vgaPalette();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                pal.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        pal.append(qRgb(int(0x40 + t * (0xB8 - 0x40)), int(t * 0x48), int(0x48 + t * (0xC0 - 0x48))));
    }
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        pal.append(qRgb(int(0xA8 + t * (0xFF - 0xA8)), int(0x68 + t * (0xF6 - 0x68)), int(t * 0xB0)));
    }
    Q_ASSERT(pal.size() == 256);
    return pal;
}

void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

int stride(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// Pixels less than half covered are transparent in the 1-bit mask, for every
// colour depth.
bool isTransparent(QRgb px)
{
    return qAlpha(px) < 128;
}

QByteArray andMask(const QImage &art)
{
    const int w = art.width(), h = art.height();
    const int rowBytes = stride(w, 1);
    QByteArray mask(rowBytes * h, '\0');
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        char *row = mask.data() + (h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x)
            if (isTransparent(line[x]))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    }
    return mask;
}

QByteArray dibHeader(int w, int h, int bits, quint32 imageBytes, int colours)
{
    QByteArray out;
    put32(out, 40);         // biSize
    put32(out, quint32(w)); // biWidth
    put32(out, quint32(h * 2));  // biHeight: XOR bitmap + AND mask
    put16(out, 1);          // biPlanes
    put16(out, quint16(bits));
    put32(out, 0);          // BI_RGB
    put32(out, imageBytes); // biSizeImage
    put32(out, 0);          // biXPelsPerMeter
    put32(out, 0);          // biYPelsPerMeter
    put32(out, quint32(colours));  // biClrUsed
    put32(out, 0);          // biClrImportant
    return out;
}

QByteArray dib32(const QImage &art)
{
    const int w = art.width(), h = art.height();
    QByteArray pixels;
    pixels.reserve(w * h * 4);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            pixels.append(char(qBlue(px)));
            pixels.append(char(qGreen(px)));
            pixels.append(char(qRed(px)));
            pixels.append(char(qAlpha(px)));
        }
    }
    const QByteArray mask = andMask(art);
    QByteArray out = dibHeader(w, h, 32, quint32(pixels.size() + mask.size()), 0);
    out += pixels;
    out += mask;
    return out;
}

QByteArray dibPalettised(const QImage &art, int bits)
{
    const int w = art.width(), h = art.height();
    const QList<QRgb> pal = bits == 4 ? vgaPalette() : palette256();

    // Flatten to opaque colours: transparent pixels become black (hidden by
    // the mask), the rest lose their partial alpha.
    QImage opaque(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = isTransparent(src[x]) ? qRgb(0, 0, 0)
                                           : qRgb(qRed(src[x]), qGreen(src[x]), qBlue(src[x]));
    }
    const QImage indexed = opaque.convertToFormat(
        QImage::Format_Indexed8, pal, Qt::ThresholdDither | Qt::AvoidDither);

    const int rowBytes = stride(w, bits);
    QByteArray pixels(rowBytes * h, '\0');
    for (int y = 0; y < h; ++y) {
        const uchar *src = indexed.constScanLine(y);
        char *row = pixels.data() + (h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            const int idx = src[x];
            if (bits == 8)
                row[x] = char(idx);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? (idx << 4) : idx));
        }
    }
    const QByteArray mask = andMask(art);

    QByteArray out = dibHeader(w, h, bits, quint32(pixels.size() + mask.size()), int(pal.size()));
    for (QRgb c : pal) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    out += pixels;
    out += mask;
    return out;
}

QByteArray png(const QImage &art)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "png");
    if (!writer.write(art)) {
        std::fprintf(stderr, "PNG encoding failed: %s\n", qPrintable(writer.errorString()));
        return {};
    }
    return bytes;
}

struct IconEntry {
    int size;
    int bits;
    bool asPng;
};

// Order matters: Windows and most readers pick the first good match.
constexpr std::array<IconEntry, 10> kIconEntries = {{
    {16, 4, false},  {32, 4, false},
    {16, 8, false},  {32, 8, false},  {48, 8, false},
    {16, 32, false}, {32, 32, false}, {48, 32, false}, {64, 32, false},
    {256, 32, true},
}};

QByteArray makeIco()
{
    std::vector<QByteArray> images;
    for (const IconEntry &e : kIconEntries) {
        const QImage art = makeIconArt(e.size);
        if (e.asPng)
            images.push_back(png(art));
        else if (e.bits == 32)
            images.push_back(dib32(art));
        else
            images.push_back(dibPalettised(art, e.bits));
        if (images.back().isEmpty())
            return {};
    }

    QByteArray out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, quint16(kIconEntries.size()));

    quint32 offset = 6 + 16 * quint32(kIconEntries.size());
    for (std::size_t i = 0; i < kIconEntries.size(); ++i) {
        const IconEntry &e = kIconEntries[i];
        out.append(char(e.size >= 256 ? 0 : e.size));  // width, 0 means 256
        out.append(char(e.size >= 256 ? 0 : e.size));  // height
        out.append(char(e.bits == 4 ? 16 : 0));         // colour count
        out.append('\0');                               // reserved
        put16(out, 1);                                  // planes
        put16(out, quint16(e.bits));
        put32(out, quint32(images[i].size()));
        put32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &img : images)
        out += img;
    return out;
}

// The sizes desktops look for in the hicolor icon theme.
constexpr std::array kHicolorSizes = {16, 32, 48, 64, 128, 256};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    // Painting into QImage needs no display; the application object is only
    // here so the image format plugins are found.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: quillmere_assetgen OUTDIR\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.filePath(QStringLiteral("icons")))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.filePath(QStringLiteral("icons"))));
        return 1;
    }

    QImage background = makeBackground();
    background.setDotsPerMeterX(3780);  // 96 dpi, written into the JFIF header
    background.setDotsPerMeterY(3780);
    QByteArray jpeg;
    {
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        QImageWriter writer(&buf, "jpeg");
        writer.setQuality(85);
        writer.setOptimizedWrite(true);
        if (!writer.write(background)) {
            std::fprintf(stderr, "JPEG encoding failed: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
    }
    const QByteArray ico = makeIco();
    if (ico.isEmpty())
        return 1;

    if (!writeFile(out.filePath(QStringLiteral("background.jpg")), jpeg)
        || !writeFile(out.filePath(QStringLiteral("quillmere.ico")), ico))
        return 1;
    std::printf("wrote %s (%lld bytes) and %s (%lld bytes)\n",
                qPrintable(out.filePath(QStringLiteral("background.jpg"))), qlonglong(jpeg.size()),
                qPrintable(out.filePath(QStringLiteral("quillmere.ico"))), qlonglong(ico.size()));

    for (const int size : kHicolorSizes) {
        const QByteArray icon = png(makeIconArt(size));
        const QString path = out.filePath(QStringLiteral("icons/quillmere-%1.png").arg(size));
        if (icon.isEmpty() || !writeFile(path, icon))
            return 1;
        std::printf("wrote %s (%lld bytes)\n", qPrintable(path), qlonglong(icon.size()));
    }
    return 0;
}
