#include "play/PlayCommands.h"

#include "play/Favorite.h"
#include "play/Random1.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"

namespace play {

void RegisterCommands(shell::TCommandTable& table) {
    table.Register(QStringLiteral("RandomNumbers1"), [](shell::TMainForm& main) {
        RunRandomNumbers(&main, shell::LotteryInfo);
    });
    table.Register(QStringLiteral("FavoriteNumbers1"), [](shell::TMainForm& main) {
        RunFavoriteNumbers(&main, shell::LotteryInfo);
    });
}

} // namespace play
