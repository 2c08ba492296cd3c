/*
 * Maps command names to handlers in one function-local table; running a name with no entry, or an
 * entry holding an empty handler, returns false.
 */
#include "shell/Commands.h"

namespace shell {

void TCommandTable::Register(const QString& name, TCommandHandler handler) {
    handlers_[name] = std::move(handler);
}

void TCommandTable::Unregister(const QString& name) {
    handlers_.erase(name);
}

bool TCommandTable::Contains(const QString& name) const {
    return handlers_.count(name) != 0;
}

bool TCommandTable::Run(const QString& name, TMainForm& main) const {
    const auto found = handlers_.find(name);
    // An empty std::function counts as missing here, although Contains still reports its name.
    if (found == handlers_.end() || !found->second)
        return false;
    found->second(main);
    return true;
}

TCommandTable& CommandTable() {
    // Created on the first call and shared by every later call.
    static TCommandTable table;
    return table;
}

} // namespace shell
