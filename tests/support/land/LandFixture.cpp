/*
 * Composes land files as JSON text and puts them where the engine's file look-up finds them first.
 * The free functions return single elements as strings, LandFile gathers them by array and joins
 * them in text(), and LandFixture writes the result under its temporary root. The fixture changes
 * the engine's global search paths while it lives, so fixtures must be destroyed in the reverse
 * order of their making.
 */
#include "support/land/LandFixture.h"

#include "Config/LandDefinition.h"

#include "data/FileUtils.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace landsupport {

namespace {

const char* const kArrays[] = {"spots", "spotsCaravans", "villages", "barriers", "items",
                               "particles", "roads", "paths", "decors", "villagesLabels"};

std::string readAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are, since the texture goes through here too. A file
    // that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file made after a failed look-up is found again.
void forgetLookups()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The list is copied first, so that the argument can't be the very list that setSearchPaths is
    // replacing.
    files->setSearchPaths(std::vector<std::string>(files->getSearchPaths()));
}

} // namespace

LandFile::LandFile()
{
    // The bare look-up inserts an empty vector, which text() then writes as, for example,
    // "roads":[].
    for (const char* name : kArrays)
        arrays[name];
}

LandFile& LandFile::add(const std::string& array, const std::string& element)
{
    // The element is raw JSON, neither checked nor escaped, so a test can also add a malformed
    // one. An unknown array name makes a new array.
    arrays[array].push_back(element);
    return *this;
}

std::string LandFile::text(const std::string& omit) const
{
    std::ostringstream out;
    out << "{\"width\":" << width << ",\"height\":" << height;
    for (const auto& entry : arrays)
    {
        // Only arrays can be left out; width and height are written above in any case.
        if (entry.first == omit)
            continue;
        out << ",\"" << entry.first << "\":[";
        for (std::size_t i = 0; i < entry.second.size(); ++i)
            out << (i > 0 ? "," : "") << entry.second[i];
        out << "]";
    }
    out << "}";
    return out.str();
}

// Returns a bare member without enclosing braces, to be placed inside an element's object.
std::string transformation(float x, float y, int depth, float width, float height)
{
    std::ostringstream out;
    out << "\"transformation\":{\"depth\":" << depth << ",\"x\":" << x << ",\"y\":" << y << ",\"width\":" << width
        << ",\"height\":" << height << ",\"scaleX\":1,\"scaleY\":1}";
    return out.str();
}

std::string spot(int id, float x, float y, const std::string& image)
{
    return "{\"id\":" + std::to_string(id) + ",\"imageName\":\"" + image + "\"," + transformation(x, y) + "}";
}

std::string village(int id, float x, float y, const std::string& image)
{
    return "{\"id\":" + std::to_string(id) + ",\"imageName\":\"" + image + "\"," + transformation(x, y, 6, 128, 128) +
           "}";
}

std::string road(int id, float x, float y)
{
    // A road is identified by "obstacleId", where the other elements use "id".
    return "{\"obstacleId\":" + std::to_string(id) + ",\"imageName\":\"land_road_01.png\"," +
           transformation(x, y, 1, 64, 24) + "}";
}

std::string barrier(int id, float x, float y)
{
    return "{\"id\":" + std::to_string(id) + ",\"imageName\":\"land_barrier_01.png\"," +
           transformation(x, y, 6, 96, 96) + "}";
}

LandFixture::LandFixture(int landId, const std::string& landName) : msName(landName)
{
    const std::string demo = KV2_SOURCE_DIR "/Resources/Atlases/";
    ::mkdir((root() + "/Land").c_str(), 0755);
    ::mkdir((root() + "/Atlases").c_str(), 0755);
    std::string sheet = readAll(demo + "land_01.plist");
    const std::string texture = "land_01.png";
    // Only the first mention of the texture is renamed, so that the copied sheet points at the
    // copied image: for "test_land", land_01.png becomes test_land.png.
    const std::size_t at = sheet.find(texture);
    if (at != std::string::npos)
        sheet.replace(at, texture.size(), landName + ".png");
    writeAll(root() + "/Atlases/" + landName + ".plist", sheet);
    writeAll(root() + "/Atlases/" + landName + ".png", readAll(demo + texture));

    engine::FileUtils* files = engine::FileUtils::getInstance();
    mvPreviousSearchPaths = files->getSearchPaths();
    std::vector<std::string> paths = mvPreviousSearchPaths;
    // At the front, so that a file under the root wins over one of the same name in the packs.
    paths.insert(paths.begin(), root() + "/");
    files->setSearchPaths(paths);
    // No land file exists yet at this point; a test supplies it with write() or writeText().
    mpLand = std::make_unique<LandDefinition>(landId, landName, std::vector<LandCell>(), std::vector<LandCell>());
}

LandFixture::~LandFixture()
{
    // The definition goes while its files can still be found, and the root leaves the search paths
    // before the directory member is destroyed.
    mpLand.reset();
    if (engine::FileUtils* files = engine::FileUtils::getInstance())
        files->setSearchPaths(mvPreviousSearchPaths);
}

void LandFixture::write(const LandFile& file) const
{
    writeText(file.text());
}

void LandFixture::writeText(const std::string& text) const
{
    writeAll(root() + "/Land/" + msName + ".json", text);
    forgetLookups();
}

void LandFixture::removeFile() const
{
    // The result is ignored, so removing a file that was never written does no harm.
    std::remove((root() + "/Land/" + msName + ".json").c_str());
    forgetLookups();
}

} // namespace landsupport
