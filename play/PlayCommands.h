// The number-selection, wheel and ticket commands of the main window, registered in its
// command table.
#ifndef SORTILAN_PLAY_PLAYCOMMANDS_H
#define SORTILAN_PLAY_PLAYCOMMANDS_H

#include "shell/Commands.h"

#include <QString>

#include <cstdint>

namespace play {

// The play commands that read the drawings (Smart Numbers, Check Tickets) refuse, before any
// window or file dialog opens, a drawing file that gives them nothing to work on, as the
// Statistics commands do. Each gives the message that refuses the command, or an empty text.
// A file without drawings: "There are no drawings in your drawing file for <command>."
QString NoDrawingsRefusal(const QString& command, std::int32_t totalDrawings);
// Smart numbers also analyse nothing with a drawing cutoff of 0: the Number Statistics refusal.
QString SmartNumbersRefusal(std::int32_t totalDrawings, std::int32_t drawingCutoff);

// Registers the handlers of the play windows as they join the program.
void RegisterCommands(shell::TCommandTable& table);

} // namespace play

#endif
