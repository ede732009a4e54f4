/*
 * Ties each property member to this control and to its own library property, then creates the
 * chart window whose handle those members work through.
 */
#include "GraphCtrl.h"

CGraphCtrl::CGraphCtrl()
{
#define KESTRO_GRAPH_BIND(name, type, dims, indices, writable) name.Bind(this, EGraphProp::name);
    KESTRO_GRAPH_PROPERTIES(KESTRO_GRAPH_BIND)
#undef KESTRO_GRAPH_BIND
}

bool CGraphCtrl::Create(long reserved, unsigned style, const QRect& rect, QWidget* parent, int childId)
{
    m_hGraph = CreateGraphEx(reserved, style, rect, parent, childId);
    EnableEnhancedEvents(m_hGraph, parent, 0);
    return true;
}
