/*
 * The number statistics chart window: the frequency, hit index, hot and cold lists with the
 * average, the frequency graph and the printed chart.
 */
#ifndef SORTILAN_STATS_STATS_H
#define SORTILAN_STATS_STATS_H

#include "engine/TblEngine.h"
#include "kit/Report.h"
#include "stats/ChartFrame.h"
#include "stats/NumberStats.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace stats {

class TStatsForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatsForm(const TChartSource& source, QWidget* parent = nullptr);
    ~TStatsForm() override;

    QListWidget* FrequencyList;
    QListWidget* HitIndexList;
    QListWidget* HotList;
    QListWidget* ColdList;
    QLabel* AverageLabel;
    QLabel* BonusLabel;
    QLabel* UseBonusLabel;
    QPushButton* BonusBtn;
    QPushButton* GraphBtn;
    QPushButton* PrintBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;
    tbl::TTable Table1; // the chart table
    tbl::TEngine Engine1{&Table1};

    // The lines of a list, for the report and for tests.
    static QStringList Lines(const QListWidget* list);
    // What the report prints: the lists as they are now.
    TStatsReportData ReportData() const;

    // Help contexts of the controls and the Help button's topic.
    static constexpr int HelpTopic = 137;

public slots:
    void FormActivate();
    void BonusBtnClick();
    void GraphBtnClick();
    void PrintBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReportSystem1PrintHeader(kit::TBaseReport& report);
    void ReportSystem1Print(kit::TBaseReport& report);
    // The number path; throws on a failure.
    void ComputeNumbers(int p1Width, bool writeRecords);
    // The colour-group and card paths.
    void ComputeGroupsOrCards(TChartPath path, bool writeRecords);
    void ShowResult(const TStatsResult& result, bool writeRecords);

    TChartSource source_;
    TBonusMode mode_ = bmRegularOnly;
    int p1Width_ = 2;
    TStatsResult result_; // what the lists show and the report prints
    bool activated_ = false;
};

} // namespace stats

#endif
