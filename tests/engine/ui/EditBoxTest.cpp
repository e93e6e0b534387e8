// Text entry: filtering by mode, the character limit, and the delegate's order.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/EditBox.h"

namespace engine::test {
namespace {

using engine::ui::EditBox;

// Drives EditBox through the fixture's taps and through its static calls insertText,
// deleteBackward and returnPressed, which act on whichever box has the focus. A tap gives a box
// that focus, so typing has no effect before one. Recorder turns the delegate's callbacks into
// strings in one list, so a single comparison checks which calls came, with what text and in what
// order.
class Recorder : public engine::ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxTextChanged(EditBox*, const std::string& t) override { calls.push_back("changed:" + t); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("ended"); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

class EditBoxTest : public UiFixture {
protected:
    RefPtr<EditBox> field(Vec2 at = {50, 20})
    {
        auto e = EditBox::create({100, 40});
        e->setPosition(at);
        scene->addChild(e);
        return e;
    }
};

struct EntryCase {
    const char* name;
    EditBox::InputMode mode;
    // 0 means no limit: the cases that use it keep every character their mode accepts.
    int maxLength;
    // Each string is one insertText call, so a later one is filtered against the text already
    // there: after "1.5", ".2" loses its point and gives "1.52".
    std::vector<std::string> typed;
    std::string expected;
};

TEST_F(EditBoxTest, TypedTextIsFilteredByModeAndCutAtTheCharacterLimit)
{
    using M = EditBox::InputMode;
    // With a limit of 4, "ab" leaves room for two of the three characters in "牌局x", and the x is
    // cut. The literal "a\xff" "b" is split because an unbroken \xffb would take the b as a hex
    // digit.
    const EntryCase cases[] = {
        {"limit counts characters, not bytes", M::Any, 3, {"中文", "字符"}, "中文字"},
        {"mixed scripts at the limit", M::SingleLine, 4, {"ab", "牌局x"}, "ab牌局"},
        {"numeric refuses letters", M::Numeric, 0, {"12ab3", "x"}, "123"},
        {"decimal allows one point", M::Decimal, 0, {"1.5", ".2"}, "1.52"},
        {"single line drops breaks", M::SingleLine, 0, {"a\nb\r"}, "ab"},
        {"any keeps breaks", M::Any, 0, {"a\nb"}, "a\nb"},
        {"invalid bytes are dropped", M::Any, 0, {"a\xff" "b"}, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = field();
        e->setInputMode(c.mode);
        e->setMaxLength(c.maxLength);
        tap({50, 20});
        ASSERT_EQ(EditBox::focused(), e.get());
        for (auto& t : c.typed) EXPECT_TRUE(EditBox::insertText(t));
        EXPECT_EQ(e->getText(), c.expected);
        // Removing the focused box must also clear the focus. The next case puts its own box on
        // the same spot.
        e->removeFromParent();
        EXPECT_EQ(EditBox::focused(), nullptr);
    }
}

TEST_F(EditBoxTest, DelegateHearsBeginChangesEndThenReturn)
{
    Recorder rec;
    auto e = field();
    e->setDelegate(&rec);
    e->setMaxLength(2);
    EXPECT_FALSE(EditBox::insertText("x"));  // nothing focused yet
    tap({50, 20});
    EditBox::insertText("ab");
    EditBox::insertText("c");  // over the limit: no change, no call
    EditBox::deleteBackward();
    EXPECT_TRUE(EditBox::returnPressed());
    // "changed" carries the whole text after the edit, not the typed piece, so the deletion
    // reports "a". Return ends the editing first and is reported last.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"began", "changed:ab", "changed:a", "ended", "return"}));
    EXPECT_EQ(EditBox::focused(), nullptr);
    EXPECT_FALSE(EditBox::returnPressed());
}

TEST_F(EditBoxTest, FocusMovesBetweenBoxesAndPasswordsShowStars)
{
    Recorder first, second;
    auto a = field({50, 20});
    auto b = field({50, 80});
    a->setDelegate(&first);
    b->setDelegate(&second);
    b->setInputFlag(EditBox::InputFlag::Password);
    b->setPlaceHolder("密码");
    EXPECT_EQ(b->displayedText(), "密码");
    tap({50, 20});
    tap({50, 80});
    EXPECT_EQ(first.calls, (std::vector<std::string>{"began", "ended"}));
    EditBox::insertText("p牌");
    EXPECT_EQ(b->getText(), "p牌");
    // One star per character, not per byte: "p牌" is four bytes in UTF-8 but two characters.
    EXPECT_EQ(b->displayedText(), "**");
    // The recorders end with this scope while the scene still holds the boxes, so the delegates
    // are unhooked first.
    b->setDelegate(nullptr);
    a->setDelegate(nullptr);
}

}  // namespace
}  // namespace engine::test
