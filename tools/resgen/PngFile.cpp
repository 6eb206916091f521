/*
 * Builds a PNG file by hand from an image. The image is converted to RGBA bytes, each row is
 * prefixed with filter byte 0, and the rows are deflated with qCompress. The result is framed as
 * IHDR, IDAT and IEND chunks, each carrying a big-endian length and the PNG CRC-32 over its type
 * and data. The finished bytes are written in one go through QSaveFile.
 */
#include "PngFile.h"

#include <QByteArray>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <cstdint>

namespace Tarvo::ResGen {
namespace {

std::uint32_t crc32(const QByteArray& bytes) {
    // The 256-entry lookup table is built on the first call only and then reused by every later
    // chunk.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

} // namespace

bool writePng(const QImage& image, const QString& path) {
    if (image.isNull()) return false;
    // RGBA8888 stores each pixel as R, G, B, A bytes in that order, which is the byte order PNG
    // colour type 6 expects, so scanlines can be copied straight across.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    QByteArray rows;
    // Each row takes one filter byte plus four bytes per pixel: a 100 px wide image needs 401
    // bytes per row.
    rows.reserve((rowBytes + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        rows.append('\0'); // filter type None
        rows.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rowBytes);
    }

    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(rgba.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(rgba.height()));
    header.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filters, not interlaced

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // qCompress puts the length in front of the zlib stream; the stream is the IDAT data.
    appendChunk(png, "IDAT", qCompress(rows, 9).mid(4));
    appendChunk(png, "IEND", {});

    QSaveFile file(path);
    // QSaveFile only replaces the file at path on commit, so a failed open or short write leaves
    // no partial PNG there.
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
}

} // namespace Tarvo::ResGen
