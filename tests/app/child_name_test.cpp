// The child's name on the real content: typed into the settings menu's name box through the
// host's script (focus by tap, typing, Backspace, Return or a tap elsewhere to finish), tidied
// and stored when the reading-mode screen is left, and shown on book 1's title page inside
// its box.

#include <sstream>
#include <string>

#include "book/pages/titlePage.h"
#include "book/sceneController.h"
#include "controls/userDetails.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "runtime/display/text_box.h"
#include "runtime/media/text/text_case.h"
#include "settings_road.h"

namespace app::test {
namespace {

using gs = globalSettings;

class ChildName : public SettingsRoad {
protected:
    std::shared_ptr<rt::TextBox> nameBox() {
        auto details = std::dynamic_pointer_cast<userDetails>(inPanel("theUsersDetails"));
        return details ? details->txtBox : nullptr;
    }
    // The reading-mode screen with the menu open, the stored name as given.
    void openNameBox(const std::string& stored, const char* bookButton = "playGame1") {
        launch();
        gs::UserName = stored;
        toReadingMode(bookButton);
        openOrClose();
        ASSERT_TRUE(nameBox());
        EXPECT_EQ(nameBox()->text(), stored);
    }
    void focusNameBox() {
        tapOn(nameBox());
        ASSERT_EQ(run->stage().focus(), nameBox());
    }
    void script(const std::string& text) {
        auto parsed = host::parseScript(text, "typing");
        ASSERT_TRUE(parsed) << parsed.error();
        std::ostringstream out;
        ASSERT_TRUE(host::runScript(run->host(), parsed.value(), "typing", out));
        frame();
    }
};

TEST_F(ChildName, TheNameIsTypedIntoTheBoxAndStoredTidied) {
    // `typed` goes through the script's type and key commands; the script takes no leading
    // spaces on a type line, so `spaces` (typed as the host types, before the script) covers
    // those.
    struct Case {
        const char* what;
        const char* stored;  // the name in the settings when the screen is entered
        const char* spaces;
        const char* typed;
        const char* boxAfterFocus;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"the placeholder (12 characters) stays on focus and is stored as it is", "Child's Name", "", "",
         "Child's Name", "Child's Name"},
        {"typing replaces the placeholder, which the focus selects", "Child's Name", "", "type mia\n", "Child's Name",
         "Mia"},
        {"12 characters of any script stay on focus", "Łucja Zoë Jó", "", "", "Łucja Zoë Jó", "Łucja Zoë Jó"},
        {"13 characters are emptied on focus", "Thirteen char", "", "type emma\n", "", "Emma"},
        {"only the first letter is upper-cased", "Thirteen char", "", "type anna marie\n", "", "Anna marie"},
        {"spaces only are the empty name", "Thirteen char", "   ", "", "", ""},
        {"a leading space stays and the name is not capitalised", "Thirteen char", " ", "type emma\n", "", " emma"},
        {"Zoë", "Thirteen char", "", "type zoë\n", "", "Zoë"},
        {"José", "Thirteen char", "", "type josé\n", "", "José"},
        {"Łucja", "Thirteen char", "", "type łucja\n", "", "Łucja"},
        {"Émile", "Thirteen char", "", "type émile\n", "", "Émile"},
        {"Backspace removes the character before the caret", "Thirteen char", "", "type emmx\nkey backspace\ntype a\n",
         "", "Emma"},
        {"Backspace takes a whole accented character", "Thirteen char", "", "type zoë\nkey backspace\ntype e\n", "",
         "Zoe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openNameBox(c.stored);
        focusNameBox();
        EXPECT_EQ(nameBox()->text(), c.boxAfterFocus);
        if (*c.spaces) {
            run->stage().queueText(c.spaces);
            frame();
        }
        if (*c.typed) script(c.typed);
        script("key enter\n");
        // Leaving the screen by a choice of mode (the menu closed over it) commits the name.
        openOrClose();
        run->tap("but_read");
        ASSERT_TRUE(run->reach("game1", 2000));
        EXPECT_EQ(gs::UserName, c.storedAfter);
        // And it is stored.
        launch();
        EXPECT_EQ(gs::UserName, c.storedAfter);
    }
}

TEST_F(ChildName, ReturnOrATapElsewhereFinishesTheTyping) {
    const char* finishes[] = {"return", "a tap elsewhere"};
    for (const std::string finish : finishes) {
        SCOPED_TRACE(finish);
        openNameBox("Thirteen char");
        focusNameBox();
        EXPECT_TRUE(nameBox()->caretVisible());
        script("type mia\n");
        if (finish == "return") {
            script("key enter\n");
        } else {
            auto panel = menu()->child<rt::Clip>("settings");
            const rt::Rect box = panel->bounds(run->stage().root().get());
            tapAt({box.x + box.width / 2, box.y + box.height * 0.06});
        }
        EXPECT_EQ(run->stage().focus(), nullptr);
        EXPECT_FALSE(nameBox()->caretVisible());
        run->stage().queueText("zz");
        frame();
        EXPECT_EQ(nameBox()->text(), "mia");
    }
}

TEST_F(ChildName, TheBoxTakesNoFocusWhileTheMenuIsClosed) {
    launch();
    toReadingMode();
    auto box = nameBox();
    ASSERT_TRUE(box);
    tapOn(box);
    EXPECT_EQ(run->stage().focus(), nullptr);
}

TEST_F(ChildName, BothTitlePagesShowTheNameInsideTheirBoxes) {
    struct Case {
        const char* typed;
        const char* shown;  // "" when the name is cut
    };
    const Case cases[] = {
        {"emma", "Emma"},
        {"sofia", "Sofia"},
        {"zoë", "Zoë"},
        {"maximiliana josefina alexandra", ""},
    };
    const std::pair<const char*, const char*> books[] = {{"playGame1", "game1"}, {"playGame2", "game2"}};
    for (const auto& [button, book] : books)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(book) + ": " + c.typed);
            openNameBox("Thirteen char", button);
            focusNameBox();
            script(std::string("type ") + c.typed + "\nkey enter\n");
            openOrClose();
            run->tap("but_read");
            ASSERT_TRUE(run->reach(book, 2000));
            auto& controller = run->app().mySceneController;
            ASSERT_TRUE(controller);
            auto page = std::dynamic_pointer_cast<titlePage>(controller->currentScene());
            ASSERT_TRUE(page);
            auto nameText = page->child<rt::Clip>("titleText");
            ASSERT_TRUE(nameText);
            auto field = nameText->child<rt::TextBox>("txtBox1");
            ASSERT_TRUE(field);
            ASSERT_TRUE(page->displayText);
            if (*c.shown) {
                EXPECT_EQ(field->text(), c.shown);
            } else {
                const std::string& text = field->text();
                ASSERT_GE(text.size(), 3u);
                EXPECT_EQ(text.substr(text.size() - 3), "\u2026");
                EXPECT_EQ(gs::UserName.rfind(text.substr(0, text.size() - 3), 0), 0u) << text;
            }
            EXPECT_LE(field->textBounds().width, field->boxWidth() - 2 * rt::TextBox::gutter) << field->text();
        }
}

}  // namespace
}  // namespace app::test
