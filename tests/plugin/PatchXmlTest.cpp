/*
 * Checks ModulixQR7150PatchXml's reader against JUCE's own. Plain XML within every limit must
 * parse to the tree juce::parseXML gives, while text outside that subset, bytes that are not
 * strict UTF-8, and anything one past a limit must give nullptr. Small builders size documents to
 * a limit, so each case at a limit and its refused twin differ by a single unit. Crafted texts
 * that could hang JUCE or overflow its stack are checked in a child process. The last tests write
 * a preset file through writeFile, read it back through parseFile, and cover paths that cannot be
 * written or read.
 */
#include "StateTestBits.h"

#include "ModulixQR7150PatchXml.h"

#include "../support/CraftedXmlTexts.h"
#include "../support/TemporaryFolder.h"

namespace modulix_test
{
namespace
{

using PatchXml = ModulixQR7150PatchXml;

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    // Passes the UTF-8 bytes with no terminating zero counted, so the length given is the only
    // bound the reader gets.
    return PatchXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// size counts the literal's closing zero, so size - 1 passes just the written bytes; a zero byte
// written inside the literal stays in the span, which the zero-byte cases below rely on.
template <size_t size>
std::unique_ptr<juce::XmlElement> parseBytes (const char (&bytes)[size])
{
    return PatchXml::parse (bytes, size - 1);
}

juce::String nested (int depth)
{
    // depth elements named a, each inside the last, so depth counts levels including the
    // outermost: nested (2) gives <a><a></a></a>.
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

juce::String withChildren (int numChildren)
{
    // numChildren empty children under the root make numChildren + 1 elements, which is why
    // maxElements - 1 sits at the limit and maxElements is one beyond it.
    return "<veloraPatch>" + juce::String::repeatedString ("<b/>", numChildren) + "</veloraPatch>";
}

// Sixteen names over and over, as JUCE's reader takes attributes of one name twice.
juce::String withAttributes (int numAttributes)
{
    // With 20 attributes, a0 to a3 each appear twice, while the different names stay at 16 plus
    // the root however many attributes there are, so this builder reaches the attribute limit
    // without reaching the names limit.
    juce::String text ("<veloraPatch");

    for (int i = 0; i < numAttributes; ++i)
        text << " a" << i % 16 << "=\"\"";

    return text + "/>";
}

/** The root and different names to the count given, half of attributes and
    half of elements. */
juce::String withNames (int numNames)
{
    // The names after the root are split, attributes first: for numNames = 6, numAttributes = 2
    // gives a0 and a1, the loop below gives e3, e4 and e5, and with the root that makes 6
    // different names.
    const int numAttributes = (numNames - 1) / 2;
    juce::String text ("<veloraPatch");

    for (int i = 0; i < numAttributes; ++i)
        text << " a" << i << "=\"\"";

    text << ">";

    for (int i = numAttributes + 1; i < numNames; ++i)
        text << "<e" << i << "></e" << i << ">";

    return text + "</veloraPatch>";
}

/** References to the count given, half in an attribute value and half in text,
    and some inside a comment and CDATA, where they are no references. */
juce::String withReferences (int numReferences)
{
    // numReferences / 2 go in the attribute value and the rest in text, so 5 splits as 2 and 3.
    // The 16 in the comment and the 16 in CDATA must not count, or withReferences (maxReferences)
    // would already be over the limit.
    const auto references = [] (int count) { return juce::String::repeatedString ("&lt;", count); };
    const int inAttribute = numReferences / 2;

    return "<veloraPatch a=\"" + references (inAttribute) + "\"><!--" + references (16) + "-->"
           + references (numReferences - inAttribute) + "<![CDATA[" + references (16) + "]]></veloraPatch>";
}

juce::XmlElement::TextFormat presetFileFormat()
{
    // A default format whose declaration names UTF-8 as its encoding.
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    return format;
}

//==============================================================================
TEST_F (ProcessorTest, PlainXmlParsesAsJuceParsesIt)
{
    Processor p;

    // The size case is 3 + (maxTextBytes - 7) + 4 = maxTextBytes bytes, exactly at the limit.
    // Everything after the root, even a stray '<' or an undeclared entity, must be left unread, as
    // JUCE leaves it.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] {
        { "a bank on one line", p.writePreset (false).toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) },
        { "a current-program state packed by JUCE", p.writeCurrentProgram().toString (juce::XmlElement::TextFormat().singleLine()) },
        { "a preset file as written to disk", p.writePreset (true).toString (presetFileFormat()) },
        { "declarations, instructions and comments before the root",
          "<?xml version=\"1.0\"?>\n<!-- a -- b --><?other x?>\r\n\t<veloraPatch/>" },
        { "comments, CDATA and references inside",
          "<veloraPatch a='&amp;&quot;&apos;&lt;&gt;&#65;&#x42;&#X1f600;' b=\"'<>'\">x<!-- <c> --><![CDATA[<x>&]]>&#x41;</veloraPatch>" },
        { "what follows the root", "<veloraPatch/><<< &bad; <!DOCTYPE" },
        { "nesting to the limit", nested (PatchXml::maxDepth) },
        { "elements to the limit", withChildren (PatchXml::maxElements - 1) },
        { "attributes to the limit", withAttributes (PatchXml::maxAttributes) },
        { "references to the limit", withReferences (PatchXml::maxReferences) },
        { "different names to the limit", withNames (PatchXml::maxNames) },
        { "text up to the size limit", "<a>" + juce::String::repeatedString (" ", (int) PatchXml::maxTextBytes - 7) + "</a>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto xml = parseText (c.text);
        ASSERT_NE (xml, nullptr);
        // The second argument, false, keeps the order of attributes significant, so the two trees
        // must match attribute for attribute in order.
        EXPECT_TRUE (xml->isEquivalentTo (juce::parseXML (c.text).get(), false));
    }

    // cases[4] is the case of comments, CDATA and references. Its decoded text is pinned as well,
    // so a reference both readers decode alike but wrongly cannot pass. getAllSubText joins the
    // text and CDATA but skips the comment.
    const auto xml = parseText (cases[4].text);
    EXPECT_EQ (xml->getStringAttribute ("a"), juce::String::fromUTF8 ("&\"'<>AB\xf0\x9f\x98\x80"));
    EXPECT_EQ (xml->getAllSubText(), "x<x>&A");
}

TEST_F (ProcessorTest, ByteOrderMarkAndZeroByteBoundTheText)
{
    // A leading byte order mark is skipped. A zero byte ends the text, so a root closed before the
    // zero parses and one closed only after it does not. A null pointer gives nullptr whatever the
    // length.
    ASSERT_NE (parseBytes ("\xef\xbb\xbf<veloraPatch/>"), nullptr);
    ASSERT_NE (parseBytes ("<veloraPatch/>\0<<<"), nullptr);
    EXPECT_EQ (parseBytes ("<veloraPatch>\0</veloraPatch>"), nullptr);
    EXPECT_EQ (PatchXml::parse (nullptr, 10), nullptr);
}

TEST_F (ProcessorTest, TextOutsidePlainXmlIsRefusedBeforeItReachesTheParser)
{
    // The CDATA case shows each CDATA section counts as an element: maxElements of them plus the
    // root is one beyond the limit. The last case is 3 + (maxTextBytes - 6) + 4 = maxTextBytes + 1
    // bytes.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] {
        { "nothing", "" },
        { "white space", " \r\n" },
        { "no markup", "veloraPatch" },
        { "text before the root", "x<veloraPatch/>" },
        { "CDATA before the root", "<![CDATA[x]]><veloraPatch/>" },
        { "an unclosed root", "<veloraPatch><a></a>" },
        { "an unclosed start tag", "<veloraPatch" },
        { "white space after the opening bracket", "< veloraPatch/>" },
        { "a name outside ASCII", juce::String::fromUTF8 ("<v\xc3\xa9loraPatch/>") },
        { "an unquoted attribute", "<veloraPatch a=b/>" },
        { "an attribute without a value", "<veloraPatch a/>" },
        { "an unterminated attribute", "<veloraPatch a=\"/>" },
        { "a document type", "<!DOCTYPE veloraPatch><veloraPatch/>" },
        { "a document type with entities",
          "<!DOCTYPE v [<!ENTITY e \"&#60;a&#62;\">]><veloraPatch>&e;</veloraPatch>" },
        { "markup declarations inside", "<veloraPatch><!ELEMENT a></veloraPatch>" },
        { "an instruction after text, which would never finish parsing", "<veloraPatch>x<?p?>y</veloraPatch>" },
        { "an instruction inside", "<veloraPatch><?p?></veloraPatch>" },
        { "an unknown entity", "<veloraPatch>&e;</veloraPatch>" },
        { "an entity holding markup", "<veloraPatch>&<a><a>;</veloraPatch>" },
        { "a bare ampersand", "<veloraPatch>a & b</veloraPatch>" },
        { "an unknown entity in an attribute", "<veloraPatch a=\"&e;\"/>" },
        { "character zero", "<veloraPatch>&#0;</veloraPatch>" },
        { "a character beyond Unicode", "<veloraPatch>&#x110000;</veloraPatch>" },
        { "a reference without digits", "<veloraPatch>&#;&#x;</veloraPatch>" },
        { "a reference with too many digits", "<veloraPatch>&#00000065;</veloraPatch>" },
        { "an unterminated comment", "<veloraPatch><!-- </veloraPatch>" },
        { "an unterminated CDATA section", "<veloraPatch><![CDATA[ </veloraPatch>" },
        { "an unterminated instruction", "<?xml version=\"1.0\"<veloraPatch/>" },
        { "a nameless end tag", "<veloraPatch></>" },
        { "nesting beyond the limit", nested (PatchXml::maxDepth + 1) },
        { "deep nesting", nested (100000) },
        { "elements beyond the limit", withChildren (PatchXml::maxElements) },
        { "CDATA beyond the element limit",
          "<veloraPatch>" + juce::String::repeatedString ("<![CDATA[]]>", PatchXml::maxElements) + "</veloraPatch>" },
        { "attributes beyond the limit", withAttributes (PatchXml::maxAttributes + 1) },
        { "references beyond the limit", withReferences (PatchXml::maxReferences + 1) },
        { "different names beyond the limit", withNames (PatchXml::maxNames + 1) },
        { "text beyond the size limit", "<a>" + juce::String::repeatedString (" ", (int) PatchXml::maxTextBytes - 6) + "</a>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parseText (c.text), nullptr);
    }
}

TEST_F (ProcessorTest, InvalidUtf8IsRefused)
{
    // Each of the first four carries bytes that no strict UTF-8 text holds, in text, in an
    // attribute value and after the root. The last holds a complete multi-byte character and must
    // parse.
    EXPECT_EQ (parseBytes ("<veloraPatch>\xc3</veloraPatch>"), nullptr);
    EXPECT_EQ (parseBytes ("<veloraPatch a=\"\xf0\x9f\x98\"/>"), nullptr);
    EXPECT_EQ (parseBytes ("<veloraPatch/>\xff"), nullptr);
    EXPECT_EQ (parseBytes ("<veloraPatch>\xf8\x88\x80\x80\x80</veloraPatch>"), nullptr);
    EXPECT_NE (parseBytes ("<veloraPatch>\xc3\xa9</veloraPatch>"), nullptr);
}

// JUCE's reader decodes overlong forms as the characters they spell: the byte
// check must never see text other than the text JUCE reads.
TEST_F (ProcessorTest, OnlyStrictUtf8IsParsedAndValidMultiByteTextAsJuceReadsIt)
{
    using CraftedXmlTexts::Form;

    // The threadsafe style runs the child by re-executing the test binary rather than by forking
    // this process as it stands.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto form : { Form::bank, Form::program, Form::preset })
    {
        // In a child process: without the check JUCE hangs on some and overflows its stack on one.
        EXPECT_EXIT (
            {
                CraftedXmlTexts::boundHangs();
                CraftedXmlTexts::exitChild (CraftedXmlTexts::holdsForEach (form, [] (const std::string& bytes)
                {
                    return PatchXml::parse (bytes.data(), bytes.size()) == nullptr;
                }));
            },
            ::testing::ExitedWithCode (0), "");

        // The valid multi-byte document of each form must parse, and to the same tree JUCE reads
        // from the same bytes.
        const auto document = CraftedXmlTexts::multiByteDocument (form);
        const auto xml = PatchXml::parse (document.data(), document.size());
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->isEquivalentTo (juce::parseXML (juce::String::fromUTF8 (document.data(), (int) document.size())).get(), false));
    }

    const auto bank = CraftedXmlTexts::multiByteDocument (Form::bank);
    const auto xml = PatchXml::parse (bank.data(), bank.size());
    ASSERT_NE (xml, nullptr);
    // In the bank form the path sits in the first Channel of the first Preset under Properties,
    // and it must come back as multiByteText, character for character.
    EXPECT_EQ (xml->getChildByName ("Properties")->getChildElement (0)->getChildElement (0)->getStringAttribute ("presetPath"),
               juce::String::fromUTF8 (CraftedXmlTexts::multiByteText.c_str()));
}

//==============================================================================
TEST_F (ProcessorTest, PresetFilesAreWrittenAsUtf8BehindTheDeclarationWithWrappedAttributes)
{
    Processor p;
    const modulix_test::TemporaryFolder temporary ("modulix-patch-xml-test");
    // Sub and Deeper do not exist yet, so writeFile can only succeed by creating the parent
    // folders as well.
    const auto file = temporary.getFile().getChildFile ("Sub/Deeper/My Preset.vmxp");

    ASSERT_TRUE (PatchXml::writeFile (p.writePreset (true), file));

    // Line ends are CR LF and an empty line follows the declaration. Properties' third attribute
    // wraps onto a new line, indented to line up under the first.
    EXPECT_TRUE (file.loadFileAsString().startsWith (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<veloraPatch version=\"1.0\">\r\n"
        "  <DeviceName>Modulix QR7150</DeviceName>\r\n"
        "  <Properties deviceProductID=\"com.velora.ModulixQR7150\" deviceVersion=\"1.0.1\"\r\n"
        "              presetVersion=\"1.0\">\r\n"
        "    <Value property=\"onBypass\" type=\"boolean\">true</Value>\r\n"
        "    <Value property=\"chorusType\" type=\"number\">0</Value>\r\n"))
        << file.loadFileAsString();

    // Reading the file back through parseFile must give a tree equivalent to the element written,
    // attribute order included.
    const auto xml = PatchXml::parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->isEquivalentTo (std::make_unique<juce::XmlElement> (p.writePreset (true)).get(), false));
}

TEST_F (ProcessorTest, PresetFilesThatCannotBeWrittenOrReadGiveNothing)
{
    Processor p;
    const modulix_test::TemporaryFolder temporary ("modulix-patch-xml-test");
    // A plain file stands where a folder would have to be, so no path beneath it can be written.
    const auto blocker = temporary.getFile().getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    EXPECT_FALSE (PatchXml::writeFile (p.writePreset (true), blocker.getChildFile ("Preset.vmxp")));
    EXPECT_EQ (PatchXml::parseFile (temporary.getFile().getChildFile ("Missing.vmxp")), nullptr);
    // Both a missing file and a folder give nullptr.
    EXPECT_EQ (PatchXml::parseFile (temporary.getFile()), nullptr);

    const auto oversized = temporary.getFile().getChildFile ("Oversized.vmxp");
    // The root ends early, but the comment after it holds maxTextBytes spaces on its own. A file
    // over the size limit is refused even though the reader would never need the bytes past the
    // root.
    ASSERT_TRUE (oversized.replaceWithText ("<veloraPatch/><!--" + juce::String::repeatedString (" ", (int) PatchXml::maxTextBytes) + "-->"));
    EXPECT_EQ (PatchXml::parseFile (oversized), nullptr);
}

} // namespace
} // namespace modulix_test
