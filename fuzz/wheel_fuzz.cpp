// Fuzz target: a wheeling-system file, listed and read as the wheel commands and the play
// windows do. A damaged file must be listed as unreadable or refused with its message; a
// wheel that is read must be one the list showed, with every position one of its numbers,
// so that applying it to the chosen numbers can never reach past them.
#include "fuzz/FuzzFiles.h"
#include "play/core/WheelFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace {

const QString kName = QStringLiteral("FUZZ.A06");

// What the play windows and the editor rely on in a wheel that was read.
void CheckWheel(const play::TWheel& wheel, const std::optional<play::TWheelTexts>& header) {
    if (!header || !(*header == wheel.Texts)) {
        fuzz::Fail("the wheel was read whole, but its list line shows other values");
    }
    if (wheel.N < 1 || wheel.N > play::kMaxWheelNumbers || wheel.K < 1 || wheel.K > wheel.N ||
        wheel.T < 1 || wheel.T > play::kMaxWheelTickets) {
        fuzz::Fail("the wheel was read with sizes outside its limits");
    }
    if (wheel.Positions.size() != std::size_t(wheel.T) * std::size_t(wheel.K)) {
        fuzz::Fail("the wheel's cells do not make its rows");
    }
    for (const std::uint8_t position : wheel.Positions) {
        if (position > wheel.N) {
            fuzz::Fail("a position of the wheel lies past its numbers");
        }
    }
    if (const auto problem = play::CheckWheelCells(wheel)) {
        fuzz::Fail("the editor would refuse to save the wheel it read: " +
                   problem->Message.toStdString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString folder = [] {
        const std::string wheels = fuzz::Folder() + "/wheels";
        std::filesystem::create_directories(wheels);
        return QString::fromStdString(wheels);
    }();
    const QString path = folder + u'/' + kName;
    fuzz::WriteFile(path.toStdString(), data, size);
    // The delete command lists every file; the edit command and the play windows the wheels
    // of the open lottery (here six numbers per ticket).
    const std::vector<play::TWheelListEntry> every =
        play::ListWheels(folder, QStringLiteral("*.*"));
    const std::vector<play::TWheelListEntry> six =
        play::ListWheels(folder, QStringLiteral("*.?06"));
    if (every.size() != 1 || six.size() != 1 || every[0].Item != six[0].Item) {
        fuzz::Fail("the wheel lists do not show the one wheel file once");
    }
    std::optional<play::TWheelTexts> header;
    try {
        header = play::ReadWheelHeader(path);
    } catch (const play::EPlayFileError&) {
    }
    if (every[0].Readable != header.has_value() ||
        (header && every[0].Item != play::WheelListItem(kName, *header))) {
        fuzz::Fail("the wheel list's line does not say what the header holds");
    }
    try {
        CheckWheel(play::ReadWheelFile(path), header);
    } catch (const play::EPlayFileError&) {
    }
    return 0;
}
