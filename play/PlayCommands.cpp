/*
 * Holds the main window's handlers for the wheel and ticket file commands, and registers them
 * under their command names together with the number selection windows. Each handler opens its
 * dialog modally and returns when the dialog closes. File reads go through ReadShowingErrors,
 * which turns an EPlayFileError into a message and an empty result. The commands that read
 * drawings first pass a refusal text from NoDrawingsRefusal or SmartNumbersRefusal through
 * RunUnlessRefused, so a drawing file with nothing to analyse is reported before any window opens.
 */
#include "play/PlayCommands.h"

#include "kit/BusyCursor.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "play/Check.h"
#include "play/Edittic.h"
#include "play/Favorite.h"
#include "play/Opwheel.h"
#include "play/Random1.h"
#include "play/Smart.h"
#include "play/Wheel.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <functional>
#include <optional>

namespace play {

namespace {

// The definition of the open drawing set; null while none is open.
const shell::TLotteryInfo* OpenSet() {
    // An empty current drawing file name means no set is open; otherwise the global lottery
    // definition describes the open set.
    return shell::CurrentDrawingFile.isEmpty() ? nullptr : &shell::LotteryInfo;
}

// Reads a file under the busy cursor; a file that cannot be read is reported once the cursor is
// back, and gives nothing.
template <typename Read> auto ReadShowingErrors(Read read) -> std::optional<decltype(read())> {
    QString error;
    {
        // The cursor lives only in this block, so it is restored both when read returns and before
        // the error message appears. Only EPlayFileError is caught; any other exception passes
        // through, with the cursor already restored.
        kit::TBusyCursor busy;
        try {
            return read();
        } catch (const EPlayFileError& failure) {
            error = failure.Message();
        }
    }
    // Reached only after a caught failure, since a successful read returns from inside the try.
    kit::ShowMessage(error);
    return std::nullopt;
}

// Deletes a file after the user confirmed, and says whether it went.
void DeleteConfirmed(const QString& path, const QString& name) {
    // Any answer other than Yes leaves the file in place and shows nothing more.
    if (kit::AskYesNo(QStringLiteral("Are you sure you want to delete the file %1?").arg(name)) !=
        kit::Answer::Yes)
        return;
    if (QFile::remove(path))
        kit::ShowMessage(name + QStringLiteral(" has been deleted."));
    else
        kit::ShowMessage(QStringLiteral("The file %1 could not be deleted.").arg(name));
}

void WheelingSystem1Click(shell::TMainForm& main) {
    // The shared NewWheel flag is 1 for a new wheel; Wheels1Click sets it to 0 before editing a
    // saved one.
    shell::NewWheel = 1;
    TWheelForm editor(OpenSet(), &main);
    kit::ExecModal(editor);
}

void Wheels1Click(shell::TMainForm& main) {
    shell::NewWheel = 0;
    // The suffix depends on the game type and its count of regular numbers, so only wheels made
    // for the current lottery are listed.
    const QString suffix =
        WheelSuffix(shell::LotteryInfo.GameType, shell::RegularCount(shell::LotteryInfo));
    TOpenWheelForm picker(&main);
    picker.Label1->setText(QStringLiteral("Select a Wheeling System to Edit:"));
    try {
        // "*.?" before the suffix accepts any single type letter, so both full and abbreviated
        // wheels of the lottery are offered. A missing wheels folder is reported and ends the
        // command.
        picker.BuildList(QStringLiteral("*.?") + suffix);
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    picker.FormActivate();
    if (kit::ExecModal(picker) != QDialog::Accepted)
        return;
    const TWheelListEntry* entry = picker.SelectedEntry();
    // Accepting an empty list leaves no selection, and the command ends quietly.
    if (!entry)
        return;
    std::optional<TWheel> wheel =
        ReadShowingErrors([&] { return ReadWheelFile(kit::WheelsDirectory() + entry->FileName); });
    if (!wheel)
        return;
    TWheelForm editor(OpenSet(), &main);
    shell::EditedWheelFile = entry->FileName;
    editor.LoadWheel(std::move(*wheel), entry->FileName);
    kit::ExecModal(editor);
}

void DeleteWheelingSystemFile1Click(shell::TMainForm& main) {
    TOpenWheelForm picker(&main);
    // NewWheel is 1 here so that the picker's FormActivate uses the delete command's help
    // contexts.
    shell::NewWheel = 1;
    picker.setWindowTitle(QStringLiteral("Delete Wheeling System File"));
    picker.Label1->setText(QStringLiteral("Select a Wheeling System to Delete:"));
    try {
        // Every file of the wheels folder is offered, whatever lottery it belongs to.
        picker.BuildList(QStringLiteral("*.*"));
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    picker.FormActivate();
    if (kit::ExecModal(picker) != QDialog::Accepted)
        return;
    if (const TWheelListEntry* entry = picker.SelectedEntry())
        DeleteConfirmed(kit::WheelsDirectory() + entry->FileName, entry->FileName);
}

const QString kTicketFilter = QStringLiteral("Ticket Files (*.TIC)|*.tic");

void Tickets1Click(shell::TMainForm& main) {
    const QString path =
        kit::PickOpenFile(&main, QStringLiteral("Edit Ticket File"), kit::ProgramFolder(),
                          QStringLiteral("*.tic"), kTicketFilter, QStringLiteral("tic"), 150);
    if (path.isEmpty())
        return;
    // A file that cannot be read whole is refused: no part of it can be saved over it.
    std::optional<TTicketFile> file = ReadShowingErrors([&] { return ReadTicketFile(path); });
    if (!file)
        return;
    // The ticket editor gets the drawing engine only while a drawing set is open; without one,
    // both the set and the engine are null.
    TEditTicForm editor(path, std::move(*file), OpenSet(), OpenSet() ? &main.Engine1 : nullptr,
                        &main);
    editor.FormActivate();
    kit::ExecModal(editor);
}

// Runs a command once the open drawing file passes `refusal`; otherwise says why not.
void RunUnlessRefused(const QString& refusal, const std::function<void()>& command) {
    // An empty refusal lets the command run.
    if (!refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    command();
}

void DeletePickorGameFile1Click(shell::TMainForm& main) {
    const QString path =
        kit::PickFileToDelete(&main, QStringLiteral("Delete Ticket File"), kit::ProgramFolder(),
                              QStringLiteral("*.tic"), kTicketFilter, QStringLiteral("tic"), 123);
    if (!path.isEmpty())
        DeleteConfirmed(path, QFileInfo(path).fileName());
}

} // namespace

QString NoDrawingsRefusal(const QString& command, std::int32_t totalDrawings) {
    // Any positive count passes; zero or a negative count gives the message that names the
    // command.
    if (totalDrawings > 0)
        return QString();
    return QStringLiteral("There are no drawings in your drawing file for %1.").arg(command);
}

QString SmartNumbersRefusal(std::int32_t totalDrawings, std::int32_t drawingCutoff) {
    // The no-drawings check comes first: with 0 drawings and a cutoff of 0, the user sees the
    // no-drawings message, not the statistics one.
    const QString empty = NoDrawingsRefusal(QStringLiteral("Smart Numbers"), totalDrawings);
    return empty.isEmpty() ? shell::NumberStatisticsRefusal(drawingCutoff) : empty;
}

void RegisterCommands(shell::TCommandTable& table) {
    table.Register(QStringLiteral("WheelingSystem1"), WheelingSystem1Click);
    table.Register(QStringLiteral("Wheels1"), Wheels1Click);
    table.Register(QStringLiteral("DeleteWheelingSystemFile1"), DeleteWheelingSystemFile1Click);
    table.Register(QStringLiteral("Tickets1"), Tickets1Click);
    table.Register(QStringLiteral("DeletePickorGameFile1"), DeletePickorGameFile1Click);
    // These lambdas read shell::LotteryInfo, TotalDrawings and DrawingCutoffCount when the command
    // runs, not when it is registered, so they follow whatever set is open at that time.
    table.Register(QStringLiteral("RandomNumbers1"),
                   [](shell::TMainForm& main) { RunRandomNumbers(&main, shell::LotteryInfo); });
    table.Register(QStringLiteral("FavoriteNumbers1"),
                   [](shell::TMainForm& main) { RunFavoriteNumbers(&main, shell::LotteryInfo); });
    table.Register(QStringLiteral("CheckTickets1"), [](shell::TMainForm& main) {
        RunUnlessRefused(NoDrawingsRefusal(QStringLiteral("Check Tickets"), shell::TotalDrawings),
                         [&main] { CheckTickets1Click(main); });
    });
    table.Register(QStringLiteral("SmartPick1"), [](shell::TMainForm& main) {
        RunUnlessRefused(SmartNumbersRefusal(shell::TotalDrawings, shell::DrawingCutoffCount),
                         [&main] { RunSmartNumbers(&main, shell::LotteryInfo, main.Engine1); });
    });
}

} // namespace play
