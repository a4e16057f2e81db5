/*
 * Checks how the keyboard passes between receivers, and which of them hear text and notifications.
 * Attaching and detaching are asked of the delegates, while text, deletions and keyboard notices
 * go straight into the dispatcher. The receivers write what reaches them into a journal that is
 * compared as a whole, so a missing, extra or misplaced call fails the test. The dispatcher is one
 * object shared by the tests, so each test ends with nobody holding the keyboard.
 */
#include "events/IMEDispatcher.h"

#include "events/IMEDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every call in one shared journal, so the order across receivers shows.
class Receiver : public IMEDelegate
{
public:
    Receiver(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}

    bool canAttachWithIME() override { return _canAttach; }
    void didAttachWithIME() override { _journal.push_back(_name + " attached"); }
    bool canDetachWithIME() override { return _canDetach; }
    void didDetachWithIME() override { _journal.push_back(_name + " detached"); }
    void insertText(const char* text, std::size_t length) override
    {
        // Builds the string from the given length, so the text needs no terminating zero. Null
        // text with a nonzero length must not get this far.
        _journal.push_back(_name + " got " + std::string(text, length));
    }
    void deleteBackward() override { _journal.push_back(_name + " delete"); }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { _journal.push_back(_name + " will show"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { _journal.push_back(_name + " did hide"); }

    bool _canAttach = true;
    bool _canDetach = true;

private:
    std::string _name;
    // Held by reference: a test has to declare the journal before its receivers so that it
    // outlives them.
    std::vector<std::string>& _journal;
};

using Journal = std::vector<std::string>;

} // namespace

TEST(IMEDispatcher, SwitchingReceiversNeedsBothToAgree)
{
    Journal journal;
    Receiver first("first", journal);
    Receiver second("second", journal);
    ASSERT_TRUE(first.attachWithIME());

    second._canAttach = false;
    EXPECT_FALSE(second.attachWithIME());
    second._canAttach = true;
    first._canDetach = false;
    EXPECT_FALSE(second.attachWithIME());
    // Neither refusal may cost the old holder its keyboard.
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getDelegateWithIME(), &first);

    first._canDetach = true;
    journal.clear();
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_EQ(journal, (Journal{"first detached", "second attached"}));

    // The receiver that has the keyboard goes through the same detach and attach.
    journal.clear();
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_EQ(journal, (Journal{"second detached", "second attached"}));
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_FALSE(second.detachWithIME());
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);
}

TEST(IMEDispatcher, TextGoesToTheKeyboardHolderNotificationsToAll)
{
    Journal journal;
    Receiver first("first", journal);
    Receiver second("second", journal);
    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();

    dispatcher->dispatchInsertText("lost", 4);
    ASSERT_TRUE(first.attachWithIME());
    journal.clear();
    dispatcher->dispatchInsertText("hi", 2);
    // A length of 0 and null text must both stop in the dispatcher: the expected journal has a
    // single "got hi".
    dispatcher->dispatchInsertText("hi", 0);
    dispatcher->dispatchInsertText(nullptr, 3);
    dispatcher->dispatchDeleteBackward();
    IMEKeyboardNotificationInfo info;
    dispatcher->dispatchKeyboardWillShow(info);
    dispatcher->dispatchKeyboardDidHide(info);
    // Most recently registered first.
    EXPECT_EQ(journal, (Journal{"first got hi", "first delete", "second will show", "first will show",
                                "second did hide", "first did hide"}));
    first.detachWithIME();
}

TEST(IMEDispatcher, DestroyedReceiverLosesTheKeyboardSilently)
{
    Journal journal;
    {
        Receiver gone("gone", journal);
        ASSERT_TRUE(gone.attachWithIME());
        EXPECT_TRUE(IMEDispatcher::sharedDispatcher()->hasDelegate(&gone));
        // Drops "gone attached", so the check after the block sees only what destruction wrote.
        journal.clear();
    }
    // No "gone detached" here: a receiver being destroyed gives up the keyboard without being
    // told.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);

    Receiver refusing("refusing", journal);
    refusing._canAttach = false;
    EXPECT_FALSE(refusing.attachWithIME());
    EXPECT_FALSE(IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(nullptr));
}
