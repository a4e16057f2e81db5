/*
 * Reads XML descriptions of layered objects, for puzzles and for buildings, and keeps them for
 * lookup. Both loaders first check whether the object is already in its table, then have
 * ReadObjectDescription fill a local description, and store it only if that succeeds. A failed
 * read therefore leaves no entry: lookups give null and a later load call tries the file again.
 * Numeric and boolean attributes that are missing or unreadable count as zero or false, while a
 * missing name or image rejects the whole description.
 */
#include "Config/Config.h"

#include "Config/PuzzleDefinition.h"
#include "Foundation/Text.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <tinyxml2.h>

namespace {

// Tells the user with a message box, whereas a file that fails to parse is only logged.
void refuse(const std::string& path, const char* attribute)
{
    const std::string message =
        engine::formatToString("%s: an element lacks the attribute \"%s\"; the description is not used.", path.c_str(), attribute);
    engine::showMessageBox(message.c_str(), "Config error");
}

std::uint8_t colorChannel(const tinyxml2::XMLElement* element, const char* name)
{
    return static_cast<std::uint8_t>(Config::ReadXmlInt(element, name));
}

} // namespace

// The three ReadXml helpers accept a null element and give the same result for a missing attribute
// as for one that does not parse, so callers that must tell absence apart test Attribute first.
float Config::ReadXmlFloat(const tinyxml2::XMLElement* element, const char* name)
{
    float value = 0.0f;
    if (element == nullptr || element->QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        return 0.0f;
    return value;
}

bool Config::ReadXmlBool(const tinyxml2::XMLElement* element, const char* name)
{
    bool value = false;
    if (element == nullptr || element->QueryBoolAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        return false;
    return value;
}

int Config::ReadXmlInt(const tinyxml2::XMLElement* element, const char* name)
{
    int value = 0;
    if (element == nullptr || element->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        return 0;
    return value;
}

// Fills the description step by step, so after a false return it can be partly written and has to
// be discarded. isPuzzle only selects a word in the log message.
bool Config::ReadObjectDescription(const std::string& path, bool isPuzzle, ObjectDescription& description) const
{
    const std::string text = ReadFileToString(path);
    if (text.empty())
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        engine::log("Config::ReadObjectDescription: %s is not XML (%s)", path.c_str(), document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("object");
    if (root == nullptr)
        return false;
    const char* name = root->Attribute("name");
    if (name == nullptr)
    {
        refuse(path, "name");
        return false;
    }
    description.msName = name;
    description.mSize = engine::Size(ReadXmlFloat(root, "width"), ReadXmlFloat(root, "height"));
    description.mAnchor = engine::Vec2(ReadXmlFloat(root, "anchorX"), ReadXmlFloat(root, "anchorY"));
    description.mfGroundAnchor = ReadXmlFloat(root, "groundAnchor");

    const tinyxml2::XMLElement* items = root->FirstChildElement("items");
    // A missing "items" element is no error: the loop does not run and the description is accepted
    // without layers.
    const tinyxml2::XMLElement* layer = items != nullptr ? items->FirstChildElement("item") : nullptr;
    // After the first "item" every sibling is a layer, whatever its name.
    for (; layer != nullptr; layer = layer->NextSiblingElement())
    {
        ObjectDescriptionItem item;
        const char* image = layer->Attribute("image");
        if (image == nullptr)
        {
            refuse(path, "image");
            return false;
        }
        item.msImage = image;
        item.mbAnimated = ReadXmlBool(layer, "isAnim");
        item.miPuzzleGroupId = ReadXmlInt(layer, "puzzleGroupId");
        if (layer->Attribute("idleMin") != nullptr)
        {
            item.miIdleMin = ReadXmlInt(layer, "idleMin");
            item.miIdleMax = ReadXmlInt(layer, "idleMax");
            // A hand-edited range must not stop the game: the layer idles at its minimum.
            if (item.miIdleMax < item.miIdleMin)
            {
                engine::log("Config::ReadObjectDescription: %s: %s layer \"%s\" has idleMax %d below idleMin %d; "
                            "idleMax taken as %d",
                            path.c_str(), isPuzzle ? "puzzle" : "building", image, item.miIdleMax, item.miIdleMin,
                            item.miIdleMin);
                item.miIdleMax = item.miIdleMin;
            }
        }
        item.mPosition = engine::Vec2(ReadXmlFloat(layer, "x"), ReadXmlFloat(layer, "y"));
        item.mSize = engine::Size(ReadXmlFloat(layer, "width"), ReadXmlFloat(layer, "height"));
        item.mfScaleX = ReadXmlFloat(layer, "scaleX");
        item.mfScaleY = ReadXmlFloat(layer, "scaleY");
        item.mfRotation = ReadXmlFloat(layer, "rotation");
        item.mAnchor = engine::Vec2(ReadXmlFloat(layer, "anchorX"), ReadXmlFloat(layer, "anchorY"));
        item.miDepth = ReadXmlInt(layer, "depth");
        // The presence of "r" decides whether the layer sets a color at all. Once it is there, any
        // other absent channel reads as 0, alpha included.
        if (layer->Attribute("r") != nullptr)
        {
            item.mColor = engine::Color4B(colorChannel(layer, "r"), colorChannel(layer, "g"), colorChannel(layer, "b"),
                                          colorChannel(layer, "a"));
        }
        // Only an explicit -1 keeps a layer out of the groups; an absent puzzleGroupId reads as 0
        // and sets the flag.
        if (item.miPuzzleGroupId != -1)
            description.mbHasGroupLayers = true;
        description.mvItems.push_back(item);
    }
    return true;
}

void Config::LoadPuzzleXML(const PuzzleDefinition& puzzle)
{
    if (mmPuzzleDescriptions.count(puzzle.miID) > 0)
        return;
    const std::string& image = puzzle.msImageFileName;
    // The name is cut at its first dot: "tree.big.png" gives "tree". Without a dot, find returns
    // npos and substr keeps the whole name.
    const std::string path = "Puzzles_xml/" + image.substr(0, image.find('.')) + ".xml";
    ObjectDescription description;
    if (!ReadObjectDescription(path, true, description))
        return;
    description.miPuzzleId = puzzle.miID;
    mmPuzzleDescriptions.emplace(puzzle.miID, std::move(description));
}

void Config::LoadBuildingXML(const std::string& graphicName, bool isCastle)
{
    // Castles and other buildings have separate tables but share the folder and the reader, so the
    // same graphic name can be stored once in each.
    auto& table = isCastle ? mmCastleDescriptions : mmBuildingDescriptions;
    if (table.count(graphicName) > 0)
        return;
    ObjectDescription description;
    if (!ReadObjectDescription("Buildings_xml/" + graphicName + ".xml", false, description))
        return;
    table.emplace(graphicName, std::move(description));
}

const ObjectDescription* Config::GetPuzzleXmlDescription(int puzzleId) const
{
    const auto found = mmPuzzleDescriptions.find(puzzleId);
    return found == mmPuzzleDescriptions.end() ? nullptr : &found->second;
}

// Buildings are searched before castles, so a name present in both tables yields the building's
// description.
const ObjectDescription* Config::GetBuildingObjectDescription(const std::string& graphicName) const
{
    const auto building = mmBuildingDescriptions.find(graphicName);
    if (building != mmBuildingDescriptions.end())
        return &building->second;
    const auto castle = mmCastleDescriptions.find(graphicName);
    return castle == mmCastleDescriptions.end() ? nullptr : &castle->second;
}
