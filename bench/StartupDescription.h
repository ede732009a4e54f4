#pragma once

// The start-up benchmark's description of the program's first window: what the program built
// and read until its first window showed, written by kestro_startup_program --describe and
// built again with plain Qt by kestro_startup_bare, so that the bare side does the same work.
// Qt Core only: the bare side links nothing of the program.
//
// One record a line, its fields separated by tabs; a field's backslash, tab and newline are
// written \\, \t and \n. Records, in the order they are to be built:
//   W id parent class shown enabled x y width height text extra
//       a widget: `class` is the stock Qt class it is made of; `parent` -1 for a window;
//       `shown` 0 when it was hidden, `enabled` 0 when it was disabled; `text` its text,
//       title or caption; `extra` the label of its tab in a tab widget, "checkable" or
//       "checked" for buttons, "signon" for the sign-on window
//   A id kind text shortcut statusTip toolTip icon24 icon16 checkable enabled
//       an action (`kind` "command" or "separator"); its icon's pictures of 24 by 22 and
//       16 by 16 pixels as the program drew them, PNG files in base 64 (empty: none)
//   M owner action   the action put on a menu bar, menu, tool bar or window, in order
//   H view label...  an item view's column headings
//   R view depth cell...   an item view's row, depth first (depth 0 is a top row)
//   C combo item...  a combo box's items
//   S sql value...   a statement the program ran, '?' for each value; a value is its kind
//                    and its text: "i:12", "r:1.5", "t:text", or "n:" for null

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline QByteArray DescriptionField(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

inline QByteArray DescriptionLine(const QStringList& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            line += '\t';
        line += DescriptionField(fields[i]);
    }
    return line + '\n';
}

// A line's fields, its end of line already taken off.
inline QStringList DescriptionFields(const QByteArray& line)
{
    QStringList fields;
    QByteArray field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields << QString::fromUtf8(field);
            field.clear();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            field += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            field += c;
        }
    }
    fields << QString::fromUtf8(field);
    return fields;
}
