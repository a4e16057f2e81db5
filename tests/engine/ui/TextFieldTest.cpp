#include "WidgetStage.h"

#include "events/IMEDispatcher.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "ui/TextField.h"
#include "ui/UIENTextField.h"

#include <string>
#include <vector>

using namespace engine;
using engine::ui::TextField;
using engine::ui::UIENTextField;
using Type = TextField::EventType;

namespace {

std::string symbols(int count, const std::string& symbol = "*")
{
    std::string shown;
    for (int i = 0; i < count; ++i)
        shown += symbol;
    return shown;
}

// A 100 x 40 field centred at (120, 80) of the stage, recording its events.
class TextFieldTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        _field = TextField::create();
        ASSERT_NE(_field, nullptr);
        _field->setIgnoreSize(false);
        _field->setSize(Size(100, 40));
        _field->setPosition(Vec2(120, 80));
        _field->addEventListener([this](Ref* sender, Type type) {
            EXPECT_EQ(sender, _field);
            _events.push_back(type);
        });
        _scene->addChild(_field);
        support::stepFrame();
    }

    UIENTextField* renderer() const { return static_cast<UIENTextField*>(_field->getRenderer()); }
    // What the field draws: the text, its password symbols or the placeholder.
    std::string shown() const { return renderer()->Label::getString(); }

    void tap()
    {
        touchBegan(120, 80);
        touchEnded(120, 80);
    }
    static void type(const std::string& text)
    {
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
    }
    static bool hasKeyboard(const UIENTextField* field)
    {
        return IMEDispatcher::sharedDispatcher()->getDelegateWithIME() == field;
    }

    TextField* _field = nullptr;
    std::vector<Type> _events;
};

TEST_F(TextFieldTest, TypingStopsAtTheMaximumLength)
{
    for (const bool password : {false, true})
    {
        SCOPED_TRACE(password ? "password" : "plain");
        _field->setText("");
        _field->setPasswordEnabled(password);
        _field->setMaxLengthEnabled(true);
        _field->setMaxLength(5);
        tap();
        type("abc");

        type("defg");
        EXPECT_EQ(_field->getText(), "abcde");
        type("x");
        type("yz");
        EXPECT_EQ(_field->getText(), "abcde");
        EXPECT_EQ(shown(), password ? symbols(5) : "abcde");

        IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        EXPECT_EQ(_field->getText(), "abcd");
        EXPECT_EQ(shown(), password ? symbols(4) : "abcd");
    }
}

TEST_F(TextFieldTest, NewlineIsNeverCutAndDetachesTheKeyboard)
{
    for (const std::string typed : {"\n", "fg\n"})
    {
        SCOPED_TRACE(typed.size());
        _field->setMaxLengthEnabled(true);
        _field->setMaxLength(5);
        _field->setText("abcde");
        tap();
        ASSERT_TRUE(hasKeyboard(renderer()));

        type(typed);

        EXPECT_FALSE(hasKeyboard(renderer()));
        EXPECT_EQ(_field->getText(), "abcde");
    }
}

TEST_F(TextFieldTest, PasswordSymbolTakesOnlyOnePrintableCharacter)
{
    _field->setPasswordEnabled(true);
    _field->setText("ab");
    struct Case
    {
        std::string given, symbol;
    };
    for (const Case& c : {Case{"#", "#"}, Case{"", "#"}, Case{"ab", "#"}, Case{" ", "#"}, Case{"~", "~"}})
    {
        SCOPED_TRACE("'" + c.given + "'");
        _field->setPasswordStyleText(c.given);
        EXPECT_EQ(renderer()->getPasswordStyleText(), c.symbol);
        EXPECT_EQ(_field->getPasswordStyleText(), c.given);
        EXPECT_EQ(shown(), symbols(2, c.symbol));
    }
}

TEST_F(TextFieldTest, PasswordTextIsKeptShownAsSymbolsAndReportedNextFrame)
{
    _field->setPasswordEnabled(true);

    _field->setText("secret");
    EXPECT_EQ(_field->getText(), "secret");
    EXPECT_EQ(shown(), symbols(6));
    EXPECT_TRUE(_events.empty());
    support::stepFrame();
    EXPECT_EQ(_events, (std::vector<Type>{Type::INSERT_TEXT}));

    _field->setMaxLengthEnabled(true);
    _field->setMaxLength(3);
    EXPECT_EQ(_field->getText(), "sec");
    EXPECT_EQ(shown(), symbols(3));
}

TEST_F(TextFieldTest, LowerMaximumLengthCutsThePlainTextAtOnce)
{
    _field->setText("abcdef");
    _field->setMaxLengthEnabled(true);

    _field->setMaxLength(4);

    EXPECT_EQ(_field->getText(), "abcd");
    EXPECT_EQ(shown(), "abcd");
}

TEST_F(TextFieldTest, TouchAreaIsCentredOnTheAnchorWithEdgesIncluded)
{
    _field->setTouchAreaEnabled(true);
    _field->setTouchSize(Size(100, 40));
    struct Case
    {
        Vec2 local;
        bool hit;
    };
    for (const Case& c : {Case{{-50, -20}, true}, Case{{50, 20}, true}, Case{{0, 0}, true}, Case{{-50, 20}, true},
                          Case{{50.5f, 0}, false}, Case{{0, -20.5f}, false}, Case{{60, 30}, false}})
    {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y);
        EXPECT_EQ(_field->hitTest(_field->convertToWorldSpace(c.local)), c.hit);
    }
}

TEST_F(TextFieldTest, KeyboardEventsArriveNextFrameOncePerKindInOrder)
{
    tap();
    EXPECT_TRUE(hasKeyboard(renderer()));
    type("a");
    type("b");
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    type("\n");
    EXPECT_TRUE(_events.empty());

    support::stepFrame();
    EXPECT_EQ(_events, (std::vector<Type>{Type::ATTACH_WITH_IME, Type::DETACH_WITH_IME, Type::INSERT_TEXT,
                                          Type::DELETE_BACKWARD}));
    EXPECT_EQ(_field->getText(), "a");

    _events.clear();
    support::stepFrame();
    EXPECT_TRUE(_events.empty());
}

TEST_F(TextFieldTest, TappingAFieldThatHasTheKeyboardReportsNoDetach)
{
    tap();
    support::stepFrame();
    _events.clear();

    tap();
    support::stepFrame();

    EXPECT_TRUE(hasKeyboard(renderer()));
    EXPECT_TRUE(_events.empty());
}

TEST_F(TextFieldTest, TouchOutsideTheFieldTakesNoKeyboard)
{
    touchBegan(10, 10);
    support::stepFrame();

    EXPECT_FALSE(hasKeyboard(renderer()));
    EXPECT_TRUE(_events.empty());
}

TEST_F(TextFieldTest, CopyTakesTheModelTextAsItsPlaceholder)
{
    _field->setText("hello");
    _field->setFontSize(14);
    _field->setMaxLengthEnabled(true);
    _field->setMaxLength(8);

    auto* copy = dynamic_cast<TextField*>(_field->clone());

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "TextField");
    EXPECT_EQ(copy->getText(), "hello");
    EXPECT_EQ(copy->getPlaceHolder(), "hello");
    EXPECT_EQ(copy->getFontSize(), 14);
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 8);
}

// Every result holds the first min(maximum, total) whole characters of what was given.
TEST_F(TextFieldTest, LengthLimitKeepsWholeUtf8Characters)
{
    struct Case
    {
        int maximum;
        std::string before, typed, result;
    };
    const Case cases[] = {
        {3, "", "abcdef", "abc"},
        {5, "ab", "c", "abc"},
        {3, "a", "\xC3\xA9\xC3\xA9\xC3\xA9", "a\xC3\xA9\xC3\xA9"},                         // é
        {2, "", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC"},         // €
        {2, "x", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "x\xF0\x9F\x98\x80"},                   // 😀
        {1, "", "\xF0\x9F\x98\x80" "a", "\xF0\x9F\x98\x80"},
        {4, "\xC3\xA9", "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b", "\xC3\xA9" "a\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {3, "\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC" "a", "\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maximum << " '" << c.before << "' + '" << c.typed << "'");
        _field->setMaxLengthEnabled(false);
        _field->setText("");
        _field->setMaxLengthEnabled(true);
        _field->setMaxLength(c.maximum);

        _field->setText(c.before);
        tap();
        type(c.typed);
        EXPECT_EQ(_field->getText(), c.result) << "typed";
        EXPECT_EQ(renderer()->getCharCount(), UIENTextField::countCharacters(c.result));

        _field->setText(c.before + c.typed);
        EXPECT_EQ(_field->getText(), c.result) << "set";
    }
}

} // namespace
