/*
 * What the four graph windows share: a window holding a graph window on the chart table,
 * opened maximised, with its stored graph definition, title and rows shown.
 */
#ifndef SORTILAN_STATS_GRAPHBASE_H
#define SORTILAN_STATS_GRAPHBASE_H

#include "engine/TblEngine.h"
#include "kit/GraphWindow.h"

#include <QDialog>

namespace stats {

class TChartGraphForm : public QDialog {
    Q_OBJECT
public:
    TChartGraphForm(const QString& caption, const char* storedDefinition,
                    const std::vector<kit::TGraphNavigation>& navigation, QWidget* parent);
    ~TChartGraphForm() override;

    kit::TGraphWindow* GraphWindow1;
    tbl::TTable Table1;
    tbl::TEngine Engine1{&Table1};

protected:
    // Opens the chart table "temp.dbt" in the program folder and hands its rows, labelled
    // by `labelField` (then passed through `relabel` when given), to the graph; a table that
    // cannot be opened leaves the graph empty and tells the user why.
    void OpenChartTable(const std::string& labelField, void (*relabel)(kit::TGraphData&) = nullptr);
    void showEvent(QShowEvent* event) override;
    virtual void FormActivate() {}

private:
    bool activated_ = false;
};

// The navigation buttons of a number graph whose categories are named `category` ("Skip
// Category", "Hit Category").
std::vector<kit::TGraphNavigation> NumberNavigation(const QString& category);

} // namespace stats

#endif
