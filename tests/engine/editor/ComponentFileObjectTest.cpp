/*
 * Checks how the object factory makes four component classes and how those react to incomplete
 * scene-file objects. Both tests walk the same `kinds` table. The second crosses it with a table
 * of JSON texts, sends them through `readComponent` to the component's `serialize`, and compares
 * both the returned result and the name left behind.
 */
#include "editor/ComponentFileObject.h"

#include "ComponentJson.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "editor/ComAttribute.h"
#include "editor/ComAudio.h"
#include "editor/ComController.h"
#include "editor/ComRender.h"
#include "editor/ObjectFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ComponentFileObjectTest : public ::testing::Test
{
protected:
    // The tests release none of the objects they make, so the pool is emptied after each test and
    // nothing carries over into the next.
    void TearDown() override { engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }
};

template <class T>
bool isA(engine::Ref* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}

struct Kind
{
    const char* factoryName;
    const char* defaultName;
    bool (*isClass)(engine::Ref*);
};

const Kind kinds[] = {
    {"ComAttribute", "ENComAttribute", isA<editor::ComAttribute>},
    {"ComAudio", "ENComAudio", isA<editor::ComAudio>},
    {"ComController", "ENComController", isA<editor::ComController>},
    {"ComRender", "ENComRender", isA<editor::ComRender>},
};

TEST_F(ComponentFileObjectTest, FactoryMakesEachComponentUnderItsDefaultName)
{
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.factoryName);
        engine::Ref* object = factory->createObject(kind.factoryName);
        // Null fails here too, because `dynamic_cast` of null gives null, so the cast below works
        // on a real component.
        ASSERT_TRUE(kind.isClass(object));
        auto* component = static_cast<engine::Component*>(object);
        EXPECT_EQ(component->getName(), kind.defaultName);
        EXPECT_TRUE(component->isEnabled());
        EXPECT_EQ(component->getOwner(), nullptr);
    }
    EXPECT_EQ(factory->createWidget("ComRender"), nullptr) << "a component is no widget";
}

TEST_F(ComponentFileObjectTest, ObjectsWithoutClassOrFileDataFailAndNameOnlyWithAClass)
{
    struct Case
    {
        const char* json; // null hands the component no object at all
        const char* nameAfter; // null: the default name stays
    };
    // The name changes only when `classname` is a string, even though reading fails in every row.
    // With `classname` missing or 7, the given name "n" is ignored. With "ENSprite", a string
    // `name` such as "hero" wins, and a missing or null one falls back to "ENSprite".
    const Case cases[] = {
        {nullptr, nullptr},
        {R"({})", nullptr},
        {R"({"name": "n", "fileData": {"path": "a.json", "resourceType": 0}})", nullptr},
        {R"({"classname": 7, "name": "n", "fileData": {"path": "a.json", "resourceType": 0}})", nullptr},
        {R"({"classname": "ENSprite"})", "ENSprite"},
        {R"({"classname": "ENSprite", "name": "hero", "fileData": null})", "hero"},
        {R"({"classname": "ENSprite", "name": null})", "ENSprite"},
    };
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    for (const Kind& kind : kinds)
    {
        if (std::string(kind.factoryName) == "ComController")
            continue; // reads nothing of its own
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(kind.factoryName) + " " + (c.json != nullptr ? c.json : "no object"));
            auto* component = static_cast<engine::Component*>(factory->createObject(kind.factoryName));
            ASSERT_NE(component, nullptr);
            // The null row calls `serialize` directly, since `readComponent` takes a
            // `std::string`, which cannot be built from a null pointer.
            const bool read = c.json != nullptr ? readComponent(component, c.json) : component->serialize(nullptr);
            EXPECT_FALSE(read);
            EXPECT_EQ(component->getName(), c.nameAfter != nullptr ? c.nameAfter : kind.defaultName);
        }
    }
}

} // namespace
