#pragma once

// Every property of a chart, in the order the chart wrapper declares its members:
// X(name, value type, dimensions as declared, indices the library functions take, writable).
// The value type is Long (a whole number), Double or Text. Three properties are declared as
// arrays although the library keeps one value for them (OverlayColor, OverlayPattern,
// OverlaySymbol): their library functions take no index.
// clang-format off
#define KESTRO_GRAPH_PROPERTIES(X) \
    X(Backdrop, Text, 0, 0, true) X(BackdropStyle, Long, 0, 0, true) X(Background, Long, 1, 1, true) \
    X(BackgroundStyle, Long, 1, 1, true) X(BottomTitle, Text, 0, 0, true) X(CageEdgeColor, Long, 0, 0, true) \
    X(CageFlip, Long, 0, 0, true) X(CageStyle, Long, 0, 0, true) X(CageWallColor, Long, 0, 0, true) \
    X(ColorData, Long, 1, 1, true) X(CurveOrder, Long, 0, 0, true) X(CurveSteps, Long, 0, 0, true) \
    X(CurveType, Long, 0, 0, true) X(DataLabels, Long, 0, 0, true) X(DataLabelText, Text, 2, 2, true) \
    X(DataReset, Long, 0, 0, true) X(DrawMode, Long, 0, 0, true) X(DrawStyle, Long, 0, 0, true) \
    X(EBarGraphDataMinus, Double, 2, 2, true) X(EBarGraphDataPlus, Double, 2, 2, true) X(EBarSource, Long, 1, 1, true) \
    X(EBarStyle, Long, 1, 1, true) X(EBarValue, Double, 1, 1, true) X(EBarXPosDataMinus, Double, 2, 2, true) \
    X(EBarXPosDataPlus, Double, 2, 2, true) X(Elevation, Long, 0, 0, true) X(ExtraData, Long, 2, 2, true) \
    X(FontFamily, Long, 1, 1, true) X(FontName, Text, 1, 1, true) X(FontSize, Long, 1, 1, true) \
    X(FontStyle, Long, 1, 1, true) X(Foreground, Long, 1, 1, true) X(GraphCaption, Text, 0, 0, true) \
    X(GraphData, Double, 2, 2, true) X(GraphStyle, Long, 0, 0, true) X(GraphTitle, Text, 0, 0, true) \
    X(GraphType, Long, 0, 0, true) X(GridLineStyle, Long, 0, 0, true) X(GridStyle, Long, 0, 0, true) \
    X(HelpFile, Text, 0, 0, true) X(Hot, Long, 0, 0, true) X(ImageFile, Text, 0, 0, true) \
    X(LabelText, Text, 1, 1, true) X(LabelEvery, Long, 0, 0, true) X(Labels, Long, 0, 0, true) \
    X(LabelStyle, Long, 0, 0, true) X(LeftTitle, Text, 0, 0, true) X(LeftTitleStyle, Long, 0, 0, true) \
    X(LegendPos, Long, 0, 0, true) X(LegendSize, Long, 0, 0, true) X(LegendText, Text, 1, 1, true) \
    X(LegendStyle, Long, 0, 0, true) X(LineStats, Long, 0, 0, true) X(MousePointer, Long, 0, 0, true) \
    X(NumPoints, Long, 0, 0, true) X(NumSets, Long, 0, 0, true) X(NWin, Long, 0, 0, true) \
    X(OverlayGraph, Long, 0, 0, true) X(OverlayGraphStyle, Long, 0, 0, true) X(OverlayGraphType, Long, 0, 0, true) \
    X(OverlayNumSets, Long, 0, 0, false) X(OverlayData, Double, 2, 2, true) X(OverlayColor, Long, 1, 0, true) \
    X(OverlayPattern, Long, 1, 0, true) X(OverlaySymbol, Long, 1, 0, true) X(OverlayPatternedLines, Long, 0, 0, true) \
    X(OverlayThickLines, Long, 0, 0, true) X(Palette, Long, 0, 0, true) X(PatternData, Long, 1, 1, true) \
    X(PatternedLines, Long, 0, 0, true) X(Perspective, Long, 0, 0, true) X(PrintInfo, Long, 1, 1, true) \
    X(PrintStyle, Long, 0, 0, true) X(PropertyCaption, Text, 0, 0, true) X(PropertyPages, Long, 0, 0, true) \
    X(QuickData, Text, 0, 0, true) X(RandomData, Long, 0, 0, true) X(RightTitle, Text, 0, 0, true) \
    X(RightTitleStyle, Long, 0, 0, true) X(Rotation, Long, 0, 0, true) X(RunTime, Long, 0, 0, true) \
    X(SDKInfo, Double, 1, 1, false) X(SDKMouse, Long, 0, 0, true) X(SDKPaint, Long, 0, 0, true) \
    X(StatusBar, Long, 0, 0, true) X(SurfaceColorMax, Long, 0, 0, true) X(SurfaceColorMin, Long, 0, 0, true) \
    X(SurfaceWallColor, Long, 0, 0, true) X(SymbolData, Long, 1, 1, true) X(SymbolSize, Long, 0, 0, true) \
    X(ThickLines, Long, 0, 0, true) X(TickEvery, Long, 0, 0, true) X(Ticks, Long, 0, 0, true) \
    X(Toolbar, Long, 0, 0, true) X(ToolStat, Long, 1, 1, true) X(True3D, Long, 0, 0, true) \
    X(True3DDepth, Long, 0, 0, true) X(True3DXGap, Long, 0, 0, true) X(True3DZGap, Long, 0, 0, true) \
    X(XAxisMax, Double, 0, 0, true) X(XAxisMin, Double, 0, 0, true) X(XAxisMinorTicks, Long, 0, 0, true) \
    X(XAxisPos, Long, 0, 0, true) X(XAxisStyle, Long, 0, 0, true) X(XAxisTicks, Long, 0, 0, true) \
    X(XPosData, Double, 2, 2, true) X(YAxisMax, Double, 1, 1, true) X(YAxisMin, Double, 1, 1, true) \
    X(YAxisMinorTicks, Long, 1, 1, true) X(YAxisPos, Long, 1, 1, true) X(YAxisStyle, Long, 1, 1, true) \
    X(YAxisTicks, Long, 1, 1, true) X(YLabelText, Text, 2, 2, true) X(ZLabelText, Text, 1, 1, true) \
    X(ZPosData, Double, 2, 2, true) X(ZAxisMax, Double, 0, 0, true) X(ZAxisMin, Double, 0, 0, true) \
    X(ZAxisStyle, Long, 0, 0, true) X(ZAxisTicks, Long, 0, 0, true) X(GraphName, Text, 0, 0, true) \
    X(GraphFile, Text, 0, 0, true) X(RangeMin, Long, 0, 0, true) X(RangeMax, Long, 0, 0, true) \
    X(Bar2DGap, Long, 0, 0, true) X(ClipGraph, Long, 0, 0, true) X(NewLineChar, Long, 0, 0, true) \
    X(SmartLabels, Long, 0, 0, true) X(LabelXFormat, Text, 0, 0, true) X(LabelYFormat, Text, 1, 1, true) \
    X(LabelZFormat, Text, 0, 0, true) X(DataLabelFormat, Text, 0, 0, true) X(LimitLines, Long, 0, 0, true) \
    X(LimitLinePattern, Long, 0, 0, true) X(LimitFillPattern, Long, 0, 0, true) X(LimitHighValue, Double, 0, 0, true) \
    X(LimitLowValue, Double, 0, 0, true) X(LimitHighLabel, Text, 0, 0, true) X(LimitLowLabel, Text, 0, 0, true) \
    X(MissingData, Long, 0, 0, true) X(MapFile, Text, 0, 0, true) X(MapName, Text, 0, 0, true) \
    X(MapFormat, Long, 0, 0, true) X(LabelXDateStart, Text, 0, 0, true) X(LabelXDateInc, Text, 0, 0, true) \
    X(DataSourceName, Text, 0, 0, true) X(LegendField, Text, 0, 0, true) X(LabelField, Text, 0, 0, true) \
    X(MapRefStringsText, Text, 2, 2, true) X(DataFields, Text, 1, 1, true) X(XPosFields, Text, 1, 1, true) \
    X(MissingLineMode, Long, 0, 0, true) X(TickStyle, Long, 0, 0, true) X(LabelXType, Long, 0, 0, true) \
    X(TrendSets, Long, 1, 1, true) X(OverlayTrendSets, Long, 1, 1, true) X(OverlayExtraData, Long, 2, 2, true) \
    X(OverlayXPosData, Double, 2, 2, true) X(HitX, Double, 0, 0, false) X(HitY, Double, 0, 0, false) \
    X(HitDataX, Double, 0, 0, false) X(HitDataY, Double, 0, 0, false) X(HitStatus, Long, 0, 0, false) \
    X(HitRegion, Long, 0, 0, false) X(HitPoint, Long, 0, 0, false) X(HitSet, Long, 0, 0, false) \
    X(HotButton, Long, 0, 0, false)
// clang-format on
