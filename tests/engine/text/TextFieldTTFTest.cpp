/*
 * Drives a text field through its own calls and through the IME dispatcher, then checks the string
 * it holds, the text its label shows and what its delegate was told. The delegate here records the
 * inserted and deleted pieces in order, and two flags make it refuse a newline or a detach. Each
 * test starts with a new field and delegate, on top of the GL view that the base fixture opens.
 * The dispatcher is shared, so tests that attach a field also see that it is detached.
 */
#include "text/TextFieldTTF.h"

#include "TextFixture.h"
#include "events/IMEDispatcher.h"
#include "text/TextFieldDelegate.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class Owner : public TextFieldDelegate
{
public:
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, std::size_t length) override
    {
        // Copied by length, so the record outlives the call and needs no terminator.
        inserted.emplace_back(text, length);
        return refuseNewline && std::string(text, length) == "\n";
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* deleted, std::size_t length) override
    {
        this->deleted.emplace_back(deleted, length);
        return false;
    }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override { return refuseDetach; }

    std::vector<std::string> inserted;
    std::vector<std::string> deleted;
    bool refuseNewline = false;
    bool refuseDetach = false;
};

} // namespace

class TextFieldTTFTest : public TextFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it opens the view before the label and its font are made.
        TextFixture::SetUp();
        _field = TextFieldTTF::create("name", "Helvetica", 16);
        // A fixture member, so the delegate is still alive while TearDown runs.
        _field->setDelegate(&_owner);
    }

    // The text the label shows.
    std::string shown() const { return _field->Label::getString(); }

    TextFieldTTF* _field = nullptr;
    Owner _owner;
};

TEST_F(TextFieldTTFTest, ShowsThePlaceholderWhileEmpty)
{
    EXPECT_EQ(shown(), "name");
    EXPECT_EQ(_field->getString(), "");
    EXPECT_EQ(_field->getTextColor().r, _field->getColorSpaceHolder().r);
    _field->setString("Ada");
    EXPECT_EQ(shown(), "Ada");
    EXPECT_EQ(_field->getTextColor().r, 255);
    _field->setString("");
    EXPECT_EQ(shown(), "name");
}

TEST_F(TextFieldTTFTest, LineBreakEndsTheInputAndDetaches)
{
    ASSERT_TRUE(_field->attachWithIME());
    // The five bytes arrive at the delegate as "ab" and then "\n"; "cd" is dropped.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText("ab\ncd", 5);
    EXPECT_EQ(_field->getString(), "ab");
    EXPECT_EQ(_owner.inserted, (std::vector<std::string>{"ab", "\n"}));
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);

    // A refused line break keeps the keyboard.
    ASSERT_TRUE(_field->attachWithIME());
    _owner.refuseNewline = true;
    _field->insertText("\n", 1);
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getDelegateWithIME(), _field);
    _field->detachWithIME();
}

TEST_F(TextFieldTTFTest, BackspaceRemovesAWholeCharacter)
{
    // Three bytes but two characters: "a" and the two-byte U+00E9.
    _field->insertText("a\xC3\xA9", 3);
    EXPECT_EQ(_field->getCharCount(), 2);
    _field->deleteBackward();
    EXPECT_EQ(_field->getString(), "a");
    EXPECT_EQ(_owner.deleted.back(), "\xC3\xA9");
    _field->deleteBackward();
    EXPECT_EQ(_field->getString(), "");
    EXPECT_EQ(_field->getCharCount(), 0);
    EXPECT_EQ(shown(), "name");
    // With nothing left to remove, the delegate is not called, so its count stays at 2.
    _field->deleteBackward();
    EXPECT_EQ(_owner.deleted.size(), 2u);
}

TEST_F(TextFieldTTFTest, SecureEntryShowsOneBulletPerCharacter)
{
    _field->setString("x\xC3\xA9");
    _field->setSecureTextEntry(true);
    // Two characters in three bytes give two bullets of three bytes each; the stored string is
    // unchanged.
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(_field->getString(), "x\xC3\xA9");
    _field->setSecureTextEntry(false);
    EXPECT_EQ(shown(), "x\xC3\xA9");
}

TEST_F(TextFieldTTFTest, OwnerCanKeepTheKeyboard)
{
    ASSERT_TRUE(_field->attachWithIME());
    _owner.refuseDetach = true;
    EXPECT_FALSE(_field->detachWithIME());
    _owner.refuseDetach = false;
    EXPECT_TRUE(_field->detachWithIME());
}
