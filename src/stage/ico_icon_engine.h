// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QString>

#include <limits>

namespace quillmere {

// An icon from a Windows .ico file that decodes an image only when a pixmap of
// its size is asked for. QIcon's own engine decodes every image in the file at
// once; a window icon needs one or two sizes on most platforms. The images it
// hands out are QIcon's own for the same file: for each size the image of the
// most colours, the same choice of size, and the same scaling and mode effects.
class IcoIconEngine : public QIconEngine
{
public:
    // With `largest`, only the file's images up to that many pixels wide.
    explicit IcoIconEngine(const QString &fileName, int largest = std::numeric_limits<int>::max());

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    // One size in the file: the image of the most colours of that size.
    struct Entry
    {
        QSize size;
        int index = 0; // the image's place in the file
        int bitCount = 0;
        bool decoded = false;
    };

    // The entry QIcon would draw `size` from: the smallest at least as large,
    // else the largest.
    Entry *bestFor(const QSize &size);

    QString m_fileName;
    QList<Entry> m_entries; // in the order the sizes first appear in the file
    QIcon m_decoded;        // the entries decoded so far
};

} // namespace quillmere
