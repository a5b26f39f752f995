// HTML's text as the import and the titles read it, and text in the
// charsets other programs write: one set of rules for both.
#include "links/html_text.h"
#include "links/text_charset.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

// One parametrized case: CaseByName takes the test's suffix from name, in goes to the function
// under test and out is the exact string expected back.
struct TextCase {
    const char* name;
    std::string in;
    std::string out;
};
// Found by argument-dependent lookup, so googletest prints a failing parameter as its name instead
// of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodedEntities : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodedEntities, AreTheCharactersTheyName) {
    // Named references decode only in the spellings the cases list, so &AMP; decodes while &Amp;
    // stays. A numeric one becomes UTF-8, so &#1078; gives the two bytes D0 B6. Zero, a surrogate,
    // a value past 0x10FFFF, a sign, a space, no digits or no semicolon leave the whole reference
    // as written.
    EXPECT_EQ(limvar::decodeEntities(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    References, DecodedEntities,
    ::testing::Values(
        TextCase{"Markup", "&lt;b&gt; &amp; &quot;q&quot; &apos;", "<b> & \"q\" '"},
        TextCase{"Capitals", "&AMP;&LT;&GT;&QUOT;", "&<>\""},
        TextCase{"Typography", "&laquo;&nbsp;&mdash;&ndash;&hellip;&raquo;", "«\xC2\xA0—–…»"},
        TextCase{"Signs", "&copy;&reg;&trade;&bull;&middot;", "©®™•·"},
        TextCase{"Quotes", "&ldquo;&rdquo;&lsquo;&rsquo;", "“”‘’"},
        TextCase{"Numbers", "&#65;&#x41;&#X42;&#1078;&#x1F600;", "AAB\xD0\xB6\xF0\x9F\x98\x80"},
        TextCase{"LastCharacter", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        // Not references: each "&" stays as it is.
        TextCase{"NoSemicolon", "&amp &#65", "&amp &#65"},
        TextCase{"UnknownName", "&mdashx; &Amp;", "&mdashx; &Amp;"},
        TextCase{"NulAndSurrogate", "&#0;&#xD800;", "&#0;&#xD800;"},
        TextCase{"BeyondUnicode", "&#x110000;", "&#x110000;"},
        TextCase{"SignOrSpace", "&#+65;&# 65;&#x-41;", "&#+65;&# 65;&#x-41;"},
        TextCase{"Empty", "&#;&#x;&;", "&#;&#x;&;"}),
    CaseByName{});

TEST(EncodedEntities, DecodeBackToTheText) {
    const std::string text = "a < b & \"c\" > d — ё";
    // encodeEntities escapes the <, >, & and double quote of this text and leaves the dash and the
    // Cyrillic letter as they are, so decoding its result gives back the input unchanged.
    EXPECT_EQ(limvar::encodeEntities(text), "a &lt; b &amp; &quot;c&quot; &gt; d — ё");
    EXPECT_EQ(limvar::decodeEntities(limvar::encodeEntities(text)), text);
}

// in: a page's head; out: the label.
class MetaCharset : public ::testing::TestWithParam<TextCase> {};

TEST_P(MetaCharset, IsTheLabelThePageNames) {
    // The label comes back as the page spells it, case kept, from either a meta charset attribute
    // or an http-equiv content; an empty string means none was found.
    EXPECT_EQ(limvar::metaCharsetLabel(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, MetaCharset,
    ::testing::Values(
        TextCase{"CharsetAttribute", "<head><meta charset=\"KOI8-R\">", "KOI8-R"},
        TextCase{"HttpEquiv",
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ibm866\">",
                 "ibm866"},
        TextCase{"UnquotedAfterOthers", "<meta name=x><meta charset=utf-8>", "utf-8"},
        // A content without http-equiv names no charset, as in a browser.
        TextCase{"ContentAlone", "<meta content=\"text/html; charset=koi8-r\">", ""},
        TextCase{"None", "<html><title>charset=koi8-r</title>", ""}),
    CaseByName{});

// label goes to charsetNamed, bytes are text in that charset, and utf8 is what textToUtf8 must
// make of them.
struct CharsetCase {
    const char* name;
    const char* label;
    std::string bytes;
    std::string utf8;
};
void PrintTo(const CharsetCase& c, std::ostream* os) {
    *os << c.name;
}

class TextInACharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(TextInACharset, IsReadAsUtf8) {
    const std::optional<limvar::Charset> charset = limvar::charsetNamed(GetParam().label);
    // Stops the test on an unknown label, so *charset on the next line never reads an empty
    // optional.
    ASSERT_TRUE(charset) << GetParam().label;
    EXPECT_EQ(limvar::textToUtf8(GetParam().bytes, *charset), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, TextInACharset,
    ::testing::Values(
        CharsetCase{"Koi8r", "KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xA3", "Привет Ёё"},
        CharsetCase{"Ibm866", "ibm866", "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1 \xFC", "Привет Ёё №"},
        CharsetCase{"Utf8", "utf-8", "Привет", "Привет"},
        // As the list reads it: 0x98, which the code page leaves out, is U+0098.
        CharsetCase{"Windows1251AsTheList", "windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2\x98\xB9",
                    "Привет\xC2\x98№"}),
    CaseByName{});

} // namespace
