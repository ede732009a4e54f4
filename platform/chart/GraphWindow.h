#pragma once

#include "platform/chart/ChartDrawing.h"
#include "platform/chart/GraphLib.h"

#include <QHash>
#include <QImage>
#include <QVariant>
#include <QWidget>

class QChart;

// The window of one chart: its properties, and the chart Qt Charts draws from them (in its
// module, ChartDrawing.h). Made by CreateGraphEx; callers reach it only through the property
// functions of GraphLib.h, apart from the picture of what it shows.
class CGraphWindow : public QWidget {
public:
    explicit CGraphWindow(QWidget* parent = nullptr);
    ~CGraphWindow() override;

    QVariant Value(EGraphProp property, int first, int second) const;
    // Background[0] as a colour (light grey until set).
    QColor BackgroundColour() const;
    void SetValue(EGraphProp property, int first, int second, const QVariant& value);

    // The chart drawn last in the window (null before the first DrawMode 3).
    QChart* Chart() const;
    // The named bars of that chart, as drawn (null when it draws none).
    const CNamedBars* NamedBars() const;
    // The chart as the properties describe it now, drawn into `target` of a painter (a
    // printed page, a picture), on the background Background[0] gives.
    void Render(QPainter& painter, const QRectF& target) const;
    // The chart as a picture of `size` pixels.
    QImage Picture(const QSize& size) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw();
    void Print();
    void ShowParameters();

    const CChartDrawing* m_drawing;
    // The module's chart view; a plain window when the module cannot be had.
    QWidget* m_view;
    QHash<quint64, QVariant> m_values;
};

// The 16 colours of the chart palette, by number.
QColor GraphPaletteColour(long number);
