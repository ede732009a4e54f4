#include "Dib.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QIODevice>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace {

constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kFileHeaderSize = 14;
constexpr quint32 kBitFields = 3;

const QString kAttachError = QStringLiteral("AttachMemory error");
const QString kReadError = QStringLiteral("Read error");
const QString kWriteError = QStringLiteral("write error");
const QString kInvalidFile = QStringLiteral("Invalid bitmap file");

quint32 U32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 S32(const QByteArray& b, int at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}
quint16 U16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

void Put32(QByteArray& b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

// What the information header says about the layout that follows it.
struct Layout {
    qint32 width = 0;
    qint32 height = 0;
    int colours = 0;
    qint64 bitsOffset = 0; // from the start of the information header
    qint64 imageSize = 0;
};

// The information headers a bitmap may begin with, by their length: the old 12-byte core
// header, the 40-byte one, and the longer ones that extend it (the 108- and 124-byte headers
// most tools write today among them). Whether the bits they describe can be drawn is for the
// decoder to say.
constexpr quint32 kCoreHeaderSize = 12;
constexpr quint32 kHeaderSizes[] = {kCoreHeaderSize, kInfoHeaderSize, 52, 56, 64, 108, 124};
constexpr quint32 kAlphaBitFields = 6;

// False when the header is none of those, or describes no picture.
bool ReadLayout(const QByteArray& header, Layout* layout)
{
    if (header.size() < 4)
        return false;
    const quint32 size = U32(header, 0);
    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), size) == std::end(kHeaderSizes)
        || header.size() < qsizetype(size))
        return false;
    const bool core = size == kCoreHeaderSize;
    layout->width = core ? U16(header, 4) : S32(header, 4);
    layout->height = core ? qint16(U16(header, 6)) : S32(header, 8);
    const quint16 bitCount = core ? U16(header, 10) : U16(header, 14);
    const quint32 compression = core ? 0 : U32(header, 16);
    const quint32 sizeImage = core ? 0 : U32(header, 20);
    const quint32 used = core ? 0 : U32(header, 32);
    if (layout->width <= 0 || layout->height == 0 || bitCount == 0)
        return false;
    layout->imageSize =
        sizeImage != 0 ? qint64(sizeImage) : (qint64(bitCount) * layout->width + 31) / 32 * 4 * qAbs(qint64(layout->height));
    if (used != 0)
        layout->colours = used <= 0x10000 ? int(used) : -1;
    else
        layout->colours = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    if (layout->colours < 0)
        return false;
    // Bit-field masks follow a 40-byte header, between it and the colour table; a longer
    // header holds them. The bits follow both. A core header's colours take 3 bytes each.
    qint64 masks = 0;
    if (size == kInfoHeaderSize)
        masks = compression == kBitFields ? 12 : compression == kAlphaBitFields ? 16 : 0;
    layout->bitsOffset = size + masks + (core ? 3 : 4) * qint64(layout->colours);
    return true;
}

} // namespace

bool CDib::Load(const QByteArray& packed, const QString& errorText)
{
    Empty();
    Layout layout;
    // Bits shorter than the header promises are refused rather than read past their end.
    if (!ReadLayout(packed, &layout) || layout.bitsOffset + layout.imageSize > packed.size()) {
        AfxMessageBox(errorText);
        return false;
    }
    const qint64 total = layout.bitsOffset + layout.imageSize;
    QByteArray file("BM");
    Put32(file, quint32(kFileHeaderSize + total));
    Put32(file, 0);
    Put32(file, quint32(kFileHeaderSize + layout.bitsOffset));
    file.append(packed.constData(), total);
    const QImage image = QImage::fromData(file, "BMP");
    if (image.isNull()) {
        AfxMessageBox(errorText);
        return false;
    }
    m_packed = packed.left(total);
    m_image = image;
    m_colourCount = layout.colours;
    m_imageSize = quint32(layout.imageSize);
    m_bitsOffset = layout.bitsOffset;
    m_size = QSize(layout.width, qAbs(layout.height));
    return true;
}

bool CDib::ImportFile(const QString& fileName, bool)
{
    Empty();
    // A picture's name may be any file, chosen or stored: only a regular file of a picture's
    // size is read, never the database's own, and a pipe or device never holds the page up.
    QByteArray bytes;
    switch (ReadChosenFile(fileName, kMaxFileBytes, &bytes)) {
    case ChosenFileRead::DatabaseFile:
        return false; // the gate has said why
    case ChosenFileRead::Read:
        break;
    case ChosenFileRead::NotAFile:
    case ChosenFileRead::TooLarge:
    case ChosenFileRead::Unreadable:
        bytes.clear();
        break;
    }
    if (bytes.isEmpty()) {
        AfxMessageBox(kImportMessage);
        return false;
    }
    if (!bytes.startsWith("BM")) {
        AfxMessageBox(kInvalidFile);
        return false;
    }
    return Attach(bytes.mid(kFileHeaderSize));
}

bool CDib::Attach(const QByteArray& packed)
{
    return Load(packed, kAttachError);
}

bool CDib::Read(QIODevice& file)
{
    Empty();
    const QByteArray fileHeader = file.read(kFileHeaderSize);
    if (fileHeader.size() < qsizetype(kFileHeaderSize) || !fileHeader.startsWith("BM")) {
        AfxMessageBox(kReadError);
        return false;
    }
    const quint32 offset = U32(fileHeader, 10);
    Layout layout;
    const QByteArray head = offset > kFileHeaderSize ? file.read(offset - kFileHeaderSize) : QByteArray();
    if (!ReadLayout(head, &layout) || head.size() < layout.bitsOffset) {
        AfxMessageBox(kReadError);
        return false;
    }
    const QByteArray bits = file.read(layout.imageSize);
    if (bits.size() < layout.imageSize) {
        AfxMessageBox(kReadError);
        return false;
    }
    return Load(head.left(layout.bitsOffset) + bits, kReadError);
}

bool CDib::Write(QIODevice& file) const
{
    if (IsEmpty()) {
        AfxMessageBox(kWriteError);
        return false;
    }
    QByteArray fileHeader("BM");
    Put32(fileHeader, 0);
    Put32(fileHeader, 0);
    Put32(fileHeader, quint32(kFileHeaderSize + m_bitsOffset));
    if (file.write(fileHeader) != fileHeader.size() || file.write(m_packed) != m_packed.size()) {
        AfxMessageBox(kWriteError);
        return false;
    }
    return true;
}

void CDib::Empty()
{
    m_packed.clear();
    m_image = QImage();
    m_colourCount = 0;
    m_imageSize = 0;
    m_bitsOffset = 0;
    m_size = QSize();
}

QSize CDib::GetDimensions() const
{
    return IsEmpty() ? QSize(0, 0) : m_size;
}

bool CDib::Draw(QPainter* painter, const QPoint& origin, const QSize& size) const
{
    if (IsEmpty() || !painter)
        return false;
    painter->save();
    // A plain stretch, as the bitmap has always been drawn: no smoothing.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRect(origin, size), m_image);
    painter->restore();
    return true;
}

bool CDib::CreatePalette(QPaintDevice*) const
{
    return !IsEmpty();
}

int CDib::UsePalette(QPainter*, bool) const
{
    return IsEmpty() ? 0 : m_colourCount;
}
