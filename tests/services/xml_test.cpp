/*
 * Parses small literal documents with XmlDocument::parse and reads them back through XmlElement
 * lookups. A parse result is tested as a condition first and then yields either a document or an
 * error text, so each test asserts on it before using root() or error(). One sample document
 * serves both the lookup test and the lifetime test, and parseDecimal is also checked directly.
 */
#include <gtest/gtest.h>

#include "runtime/services/xml.h"
#include "temp_folder.h"

namespace rt {
namespace {

const char* kPlayTips = R"(<?xml version="1.0" encoding="utf-8"?>
<playtips version=" 2.5 " xmlFormatVersion="2">
  <tab id="1" ipadOnly="0"><name>Play Tips</name><content><![CDATA[<p><b>Read</b> together &amp; talk</p>]]></content></tab>
  <tab id="2" ipadOnly="1">
    <name>Gestures &amp; more</name>
    <content><![CDATA[<p>one</p>]]> and <![CDATA[<p>two</p>]]></content>
    <image>books/qe/gestures.png</image>
  </tab>
  <tab id="3"><name>Privacy</name><content/></tab>
  <closeButton>CLOSE</closeButton>
</playtips>)";

TEST(Xml, ElementsAttributesChildrenAndCharacterData) {
    auto doc = XmlDocument::parse(kPlayTips);
    ASSERT_TRUE(doc) << doc.error();
    XmlElement root = doc->root();
    EXPECT_EQ(root.name(), "playtips");
    EXPECT_EQ(root.numberAttribute("version"), 2.5);
    EXPECT_EQ(root.numberAttribute("xmlFormatVersion"), 2.0);
    // An absent attribute gives an empty optional, so it can be told from a real 0.
    EXPECT_FALSE(root.numberAttribute("missing"));
    EXPECT_EQ(root.children("tab").size(), 3u);
    // Three tabs and closeButton: the line breaks between them and the nested name elements are
    // not counted.
    EXPECT_EQ(root.children().size(), 4u);
    EXPECT_EQ(root.child("closeButton").text(), "CLOSE");

    XmlElement tab1 = root.childWhere("tab", "id", "1");
    EXPECT_EQ(tab1.child("content").text(), "<p><b>Read</b> together &amp; talk</p>");  // CDATA stays as written
    XmlElement tab2 = root.childWhere("tab", "id", "2");
    EXPECT_EQ(tab2.child("name").text(), "Gestures & more");
    // Both CDATA sections and the plain " and " between them are joined in document order.
    EXPECT_EQ(tab2.child("content").text(), "<p>one</p> and <p>two</p>");
    EXPECT_EQ(tab2.child("image").text(), "books/qe/gestures.png");
    EXPECT_EQ(tab2.numberAttribute("ipadOnly"), 1.0);

    // Tab 1 alone matches: tab 2 has "1", and tab 3's missing attribute does not count as "0".
    EXPECT_EQ(root.childrenWhere("tab", "ipadOnly", "0").size(), 1u);
    EXPECT_FALSE(root.childWhere("tab", "id", "4"));
    // A missing element reads as nothing, so lookups chain safely.
    EXPECT_EQ(root.childWhere("tab", "id", "9").child("name").text(), "");
    EXPECT_FALSE(root.child("nope").attribute("id"));
}

TEST(Xml, NumbersReadFromAttributes) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Blanks around the number are allowed, but the rest must be one whole number: "2x" and "1 2"
    // give nothing rather than 2 and 1.
    const Case cases[] = {{"2", 2.0},           {"1.0", 1.0},          {" 3.5\n", 3.5},      {"+4", 4.0},
                          {"-1", -1.0},         {"1e2", 100.0},        {"", std::nullopt},   {"two", std::nullopt},
                          {"2x", std::nullopt}, {"nan", std::nullopt}, {"1 2", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Xml, LeadingByteOrderMarkIsAccepted) {
    auto doc = XmlDocument::parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><crossSell xmlFormatVersion=\"2\"/>");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->root().name(), "crossSell");
    EXPECT_EQ(doc->root().numberAttribute("xmlFormatVersion"), 2.0);
}

TEST(Xml, MalformedTextGivesAnErrorText) {
    struct Case {
        const char* text;
        // Text the error must contain, or nullptr where just the "XML error" prefix is checked.
        const char* where;
    };
    const Case cases[] = {
        {"<a><b></a>", "line 1"}, {"<a>\n  <b x=1/>\n</a>", "line 2"}, {"", nullptr}, {"just text", nullptr},
        {"<a>", nullptr},
    };
    for (const auto& c : cases) {
        auto doc = XmlDocument::parse(c.text);
        ASSERT_FALSE(doc) << c.text;
        EXPECT_TRUE(doc.error().starts_with("XML error")) << doc.error();
        if (c.where) {
            EXPECT_NE(doc.error().find(c.where), std::string::npos) << doc.error();
        }
    }
}

TEST(Xml, NothingExternalIsFetchedOrExpanded) {
    testing::TempFolder temp;
    // The file really exists, so a parser that followed the entities would have this content to
    // show.
    testing::writeFile(temp / "secret.txt", "TOP-SECRET-CONTENT");
    const std::string file = (temp / "secret.txt").string();
    // The file is named by a general entity and by a parameter entity used inside the DTD itself;
    // many nests word eight times, which would expand to 24 characters.
    const std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE r [\n"
        "  <!ENTITY ext SYSTEM \"file://" +
        file +
        "\">\n"
        "  <!ENTITY % param SYSTEM \"file://" +
        file +
        "\"> %param;\n"
        "  <!ENTITY word \"lol\">\n"
        "  <!ENTITY many \"&word;&word;&word;&word;&word;&word;&word;&word;\">\n"
        "]>\n"
        "<r a=\"&ext;\"><x>&ext;</x><y>&many;</y><z>&lt;&#65;&#x42;</z></r>";
    auto doc = XmlDocument::parse(text);
    ASSERT_TRUE(doc) << doc.error();
    XmlElement root = doc->root();
    // Parsing succeeds, and references to declared entities stay as literally written.
    EXPECT_EQ(root.child("x").text(), "&ext;");
    EXPECT_EQ(root.attribute("a"), "&ext;");
    EXPECT_EQ(root.child("y").text(), "&many;");
    EXPECT_EQ(root.child("z").text(), "<AB");  // predefined entities and character references
    for (const auto& e : root.children()) EXPECT_EQ(e.text().find("TOP-SECRET"), std::string::npos);
}

TEST(Xml, ElementsOutliveTheirDocumentObject) {
    // Declared outside the block so that it is read after doc is destroyed; the element itself
    // must keep the parsed data alive.
    XmlElement tab;
    {
        auto doc = XmlDocument::parse(kPlayTips);
        ASSERT_TRUE(doc);
        tab = doc->root().childWhere("tab", "id", "3");
    }
    EXPECT_EQ(tab.child("name").text(), "Privacy");
}

}  // namespace
}  // namespace rt
