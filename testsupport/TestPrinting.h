#pragma once

// Failure messages show Qt's texts as texts, not as arrays of UTF-16 units or of bytes.
// Every test source sees these: the test programs' precompiled header includes this file, and
// a source compiled without it is given it by kestro_timed_test_sources (cmake/Kestro.cmake),
// so that GoogleTest prints a type the same way in every source of a program.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Bytes as a quoted string: a line break, tab or other control byte written as its escape
// (a file's CRLF stays visible), a new line started after each "\n" so that a file reads line
// by line; any other byte as it is (UTF-8 text reads as text).
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    static constexpr char kHex[] = "0123456789abcdef";
    *os << '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\r':
            *os << "\\r";
            break;
        case '\n':
            *os << "\\n\"\n \"";
            break;
        case '\t':
            *os << "\\t";
            break;
        case '"':
            *os << "\\\"";
            break;
        case '\\':
            *os << "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
            else
                *os << c;
        }
    }
    *os << '"';
}

// One text a line, each quoted, so that two lists compare line by line.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& text : list) {
        *os << "\n  ";
        PrintTo(text, os);
    }
    *os << (list.isEmpty() ? "}" : "\n}");
}

QT_END_NAMESPACE
