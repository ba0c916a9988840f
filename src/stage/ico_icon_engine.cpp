// SPDX-License-Identifier: MIT

#include "stage/ico_icon_engine.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>

namespace quillmere {

namespace {

// The file's directory: a 6-byte header, then a 16-byte entry per image.
constexpr qint64 headerSize = 6;
constexpr qint64 entrySize = 16;

int area(const QSize &size)
{
    return size.width() * size.height();
}

} // namespace

// Reads the directory alone and decodes no image; that waits for pixmap(). If the file does not
// open or is cut short, m_entries stays empty and isNull() tells so.
IcoIconEngine::IcoIconEngine(const QString &fileName, int largest)
    : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray header = file.read(headerSize);
    if (header.size() != headerSize)
        return;
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    const QByteArray directory = file.read(count * entrySize);
    if (directory.size() != count * entrySize)
        return;
    for (int index = 0; index < count; ++index) {
        const auto *entry = reinterpret_cast<const uchar *>(directory.constData()) + index * entrySize;
        // A width or height of 0 stands for 256.
        const QSize size(entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
        // Width alone is compared with the limit.
        if (size.width() > largest)
            continue;
        const int bitCount = qFromLittleEndian<quint16>(entry + 6);
        const auto same =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.size == size; });
        // One entry is kept per size, the one with the higher bit count; on equal counts the first
        // stays. The index is the image's place in the file, not in m_entries, since pixmap()
        // jumps to it there.
        if (same == m_entries.end())
            m_entries.append(Entry{size, index, bitCount});
        else if (bitCount > same->bitCount)
            *same = Entry{size, index, bitCount};
    }
}

// Picks the smallest area that covers the request, or the largest there is if none does; null
// without entries. With 16, 32 and 48 pixel squares and 24x24 asked for (area 576), 16 is taken
// first, 32 replaces it as 256 is too small, and 48 loses to 32 as 1024 is enough.
IcoIconEngine::Entry *IcoIconEngine::bestFor(const QSize &size)
{
    Entry *best = nullptr;
    for (Entry &entry : m_entries) {
        const int a = area(entry.size);
        const int b = best ? area(best->size) : a;
        if (a == (std::min(a, b) >= area(size) ? std::min(a, b) : std::max(a, b)))
            best = &entry; // on a tie the later entry, as QIcon chooses
    }
    return best;
}

QPixmap IcoIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Entry *best = bestFor(size);
    if (!best)
        return QPixmap();
    if (!best->decoded) {
        QImageReader reader(m_fileName, "ico");
        reader.jumpToImage(best->index);
        m_decoded.addPixmap(QPixmap::fromImage(reader.read()));
        // Set whatever the read gave, so an image is decoded at most once.
        best->decoded = true;
    }
    // The decoded entries include the best one, so QIcon picks it too, and
    // scales it and makes the mode's effect as it does for its own engine.
    return m_decoded.pixmap(size, 1.0, mode, state);
}

QPixmap IcoIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal)
{
    return pixmap(size, mode, state); // every image in the file is at scale 1
}

// Answered from the directory, without decoding. The size is only ever reduced: a 48x48 image
// gives 20x20 for a request of 40x20, but stays 48x48 for 64x64.
QSize IcoIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const Entry *best = bestFor(size);
    if (!best)
        return QSize();
    QSize actual = best->size;
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> IcoIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off) {
        for (const Entry &entry : m_entries)
            sizes.append(entry.size);
    }
    return sizes;
}

void IcoIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice *device = painter->device();
    // The rectangle is in logical units: at ratio 2, a 16x16 one asks for 32x32 pixels, drawn back
    // into the same rectangle.
    const qreal ratio = device ? device->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

bool IcoIconEngine::isNull()
{
    return m_entries.isEmpty();
}

QString IcoIconEngine::key() const
{
    return QStringLiteral("IcoIconEngine");
}

// The decoded flags and m_decoded belong together: a flag copied without its pixmap would keep
// pixmap() from decoding that image.
QIconEngine *IcoIconEngine::clone() const
{
    return new IcoIconEngine(*this);
}

} // namespace quillmere
