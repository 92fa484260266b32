/*
 * Counts heap allocations, frees and requested bytes made on threads marked as audio threads, so
 * tests can check that processing code does not allocate. A thread is marked for as long as a
 * ScopedAudioThread lives on it: the object sets a thread-local flag and restores the previous
 * value on destruction, so scopes nest. Under AddressSanitizer or ThreadSanitizer, counting is
 * attached through the sanitizer's malloc and free hooks. Otherwise the C allocation functions and
 * every operator new and delete are replaced here, and each records the call and then forwards to
 * glibc's internal allocator. counted() returns running totals summed over all marked threads, and
 * nothing here resets them.
 */
#include "AudioThreadAllocations.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define MODULIX_ALLOCATOR_OWNED_BY_SANITIZER 1
 #endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define MODULIX_ALLOCATOR_OWNED_BY_SANITIZER 1
#endif

namespace
{
// Plain flags and counters only: these are read inside the allocator itself.
thread_local bool isAudioThread = false;
// Relaxed atomics, because several marked threads may allocate at once and only the totals matter,
// not their ordering against other memory.
std::atomic<std::int64_t> allocations { 0 };
std::atomic<std::int64_t> frees { 0 };
std::atomic<std::int64_t> bytes { 0 };

void noteAllocation (std::size_t size) noexcept
{
    if (isAudioThread)
    {
        allocations.fetch_add (1, std::memory_order_relaxed);
        // Records the size asked for, after any adjustment by the caller; a zero-byte new is
        // recorded as 1 byte.
        bytes.fetch_add ((std::int64_t) size, std::memory_order_relaxed);
    }
}

void noteFree (const volatile void* block) noexcept
{
    // Freeing null does nothing, so it is not counted as a free.
    if (isAudioThread && block != nullptr)
        frees.fetch_add (1, std::memory_order_relaxed);
}
}

namespace AudioThreadAllocations
{
Counts counted() noexcept
{
    // Each value is loaded separately, so if another marked thread is allocating, the three can
    // come from slightly different moments.
    return { allocations.load(), frees.load(), bytes.load() };
}

// Saves the flag's previous value before marking the thread.
ScopedAudioThread::ScopedAudioThread() noexcept
    : wasMarked (isAudioThread)
{
    isAudioThread = true;
}

ScopedAudioThread::~ScopedAudioThread()
{
    // Restores the saved value rather than clearing it, so when an inner scope ends, an outer
    // scope stays marked.
    isAudioThread = wasMarked;
}
}

#if MODULIX_ALLOCATOR_OWNED_BY_SANITIZER

#include <sanitizer/allocator_interface.h>

namespace
{
void onSanitizerMalloc (const volatile void*, std::size_t size) { noteAllocation (size); }
void onSanitizerFree (const volatile void* block)          { noteFree (block); }

// Initialising this variable installs the hooks during static initialisation; the result is kept
// only so that the call is made.
[[maybe_unused]] const bool hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree) != 0;
}

#else

// glibc's own allocator under its internal names. Everything below forwards to
// it, so blocks from any route (a module's new, libc's strdup) free alike. The
// test executable exports these definitions, so modules it loads use them too.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation (size);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size)
{
    // A realloc of a non-null block counts as one allocation and one free; realloc(nullptr, n)
    // counts only the allocation.
    noteAllocation (size);
    noteFree (block);
    return __libc_realloc (block, size);
}

void* reallocarray (void* block, std::size_t count, std::size_t size)
{
    std::size_t total = 0;

    // For example, count 2^63 and size 4 overflow a 64-bit size_t, so the call fails with ENOMEM
    // and realloc is never reached.
    if (__builtin_mul_overflow (count, size, &total))
    {
        errno = ENOMEM;
        return nullptr;
    }

    return realloc (block, total);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    // Shares memalign's path, so the allocation is recorded once.
    return memalign (alignment, size);
}

void* valloc (std::size_t size)
{
    noteAllocation (size);
    return __libc_valloc (size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // The alignment must be a power of two of at least pointer size: 16 passes, while 24 fails
    // because 24 & 23 is 16.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    // Calls the replaced memalign, not __libc_memalign, so the allocation is counted exactly once.
    void* block = memalign (alignment, size);

    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}

void free (void* block)
{
    noteFree (block);
    __libc_free (block);
}
}

namespace
{
void* allocateOrNull (std::size_t size, std::size_t alignment) noexcept
{
    // A zero-size new still has to return a distinct non-null pointer, so 1 byte is requested
    // instead.
    if (size == 0)
        size = 1;

    noteAllocation (size);
    // Alignment 0 (plain new) or anything up to max_align_t goes to malloc; a larger value such as
    // 64 goes to memalign.
    return alignment <= alignof (std::max_align_t) ? __libc_malloc (size) : __libc_memalign (alignment, size);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    // Each failed attempt calls the installed new-handler, which may free memory, and then
    // retries; every attempt is recorded, including ones that fail.
    for (;;)
    {
        if (void* block = allocateOrNull (size, alignment))
            return block;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void release (void* block) noexcept
{
    noteFree (block);
    // Every form of delete arrives here and ignores its size and alignment arguments, because
    // __libc_free locates the block from its pointer alone.
    __libc_free (block);
}

std::size_t toSize (std::align_val_t alignment) noexcept  { return static_cast<std::size_t> (alignment); }
}

void* operator new (std::size_t size)                                          { return allocateOrThrow (size, 0); }
void* operator new[] (std::size_t size)                                        { return allocateOrThrow (size, 0); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept          { return allocateOrNull (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept        { return allocateOrNull (size, 0); }
void* operator new (std::size_t size, std::align_val_t a)                      { return allocateOrThrow (size, toSize (a)); }
void* operator new[] (std::size_t size, std::align_val_t a)                    { return allocateOrThrow (size, toSize (a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { return allocateOrNull (size, toSize (a)); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (size, toSize (a)); }

void operator delete (void* block) noexcept                                    { release (block); }
void operator delete[] (void* block) noexcept                                  { release (block); }
void operator delete (void* block, std::size_t) noexcept                       { release (block); }
void operator delete[] (void* block, std::size_t) noexcept                     { release (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept             { release (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept           { release (block); }
void operator delete (void* block, std::align_val_t) noexcept                  { release (block); }
void operator delete[] (void* block, std::align_val_t) noexcept                { release (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept     { release (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept   { release (block); }
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept   { release (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { release (block); }

#endif
