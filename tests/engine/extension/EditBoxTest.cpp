/*
 * Tests the edit box together with its iOS implementation and the text field behind it. A tap
 * opens the field and gives it the keyboard; from then on text and keyboard notices sent through
 * the shared dispatcher reach it, and the box's text, labels, delegate calls and view shift are
 * checked. Typing names no box, so it lands in whichever field holds the keyboard at that moment.
 * Tests that type must therefore tap a box first.
 */
#include "extension/EditBox.h"

#include "ExtensionStage.h"
#include "events/IMEDispatcher.h"
#include "extension/ENCustomUITextField.h"
#include "extension/ENEditBoxImplIOS_objc.h"
#include "extension/EditBoxDelegate.h"
#include "extension/EditBoxImplIOS.h"
#include "extension/Scale9Sprite.h"
#include "scene/Scene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using engine::IMEDispatcher;
using engine::IMEKeyboardNotificationInfo;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::extension::EditBox;
using engine::extension::EditBoxImplIOS;
using engine::extension::ENCustomUITextField;
using engine::extension::Scale9Sprite;

namespace {

// One log for all callbacks, so their order can be compared as well as their content.
struct DelegateLog : engine::extension::EditBoxDelegate
{
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }
    std::vector<std::string> log;
};

void type(const std::string& text)
{
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

// A keyboard whose final place reaches from y 0 up to the given top. Callers keep the result in a
// variable because the dispatcher takes it by non-const reference.
IMEKeyboardNotificationInfo keyboard(float top)
{
    IMEKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 240, top);
    info.duration = 0.25f;
    return info;
}

// A 200 x 40 box centred at (120, 80): x 20 to 220, y 60 to 100.
class EditBoxTest : public ExtensionStage
{
protected:
    EditBox* makeBox(float y = 80)
    {
        EditBox* box = EditBox::create(Size(200, 40), "", Scale9Sprite::create());
        EXPECT_NE(nullptr, box);
        box->setPosition(Vec2(120, y));
        box->setDelegate(&delegate);
        _scene->addChild(box);
        return box;
    }

    // The cast holds only while EditBox creates the iOS implementation.
    static EditBoxImplIOS* impl(EditBox* box) { return static_cast<EditBoxImplIOS*>(box->getImpl()); }
    static ENCustomUITextField* field(EditBox* box) { return impl(box)->getPlatformObject()->getTextField(); }

    void tap(float x, float y)
    {
        touchBegan(x, y);
        touchEnded(x, y);
    }

    // Shared by the boxes of a test, so calls from two boxes would mix in one log.
    DelegateLog delegate;
};

TEST_F(EditBoxTest, ATapOpensTheFieldOverTheBoxAndTypingReachesIt)
{
    EditBox* box = makeBox();
    ENCustomUITextField* native = field(box);
    EXPECT_TRUE(native->isHidden());
    EXPECT_TRUE(native->getFrame().size.equals(Size(200, 40))); // scales 1, no retina
    // The box's upper edge is 100 from the bottom, which is 60 from the top of a view 160 high.
    EXPECT_TRUE(native->getFrame().origin.equals(Vec2(20, 60)));  // top-left, y down

    tap(120, 80);
    EXPECT_TRUE(native->isFirstResponder());
    EXPECT_FALSE(native->isHidden());
    EXPECT_TRUE(native->isInSuperview());
    EXPECT_FALSE(impl(box)->getPlaceholderLabel()->isVisible());
    type("Elm");
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    type("k");
    EXPECT_EQ("Elk", box->getText());
    // Each change sends one call with the whole text; the three letters inserted together count as
    // one change.
    EXPECT_EQ((std::vector<std::string>{"begin", "changed:Elm", "changed:El", "changed:Elk"}), delegate.log);
}

TEST_F(EditBoxTest, ReturnEndsEditingWithoutALineBreak)
{
    EditBox* box = makeBox();
    tap(120, 80);
    type("Oak");
    delegate.log.clear();
    // A line break ends editing instead of being inserted: no "changed" is logged, and "end" comes
    // before "return".
    type("\n");
    EXPECT_EQ((std::vector<std::string>{"end", "return"}), delegate.log);
    EXPECT_EQ("Oak", box->getText());
    EXPECT_FALSE(field(box)->isFirstResponder());
    EXPECT_TRUE(field(box)->isHidden());
    EXPECT_TRUE(impl(box)->getTextLabel()->isVisible());
    EXPECT_EQ("Oak", impl(box)->getTextLabel()->getString());
    type("x"); // nobody has the keyboard now
    EXPECT_EQ("Oak", box->getText());
}

TEST_F(EditBoxTest, MaximumLengthCountsTheResultOfEachChange)
{
    EditBox* box = makeBox();
    box->setMaxLength(10);
    tap(120, 80);
    type("abcdefgh");
    // 8 + 3 = 11 is over 10, so the whole insertion is refused and not cut to fit.
    type("xyz");
    EXPECT_EQ("abcdefgh", box->getText());
    // Selects two characters from index 2, "cd". Typing replaces them, so the result counts 8 - 2
    // + 4 = 10 and fits.
    field(box)->setSelectedRange(2, 2);
    type("1234");
    EXPECT_EQ("ab1234efgh", box->getText());

    box->setText("abcdefgh");
    // Setting the text leaves the insertion point at its end, so this is appended: 8 + 2 = 10.
    type("xy");
    EXPECT_EQ("abcdefghxy", box->getText());

    // Zero is a limit like any other and does not mean unlimited: typing is refused, but the text
    // already there is not shortened.
    box->setMaxLength(0);
    type("z");
    EXPECT_EQ("abcdefghxy", box->getText());

    // An emoji outside the basic plane counts as two.
    box->setMaxLength(10);
    box->setText("abcdefg");
    // 7 + 2 = 9 fits; the second one would make 11 and is refused. Counting characters would have
    // let it in as the ninth.
    type("\xF0\x9F\x98\x80");
    EXPECT_EQ("abcdefg\xF0\x9F\x98\x80", box->getText());
    type("\xF0\x9F\x98\x80");
    EXPECT_EQ("abcdefg\xF0\x9F\x98\x80", box->getText());
}

TEST_F(EditBoxTest, TextAndPlaceholderLabels)
{
    EditBox* box = makeBox();
    box->setPlaceHolder("Name");
    // Null leaves the earlier placeholder in place.
    box->setPlaceHolder(nullptr);
    box->setText(nullptr);
    EXPECT_EQ("Name", impl(box)->getPlaceholderLabel()->getString());
    EXPECT_TRUE(impl(box)->getPlaceholderLabel()->isVisible());
    EXPECT_EQ("", box->getText());

    // The literal is split because "b" is a hex digit and would otherwise join the escape before
    // it. The U+FFFC is dropped from the text.
    box->setText("a\xEF\xBF\xBC" "b"); // U+FFFC between the letters
    EXPECT_EQ("ab", box->getText());
    EXPECT_TRUE(impl(box)->getTextLabel()->isVisible());
    EXPECT_FALSE(impl(box)->getPlaceholderLabel()->isVisible());
}

TEST_F(EditBoxTest, SecureEntryShowsOneDotPerCharacter)
{
    EditBox* box = makeBox();
    impl(box)->setInputFlag(0);
    box->setText("h\xC3\xA9llo"); // 5 characters, 6 bytes
    // Counting bytes would give six dots.
    EXPECT_EQ("\u25CF\u25CF\u25CF\u25CF\u25CF", impl(box)->getTextLabel()->getString());
}

TEST_F(EditBoxTest, TheKeyboardMovesTheViewOnlyForTheBoxBeingEdited)
{
    EditBox* box = makeBox();
    IMEKeyboardNotificationInfo covering = keyboard(70);
    // The box hears this without having the focus and must ignore it.
    IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(covering);
    EXPECT_FLOAT_EQ(0.0f, impl(box)->getKeyboardShift()); // not editing

    tap(120, 80);
    IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(covering);
    // The box's bottom at 60, less 4, is 56; a keyboard up to 70 covers 14 of that.
    EXPECT_FLOAT_EQ(70.0f - 56.0f, impl(box)->getKeyboardShift()); // the box's bottom, lowered by 4
    IMEKeyboardNotificationInfo hiding = keyboard(70);
    IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillHide(hiding);
    EXPECT_FLOAT_EQ(0.0f, impl(box)->getKeyboardShift());

    IMEKeyboardNotificationInfo low = keyboard(40); // below the box
    IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(low);
    // 40 - 56 is negative, and the view must not move down.
    EXPECT_FLOAT_EQ(0.0f, impl(box)->getKeyboardShift());
}

TEST_F(EditBoxTest, ASecondBoxTakingTheFocusMovesTheViewForItself)
{
    EditBox* high = makeBox(120); // y 100 to 140
    EditBox* low = makeBox(40);   // y 20 to 60
    tap(120, 120);
    IMEKeyboardNotificationInfo covering = keyboard(110);
    IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(covering);
    EXPECT_FLOAT_EQ(110.0f - 96.0f, impl(high)->getKeyboardShift());

    tap(120, 40);
    EXPECT_FALSE(field(high)->isFirstResponder());
    EXPECT_TRUE(field(low)->isFirstResponder());
    // No new notice is sent after the second tap, so the shift has to come from the keyboard
    // already showing: low's bottom is 20 - 4 = 16.
    EXPECT_FLOAT_EQ(110.0f - 16.0f, impl(low)->getKeyboardShift());
}

TEST_F(EditBoxTest, LeavingTheSceneClosesTheKeyboard)
{
    EditBox* box = makeBox();
    tap(120, 80);
    // Keeps the box alive after its parent lets go, so that its field can still be inspected.
    box->retain();
    box->removeFromParent();
    EXPECT_FALSE(field(box)->isFirstResponder());
    EXPECT_FALSE(field(box)->isInSuperview());
    box->release();
}

} // namespace
