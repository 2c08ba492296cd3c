/*
 * Builds the dialog every chart graph shares: a maximised window whose only content is a graph
 * window, given its stored definition and navigation buttons at construction. OpenChartTable
 * reopens the chart table only when needed and feeds its rows to the graph. showEvent calls the
 * subclass's FormActivate once, on the first show. NumberNavigation supplies the ten buttons of
 * the number graphs.
 */
#include "stats/GraphBase.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "stats/ChartFrame.h"

#include <QDir>
#include <QVBoxLayout>

namespace stats {

TChartGraphForm::TChartGraphForm(const QString& caption, const char* storedDefinition,
                                 const std::vector<kit::TGraphNavigation>& navigation,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GraphWindow1 = new kit::TGraphWindow(this);
    GraphWindow1->setObjectName(QStringLiteral("GraphWindow1"));
    layout->addWidget(GraphWindow1);
    GraphWindow1->SetNavigation(navigation);
    // FromBlob yields an empty optional when the stored text does not parse; the graph then gets a
    // default definition instead of failing.
    GraphWindow1->SetDefinition(kit::TGraphDefinition::FromBlob(QByteArray(storedDefinition))
                                    .value_or(kit::TGraphDefinition{}));
    // Only the table name is set here; the folder is set, and the table opened, in OpenChartTable.
    Table1.TableName = "temp.dbt";
}

TChartGraphForm::~TChartGraphForm() {
    Table1.Close();
}

void TChartGraphForm::OpenChartTable(const std::string& labelField,
                                     void (*relabel)(kit::TGraphData&)) {
    try {
        // Without its trailing "/", so the engine's messages show the path with single ones.
        const std::string folder = QDir::cleanPath(kit::ProgramFolder()).toStdString();
        // Reopens only when the table is closed or the program folder differs from the one it was
        // opened in; otherwise the open table is read again.
        if (!Table1.Active() || Table1.DatabaseName != folder) {
            Table1.Close();
            Table1.DatabaseName = folder;
            Table1.Open();
        }
        kit::TGraphData data = ReadChartTable(Table1, labelField);
        if (relabel)
            relabel(data);
        GraphWindow1->SetData(data);
    } catch (const tbl::EEngineError& error) {
        GraphWindow1->SetData({});
        kit::ShowMessage(QString::fromStdString(error.what()));
    }
}

void TChartGraphForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // activated_ limits FormActivate to the first show, since a dialog that is hidden and shown
    // again receives further show events.
    if (!activated_) {
        activated_ = true;
        setWindowState(windowState() | Qt::WindowMaximized);
        FormActivate();
    }
}

std::vector<kit::TGraphNavigation> NumberNavigation(const QString& category) {
    using kit::TGraphMove;
    return {
        {QStringLiteral("Move To First Number"), TGraphMove::FirstRow},
        {QStringLiteral("Move To Prev Number"), TGraphMove::PrevRow},
        {QStringLiteral("Move To Next Number"), TGraphMove::NextRow},
        {QStringLiteral("Move To Last Number"), TGraphMove::LastRow},
        {QStringLiteral("Move To First %1").arg(category), TGraphMove::FirstColumn},
        {QStringLiteral("Move To Prev %1").arg(category), TGraphMove::PrevColumn},
        {QStringLiteral("Move To Next %1").arg(category), TGraphMove::NextColumn},
        {QStringLiteral("Move To Last %1").arg(category), TGraphMove::LastColumn},
        {QStringLiteral("Display Fewer %1")
             .arg(QString(category).replace("Category", "Categories")),
         TGraphMove::FewerColumns},
        {QStringLiteral("Display More %1").arg(QString(category).replace("Category", "Categories")),
         TGraphMove::MoreColumns},
    };
}

} // namespace stats
