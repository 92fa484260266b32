// What reading a document costs JUCE's XML reader behind our check, measured by
// the bytes it allocates (time belongs in the benchmarks). JUCE built an
// attribute value by appending each character reference, and each run of text
// between them, to a juce::String, which is copied whole at every append: for
// a value of n references the bytes grew with n squared (8 MB for one preset
// path of 4096 '"' characters, a gigabyte for the references a document may
// hold). Every layout of references, in attribute values and in text, must
// stay within a fixed multiple of the document's bytes.

#include "ModulixQR7150PatchXml.h"

#include "AudioThreadAllocations.h"
#include "../support/CraftedXmlTexts.h"

#include <gtest/gtest.h>

namespace
{
using PatchXml = ModulixQR7150PatchXml;
using CraftedXmlTexts::repeated;

TEST (PatchXmlReaderWork, BytesAllocatedGrowOnlyWithTheDocument)
{
    // The reader's own allocations: the text as a String, elements and
    // attributes, one String per reference and the growth of each value.
    constexpr std::int64_t bytesPerByteOfText = 32;

    const struct
    {
        const char* name;
        std::string before, after;
    } places[] {
        { "in an attribute value", "<veloraPatch a=\"", "\"/>" },
        { "in text", "<veloraPatch>", "</veloraPatch>" },
    };

    for (const auto& place : places)
    {
        for (const auto& kind : CraftedXmlTexts::referenceKinds)
        {
            for (const auto& piece : { kind, "x" + kind })
            {
                for (const int count : { 4096, CraftedXmlTexts::maxReferences / 8 })
                {
                    const auto text = place.before + repeated (piece, count) + place.after;
                    SCOPED_TRACE (std::to_string (count) + " of " + piece + " " + place.name);
                    std::unique_ptr<juce::XmlElement> xml;
                    const auto counts = AudioThreadAllocations::countDuring ([&] { xml = PatchXml::parse (text.data(), text.size()); });

                    ASSERT_NE (xml, nullptr);
                    EXPECT_LE (counts.bytes, bytesPerByteOfText * (std::int64_t) text.size()) << counts;
                }
            }
        }
    }
}
}
