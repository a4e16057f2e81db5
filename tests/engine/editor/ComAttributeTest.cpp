/*
 * Feeds JSON component records to ComAttribute and checks which it accepts and what its document
 * holds afterwards. The fixture writes two small files to a temporary directory and makes that the
 * only search path, so bare file names resolve there.
 */
#include "editor/ComAttribute.h"

#include "ComponentJson.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using editor::ComAttribute;

namespace {

class ComAttributeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _dir.write("hero.json", R"({"speed": 3, "title": "knight"})");
        // The text stops in the middle of the object: the file can be found and read but not
        // parsed.
        _dir.write("broken.json", R"({"speed": )");
        // Search paths belong to the shared FileUtils, so the old ones are kept here for TearDown
        // to put back.
        _savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({_dir.path() + "/"});
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        // Cached lookups could still point into this test's temporary directory.
        engine::FileUtils::getInstance()->purgeFullPathCache();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // fileData is inserted as raw JSON, so the caller passes a complete object.
    static std::string object(const std::string& fileData)
    {
        return R"({"classname": "ComAttribute", "fileData": )" + fileData + "}";
    }

    testsupport::TempDir _dir;
    std::vector<std::string> _savedSearchPaths;
};

TEST_F(ComAttributeTest, FileNamedByPathWithResourceTypeZeroIsParsed)
{
    ComAttribute* attribute = ComAttribute::create();
    ASSERT_TRUE(readComponent(attribute, object(R"({"path": "hero.json", "resourceType": 0})")));

    const rapidjson::Document& values = attribute->getDocument();
    ASSERT_TRUE(values.IsObject());
    EXPECT_EQ(values["speed"].GetInt(), 3);
    EXPECT_STREQ(values["title"].GetString(), "knight");
    EXPECT_EQ(attribute->getName(), "ComAttribute");
}

TEST_F(ComAttributeTest, PathAndResourceTypeZeroAreRequiredButTheFileNeedNotParse)
{
    struct Case
    {
        const char* fileData;
        bool read;
    };
    const Case cases[] = {
        {R"({"resourceType": 0})", false},
        {R"({"path": null, "resourceType": 0})", false},
        {R"({"path": "hero.json"})", false}, // an absent type reads as -1
        {R"({"path": "hero.json", "resourceType": 1})", false},
        {R"({"path": "broken.json", "resourceType": 0})", true},
        {R"({"path": "absent.json", "resourceType": 0})", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileData);
        ComAttribute* attribute = ComAttribute::create();
        EXPECT_EQ(readComponent(attribute, object(c.fileData)), c.read);
        // Holds for the accepted rows too: a successful read does not mean that there is a
        // document. Check IsObject() before looking up members.
        EXPECT_FALSE(attribute->getDocument().IsObject()) << "nothing parsed";
    }
}

} // namespace
