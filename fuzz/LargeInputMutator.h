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
#include <utility>

extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);

namespace LargeInputMutator
{
/** The inputs libFuzzer's own mutations make, at most. */
constexpr size_t usualBytes = 1 << 16;

/** One mutation in this many grows the input. */
constexpr unsigned growingShare = 32;

/** The longest piece repeated. */
constexpr size_t longestPiece = 64;

/** The piece to repeat, as its start and length: half of the time a whole
    reference or tag (from an '&' to its ';', from a '<' to its '>', the first
    after a random place, or else before it), which repeated stays markup a
    reader takes; otherwise any bytes. */
inline std::pair<size_t, size_t> choosePiece (const uint8_t* data, size_t size, std::minstd_rand& random)
{
    const size_t from = random() % size;

    if (random() % 2 == 0)
    {
        const uint8_t opener = random() % 2 == 0 ? '&' : '<';
        const uint8_t closer = opener == '&' ? ';' : '>';
        const auto* const end = data + size;
        auto* open = std::find (data + from, end, opener);

        if (open == end)
            open = std::find (data, end, opener);

        const auto* const searchEnd = open + std::min (longestPiece, (size_t) (end - open));
        const auto* const close = std::find (open, searchEnd, closer);

        if (close != searchEnd)
            return { (size_t) (open - data), (size_t) (close + 1 - open) };
    }

    return { from, 1 + random() % std::min (longestPiece, size - from) };
}

/** In an input that is a state block ("VC2!", then the text's byte count), a
    count that reached the place where bytes were added counts them too, so
    that the text the plug-in reads grows with the input. */
inline void keepBlockCountWhole (uint8_t* data, size_t size, size_t addedAt, size_t numAdded)
{
    constexpr size_t headerBytes = 8;

    if (size < headerBytes || addedAt < headerBytes || std::memcmp (data, "VC2!", 4) != 0)
        return;

    uint32_t count = 0;

    for (int i = 3; i >= 0; --i)
        count = count << 8 | data[4 + i];

    if (count < addedAt - headerBytes)
        return;

    count += (uint32_t) numAdded;

    for (int i = 0; i < 4; ++i)
        data[4 + i] = (uint8_t) (count >> (8 * i));
}

/** Repeats a piece of the input right after itself until the input is about
    the size given; returns the new size. */
inline size_t repeatPiece (uint8_t* data, size_t size, size_t targetSize, std::minstd_rand& random)
{
    const auto [start, length] = choosePiece (data, size, random);
    const size_t copies = (targetSize - size) / length;
    auto* const after = data + start + length;

    std::memmove (after + copies * length, after, size - start - length);

    for (size_t i = 0; i < copies; ++i)
        std::memcpy (after + i * length, data + start, length);

    keepBlockCountWhole (data, size, start + length, copies * length);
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
