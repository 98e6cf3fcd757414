// Touching text: links, input boxes with the caret, selection.

#include <vector>

#include "text_fixture.h"

namespace rt::text_test {
namespace {

using TextLinks = TextTest;
using TextInput = TextTest;
using TextSelection = TextTest;

// Just right of the boundary before `index`: the press lands on the character at `index`.
Point justAfter(const TextBox& box, std::size_t index) {
    const BoxLayout& l = PangoTextEngine::installed()->layoutFor(box);
    Rect c = l.caretRect(box, index);
    Point o = l.origin(box);
    return {o.x + c.x + 1, o.y + c.y + c.height / 2};
}

std::shared_ptr<TextBox> linkBox() {
    auto b = std::make_shared<TextBox>();
    b->setBoxSize(400, 100);
    TextFormat f;
    f.size = 20;
    b->setFormat(f);
    b->setMultiline(true);
    b->setHtmlText("<p>Go <a href=\"page:2\">next</a> or</p><p><a href='https://example.test/'>web</a></p>");
    return b;
}

TEST_F(TextLinks, TheLinkUnderAPoint) {
    auto b = linkBox();
    ASSERT_EQ(b->text(), "Go next or\nweb");
    struct Case {
        Point p;
        std::optional<std::string> href;
    };
    const Point web = pointAt(*b, 12);
    const Case cases[] = {
        {pointAt(*b, 4), "page:2"},              // "next"
        {pointAt(*b, 0), std::nullopt},          // "Go"
        {pointAt(*b, 8), std::nullopt},          // "or"
        {web, "https://example.test/"},          // the second paragraph
        {{390, web.y}, std::nullopt},            // right of the line's end
        {{pointAt(*b, 4).x, 95}, std::nullopt},  // below the text
    };
    for (auto& c : cases) EXPECT_EQ(linkAt(*b, c.p), c.href) << c.p.x << "," << c.p.y;

    // The same characters as plain text are no link.
    auto plain = makeBox(400, 100);
    plain->setText("<a href=\"x\">next</a>");
    EXPECT_EQ(linkAt(*plain, pointAt(*plain, 14)), std::nullopt);
}

TEST_F(TextLinks, ATapRaisesTheLinkEventOnTheBox) {
    auto b = linkBox();
    b->setPosition(20, 50);
    stage.root()->addChild(b);
    std::vector<std::string> hrefs;
    stage.root()->addEventListener(TextBox::linkEvent, [&](Event& e) {
        auto& link = dynamic_cast<TextLinkEvent&>(e);
        EXPECT_EQ(e.targetObject(), b.get());
        hrefs.push_back(link.href());
    });
    auto tap = [&](Point local) {
        Point p = b->localToGlobal(local);
        stage.touch().press(1, p);
        stage.touch().release(1, p);
    };
    tap(pointAt(*b, 4));
    tap(pointAt(*b, 0));
    tap(pointAt(*b, 12));
    EXPECT_EQ(hrefs, (std::vector<std::string>{"page:2", "https://example.test/"}));
    // A press that slides off the box is no tap.
    stage.touch().press(1, b->localToGlobal(pointAt(*b, 4)));
    stage.touch().release(1, {5, 5});
    EXPECT_EQ(hrefs.size(), 2u);
}

TEST_F(TextInput, TypingAndBackspaceEditAtTheCaret) {
    auto b = makeBox(200, 30);
    b->setKind(TextKind::Input);
    stage.root()->addChild(b);
    int changes = 0;
    b->addEventListener(TextBox::changeEvent, [&](Event&) { ++changes; });
    stage.touch().press(1, {10, 10});
    stage.touch().release(1, {10, 10});
    ASSERT_EQ(stage.focus(), b);
    stage.queueText("Mia");
    driver.frames(1);
    EXPECT_EQ(b->text(), "Mia");
    EXPECT_EQ(b->caret(), 3u);
    EXPECT_GT(layoutOf(*b).caretRect(*b, 3).x, layoutOf(*b).caretRect(*b, 0).x + 20);

    // A press puts the caret where it lands.
    stage.touch().press(1, justAfter(*b, 1));
    stage.touch().release(1, justAfter(*b, 1));
    EXPECT_EQ(b->caret(), 1u);
    stage.queueText("x");
    stage.queueKey(keys::backspace);
    stage.queueKey(keys::backspace);
    driver.frames(1);
    EXPECT_EQ(b->text(), "ia");
    EXPECT_EQ(b->caret(), 0u);
    stage.queueKey(keys::backspace);  // nothing before the caret
    driver.frames(1);
    EXPECT_EQ(b->text(), "ia");
    EXPECT_EQ(changes, 1 + 1 + 2);  // one per text typed and per character removed
}

TEST_F(TextInput, ReturnFinishesAOneLineEntryOnly) {
    for (bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "multiline" : "one line");
        auto b = makeBox(200, 60);
        b->setKind(TextKind::Input);
        b->setMultiline(multiline);
        stage.root()->addChild(b);
        int returns = 0;
        b->addEventListener(stageEvents::keyDown, [&](Event& e) {
            if (static_cast<KeyEvent&>(e).keyCode() == keys::enter) ++returns;
        });
        stage.touch().press(1, {10, 10});
        stage.touch().release(1, {10, 10});
        ASSERT_EQ(stage.focus(), b);
        stage.queueKey(keys::enter);
        stage.queueText("Mia");
        driver.frames(1);
        EXPECT_EQ(returns, 1) << "the box hears the key either way";
        EXPECT_EQ(stage.focus() == b, multiline);
        EXPECT_EQ(b->text(), multiline ? "Mia" : "");
        b->removeFromParent();
    }
}

TEST_F(TextInput, MaxCharsCountsCharacters) {
    struct Case {
        int maxChars;
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {3, "", "abcd", "abc"},
        {3, "",
         "a\xC3\xA9"
         "b",
         "a\xC3\xA9"
         "b"},  // é is one character of two bytes
        {2, "",
         "a\xC3\xA9"
         "b",
         "a\xC3\xA9"},  // the cut keeps whole characters
        {2, "a",
         "\xC3\xA9"
         "b",
         "a\xC3\xA9"},
        {1, "", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},  // 日本
        {2, "ab", "c", "ab"},
        {0, "", "abcdef", "abcdef"},  // 0: no limit
    };
    for (auto& c : cases) {
        auto b = makeBox(300, 30);
        b->setKind(TextKind::Input);
        b->setText(c.before);
        b->setMaxChars(c.maxChars);
        b->insertTyped(c.typed);
        EXPECT_EQ(b->text(), c.after) << c.maxChars << " " << c.typed;
        EXPECT_EQ(b->caret(), b->text().size());
    }
    // A box that is not for input takes no typing; one line takes no line breaks.
    auto d = makeBox(300, 30);
    d->insertTyped("x");
    EXPECT_EQ(d->text(), "");
    auto one = makeBox(300, 30);
    one->setKind(TextKind::Input);
    one->insertTyped("a\nb\r\n");
    EXPECT_EQ(one->text(), "ab");
}

TEST_F(TextInput, TheCaretBlinksInTheFocusedBoxOnTheStageClock) {
    auto b = makeBox(100, 30);
    b->setKind(TextKind::Input);
    b->setPosition(10, 10);
    stage.root()->addChild(b);
    int renders = 0;
    stage.setRenderer([&](Stage&) { ++renders; });
    EXPECT_FALSE(b->caretVisible());
    EXPECT_EQ(Drawn(*b).inked(), 0);  // empty and unfocused: nothing to draw

    stage.touch().press(1, {20, 20});
    stage.touch().release(1, {20, 20});
    driver.frames(1);
    EXPECT_TRUE(b->caretVisible());
    {
        Drawn d(*b);
        EXPECT_GT(d.inked(), 15);                            // a caret one line high
        EXPECT_EQ(d.inked(0, 0, 2, d.height()), 0);          // inside the gutter
        EXPECT_EQ(d.inked(5, 0, d.width(), d.height()), 0);  // at the start of the text
    }
    // Shown and hidden for half a second each; the stage redraws only when it turns.
    renders = 0;
    driver.advance(TextBox::caretBlinkMs + 50);
    EXPECT_FALSE(b->caretVisible());
    EXPECT_EQ(Drawn(*b).inked(), 0);
    driver.advance(TextBox::caretBlinkMs);
    EXPECT_TRUE(b->caretVisible());
    driver.advance(3 * TextBox::caretBlinkMs);
    EXPECT_FALSE(b->caretVisible());
    EXPECT_GE(renders, 4);
    EXPECT_LE(renders, 6);

    // Typing shows it at once.
    stage.queueText("a");
    driver.frames(1);
    EXPECT_TRUE(b->caretVisible());
    // Focus elsewhere hides it for good.
    stage.touch().press(1, {300, 400});
    driver.advance(3 * TextBox::caretBlinkMs);
    EXPECT_FALSE(b->caretVisible());
}

TEST_F(TextInput, ALongLineScrollsToKeepTheCaretInView) {
    auto b = makeBox(80, 30);
    b->setKind(TextKind::Input);
    stage.root()->addChild(b);
    stage.setFocus(b);
    b->insertTyped("a rather long line of typing");
    const BoxLayout& l = layoutOf(*b);
    Point o = l.origin(*b);
    double caretX = o.x + l.caretRect(*b, b->caret()).x;
    EXPECT_LT(o.x, 0);
    EXPECT_LE(caretX, 80 - TextBox::gutter);
    EXPECT_GT(caretX, 60);
}

TEST_F(TextInput, TypingReplacesTheSelection) {
    auto b = makeBox(300, 30);
    b->setKind(TextKind::Input);
    b->setText("hello world");
    b->setSelection(5, 0);
    EXPECT_EQ(b->selectionBegin(), 0u);
    EXPECT_EQ(b->selectionEnd(), 5u);
    b->insertTyped("bye");
    EXPECT_EQ(b->text(), "bye world");
    EXPECT_EQ(b->caret(), 3u);
    EXPECT_FALSE(b->hasSelection());
    b->setSelection(3, 99);  // clamped to the text
    b->backspace();
    EXPECT_EQ(b->text(), "bye");
    // A box that is not selectable keeps no selection.
    b->setSelectable(false);
    b->setSelection(0, 2);
    EXPECT_FALSE(b->hasSelection());
}

TEST_F(TextSelection, PressAndDragSelectsInASelectableBox) {
    for (bool selectable : {true, false}) {
        auto b = makeBox(300, 40);
        b->setSelectable(selectable);
        b->setText("hello world");
        b->setPosition(0, 100);
        stage.root()->addChild(b);
        const int plainInk = Drawn(*b).inked();
        Point from = b->localToGlobal(justAfter(*b, 0));
        Point to = b->localToGlobal(justAfter(*b, 6));
        stage.touch().press(1, from);
        stage.touch().move(1, to);
        stage.touch().release(1, to);
        if (selectable) {
            EXPECT_EQ(b->selectionBegin(), 0u);
            EXPECT_EQ(b->selectionEnd(), 6u);
            EXPECT_GT(Drawn(*b).inked(), plainInk + 100);  // the highlight
            stage.touch().press(1, from);                  // a new press starts afresh
            EXPECT_FALSE(b->hasSelection());
            stage.touch().release(1, from);
        } else {
            EXPECT_FALSE(b->hasSelection());
        }
        b->removeFromParent();
    }
}

}  // namespace
}  // namespace rt::text_test
