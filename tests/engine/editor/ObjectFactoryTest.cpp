/*
 * Registers records that pair a name with a create function, then asks the factory for objects by
 * name and checks what comes back. Each widget carries a label that tells which function made it,
 * and a live count shows when widgets are freed. The first three tests use the fixture's own
 * factory, new for each test, while the last goes through the shared singleton. Widgets are
 * autoreleased, so they stay valid until the pool is cleared, in a test or in TearDown.
 */
#include "editor/ObjectFactory.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "editor/WidgetReaderProtocol.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>

using editor::ObjectFactory;
using editor::WidgetReaderProtocol;
using engine::ui::Widget;

namespace {

// Raised and lowered by the constructor and destructor of NamedWidget. Tests should compare it
// with an earlier reading, not with a fixed number.
int liveWidgets = 0;

// Remembers the registered name whose function made it.
class NamedWidget : public Widget
{
public:
    static NamedWidget* create(const char* madeAs)
    {
        // The pool owns the widget from here on, so callers don't release it.
        NamedWidget* widget = initAndAutorelease(new NamedWidget());
        widget->madeAs = madeAs;
        return widget;
    }
    ~NamedWidget() override { --liveWidgets; }
    std::string madeAs;

private:
    NamedWidget() { ++liveWidgets; }
};

// makeNamed picks its label by position in this list, so reordering it changes what each
// makeNamed<N> claims to be: makeNamed<2> is Button.
const char* const kCurrentNames[] = {"Layout", "Text", "Button", "TextAtlas", "TextBMFont", "label"};

// A create function takes no arguments, so the label is fixed at compile time and each index
// yields a function of its own. N must be from 0 to 5.
template <int N>
engine::Ref* makeNamed()
{
    return NamedWidget::create(kCurrentNames[N]);
}

engine::Ref* makeOther()
{
    return NamedWidget::create("other");
}

// One static object serves every request and isn't put in the pool, so asking twice must give the
// same pointer.
class TestReader : public engine::Ref, public WidgetReaderProtocol
{
public:
    static TestReader* getInstance()
    {
        static TestReader instance;
        return &instance;
    }
    static engine::Ref* createInstance() { return getInstance(); }
    void applyProperties(Widget*, const rapidjson::Value&) override {}
};

ObjectFactory::TypeInfo record(const char* name, ObjectFactory::CreateFunction function)
{
    ObjectFactory::TypeInfo info; // the default form registers nowhere
    info._class = name;
    info._fun = function;
    return info;
}

// The pool is cleared after each test so that no widget is carried over into the next one.
class ObjectFactoryTest : public ::testing::Test
{
protected:
    void TearDown() override { engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

    ObjectFactory factory;
};

// The two functions give different labels, so the result shows which record won: "Button" for the
// first, "other" for the second.
TEST_F(ObjectFactoryTest, TheFirstRegistrationOfANameStays)
{
    factory.registerClass(record("Button", makeNamed<2>));
    factory.registerClass(record("Button", makeOther));
    auto* widget = dynamic_cast<NamedWidget*>(factory.createWidget("Button"));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->madeAs, "Button");
}

TEST_F(ObjectFactoryTest, OldGenerationWidgetNamesAreReplacedExactly)
{
    factory.registerClass(record("Layout", makeNamed<0>));
    factory.registerClass(record("Text", makeNamed<1>));
    factory.registerClass(record("Button", makeNamed<2>));
    factory.registerClass(record("TextAtlas", makeNamed<3>));
    factory.registerClass(record("TextBMFont", makeNamed<4>));
    factory.registerClass(record("label", makeNamed<5>));
    // A record may be present with a null function; asking for it must give null, as for an
    // unknown name.
    factory.registerClass(record("NoFunction", nullptr));

    // The names pin down whole-name, case-sensitive replacement: "Label" becomes Text while
    // "label" stays itself, and "DragPanel" is not changed for containing "Panel".
    const struct
    {
        const char* asked;
        const char* madeAs; // null: no widget
    } cases[] = {
        {"Panel", "Layout"},      {"TextArea", "Text"},          {"TextButton", "Button"},
        {"Label", "Text"},        {"LabelAtlas", "TextAtlas"},   {"LabelBMFont", "TextBMFont"},
        {"label", "label"},       {"Layout", "Layout"},          {"DragPanel", nullptr},
        {"Widget", nullptr},      {"NoFunction", nullptr},       {"", nullptr},
    };
    for (const auto& c : cases)
    {
        auto* widget = dynamic_cast<NamedWidget*>(factory.createWidget(c.asked));
        if (c.madeAs == nullptr)
        {
            EXPECT_EQ(widget, nullptr) << c.asked;
            continue;
        }
        ASSERT_NE(widget, nullptr) << c.asked;
        EXPECT_EQ(widget->madeAs, c.madeAs) << c.asked;
    }
}

TEST_F(ObjectFactoryTest, ReadersAreFoundByTheExactNameOnly)
{
    factory.registerClass(record("TextReader", TestReader::createInstance));
    factory.registerClass(record("ButtonReader", TestReader::createInstance));
    factory.registerClass(record("Button", makeNamed<2>));

    WidgetReaderProtocol* first = factory.createReader("ButtonReader");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(factory.createReader("ButtonReader"), first);
    EXPECT_EQ(factory.createReader("Label"), nullptr);
    // The old widget name Label stands for Text, but that replacement doesn't carry over to
    // readers, even though TextReader is registered.
    EXPECT_EQ(factory.createReader("LabelReader"), nullptr);

    // The widget made for a reader name is no reader; the pool still frees it.
    const int before = liveWidgets;
    EXPECT_EQ(factory.createReader("Button"), nullptr);
    // The create function does run, so one more widget exists although the caller got null.
    EXPECT_EQ(liveWidgets, before + 1);
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(liveWidgets, before);
}

TEST_F(ObjectFactoryTest, AStaticRecordRegistersACopyWithTheSingleton)
{
    // Registrations in the singleton last beyond this test, hence a name that no other test here
    // uses.
    ObjectFactory* shared = ObjectFactory::getInstance();
    EXPECT_EQ(shared, ObjectFactory::getInstance());
    {
        const ObjectFactory::TypeInfo registration("ObjectFactoryTestWidget", makeOther);
        EXPECT_EQ(registration._class, "ObjectFactoryTestWidget");
    }
    // The record is gone; the registry kept its own copy.
    auto* widget = dynamic_cast<NamedWidget*>(shared->createWidget("ObjectFactoryTestWidget"));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->madeAs, "other");
}

} // namespace
