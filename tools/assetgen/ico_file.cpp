// SPDX-License-Identifier: MIT

#include "ico_file.h"

#include "image_bytes.h"

#include <QList>
#include <QRgb>

namespace quillmere::assetgen {

namespace {

// Packs images into an icon file held in memory. icoFile first encodes each image, as a PNG or as
// a bitmap with its own header, pixels and 1-bit mask, because the directory it writes next needs
// the encoded sizes and offsets. The helpers append little-endian fields and store bitmap rows
// bottom-up. They read scan lines directly as QRgb, so the art must already be ARGB32 with
// straight alpha.
QList<QRgb> vgaPalette()
{
    // Black has to stay at index 0, and each colour's position is the index stored in 4-bit
    // pixels.
    return {
        qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
        qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
        qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
        qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
    };
}

// 256 colours: the VGA sixteen, a 6x6x6 colour cube, and purple and gold
// ramps for the icon's own shades.
QList<QRgb> palette256()
{
    QList<QRgb> pal = vgaPalette();
    // Six levels per channel in steps of 51 run from 0 to 255 exactly, giving 216 entries after
    // the first 16.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                pal.append(qRgb(r * 51, g * 51, b * 51));
    // Dividing by 11 makes the twelfth entry land on the end colour, so this ramp runs from (0x40,
    // 0, 0x48) to (0xB8, 0x48, 0xC0).
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        pal.append(qRgb(int(0x40 + t * (0xB8 - 0x40)), int(t * 0x48), int(0x48 + t * (0xC0 - 0x48))));
    }
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        pal.append(qRgb(int(0xA8 + t * (0xFF - 0xA8)), int(0x68 + t * (0xF6 - 0x68)), int(t * 0xB0)));
    }
    // 16 + 216 + 12 + 12 = 256, the most an 8-bit index can address; changing one group means
    // resizing another.
    Q_ASSERT(pal.size() == 256);
    return pal;
}

void put16(QByteArray &out, quint16 v)
{
    // Low byte first, whatever the byte order of the host.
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
    // Rows are padded to whole 32-bit units: 48 pixels at 1 bit round up to 2 units, so 8 bytes,
    // not 6.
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
    // Starts all zero, meaning opaque everywhere, so the loop only sets bits for transparent
    // pixels and the padding stays clear.
    QByteArray mask(rowBytes * h, '\0');
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        // Image row 0 is the top but goes last in the file, so rows are filled from the end of the
        // buffer.
        char *row = mask.data() + (h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x)
            if (isTransparent(line[x]))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    }
    return mask;
}

QByteArray dibHeader(int w, int h, int bits, quint32 imageBytes, int colours)
{
    // The fields add up to the 40 bytes announced in the first one, so none may be dropped or
    // reordered.
    QByteArray out;
    put32(out, 40);               // biSize
    put32(out, quint32(w));       // biWidth
    // The doubled height covers both bitmaps: a 32-pixel icon states 64.
    put32(out, quint32(h * 2));   // biHeight: XOR bitmap + AND mask
    put16(out, 1);                // biPlanes
    put16(out, quint16(bits));    // biBitCount
    put32(out, 0);                // biCompression: BI_RGB
    put32(out, imageBytes);       // biSizeImage
    put32(out, 0);                // biXPelsPerMeter
    put32(out, 0);                // biYPelsPerMeter
    put32(out, quint32(colours)); // biClrUsed
    put32(out, 0);                // biClrImportant
    return out;
}

QByteArray dib32(const QImage &art)
{
    const int w = art.width(), h = art.height();
    QByteArray pixels;
    pixels.reserve(w * h * 4);
    // Bottom row first, to match the mask. Four bytes per pixel already fill whole 32-bit units,
    // so these rows need no padding.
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
    // The size covers pixels and mask together; the zero says that no colour table follows.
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
        // Black under the mask matters because classic icon drawing XORs these pixels onto the
        // screen, and XOR with zero leaves the background unchanged.
        for (int x = 0; x < w; ++x)
            dst[x] = isTransparent(src[x]) ? qRgb(0, 0, 0) : qRgb(qRed(src[x]), qGreen(src[x]), qBlue(src[x]));
    }
    // Without dithering each pixel takes a close palette colour, which keeps flat areas and edges
    // free of speckle at small sizes.
    const QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, pal, Qt::ThresholdDither | Qt::AvoidDither);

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
    // Table entries are blue, green, red and a zero byte, in the same order as the palette used
    // for the indices.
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

} // namespace

QByteArray icoFile(const std::vector<IcoImage> &images)
{
    std::vector<QByteArray> encoded;
    for (const IcoImage &image : images) {
        if (image.asPng)
            encoded.push_back(pngBytes(image.art));
        else if (image.bits == 32)
            encoded.push_back(dib32(image.art));
        else
            encoded.push_back(dibPalettised(image.art, image.bits));
        // Only the PNG path can come back empty, since a bitmap has at least its header. One
        // failure abandons the whole file.
        if (encoded.back().isEmpty())
            return {};
    }

    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, quint16(images.size()));

    // Image data starts after the 6-byte header and one 16-byte entry per image: with ten images
    // the first offset is 166.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IcoImage &image = images[i];
        // A width or height of 0 means 256.
        out.append(char(image.art.width() >= 256 ? 0 : image.art.width()));
        out.append(char(image.art.height() >= 256 ? 0 : image.art.height()));
        // The field is one byte wide, so 256 colours do not fit and 8-bit images write 0, as
        // 32-bit ones do.
        out.append(char(image.bits == 4 ? 16 : 0)); // colour count
        out.append('\0');                           // reserved
        put16(out, 1);                              // planes
        put16(out, quint16(image.bits));
        put32(out, quint32(encoded[i].size()));
        put32(out, offset);
        offset += quint32(encoded[i].size());
    }
    // Must follow the order of the directory entries, because the offsets were summed in that
    // order.
    for (const QByteArray &bytes : encoded)
        out += bytes;
    return out;
}

} // namespace quillmere::assetgen
