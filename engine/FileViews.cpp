// Shared views of open files, kept with the descriptor they map and released when it closes.
//
// A shared mapping of a file that another program cuts short (a backup copied over it, which
// truncates first) raises SIGBUS when a page past the new end is read. The index driver reads
// its header view on every seek of a shared table without the lock, so such a read must not
// end the program. A handler for SIGBUS looks the faulting address up among the live views;
// when it lies in one, the handler puts a zero-filled private page in place of the page read
// and marks the view damaged, and the read finishes with zeros. The next request for the view
// maps it anew once the file reaches that far again. Faults at any other address go to the
// handler that was there before, or end the process as they would have without this one.
//
// The table of views is a fixed array of atomics, the only state the handler reads. Views are
// made and released under a mutex by whichever thread opens and closes files.
#include "engine/FileViews.h"
#include "engine/FileLayer.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tbl::files {

namespace {

constexpr std::size_t kMaxViews = 128;

struct ViewSlot {
    std::atomic<std::int64_t> handle{-1}; // -1: the slot is free
    std::atomic<std::uintptr_t> base{0};  // the mapping's first byte (page aligned); 0: none
    std::atomic<std::size_t> length{0};   // bytes mapped from base
    std::atomic<bool> damaged{false};     // a page of it reads as zeros since a fault
    std::uint64_t offset = 0;             // the range asked for (under gMutex)
    std::uint32_t bytes = 0;
};

ViewSlot gSlots[kMaxViews];
std::size_t gSlotsUsed = 0; // slots from gSlotsUsed on have never been used
std::mutex gMutex;
std::uintptr_t gPageSize = 4096;
struct sigaction gPrevious {};
std::once_flag gInstalled;

void Forward(int signal, siginfo_t* info, void* context) {
    if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
        gPrevious.sa_sigaction(signal, info, context);
        return;
    }
    if ((gPrevious.sa_flags & SA_SIGINFO) == 0 && gPrevious.sa_handler != SIG_DFL &&
        gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // The default action: a faulting read runs again on return and ends the process as it
    // would have; a signal sent by another process is raised again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    if (info == nullptr || info->si_code <= 0) {
        ::raise(signal);
    }
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address =
        reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    for (ViewSlot& slot : gSlots) {
        const std::uintptr_t base = slot.base.load(std::memory_order_acquire);
        if (base == 0 || address < base ||
            address - base >= slot.length.load(std::memory_order_acquire)) {
            continue;
        }
        const std::uintptr_t page = address - address % gPageSize;
        if (::mmap(reinterpret_cast<void*>(page), gPageSize, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.damaged.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    Forward(signal, info, context);
}

void InstallHandler() {
    gPageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPrevious);
}

bool Reaches(std::int64_t handle, std::uint64_t end) {
    struct stat st {};
    return ::fstat(static_cast<int>(handle), &st) == 0 &&
           static_cast<std::uint64_t>(st.st_size) >= end;
}

ViewSlot* Find(std::int64_t handle, std::uint64_t offset, std::uint32_t bytes) {
    for (std::size_t i = 0; i < gSlotsUsed; ++i) {
        ViewSlot& slot = gSlots[i];
        if (slot.handle.load(std::memory_order_relaxed) == handle && slot.offset == offset &&
            slot.bytes == bytes) {
            return &slot;
        }
    }
    return nullptr;
}

ViewSlot* Claim(std::int64_t handle, std::uint64_t offset, std::uint32_t bytes) {
    for (std::size_t i = 0; i < kMaxViews; ++i) {
        ViewSlot& slot = gSlots[i];
        if (slot.handle.load(std::memory_order_relaxed) != -1) {
            continue;
        }
        slot.offset = offset;
        slot.bytes = bytes;
        slot.damaged.store(false, std::memory_order_relaxed);
        slot.handle.store(handle, std::memory_order_relaxed);
        if (i >= gSlotsUsed) {
            gSlotsUsed = i + 1;
        }
        return &slot;
    }
    return nullptr;
}

// The handler stops looking at the mapping before it goes.
void Unmap(ViewSlot& slot) {
    const std::uintptr_t base = slot.base.exchange(0, std::memory_order_acq_rel);
    const std::size_t length = slot.length.exchange(0, std::memory_order_acq_rel);
    if (base != 0) {
        ::munmap(reinterpret_cast<void*>(base), length);
    }
    slot.damaged.store(false, std::memory_order_relaxed);
}

// Maps the slot's range; false (nothing mapped) when the map fails.
bool Map(ViewSlot& slot) {
    std::call_once(gInstalled, InstallHandler);
    const std::uint64_t start = slot.offset - slot.offset % gPageSize;
    const std::size_t length = static_cast<std::size_t>(slot.offset - start + slot.bytes);
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED,
                       static_cast<int>(slot.handle.load(std::memory_order_relaxed)),
                       static_cast<off_t>(start));
    if (map == MAP_FAILED) {
        return false;
    }
    slot.length.store(length, std::memory_order_release);
    slot.base.store(reinterpret_cast<std::uintptr_t>(map), std::memory_order_release);
    return true;
}

const void* ViewOf(const ViewSlot& slot) {
    const std::uintptr_t base = slot.base.load(std::memory_order_relaxed);
    if (base == 0) {
        return nullptr;
    }
    return reinterpret_cast<const std::uint8_t*>(base) + slot.offset % gPageSize;
}

} // namespace

bool SharedViewTrusted(std::int64_t handle) {
    struct statfs fs {};
    if (::fstatfs(static_cast<int>(handle), &fs) != 0) {
        return false;
    }
    // Local file systems whose mappings share the page cache with read and write. Overlay
    // file systems are left out: a view of a file not yet copied up keeps showing the lower
    // layer after another process's write copies it up.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0xF2F52010UL: // f2fs
    case 0x2FC12FC1UL: // zfs
        return true;
    default:
        return false;
    }
}

const void* MapView(std::int64_t handle, std::uint64_t offset, std::uint32_t bytes) {
    if (handle < 0 || bytes == 0) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(gMutex);
    ViewSlot* slot = Find(handle, offset, bytes);
    if (slot != nullptr && !slot->damaged.load(std::memory_order_acquire)) {
        return ViewOf(*slot); // nullptr: the file system gives none
    }
    if (slot == nullptr) {
        if (!SharedViewTrusted(handle)) {
            // Remembered, so that the file system is asked once per open file.
            Claim(handle, offset, bytes);
            return nullptr;
        }
        if (!Reaches(handle, offset + bytes)) {
            return nullptr;
        }
        slot = Claim(handle, offset, bytes);
        if (slot == nullptr) {
            return nullptr;
        }
    } else {
        // A fault put zeros in place of a page cut off the file: mapped anew once the file
        // reaches that far again.
        if (!Reaches(handle, offset + bytes)) {
            return nullptr;
        }
        Unmap(*slot);
    }
    if (!Map(*slot)) {
        slot->handle.store(-1, std::memory_order_relaxed);
        return nullptr;
    }
    return ViewOf(*slot);
}

void ReleaseViews(std::int64_t handle) {
    const std::lock_guard<std::mutex> lock(gMutex);
    for (std::size_t i = 0; i < gSlotsUsed; ++i) {
        ViewSlot& slot = gSlots[i];
        if (slot.handle.load(std::memory_order_relaxed) == handle) {
            Unmap(slot);
            slot.handle.store(-1, std::memory_order_relaxed);
        }
    }
}

std::size_t LiveViews() {
    const std::lock_guard<std::mutex> lock(gMutex);
    std::size_t live = 0;
    for (std::size_t i = 0; i < gSlotsUsed; ++i) {
        live += gSlots[i].base.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    }
    return live;
}

} // namespace tbl::files
