// Sound lottery definitions of the two kinds of game, as the definition dialog saves them:
// the seeds of the definition target and the base of its damaged cases.
#ifndef SORTILAN_FUZZ_DEFINITIONS_H
#define SORTILAN_FUZZ_DEFINITIONS_H

#include "shell/LotteryInfo.h"

namespace fuzz {

// A daily Pick 3 game of a state of the United States.
shell::TLotteryInfo Pick3Definition();
// A 6/49 lotto that draws a bonus number.
shell::TLotteryInfo LottoDefinition();

} // namespace fuzz

#endif
