#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QIODevice;
class QPaintDevice;
class QPainter;

// A Windows bitmap (.bmp) held as its packed form (the information header, the colour table
// and the pixel bits) together with the decoded image that is drawn.
// Colour tables and palettes are Qt's business: the image carries its own colours, so
// there is no palette to build or realise.
class CDib {
public:
    static inline const QString kImportMessage =
        QStringLiteral("The bitmap could not be imported because the file does not exist, is in use or is not a valid bitmap.");

    // The largest bitmap file read.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    CDib() = default;
    ~CDib() { Empty(); }
    CDib(const CDib&) = default;
    CDib& operator=(const CDib&) = default;

    // Loads a bitmap file. A file that cannot be read, or an empty one, shows
    // kImportMessage, as does anything but a regular file of at most kMaxFileBytes (a pipe
    // or device is never waited on); one that does not begin with "BM" shows "Invalid bitmap
    // file". shareRead is kept for the callers; files are read whole, so sharing never matters.
    bool ImportFile(const QString& fileName, bool shareRead = true);
    // Takes a packed bitmap (header, colour table, bits). A header of none of the bitmap
    // header lengths (12, 40 and the longer ones up to 124 bytes), or bits that are missing or
    // cannot be decoded, show "AttachMemory error".
    bool Attach(const QByteArray& packed);

    // Reads a whole bitmap file from the device ("Read error" on a short or foreign file)
    // and writes one ("write error" when the device refuses it or nothing is held).
    bool Read(QIODevice& file);
    bool Write(QIODevice& file) const;

    // Releases everything: the object is as new.
    void Empty();
    bool IsEmpty() const { return m_packed.isEmpty(); }

    // Width and height from the header; (0, 0) when empty.
    QSize GetDimensions() const;
    // Stretches the whole bitmap into the rectangle; false when empty.
    bool Draw(QPainter* painter, const QPoint& origin, const QSize& size) const;
    bool Draw(QPainter* painter, const QRect& rect) const { return Draw(painter, rect.topLeft(), rect.size()); }

    // Kept for the callers of the palette steps: Qt maps the colours itself. CreatePalette
    // tells whether a bitmap is held; UsePalette gives the size of its colour table.
    bool CreatePalette(QPaintDevice* device = nullptr) const;
    int UsePalette(QPainter* painter, bool background = false) const;

    int GetColourCount() const { return m_colourCount; }
    quint32 GetImageSize() const { return m_imageSize; }
    const QImage& GetImage() const { return m_image; }

private:
    bool Load(const QByteArray& packed, const QString& errorText);

    QByteArray m_packed; // header, colour table (and bit-field masks), bits
    QImage m_image;
    int m_colourCount = 0;
    quint32 m_imageSize = 0;
    qint64 m_bitsOffset = 0; // where the bits start in m_packed
    QSize m_size;
};
