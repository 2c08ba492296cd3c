/*
 * The repeating pairs and triples chart window: one window for both charts. It counts the
 * groups of the drawing cutoff when it is made and again when "Include Bonus #" is clicked,
 * lists the occurrence counts in a drop-down, the pairs (triples) of the chosen count in a
 * list, and prints that list in seven columns. It writes nothing: no chart table, no graph.
 */
#ifndef SORTILAN_STATS_PAIRS_H
#define SORTILAN_STATS_PAIRS_H

#include "kit/Report.h"
#include "stats/ChartFrame.h"
#include "stats/PairChart.h"

#include <QAbstractListModel>
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;

namespace stats {

// The lines of `PairList`, made when shown.
class TPairListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetGroups(TPairKind kind, std::vector<TNumberGroup> groups);
    void Clear();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QString Line(int row) const;

private:
    TPairKind kind_ = TPairKind::Pairs;
    std::vector<TNumberGroup> groups_;
};

// The lines of `OccurencesList`, made when shown; each keeps the count it stands for (the
// count under Qt::UserRole), so nothing reads a count back from a line's text.
class TOccurrenceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetLines(std::vector<TOccurrenceLine> lines);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const TOccurrenceLine& Line(int row) const { return lines_[std::size_t(row)]; }

private:
    std::vector<TOccurrenceLine> lines_;
};

class TPairForm : public QDialog {
    Q_OBJECT
public:
    // Computes at once (FormCreate), as the window is made.
    explicit TPairForm(const TChartSource& source, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* OccurencesList;
    TOccurrenceListModel* OccurencesListModel;
    QListView* PairList;
    TPairListModel* PairListModel;
    QCheckBox* IncludeBonus;
    QPushButton* PrintButton;
    QPushButton* OKBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

    TPairKind Kind() const;
    // The count of the selected occurrence line; 0 when there is none.
    std::uint32_t SelectedCount() const;
    // The lines of the two lists, for the report and for tests.
    QStringList OccurrenceLines() const;
    QStringList PairLines() const;

    // The help contexts of OccurencesList, PairList, IncludeBonus, PrintButton and OKBtn.
    static std::array<int, 5> ControlHelpContexts(TPairKind kind);
    void SetControlHelpContexts(const std::array<int, 5>& contexts);
    int HelpTopic() const;

public slots:
    void FormCreate();
    void IncludeBonusClick();
    void OccurencesListChange();
    void FormActivate();
    void PrintButtonClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReportSystem1PrintHeader(kit::TBaseReport& report);
    void ReportSystem1Print(kit::TBaseReport& report);

    TChartSource source_;
    TPairCounts counts_;
    bool activated_ = false;
};

} // namespace stats

#endif
