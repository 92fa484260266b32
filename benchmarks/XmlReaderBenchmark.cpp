// What one document costs the plug-in's XML reader (our check of the text, then
// JUCE's parser), for the layouts whose cost in JUCE's parser has grown faster
// than the text: one attribute value made of character references of each kind
// (or of text runs between references), the same references as element text,
// each up to as many as the check accepts; the worst document the check
// accepts (that many references in one attribute value, then element text up
// to the size limit); and the largest bank the plug-in writes itself (every
// preset path 4096 bytes of '"', each written as a reference).

#include "ModulixQR7150PatchXml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
using PatchXml = ModulixQR7150PatchXml;

const char* const references[] = { "&lt;", "&amp;", "&#1;", "&#233;", "&#x10FFFF;", "x&lt;" };

std::string repeated (const std::string& piece, int count)
{
    std::string text;
    text.reserve (piece.size() * (size_t) count);

    for (int i = 0; i < count; ++i)
        text += piece;

    return text;
}

void parse (benchmark::State& state, const std::string& text)
{
    if (PatchXml::parse (text.data(), text.size()) == nullptr)
    {
        state.SkipWithError ("the document is refused");
        return;
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (PatchXml::parse (text.data(), text.size()));

    state.SetBytesProcessed ((int64_t) (state.iterations() * text.size()));
}

// Arguments: the kind of reference (an index into references) and how many.
void attributeOfReferences (benchmark::State& state)
{
    const std::string piece = references[state.range (0)];
    state.SetLabel (piece);
    parse (state, "<veloraPatch a=\"" + repeated (piece, (int) state.range (1)) + "\"/>");
}

void textOfReferences (benchmark::State& state)
{
    const std::string piece = references[state.range (0)];
    state.SetLabel (piece);
    parse (state, "<veloraPatch>" + repeated (piece, (int) state.range (1)) + "</veloraPatch>");
}

void worstAcceptedDocument (benchmark::State& state)
{
    const auto start = "<veloraPatch a=\"" + repeated ("&#1;", PatchXml::maxReferences) + "\">";
    const std::string end = "</veloraPatch>";
    parse (state, start + std::string (PatchXml::maxTextBytes - start.size() - end.size(), 'x') + end);
}

void largestBankWritten (benchmark::State& state)
{
    const auto path = repeated ("&quot;", 4096);
    std::string text = "<veloraPatch version=\"1.0\"><DeviceName>Modulix QR7150</DeviceName><Properties "
                       "deviceProductID=\"com.velora.ModulixQR7150\" deviceVersion=\"1.0.1\" presetVersion=\"1.0\" activePreset=\"0\">";

    for (int i = 0; i < 12; ++i)
    {
        text += "<Preset preset=\"" + std::to_string (i) + "\" activeChannel=\"0\">";

        for (int j = 0; j < 2; ++j)
            text += "<Channel channel=\"" + std::to_string (j) + "\" presetPath=\"" + path + "\">"
                    "<Value property=\"depth\" type=\"number\">0.20000</Value></Channel>";

        text += "</Preset>";
    }

    state.SetLabel (std::to_string (text.size() / 1024) + " KiB");
    parse (state, text + "</Properties></veloraPatch>");
}

// Up to as many references as a document may hold, or as fit in one.
void referenceKindsAndCounts (benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind < (int) std::size (references); ++kind)
    {
        const auto fitting = (int) ((PatchXml::maxTextBytes - 64) / std::string (references[kind]).size());

        for (const int count : { 4096, PatchXml::maxReferences / 4, std::min (PatchXml::maxReferences, fitting) })
            b->Args ({ kind, count });
    }
}

BENCHMARK (attributeOfReferences)->Apply (referenceKindsAndCounts)->Unit (benchmark::kMillisecond);
BENCHMARK (textOfReferences)->Apply (referenceKindsAndCounts)->Unit (benchmark::kMillisecond);
BENCHMARK (worstAcceptedDocument)->Unit (benchmark::kMillisecond);
BENCHMARK (largestBankWritten)->Unit (benchmark::kMillisecond);
} // namespace
