/*
 * Drives text fields as a keyboard would: text goes to the shared Ime object, which passes it to
 * the attached field, and the field asks its delegate, if it has one, before changing its string.
 * A recording delegate notes the calls in order, so tests can compare the whole conversation and
 * not just the final text. Drawing is checked after step(), with one display item for each visible
 * character. A field must be attached before typing reaches it, and attaching another field
 * detaches the first.
 */
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/ime.h"
#include "engine/text_field.h"
#include "engine_fixture.h"

namespace eng::test {
namespace {

// Records what the field tells it; refuses what it is told to; runs an optional hook first.
struct Recorder : TextFieldDelegate {
    std::vector<std::string> events;
    // Compared with the whole piece, so refusing "x" would not refuse "xy".
    std::string refuse;  // text whose insertion (or deletion) is refused
    std::function<void(TextField&, const std::string&)> beforeInsert;

    void textFieldAttached(TextField&) override { events.push_back("attached"); }
    void textFieldDetached(TextField&) override { events.push_back("detached"); }
    bool textFieldWillInsert(TextField& field, const std::string& text) override {
        // Noted before the hook and the verdict, so a refused insertion still appears among the
        // events.
        events.push_back("insert " + text);
        if (beforeInsert) beforeInsert(field, text);
        return text != refuse;
    }
    bool textFieldWillDeleteBackward(TextField&, const std::string& deleted) override {
        events.push_back("delete " + deleted);
        return deleted != refuse;
    }
};

using Events = std::vector<std::string>;

class TextFieldTest : public EngineTest {
  protected:
    void SetUp() override {
        // The base class has to be set up first, because the scene used below comes from it.
        EngineTest::SetUp();
        field = TextField::create("Input the nickname", "", 18, {240, 30}, TextAlignment::Left);
        field->setPlaceholderColor({0, 0, 0});
        field->setPosition(310, 250);
        scene()->addChild(field.get());
    }
    Ime& ime() { return Ime::instance(); }

    Ptr<TextField> field;
    Recorder recorder;
};

TEST_F(TextFieldTest, ShowsThePlaceholderInItsColourWhileEmpty) {
    EXPECT_EQ(field->contentSize(), Size(240, 30));
    EXPECT_EQ(field->string(), "");
    EXPECT_TRUE(field->isShowingPlaceholder());
    step();
    // "Input", "the" and "nickname" have 5, 3 and 8 letters, which makes 16.
    EXPECT_EQ(displayList().size(), 16u) << "every non-space character of the placeholder";
    for (const auto& item : displayList()) EXPECT_EQ(item.quad.color, (Color3{0, 0, 0}));

    field->setString("Pilot");
    step();
    EXPECT_EQ(displayList().size(), 5u);
    for (const auto& item : displayList()) EXPECT_EQ(item.quad.color, kWhite);
    EXPECT_EQ(field->color(), kWhite) << "the placeholder colour is not left behind";

    field->setString("");
    step();
    EXPECT_EQ(displayList().size(), 16u);
}

TEST_F(TextFieldTest, AnInputMethodsCompositionShowsAfterTheTextUntilTyped) {
    field->attachWithIme();
    Ime::instance().setComposition("ka");
    EXPECT_FALSE(field->isShowingPlaceholder());
    EXPECT_EQ(field->string(), "") << "not part of the text";
    step();
    EXPECT_EQ(displayList().size(), 2u) << "the composition in place of the placeholder";

    // These three bytes are a single kana, so it later counts as one drawn character.
    Ime::instance().insertText("\xe3\x81\x8b");
    EXPECT_EQ(field->composition(), "") << "typing ends the composition";
    Ime::instance().setComposition("ki");
    step();
    EXPECT_EQ(displayList().size(), 3u) << "the text, then the composition";
    // Detaching throws the unfinished composition away and keeps what was typed, so just the kana
    // is left to draw.
    field->detachWithIme();
    EXPECT_EQ(field->composition(), "");
    EXPECT_EQ(field->string(), "\xe3\x81\x8b");
    step();
    EXPECT_EQ(displayList().size(), 1u);
}

TEST_F(TextFieldTest, WithoutADelegateTheDoneKeyDetachesAndIsNotInserted) {
    field->attachWithIme();
    EXPECT_TRUE(field->isAttachedWithIme());
    EXPECT_TRUE(ime().isKeyboardShown());
    // The checks below need typeText to finish with the done key: the field ends up detached, and
    // no newline is in its string.
    typeText("abc");
    EXPECT_EQ(field->string(), "abc");
    EXPECT_FALSE(field->isAttachedWithIme());
    EXPECT_FALSE(ime().isKeyboardShown());
    ime().insertText("more");
    EXPECT_EQ(field->string(), "abc") << "a detached field takes nothing";
}

TEST_F(TextFieldTest, TheDelegateSeesAttachEveryInsertionTheDoneKeyAndDetach) {
    field->setDelegate(&recorder);
    field->attachWithIme();
    field->attachWithIme();  // already attached: not told again
    ime().insertText("h");
    ime().insertText("日本");
    // The done key is offered to the delegate like any other insertion. Once accepted, it detaches
    // the field instead of adding a newline.
    ime().insertText("\n");
    EXPECT_EQ(field->string(), "h日本");
    EXPECT_EQ(recorder.events,
              (Events{"attached", "insert h", "insert 日本", "insert \n", "detached"}));
}

TEST_F(TextFieldTest, TextAndDoneKeyInOnePieceAreToldApart) {
    field->setDelegate(&recorder);
    field->attachWithIme();
    // The piece is split at the newline: "ab" is offered and inserted, the newline is offered by
    // itself and detaches the field, and the rest is dropped without the delegate hearing of it.
    ime().insertText("ab\nignored");
    EXPECT_EQ(field->string(), "ab");
    EXPECT_EQ(recorder.events, (Events{"attached", "insert ab", "insert \n", "detached"}));
}

TEST_F(TextFieldTest, TheDelegateMayRefuseAnInsertionOrTheDoneKey) {
    field->setDelegate(&recorder);
    field->attachWithIme();
    recorder.refuse = "x";
    ime().insertText("a");
    ime().insertText("x");
    ime().insertText("b");
    EXPECT_EQ(field->string(), "ab");
    recorder.refuse = "\n";
    // Refusing the newline stops the detaching, but the newline still does not become part of the
    // text.
    ime().insertText("\n");
    EXPECT_TRUE(field->isAttachedWithIme()) << "a refused done key keeps the keyboard";
    EXPECT_EQ(field->string(), "ab");
}

TEST_F(TextFieldTest, TheDelegateMayChangeTheTextBeforeTheInsertion) {
    // Like a length limit: before each insertion the text is cut to three characters.
    recorder.beforeInsert = [](TextField& f, const std::string&) {
        if (f.string().size() > 3) f.setString(f.string().substr(0, 3));
    };
    field->setDelegate(&recorder);
    field->attachWithIme();
    // At "d" the text is "abc", not over three, so it grows to "abcd". At "e" it is cut back to
    // "abc" before the key is added, giving "abce". The done key below triggers one more cut and
    // adds nothing.
    for (const char* key : {"a", "b", "c", "d", "e"}) ime().insertText(key);
    EXPECT_EQ(field->string(), "abce") << "the insertion applies to the changed text";
    ime().insertText("\n");
    EXPECT_EQ(field->string(), "abc");
    EXPECT_FALSE(field->isAttachedWithIme());
}

TEST_F(TextFieldTest, DeleteBackwardRemovesOneWholeCharacterUnlessRefused) {
    field->setDelegate(&recorder);
    // The three characters take one, two and three bytes in UTF-8, so removing a single byte
    // instead of a character would show.
    field->setString("aé日");
    field->attachWithIme();
    ime().deleteBackward();
    EXPECT_EQ(field->string(), "aé");
    recorder.refuse = "é";
    ime().deleteBackward();
    EXPECT_EQ(field->string(), "aé");
    recorder.refuse.clear();
    ime().deleteBackward();
    ime().deleteBackward();
    // Clearing the list here leaves only what the next deletion reports, which must be nothing.
    recorder.events.clear();
    ime().deleteBackward();  // nothing left: the delegate is not asked
    EXPECT_EQ(field->string(), "");
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(TextFieldTest, MalformedInputIsStoredAsWellFormedUtf8) {
    field->attachWithIme();
    // The stray byte becomes one U+FFFD, and the two bytes of the cut-off character become one
    // each, so "a" is followed by three. Unlike a label, a field stores the replacements.
    ime().insertText("a\xff");
    ime().insertText("\xe3\x81");  // a cut-off character
    EXPECT_EQ(field->string(), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    field->setString("\xc0");
    EXPECT_EQ(field->string(), "\xEF\xBF\xBD");
    step();
    EXPECT_EQ(displayList().size(), 1u);
}

TEST_F(TextFieldTest, AnotherFieldTakingTheKeyboardDetachesTheFirst) {
    auto other = TextField::create("", "", 18);
    scene()->addChild(other.get());
    field->setDelegate(&recorder);
    field->attachWithIme();
    other->attachWithIme();
    // The first field learns that it lost the keyboard although nothing called detachWithIme on
    // it.
    EXPECT_EQ(recorder.events, (Events{"attached", "detached"}));
    ime().insertText("z");
    EXPECT_EQ(other->string(), "z");
    EXPECT_EQ(field->string(), "");
}

TEST_F(TextFieldTest, LeavingTheSceneOrDyingGivesTheKeyboardUp) {
    field->setDelegate(&recorder);
    field->attachWithIme();
    field->removeFromParent();
    EXPECT_FALSE(ime().isKeyboardShown());
    EXPECT_EQ(recorder.events, (Events{"attached", "detached"}));

    auto loose = TextField::create("", "", 18);
    loose->attachWithIme();
    // This field was never in a scene, so the only reference goes here and it is destroyed while
    // still attached.
    loose = nullptr;
    EXPECT_EQ(ime().attached(), nullptr) << "no dangling keyboard delegate";
    // With nothing attached, the text must simply go nowhere.
    ime().insertText("safe");
}

TEST_F(TextFieldTest, TheDelegateMayRemoveTheFieldWhileTyping) {
    recorder.beforeInsert = [](TextField& f, const std::string&) { f.removeFromParent(); };
    field->setDelegate(&recorder);
    field->attachWithIme();
    field = nullptr;  // the scene holds the only reference now
    // The first hook call takes the field out of the scene and so drops the last outside reference
    // while the insertion is still running, with the newline yet to be handled. The field
    // therefore has to stay alive until the call returns.
    ime().insertText("x\n");
    EXPECT_FALSE(ime().isKeyboardShown());
}

}  // namespace
}  // namespace eng::test
