// The process's own memory as Linux reports it, for the benchmarks' memory figures.
#ifndef SORTILAN_BENCH_PROCESSMEMORY_H
#define SORTILAN_BENCH_PROCESSMEMORY_H

#include <QFile>

#include <malloc.h>

#include <cstddef>
#include <cstring>

namespace bench {

// A value of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline long StatusKb(const char* key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(std::strlen(key)) + 1)
                .trimmed()
                .split(' ')[0]
                .toLong();
    return -1;
}

// Starts the process's peak resident memory (VmHWM) again from what it holds now.
inline void ResetPeak() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The bytes the heap has handed out and not had back (small blocks and mapped ones).
inline std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace bench

#endif
