#pragma once

#include "platform/chart/GraphLib.h"

#include <QRect>
#include <QString>

#include <algorithm>

class CGraphCtrl;

// The value type of a property, by the name GraphProperties.h gives it.
using GraphValue_Long = long;
using GraphValue_Double = double;
using GraphValue_Text = QString;

// One property of a chart, or one element, or one row of elements: assigning to it sets
// the property in the library, using it as a value reads it. An indexed property counts
// the elements addressed so far; SetAll and SetFromArray give every element below the
// count a value (a property with two indices does so row by row).
template <typename T>
class CGraphProperty {
public:
    CGraphProperty() = default;
    CGraphProperty(const CGraphProperty&) = default;
    // Assigning one property to another assigns its value, as a value would.
    CGraphProperty& operator=(const CGraphProperty& other)
    {
        Set(other.Get());
        return *this;
    }

    void Bind(const CGraphCtrl* owner, EGraphProp property)
    {
        m_owner = owner;
        m_property = property;
        const CGraphPropertyInfo& info = GraphPropertyInfo(property);
        m_dimensions = info.dimensions;
        m_indexCount = info.indices;
        m_setter = info.writable;
    }

    // ---- a value ---------------------------------------------------------------------
    T operator=(const T& value)
    {
        Set(value);
        return value;
    }
    // Whole numbers and doubles take any number; texts also a plain zero-terminated text.
    template <typename V>
    requires(!std::is_same_v<T, QString> && std::is_arithmetic_v<V>) T operator=(V value) { return operator=(T(value)); }
    QString operator=(const char* text) requires std::is_same_v<T, QString> { return operator=(QString::fromUtf8(text)); }
    operator T() const { return Get(); }
    T Get() const;
    void Set(const T& value) const;

    // ---- one index -------------------------------------------------------------------
    void SetCount(int count) { m_count = count; }
    int GetCount() const { return m_count; }
    // Element i (of a two-index property: row i, a property of one index whose count is
    // the row length).
    CGraphProperty operator[](int index)
    {
        if (m_dimensions == 2) {
            m_first = quint16(index);
            m_rows = std::max(m_rows, index + 1);
            CGraphProperty row(*this);
            row.m_dimensions = 1;
            row.m_count = m_rowLength;
            return row;
        }
        m_second = quint16(index);
        m_count = std::max(m_count, index + 1);
        return *this;
    }
    void SetAll(const T& value)
    {
        if (m_dimensions == 2) {
            for (quint16 row = 0; row < m_rows; ++row)
                (*this)[row].SetAll(value);
            return;
        }
        for (quint16 i = 0; i < m_count; ++i)
            (*this)[i].Set(value);
    }
    // Element i gets values[i]; of a two-index property, the values row after row.
    template <typename V>
    void SetFromArray(const V* values)
    {
        if (m_dimensions == 2) {
            for (quint16 row = 0; row < m_rows; ++row)
                (*this)[row].SetFromArray(values + qsizetype(row) * m_rowLength);
            return;
        }
        for (quint16 i = 0; i < m_count; ++i)
            (*this)[i].Set(Convert(values[i]));
    }

    // ---- two indices -----------------------------------------------------------------
    void SetCounts(int rows, int rowLength)
    {
        m_rows = rows;
        m_rowLength = rowLength;
    }
    int GetRows() const { return m_rows; }
    int GetRowLength() const { return m_rowLength; }

private:
    template <typename V>
    static T Convert(const V& value)
    {
        if constexpr (std::is_same_v<T, QString> && std::is_same_v<std::decay_t<V>, const char*>)
            return QString::fromUtf8(value);
        else
            return T(value);
    }
    // The indices the library functions take: by how many they take, none, the element, or
    // the row and the element.
    std::pair<int, int> LibraryIndices() const
    {
        switch (m_indexCount) {
        case 0:
            return {0, 0};
        case 1:
            return {m_second, 0};
        default:
            return {m_first, m_second};
        }
    }
    HGRAPH Handle() const;

    const CGraphCtrl* m_owner = nullptr;
    EGraphProp m_property = EGraphProp::Count;
    quint16 m_first = 0;
    quint16 m_second = 0;
    int m_indexCount = 0;
    int m_dimensions = 0;
    bool m_setter = false;
    int m_count = 0;
    int m_rows = 0;
    int m_rowLength = 0;
};

// The chart behind one object: it creates the chart window and keeps its handle, and has
// one member for each property of the chart, named as the library names it.
//
//     m_Graph.NumPoints = 2;
//     m_Graph.LegendText.SetCount(2);
//     m_Graph.LegendText[0] = QStringLiteral("Males: 3");
//     m_Graph.GraphData.SetCounts(1, 2);
//     m_Graph.GraphData.SetFromArray(values);
//     m_Graph.DrawMode = 3;   // draws it
class CGraphCtrl {
public:
    CGraphCtrl();
    CGraphCtrl(const CGraphCtrl&) = delete;
    CGraphCtrl& operator=(const CGraphCtrl&) = delete;

    // Creates the chart window over `rect` of `parent`; always true.
    bool Create(long reserved, unsigned style, const QRect& rect, QWidget* parent, int childId);
    // The chart's window (null before Create).
    HGRAPH GetHandle() const { return m_hGraph; }

private:
    HGRAPH m_hGraph = nullptr;

public:
#define KESTRO_GRAPH_MEMBER(name, type, dims, indices, writable) CGraphProperty<GraphValue_##type> name;
    KESTRO_GRAPH_PROPERTIES(KESTRO_GRAPH_MEMBER)
#undef KESTRO_GRAPH_MEMBER
};

template <typename T>
HGRAPH CGraphProperty<T>::Handle() const
{
    return m_owner ? m_owner->GetHandle() : nullptr;
}

template <typename T>
T CGraphProperty<T>::Get() const
{
    const auto [first, second] = LibraryIndices();
    if constexpr (std::is_same_v<T, QString>)
        return GraphGetText(Handle(), m_property, first, second);
    else if constexpr (std::is_same_v<T, double>)
        return GraphGetDouble(Handle(), m_property, first, second);
    else
        return GraphGetLong(Handle(), m_property, first, second);
}

template <typename T>
void CGraphProperty<T>::Set(const T& value) const
{
    if (!m_setter)
        return;
    const auto [first, second] = LibraryIndices();
    if constexpr (std::is_same_v<T, QString>)
        GraphSetText(Handle(), m_property, first, second, value);
    else if constexpr (std::is_same_v<T, double>)
        GraphSetDouble(Handle(), m_property, first, second, value);
    else
        GraphSetLong(Handle(), m_property, first, second, value);
}
