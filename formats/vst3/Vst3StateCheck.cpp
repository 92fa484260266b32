/*
 * Checks a VST3 component state before the wrapper parses it. forEachBlock picks the outer form by
 * its first four bytes, and each form's checker narrows to the bytes of the next inner form until
 * isSoundBlock, which may split off a private-data trailer whose value tree TreeWalk follows.
 * Every offset and count is compared with the bytes left before it is used, and subtractions are
 * only done after a comparison rules out wrap-around. The visitor is called only once a block and
 * its tree have passed.
 */
#include "Vst3StateCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
    constexpr char trailerMagic[] = "JUCEPrivateData";
    constexpr size_t trailerMagicBytes = sizeof (trailerMagic) - 1;
    // 8 + 15 = 23 bytes end the trailer; with the zero word, an empty tree's trailer is 31 bytes.
    constexpr size_t trailerTailBytes = 8 + trailerMagicBytes;   // size word, magic
    constexpr size_t trailerBytes = 8 + trailerTailBytes;        // zero word before the tree

    constexpr size_t vstwFixedBytes = 8;     // magic, header byte count
    // The bank's chunk size is the big-endian word in the last four bytes of its 160-byte header.
    constexpr size_t bankChunkSizeAt = 156;
    constexpr size_t bankHeaderBytes = 160;
    // A little-endian 32-bit offset of the chunk list; presetMinimumBytes guarantees these four
    // bytes exist.
    constexpr size_t presetListOffsetAt = 40;
    constexpr size_t presetMinimumBytes = 48;
    constexpr size_t presetListHeaderBytes = 8;   // "List", entry count
    constexpr size_t presetEntryBytes = 20;       // id, 64-bit offset, 64-bit size

    // The markers of JUCE's var stream format whose values have a size of their
    // own; the others (text, binary, undefined, unknown) take the bytes counted.
    enum Marker : uint8_t { intMarker = 1, trueMarker = 2, falseMarker = 3, doubleMarker = 4,
                            int64Marker = 6, arrayMarker = 7 };

    uint32_t bigEndian32 (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
    }

    uint64_t littleEndian (const uint8_t* p, int numBytes) noexcept
    {
        uint64_t value = 0;

        // Reads from the last byte down, so bytes 01 02 give 0x0201.
        for (int i = numBytes; --i >= 0;)
            value = value << 8 | p[i];

        return value;
    }

    bool startsWith (const uint8_t* data, size_t size, const char* magic) noexcept
    {
        // Only the first four bytes of magic are compared; fewer than four bytes never match.
        return size >= 4 && std::memcmp (data, magic, 4) == 0;
    }

    /** Reads forward through bytes, refusing to go past their end. */
    class Reader
    {
    public:
        Reader (const uint8_t* d, size_t n) noexcept : data (d), size (n) {}

        size_t position() const noexcept   { return pos; }
        // pos only moves after a check against remaining(), so this never wraps.
        size_t remaining() const noexcept  { return size - pos; }

        bool skip (size_t n) noexcept
        {
            if (n > remaining())
                return false;

            pos += n;
            return true;
        }

        bool byte (uint8_t& b) noexcept
        {
            if (remaining() == 0)
                return false;

            b = data[pos++];
            return true;
        }

        /** A count as OutputStream::writeCompressedInt writes it, refused when
            negative or larger than the bytes left, each item taking one at least. */
        bool count (int& n) noexcept
        {
            uint8_t head = 0;

            if (! byte (head))
                return false;

            // The low seven bits give how many value bytes follow, up to four; a set top bit (a
            // negative count) is refused. For example, 02 10 01 reads 0x0110 = 272.
            const int numBytes = head & 0x7f;

            if (numBytes > 4 || (head & 0x80) != 0 || (size_t) numBytes > remaining())
                return false;

            const auto value = littleEndian (data + pos, numBytes);
            pos += (size_t) numBytes;

            // Each counted item takes at least one byte, so a count above the bytes left cannot be
            // met. Since trees are capped at maxTreeBytes, an accepted count always fits in an
            // int.
            if (value > remaining())
                return false;

            n = (int) value;
            return true;
        }

        /** A zero-terminated text of one to maxNameBytes characters. */
        bool name() noexcept
        {
            if (remaining() == 0)
                return false;

            // Searching maxNameBytes + 1 bytes finds the terminator of a 64-byte name; a
            // terminator at pos means an empty name, which is refused.
            const auto searched = std::min (remaining(), Vst3StateCheck::maxNameBytes + 1);
            const auto* end = static_cast<const uint8_t*> (std::memchr (data + pos, 0, searched));

            if (end == nullptr || end == data + pos)
                return false;

            // Moves past the terminator.
            pos = (size_t) (end - data) + 1;
            return true;
        }

    private:
        const uint8_t* data;
        size_t size, pos = 0;
    };

    size_t payloadBytes (uint8_t marker, size_t bytesAfterMarker) noexcept
    {
        switch (marker)
        {
            case intMarker:                     return 4;
            case int64Marker: case doubleMarker: return 8;
            case trueMarker: case falseMarker:  return 0;
            // Text, binary and other markers take all the bytes the count gives.
            default:                            return bytesAfterMarker;
        }
    }

    /** Follows a value tree as ValueTree::readFromStream reads it, counting the
        objects that reader makes. */
    class TreeWalk
    {
    public:
        TreeWalk (const uint8_t* data, size_t size) noexcept : in (data, size) {}

        bool tree (int depth) noexcept
        {
            int numProperties = 0, numChildren = 0;

            // Checked in the reader's order: type name, property count, then each property's name
            // and value, then child count and each child. Depth is checked before the node is
            // counted.
            if (depth >= Vst3StateCheck::maxDepth || ! makeNode() || ! in.name()
                || ! in.count (numProperties) || numProperties > Vst3StateCheck::maxProperties)
                return false;

            for (int i = 0; i < numProperties; ++i)
                if (! in.name() || ! var (depth + 1))
                    return false;

            if (! in.count (numChildren) || numChildren > Vst3StateCheck::maxChildren)
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

    private:
        // numNodes runs across the whole walk, so every tree, property and array item counts
        // toward maxNodes.
        bool makeNode() noexcept  { return ++numNodes <= Vst3StateCheck::maxNodes; }

        /** One var, which must take exactly the bytes its count gives it. */
        bool var (int depth) noexcept
        {
            int numBytes = 0;

            if (! makeNode() || ! in.count (numBytes))
                return false;

            // A zero count carries no marker and is accepted.
            if (numBytes == 0)
                return true;

            // The end is fixed before the marker is read. An int var with count 5 ends exactly
            // there; one with count 7 leaves two bytes and is refused.
            const auto end = in.position() + (size_t) numBytes;
            uint8_t marker = 0;

            if (! in.byte (marker))
                return false;

            // numBytes is at least 1 here, so numBytes - 1 cannot wrap.
            const bool read = marker == arrayMarker ? array (depth)
                                                    : in.skip (payloadBytes (marker, (size_t) numBytes - 1));
            return read && in.position() == end;
        }

        bool array (int depth) noexcept
        {
            int numItems = 0;

            // Arrays nest by recursion as trees do, so they share the depth limit; each item is a
            // node.
            if (depth >= Vst3StateCheck::maxDepth || ! in.count (numItems))
                return false;

            for (int i = 0; i < numItems; ++i)
                if (! var (depth + 1))
                    return false;

            return true;
        }

        Reader in;
        int numNodes = 0;
    };

    using Visitor = Vst3StateCheck::BlockVisitor;

    /** The plug-in's block, and JUCE's private data if its magic ends the bytes. */
    bool isSoundBlock (const uint8_t* data, size_t size, const Visitor& visit) noexcept
    {
        // With no magic at the end, or too few bytes to hold it, all the bytes are the plug-in's
        // block with no tree.
        if (size < trailerTailBytes
            || std::memcmp (data + size - trailerMagicBytes, trailerMagic, trailerMagicBytes) != 0)
        {
            visit ({ data, size, 0 });
            return true;
        }

        // The magic is there but the 31-byte trailer is not, so the state is refused.
        if (size < trailerBytes)
            return false;

        // The 64-bit tree size sits just before the magic.
        const auto treeBytes = littleEndian (data + size - trailerTailBytes, 8);

        // Requiring treeBytes ≤ size - 31 keeps the tree and the word before it inside. For
        // example, with size 100 and treeBytes 40, the tree starts at 37 and the block is 29
        // bytes.
        if (treeBytes > size - trailerBytes
            || (treeBytes > 0 && ! Vst3StateCheck::isSoundValueTree (data + size - trailerTailBytes - treeBytes, (size_t) treeBytes)))
            return false;

        visit ({ data, size - trailerBytes - (size_t) treeBytes, (size_t) treeBytes });
        return true;
    }

    bool isSoundBank (const uint8_t* data, size_t size, const Visitor& visit) noexcept
    {
        if (size < bankHeaderBytes || ! startsWith (data, size, "CcnK"))
            return false;

        const auto chunkBytes = bigEndian32 (data + bankChunkSizeAt);

        // The signed cast refuses sizes of 2^31 or more; bytes after the chunk are not examined.
        return chunkBytes <= size - bankHeaderBytes && (int32_t) chunkBytes >= 0
            && isSoundBlock (data + bankHeaderBytes, chunkBytes, visit);
    }

    bool isSoundVstW (const uint8_t* data, size_t size, const Visitor& visit) noexcept
    {
        if (size < vstwFixedBytes || ! startsWith (data, size, "VstW"))
            return false;

        // The bank starts after the header bytes this word counts and runs to the end.
        const auto headerBytes = bigEndian32 (data + 4);

        return headerBytes <= size - vstwFixedBytes
            && isSoundBank (data + vstwFixedBytes + headerBytes, size - vstwFixedBytes - headerBytes, visit);
    }

    /** A whole .vstpreset file: every entry of its chunk list inside it, and its
        component entry, which the wrapper loads as a "VstW" form, sound. A file
        holds one component state; the wrapper would load each entry naming one,
        so more are refused (the same bytes named again and again would cost a
        whole load each). */
    bool isSoundPresetFile (const uint8_t* data, size_t size, const Visitor& visit) noexcept
    {
        const auto listAt = littleEndian (data + presetListOffsetAt, 4);

        // listAt ≤ size - 8 keeps both "List" and the entry count inside; the caller guarantees
        // size ≥ 48.
        if (listAt > size - presetListHeaderBytes || (int32_t) listAt < 0
            || std::memcmp (data + listAt, "List", 4) != 0)
            return false;

        const auto numEntries = littleEndian (data + listAt + 4, 4);
        const auto entriesAt = listAt + presetListHeaderBytes;

        // Dividing avoids overflow and ensures the whole entry table lies inside.
        if ((int32_t) numEntries < 0 || numEntries > (size - entriesAt) / presetEntryBytes)
            return false;

        for (uint64_t i = 0, numComponents = 0; i < numEntries; ++i)
        {
            const auto* entry = data + entriesAt + i * presetEntryBytes;

            // Only the component entry's chunk is followed; other entries are skipped.
            if (std::memcmp (entry, "Comp", 4) != 0)
                continue;

            if (++numComponents > 1)
                return false;

            const auto chunkAt = littleEndian (entry + 4, 8);
            const auto chunkBytes = littleEndian (entry + 12, 8);

            // chunkAt is compared with size first, so size - chunkAt cannot wrap.
            if (chunkAt > size || chunkBytes > size - chunkAt || ! isSoundVstW (data + chunkAt, (size_t) chunkBytes, visit))
                return false;
        }

        // A file with no component entry passes without calling visit.
        return true;
    }
}

bool Vst3StateCheck::isSoundValueTree (const void* data, size_t size) noexcept
{
    // The size cap is checked first, which also bounds every count Reader accepts.
    return size <= maxTreeBytes && TreeWalk (static_cast<const uint8_t*> (data), size).tree (0);
}

bool Vst3StateCheck::isLoadable (const void* data, size_t size) noexcept
{
    return forEachBlock (data, size, [] (const Block&) noexcept {});
}

bool Vst3StateCheck::forEachBlock (const void* data, size_t size, const BlockVisitor& visit) noexcept
{
    const auto* bytes = static_cast<const uint8_t*> (data);

    // A null pointer passes only as an empty state.
    if (bytes == nullptr)
        return size == 0;

    if (size > maxStateBytes)
        return false;

    if (startsWith (bytes, size, "VstW"))
        return isSoundVstW (bytes, size, visit);

    if (startsWith (bytes, size, "CcnK"))
        return isSoundBank (bytes, size, visit);

    // "VST3" bytes shorter than 48 fall through and are treated as a bare block.
    if (startsWith (bytes, size, "VST3") && size >= presetMinimumBytes)
        return isSoundPresetFile (bytes, size, visit);

    // Any other bytes are taken as the plug-in's block with no container.
    return isSoundBlock (bytes, size, visit);
}
