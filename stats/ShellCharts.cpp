/*
 * Builds a chart source from the shell's globals and opens the statistics or pairs window modally
 * over it. Most values are copied once, when the source is made. The bonus mode is read again on
 * every call, so a choice made in the bonus dialog while a chart is open is seen by the next
 * computation.
 */
#include "stats/ShellCharts.h"

#include "kit/Dialogs.h"
#include "shell/Bonus.h"
#include "shell/DrawingFiles.h"
#include "shell/LotteryInfo.h"
#include "shell/Main.h"
#include "stats/Pairs.h"
#include "stats/Stats.h"

#include <algorithm>

namespace stats {

TChartSource MainWindowChartSource(tbl::TEngine& drawingEngine) {
    TChartSource source;
    source.DrawingEngine = &drawingEngine;
    const shell::TLotteryInfo& info = shell::LotteryInfo;
    TChartLottery& lottery = source.Settings.Lottery;
    lottery.GameType = info.GameType;
    lottery.Description = info.Description;
    lottery.NumbersDrawn = info.NumbersDrawn;
    lottery.LowestNumber = info.LowestNumber;
    lottery.HighestNumber = info.HighestNumber;
    lottery.BonusNumbers = info.BonusNumbers;
    lottery.HighestBonus = info.HighestBonus;
    source.Settings.CurrentDrawingFile = shell::CurrentDrawingFile;
    source.Settings.TotalDrawings = shell::TotalDrawings;
    source.Settings.DrawingCutoffCount = shell::DrawingCutoffCount;
    source.Settings.HotCutoffCount = shell::HotCutoffCount;
    source.Settings.AnalysisWindow = shell::AnalysisWindow;
    // Values outside 0..2 are clamped to the nearest end before the cast.
    source.BonusMode = [] { return TBonusMode(std::clamp(shell::BonusMode(), 0, 2)); };
    // The parent widget is ignored, and nothing happens when there is no BonusForm.
    source.ShowBonusOptions = [](QWidget*) {
        if (shell::BonusForm)
            kit::ExecModal(*shell::BonusForm);
    };
    source.PairsMode = shell::PairsMode;
    source.TriplesMode = shell::TriplesMode;
    return source;
}

void RunNumberStatistics(QWidget* owner, tbl::TEngine& drawingEngine) {
    TStatsForm form(MainWindowChartSource(drawingEngine), owner);
    kit::ExecModal(form);
}

void RunPairsChart(QWidget* owner, tbl::TEngine& drawingEngine) {
    TPairForm form(MainWindowChartSource(drawingEngine), owner);
    // The help contexts are set after the constructor has already computed the chart.
    form.SetControlHelpContexts(TPairForm::ControlHelpContexts(form.Kind()));
    kit::ExecModal(form);
}

} // namespace stats
