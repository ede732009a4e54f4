/*
 * Builds complete BMP files in memory from one small fixed picture, for a chosen header size and
 * pixel storage. The pixel data is encoded first, because the information header and the file
 * header both record its length; the header and the colour or mask table follow, and the parts are
 * joined last. Numbers all go through one little-endian writer, so the bytes are the same on every
 * platform.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QtGlobal>

#include <vector>

// Bitmap files made byte by byte, as the tools that write them do, so that a test can read a
// header or a compression that Qt itself never writes.

namespace test_bitmaps {

// How the pixels are stored.
enum class BitmapBits { Rgb24, Palette8, Rle8, Rle4, BitFields16, BitFields32 };
// A new kind must be added here too, or loops over this array miss it.
inline constexpr BitmapBits kAllBitmapBits[] = {BitmapBits::Rgb24, BitmapBits::Palette8,    BitmapBits::Rle8,
                                                BitmapBits::Rle4,  BitmapBits::BitFields16, BitmapBits::BitFields32};

// The picture every file holds: 4 by 2, its rows from the top.
inline const std::vector<std::vector<QColor>>& BitmapPixels()
{
    static const std::vector<std::vector<QColor>> rows{{Qt::black, Qt::red, Qt::green, Qt::blue},
                                                       {Qt::red, Qt::green, Qt::blue, Qt::white}};
    return rows;
}

// A bitmap file of the picture with an information header of `headerSize` bytes (12 for the
// old core header, which holds neither compression nor bit fields; 64 for the OS/2 one, whose
// compression 3 is no bit fields).
inline QByteArray BitmapFile(quint32 headerSize, BitmapBits kind)
{
    // Low byte first: 0x0100 in 2 bytes becomes 00 01.
    const auto put = [](QByteArray& b, quint32 v, int bytes = 4) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    const QColor palette[] = {Qt::black, Qt::red, Qt::green, Qt::blue, Qt::white};
    // The position in the palette is the stored pixel value, so the colour table below must keep
    // this order. A colour outside the palette would become 0, black.
    const auto index = [&](const QColor& c) {
        for (int i = 0; i < 5; ++i)
            if (palette[i] == c)
                return i;
        return 0;
    };
    const bool core = headerSize == 12;
    const int bitCount = kind == BitmapBits::Rgb24 ? 24
        : kind == BitmapBits::BitFields16          ? 16
        : kind == BitmapBits::BitFields32          ? 32
        : kind == BitmapBits::Rle4                 ? 4
                                                   : 8;
    const quint32 compression = kind == BitmapBits::Rle8                     ? 1
        : kind == BitmapBits::Rle4                                           ? 2
        : kind == BitmapBits::BitFields16 || kind == BitmapBits::BitFields32 ? 3
                                                                             : 0;
    const bool paletted = bitCount <= 8;
    const quint32 masks[] = {kind == BitmapBits::BitFields16 ? 0xF800u : 0x00FF0000u,
                             kind == BitmapBits::BitFields16 ? 0x07E0u : 0x0000FF00u,
                             kind == BitmapBits::BitFields16 ? 0x001Fu : 0x000000FFu};
    // Packs a colour to fit the masks above. In 16 bits, red keeps 5 bits, green 6 and blue 5:
    // pure green is 63 << 5 = 0x07E0.
    const auto masked = [&](const QColor& c) {
        if (kind == BitmapBits::BitFields16)
            return quint32((c.red() >> 3) << 11 | (c.green() >> 2) << 5 | c.blue() >> 3);
        return quint32(c.red()) << 16 | quint32(c.green()) << 8 | quint32(c.blue());
    };

    QByteArray bits;
    const auto& rows = BitmapPixels();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) { // bottom row first
        const qsizetype start = bits.size();
        switch (kind) {
        case BitmapBits::Rgb24:
            for (const QColor& c : *row)
                put(bits, quint32(c.blue()) | quint32(c.green()) << 8 | quint32(c.red()) << 16, 3);
            break;
        case BitmapBits::Palette8:
            for (const QColor& c : *row)
                put(bits, quint32(index(c)), 1);
            break;
        case BitmapBits::Rle8:
            // Each pixel is a run of its own: count 1, then the index, so red is 01 01.
            for (const QColor& c : *row)
                put(bits, 1 | quint32(index(c)) << 8, 2);
            put(bits, 0, 2); // end of the line
            break;
        case BitmapBits::Rle4:
            // One run of two pixels takes its colours from the high and low half of the second
            // byte: green and blue (2 and 3) give 02 23. An odd last pixel would be dropped, so
            // rows need an even width.
            for (size_t i = 0; i + 1 < row->size(); i += 2)
                put(bits, 2 | quint32(index((*row)[i]) << 4 | index((*row)[i + 1])) << 8, 2);
            put(bits, 0, 2);
            break;
        case BitmapBits::BitFields16:
        case BitmapBits::BitFields32:
            for (const QColor& c : *row)
                put(bits, masked(c), bitCount / 8);
            break;
        }
        // Uncompressed rows are padded to a multiple of 4 bytes; run-length rows end with their
        // own marker instead.
        if (compression != 1 && compression != 2)
            while ((bits.size() - start) % 4 != 0)
                bits.append('\0');
    }
    if (compression == 1 || compression == 2)
        put(bits, 0x0100, 2); // end of the bitmap

    QByteArray header;
    put(header, headerSize);
    // The core header has no field for a colour count, so its table must be full: 16 or 256
    // entries. The longer header states 5.
    const int colours = !paletted ? 0 : core ? (1 << bitCount) : 5;
    if (core) {
        put(header, 4, 2);
        put(header, 2, 2);
        put(header, 1, 2);
        put(header, quint32(bitCount), 2);
    } else {
        // The fields up to the last 0 make exactly 40 bytes. The positive height goes with rows
        // stored bottom first.
        put(header, 4);
        put(header, 2);
        put(header, 1, 2);
        put(header, quint32(bitCount), 2);
        put(header, compression);
        put(header, quint32(bits.size()));
        put(header, 2835);
        put(header, 2835);
        put(header, paletted ? 5 : 0);
        put(header, 0);
        // Longer headers hold the masks themselves, at bytes 40 to 51, so such a header must be at
        // least 52 bytes or it outgrows its stated size.
        if (headerSize > 40 && compression == 3)
            for (const quint32 mask : masks)
                put(header, mask);
        while (quint32(header.size()) < headerSize)
            header.append('\0');
    }
    QByteArray table;
    // A 40-byte header has no room for the masks, so they stand between it and the pixels and
    // count towards the pixel offset.
    if (headerSize == 40 && compression == 3)
        for (const quint32 mask : masks)
            put(table, mask);
    for (int i = 0; i < colours; ++i) {
        const QColor c = i < 5 ? palette[i] : QColor(Qt::black);
        put(table, quint32(c.blue()) | quint32(c.green()) << 8 | quint32(c.red()) << 16, core ? 3 : 4);
    }

    QByteArray file("BM");
    // The file header is 14 bytes. For Rgb24 with a 40-byte header the pixels start at 54 and the
    // file is 54 + 24 = 78 bytes.
    put(file, quint32(14 + header.size() + table.size() + bits.size()));
    put(file, 0);
    put(file, quint32(14 + header.size() + table.size()));
    return file + header + table + bits;
}

} // namespace test_bitmaps
