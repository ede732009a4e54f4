#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// The stored descriptor of one user-defined control (or of a host's own control that
// the user changed): 768 bytes, kept exactly as the layout row holds them so that
// layouts written by earlier versions read back unchanged. Integers are 32-bit
// little-endian; texts are single-byte Windows-1252 (the program's 8-bit code page),
// NUL-terminated inside their fixed fields.
class CDynCtrlData {
public:
    static constexpr int kSize = 768;

    // Control kinds. For a host's own control, kind 4 stands for any button.
    enum Kind { Edit = 1, Label = 2, ComboBox = 3, GroupBox = 4 };

    // Field offsets and the widths of the text fields.
    enum Offset {
        kKind = 0,
        kLeft = 4,
        kTop = 8,
        kRight = 12,
        kBottom = 16,
        kWidth = 20,
        kHeight = 24,
        kCaption = 28,
        kReserved1 = 80,
        kReserved2 = 84,
        kItems = 88,
        kMultiLine = 600,
        kMask = 604,
        kOrdinal = 656,
        kItemId = 660,
        kVisible = 664,
        kValueType = 668,
        kPadding = 669,
        kFactoryLeftDU = 672,
        kFactoryTopDU = 676,
        kFactoryLeft = 680,
        kFactoryTop = 684,
        kFactoryWidth = 688,
        kFactoryHeight = 692,
        kFactoryCaption = 696,
        kFactoryVisible = 748,
        kFactoryStyle = 752,
        kStored = 756,
        kTabOrder = 760,
        kFactoryTabOrder = 764,
    };
    enum Width { kCaptionWidth = 52, kItemsWidth = 512, kMaskWidth = 52 };

    // A new descriptor: every number 0, every text empty, visible and factory visible 1,
    // value type 'C'.
    CDynCtrlData();
    // A descriptor read from kSize bytes at `bytes`.
    static CDynCtrlData FromBytes(const char* bytes);
    QByteArray ToBytes() const;

    int Kind() const { return Get(kKind); }
    void SetKind(int v) { Set(kKind, v); }
    int Left() const { return Get(kLeft); }
    void SetLeft(int v) { Set(kLeft, v); }
    int Top() const { return Get(kTop); }
    void SetTop(int v) { Set(kTop, v); }
    int Right() const { return Get(kRight); }
    void SetRight(int v) { Set(kRight, v); }
    int Bottom() const { return Get(kBottom); }
    void SetBottom(int v) { Set(kBottom, v); }
    int Width() const { return Get(kWidth); }
    void SetWidth(int v) { Set(kWidth, v); }
    int Height() const { return Get(kHeight); }
    void SetHeight(int v) { Set(kHeight, v); }
    QString Caption() const { return GetText(kCaption, kCaptionWidth); }
    void SetCaption(const QString& v) { SetText(kCaption, kCaptionWidth, v); }
    // Combo-box items, each followed by CR LF.
    QString Items() const { return GetText(kItems, kItemsWidth); }
    void SetItems(const QString& v) { SetText(kItems, kItemsWidth, v); }
    bool MultiLine() const { return Get(kMultiLine) != 0; }
    void SetMultiLine(bool v) { Set(kMultiLine, v ? 1 : 0); }
    QString Mask() const { return GetText(kMask, kMaskWidth); }
    void SetMask(const QString& v) { SetText(kMask, kMaskWidth, v); }
    // Ordinal of the bound column; 0 for none.
    int Ordinal() const { return Get(kOrdinal); }
    void SetOrdinal(int v) { Set(kOrdinal, v); }
    // 0 for a control created at run time, else the id of the host's own control.
    int ItemId() const { return Get(kItemId); }
    void SetItemId(int v) { Set(kItemId, v); }
    bool Visible() const { return Get(kVisible) != 0; }
    void SetVisible(bool v) { Set(kVisible, v ? 1 : 0); }
    // 'C' text, 'D' date, 'E' decimal number.
    char ValueType() const { return static_cast<char>(m_bytes[kValueType]); }
    void SetValueType(char v) { m_bytes[kValueType] = static_cast<unsigned char>(v); }
    int FactoryLeftDU() const { return Get(kFactoryLeftDU); }
    void SetFactoryLeftDU(int v) { Set(kFactoryLeftDU, v); }
    int FactoryTopDU() const { return Get(kFactoryTopDU); }
    void SetFactoryTopDU(int v) { Set(kFactoryTopDU, v); }
    int FactoryLeft() const { return Get(kFactoryLeft); }
    void SetFactoryLeft(int v) { Set(kFactoryLeft, v); }
    int FactoryTop() const { return Get(kFactoryTop); }
    void SetFactoryTop(int v) { Set(kFactoryTop, v); }
    int FactoryWidth() const { return Get(kFactoryWidth); }
    void SetFactoryWidth(int v) { Set(kFactoryWidth, v); }
    int FactoryHeight() const { return Get(kFactoryHeight); }
    void SetFactoryHeight(int v) { Set(kFactoryHeight, v); }
    QString FactoryCaption() const { return GetText(kFactoryCaption, kCaptionWidth); }
    void SetFactoryCaption(const QString& v) { SetText(kFactoryCaption, kCaptionWidth, v); }
    bool FactoryVisible() const { return Get(kFactoryVisible) != 0; }
    void SetFactoryVisible(bool v) { Set(kFactoryVisible, v ? 1 : 0); }
    quint32 FactoryStyle() const { return static_cast<quint32>(Get(kFactoryStyle)); }
    void SetFactoryStyle(quint32 v) { Set(kFactoryStyle, static_cast<qint32>(v)); }
    // Set when the entry is written with the layout.
    bool Stored() const { return Get(kStored) != 0; }
    void SetStored(bool v) { Set(kStored, v ? 1 : 0); }
    int TabOrder() const { return Get(kTabOrder); }
    void SetTabOrder(int v) { Set(kTabOrder, v); }
    int FactoryTabOrder() const { return Get(kFactoryTabOrder); }
    void SetFactoryTabOrder(int v) { Set(kFactoryTabOrder, v); }

    // The raw 32-bit value at an offset (little-endian).
    qint32 Get(int offset) const;
    void Set(int offset, qint32 value);

    bool operator==(const CDynCtrlData& other) const { return m_bytes == other.m_bytes; }

private:
    QString GetText(int offset, int width) const;
    // Longer texts are cut so that the field always keeps its terminating NUL.
    void SetText(int offset, int width, const QString& text);

    std::array<unsigned char, kSize> m_bytes{};
};

// The program's 8-bit code page (Windows-1252) to and from Unicode. Characters that it
// cannot hold become '?'.
QString DecodeCodePage(const QByteArray& bytes);
QByteArray EncodeCodePage(const QString& text);

// The descriptors of a layout row, in stored order: length / 768 of them; bytes after the
// last whole descriptor are ignored.
std::vector<CDynCtrlData> SplitLayout(const QByteArray& field);
QByteArray JoinLayout(const std::vector<CDynCtrlData>& descriptors);

// The entries of a combo-box item text: cut at each line feed, the character before it
// (the carriage return) dropped; text after the last line feed is not an entry.
QStringList SplitComboItems(const QString& items);
