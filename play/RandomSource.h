// The play windows' random source: a 32-bit linear congruential generator whose state is one
// unsigned seed. `RandomBelow(limit)` steps the seed to seed * 134775813 + 1 (mod 2^32) and
// gives the upper 32 bits of the 64-bit product of the new seed and `limit`, so every value
// below `limit` is reachable and a run is repeated by restoring its seed. The seed is set from
// the time of day by `SeedRandomFromClock`; tests replace the clock.
#ifndef SORTILAN_PLAY_RANDOMSOURCE_H
#define SORTILAN_PLAY_RANDOMSOURCE_H

#include <cstdint>
#include <functional>

namespace play {

// A value from 0 to limit - 1 (0 when limit is 0).
std::uint32_t RandomBelow(std::uint32_t limit);

// The time of day in milliseconds since midnight, as the clock gives it.
using TDayClock = std::function<std::uint32_t()>;

// Seeds the generator with ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds of
// the clock's time of day.
void SeedRandomFromClock();

// The clock SeedRandomFromClock reads; an empty clock restores the system clock.
void SetDayClock(TDayClock clock);

std::uint32_t RandomSeed();
void SetRandomSeed(std::uint32_t seed);

} // namespace play

#endif
