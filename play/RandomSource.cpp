/*
 * Keeps the generator's one seed in a file-local variable that every caller shares. RandomBelow
 * advances it, SeedRandomFromClock resets it from the replaceable clock, and RandomSeed and
 * SetRandomSeed save and restore it.
 */
#include "play/RandomSource.h"

#include <QTime>

namespace play {

namespace {

std::uint32_t gSeed = 0;

TDayClock& DayClock() {
    static TDayClock clock;
    return clock;
}

std::uint32_t SystemDayClock() {
    return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

} // namespace

std::uint32_t RandomBelow(std::uint32_t limit) {
    gSeed = gSeed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(gSeed) * limit) >> 32);
}

void SeedRandomFromClock() {
    // An empty clock function falls back to the system's time of day.
    gSeed = DayClock() ? DayClock()() : SystemDayClock();
}

void SetDayClock(TDayClock clock) {
    DayClock() = std::move(clock);
}

std::uint32_t RandomSeed() {
    return gSeed;
}

void SetRandomSeed(std::uint32_t seed) {
    gSeed = seed;
}

} // namespace play
