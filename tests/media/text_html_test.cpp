// The HTML subset of text boxes, read into blocks of styled runs.

#include <gtest/gtest.h>

#include "runtime/display/html_text.h"

namespace rt {
namespace {

// The run that covers `fragment` of the block's text (which must hold it whole).
const HtmlRun& runOf(const HtmlBlock& b, std::string_view fragment) {
    std::size_t at = b.text.find(fragment);
    EXPECT_NE(at, std::string::npos) << fragment;
    for (auto& r : b.runs)
        if (r.begin <= at && at + fragment.size() <= r.end) return r;
    ADD_FAILURE() << "no single run holds '" << fragment << "' in '" << b.text << "'";
    static HtmlRun none;
    return none;
}

TEST(HtmlText, PlainTextOfMarkup) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"Hello", "Hello"},
        {"<p>One</p><p>Two</p>", "One\nTwo"},
        {"<p>One</p><p></p><p>Three</p>", "One\n\nThree"},  // an empty paragraph is an empty line
        {"a<br>b<br/>c<BR />d", "a\nb\nc\nd"},
        {"  lots   of\n\t white  <b> space </b> here ", "lots of white space here"},
        {"<p>\n  indented\n  source\n</p>\n<p>next</p>", "indented source\nnext"},
        {"&lt;b&gt; &amp; &quot;q&quot; &#65;&#x42; &nbsp;x", "<b> & \"q\" AB \xC2\xA0x"},
        {"&bogus; & &#xZZ; &#0;", "&bogus; & &#xZZ; \xEF\xBF\xBD"},
        {"a < b and c<3", "a < b and c<3"},
        {"<span class='x'>kept</span> <blink>text</blink>", "kept text"},
        {"<!-- note -->seen<!DOCTYPE html>", "seen"},
        {"<ul><li>one</li><li>two</li></ul>after", "one\ntwo\nafter"},
        {"<li><p>item</p></li>", "item"},
        {"unterminated <b", "unterminated <b"},
        {"<a href=\"x>y\">link</a>", "link"},  // a '>' inside a quoted value does not end the tag
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(parseHtmlText(c.html).plainText(), c.text) << c.html;
}

TEST(HtmlText, BoldItalicAndUnderlineRuns) {
    HtmlText t = parseHtmlText("plain <b>bold <i>both</i></b> <u>under</u> <strong>strong</strong>");
    ASSERT_EQ(t.blocks.size(), 1u);
    const HtmlBlock& b = t.blocks[0];
    EXPECT_FALSE(runOf(b, "plain").style.bold);
    EXPECT_TRUE(runOf(b, "bold").style.bold);
    EXPECT_FALSE(runOf(b, "bold").style.italic);
    EXPECT_TRUE(runOf(b, "both").style.bold);
    EXPECT_TRUE(runOf(b, "both").style.italic);
    EXPECT_TRUE(runOf(b, "under").style.underline);
    EXPECT_FALSE(runOf(b, "under").style.bold);  // </b> ended the bold
    EXPECT_TRUE(runOf(b, "strong").style.bold);
    // The runs cover the text in order, without gaps.
    std::size_t end = 0;
    for (auto& r : b.runs) {
        EXPECT_EQ(r.begin, end);
        end = r.end;
    }
    EXPECT_EQ(end, b.text.size());
}

TEST(HtmlText, ListItemsAreBulletedBlocks) {
    HtmlText t =
        parseHtmlText("<p>Tips:</p><ul><li>Read <b>slowly</b></li><li>Point</li></ul><p align=\"center\">End</p>");
    ASSERT_EQ(t.blocks.size(), 4u);
    EXPECT_FALSE(t.blocks[0].bullet);
    EXPECT_TRUE(t.blocks[1].bullet);
    EXPECT_EQ(t.blocks[1].text, "Read slowly");
    EXPECT_TRUE(runOf(t.blocks[1], "slowly").style.bold);
    EXPECT_TRUE(t.blocks[2].bullet);
    EXPECT_FALSE(t.blocks[3].bullet);
    EXPECT_EQ(t.blocks[3].align, TextAlign::Center);
    EXPECT_EQ(t.blocks[0].align, std::nullopt);
}

TEST(HtmlText, LinksCarryTheirTargetAndAreUnderlined) {
    HtmlText t = parseHtmlText("Visit <a href=\"https://example.com/a?b=1&amp;c=2\" target=_blank>our site</a> now");
    const HtmlBlock& b = t.blocks.at(0);
    const HtmlRun& link = runOf(b, "our site");
    EXPECT_EQ(link.style.href, "https://example.com/a?b=1&c=2");
    EXPECT_TRUE(link.style.underline);
    // The spaces around the link are not part of it.
    EXPECT_EQ(runOf(b, " now").style.href, "");
    EXPECT_EQ(runOf(b, "Visit ").style.href, "");
}

TEST(HtmlText, FontOverridesSizeColourAndFace) {
    HtmlText t = parseHtmlText(
        "<font size=\"20\">big <font size=\"+4\">bigger</font></font> <font size='-2'>smaller</font> "
        "<font color=\"#FF8000\" face=\"Quicksand\">orange</font> <font color=\"#0f0\">green</font> "
        "<font size=\"huge\" color=\"red\">ignored</font>");
    const HtmlBlock& b = t.blocks.at(0);
    EXPECT_DOUBLE_EQ(runOf(b, "big").style.sizeFor(12), 20);
    EXPECT_DOUBLE_EQ(runOf(b, "bigger").style.sizeFor(12), 24);
    EXPECT_DOUBLE_EQ(runOf(b, "smaller").style.sizeFor(12), 10);  // relative to the box's own size
    EXPECT_DOUBLE_EQ(runOf(b, "smaller").style.sizeFor(30), 28);
    EXPECT_EQ(runOf(b, "orange").style.color, 0xFF8000u);
    EXPECT_EQ(runOf(b, "orange").style.face, "Quicksand");
    EXPECT_EQ(runOf(b, "green").style.color, 0x00FF00u);
    const HtmlStyle& bad = runOf(b, "ignored").style;
    EXPECT_EQ(bad.size, std::nullopt);
    EXPECT_EQ(bad.color, std::nullopt);
}

TEST(HtmlText, StrayAndMismatchedTagsNeverBreakTheStyles) {
    // A closing tag with nothing open is ignored; closing an outer tag closes the inner ones.
    HtmlText t = parseHtmlText("</b>a <b><i>b</b> c</i> </font>d");
    const HtmlBlock& b = t.blocks.at(0);
    EXPECT_EQ(b.text, "a b c d");
    EXPECT_FALSE(runOf(b, "a").style.bold);
    EXPECT_TRUE(runOf(b, "b").style.italic);
    EXPECT_FALSE(runOf(b, "c").style.bold);
    EXPECT_FALSE(runOf(b, "c").style.italic);
}

// Text nested thousands deep with thousands of stray closing tags (as a damaged or hostile
// downloaded document may hold) keeps the same rules, and reads in time that grows with its
// length: each stray tag is dropped without a search of the open styles.
TEST(HtmlText, DeepNestingAndStrayClosingTagsKeepTheRules) {
    const int deep = 20000;
    std::string html = "<b>";
    for (int i = 0; i < deep; ++i) html += "<u>";
    for (int i = 0; i < deep; ++i) html += "</i>";
    html += "a</u>b</b>c";
    HtmlText t = parseHtmlText(html);
    const HtmlBlock& b = t.blocks.at(0);
    EXPECT_EQ(b.text, "abc");
    EXPECT_TRUE(runOf(b, "a").style.bold && runOf(b, "a").style.underline);
    // One </u> closes the innermost of the many.
    EXPECT_TRUE(runOf(b, "b").style.bold && runOf(b, "b").style.underline);
    // </b> closes every style opened inside it.
    EXPECT_FALSE(runOf(b, "c").style.bold || runOf(b, "c").style.underline);
}

}  // namespace
}  // namespace rt
