#pragma once

// The mutations every fuzz target runs: libFuzzer's own, on inputs of up to
// 64 KB, and now and then one that grows the input towards the 1 MB the
// plug-in's readers take, by repeating a short piece of it in place (a
// reference inside an attribute value, a tag, a comment) many times over. What
// costs a reader more than its size, the square of one value's references for
// one, shows only at such sizes, where a second's timeout reports it; most of
// the run stays on small inputs, which cost a millisecond or two.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);

namespace LargeInputMutator
{
/** The inputs libFuzzer's own mutations make, at most. */
constexpr size_t usualBytes = 1 << 16;

/** One mutation in this many grows the input. */
constexpr unsigned growingShare = 32;

/** The longest piece repeated. */
constexpr size_t longestPiece = 64;

/** Repeats a piece of the input right after itself until the input is about
    the size given; returns the new size. */
inline size_t repeatPiece (uint8_t* data, size_t size, size_t targetSize, std::minstd_rand& random)
{
    const size_t start = random() % size;
    const size_t length = 1 + random() % std::min (longestPiece, size - start);
    const size_t copies = (targetSize - size) / length;
    auto* const after = data + start + length;

    std::memmove (after + copies * length, after, size - start - length);

    for (size_t i = 0; i < copies; ++i)
        std::memcpy (after + i * length, data + start, length);

    return size + copies * length;
}

/** The mutation for LLVMFuzzerCustomMutator: libFuzzer's own on inputs of up
    to usualBytes (or the input's size, when already larger), or, one time in
    growingShare, the input grown to a size drawn between usualBytes and
    maxSize. */
inline size_t mutate (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random (seed);

    if (size > 0 && maxSize > usualBytes && size < maxSize && random() % growingShare == 0)
    {
        const size_t smallest = std::max (usualBytes, size + longestPiece);

        if (smallest < maxSize)
            return repeatPiece (data, size, smallest + random() % (maxSize - smallest), random);
    }

    return LLVMFuzzerMutate (data, size, std::min (maxSize, std::max (size, usualBytes)));
}
}
