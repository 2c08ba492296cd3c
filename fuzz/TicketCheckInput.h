// The input of the ticket check target, and of its seeds: the open lottery and the drawing
// under check, then the ticket file. Two text lines come first:
//
//   line 1   game type, numbers drawn, bonus numbers, the seven bonus flags   8 6 1 0011111
//   line 2   P1 .. PN as the table gives them, blank-padded, between "|"      |03|12|27|33|45|06|
//
// Values outside the ranges a definition file allows are brought into them, so that every
// input is a lottery the program could have open; missing fields are blank.
#ifndef SORTILAN_FUZZ_TICKETCHECKINPUT_H
#define SORTILAN_FUZZ_TICKETCHECKINPUT_H

#include "play/core/TicketCheck.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

struct TCheckInput {
    play::TCheckLottery Lottery;
    QStringList Fields;           // P1 .. PN
    std::size_t TicketFileAt = 0; // where the ticket file starts in the input
};

TCheckInput ParseCheckInput(const std::uint8_t* data, std::size_t size);

// The two lines of a lottery and a drawing, for the seeds.
std::string CheckInputHead(const play::TCheckLottery& lottery, const QStringList& fields);

} // namespace fuzz

#endif
