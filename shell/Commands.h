// The command table: the main window runs the commands whose windows live in other
// subsystems (charts, wheels, tickets, number selection) by name. Each subsystem registers its
// handlers through one function of its own (`stats::RegisterCommands`,
// `play::RegisterCommands`), called by the program's main block before the main window is
// made, so that the shell never includes them. A command with no handler keeps its menu entry,
// shortcut and hint and stays disabled.
#ifndef SORTILAN_SHELL_COMMANDS_H
#define SORTILAN_SHELL_COMMANDS_H

#include <QString>

#include <functional>
#include <map>

namespace shell {

class TMainForm;

// What a registered command does once the main window has checked its own entry conditions
// (the refusals, the bonus mode, the pairs and triples modes).
using TCommandHandler = std::function<void(TMainForm& main)>;

class TCommandTable {
public:
    // Registers `handler` under the command's name (`NumberStatistics1`, `Wheels1`); a later
    // registration under the same name replaces the earlier one.
    void Register(const QString& name, TCommandHandler handler);
    void Unregister(const QString& name);
    bool Contains(const QString& name) const;
    // Runs the handler registered under `name`; returns false when there is none.
    bool Run(const QString& name, TMainForm& main) const;

private:
    std::map<QString, TCommandHandler> handlers_;
};

// The table of the run.
TCommandTable& CommandTable();

// The shell's own windows that are reached through the table (search, winnings).
void RegisterCommands(TCommandTable& table);

} // namespace shell

#endif
