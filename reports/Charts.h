#pragma once

#include "reports/ChartDialogs.h"
#include "reports/ChartView.h"

#include <functional>

// The eight charts. Each counts the employees in post on the report date that the
// signed-on user may see, as its options dialog chose them, once, when its window opens.

// What a two-value chart counts and how it names the two values.
struct CTwoValueChartSpec {
    int helpId = 0;
    QString firstLegend; // "%1" is the count
    QString secondLegend;
    // The options dialog the chart reads.
    std::function<CChartOptionsDlg&()> options;
    // The statement of the two counts at a level (0 company, 1 department, 2 location),
    // from the confirmed options; an empty statement counts nothing.
    std::function<CChartQuery(const CChartOptionsDlg&, int level)> query;
};

// Two values of the whole company (optionally one department and one location): a pie.
class CChartCompanyView : public CChartView {
public:
    CChartCompanyView(const CTwoValueChartSpec& spec, QWidget* parent);
    void OnInitialUpdate() override;
    // The two values while they are handed to the chart.
    double m_dValues[2] = {0, 0};

private:
    CTwoValueChartSpec m_spec;
};

// Two values for each department or location (or the company): bars.
class CChartLevelView : public CChartView {
public:
    CChartLevelView(const CTwoValueChartSpec& spec, QWidget* parent);
    void OnInitialUpdate() override;

private:
    CTwoValueChartSpec m_spec;
};

#define KESTRO_TWO_VALUE_CHART(Class, Base)                                                                                      \
    class Class : public Base {                                                                                                  \
    public:                                                                                                                      \
        explicit Class(QWidget* parent = nullptr);                                                                               \
    };

KESTRO_TWO_VALUE_CHART(CChartGenderMixView, CChartCompanyView)
KESTRO_TWO_VALUE_CHART(CChartDisabledView, CChartCompanyView)
KESTRO_TWO_VALUE_CHART(CChartEthnicView, CChartCompanyView)
KESTRO_TWO_VALUE_CHART(CChartGenderMixDeptLocView, CChartLevelView)
KESTRO_TWO_VALUE_CHART(CChartDisabledDeptLocView, CChartLevelView)
KESTRO_TWO_VALUE_CHART(CChartEthnicDeptLocView, CChartLevelView)
#undef KESTRO_TWO_VALUE_CHART

// "Ethnic Mix Chart": one bar for each ethnic value, with its share of all in the legend.
class CChartEthnicMixView : public CChartView {
public:
    explicit CChartEthnicMixView(QWidget* parent = nullptr);
    void OnInitialUpdate() override;
};

// "Age Profile Chart": the employees of each age band the options dialog prepared.
class CChartAgeView : public CChartView {
    Q_OBJECT
public:
    explicit CChartAgeView(QWidget* parent = nullptr);
    void OnInitialUpdate() override;
};

class CAreaContext;
// The chart commands: each shows its options dialog and on OK opens its chart window.
void RegisterChartCommands(CAreaContext& context);
