#pragma once

#include "support/TempDir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class LandDefinition;

namespace landsupport {

// A land file being written: every top-level array, empty until elements are added.
struct LandFile
{
    float width = 1136;
    float height = 800;
    std::map<std::string, std::vector<std::string>> arrays;

    LandFile();
    LandFile& add(const std::string& array, const std::string& element);
    // The text of the file; a member in `omit` is left out.
    std::string text(const std::string& omit = "") const;
};

// Elements of the common kinds, at a position, with the transformation every node needs.
std::string transformation(float x, float y, int depth = 1, float width = 48, float height = 48);
std::string spot(int id, float x, float y, const std::string& image = "land_spot_01.png");
std::string village(int id, float x, float y, const std::string& image);
std::string road(int id, float x, float y);
std::string barrier(int id, float x, float y);

// A temporary resource root searched before the demo pack: the land's file and its sprite sheet
// (the demo land's frames under the land's own name). Owns a land definition of that name.
class LandFixture
{
public:
    explicit LandFixture(int landId = 1, const std::string& landName = "test_land");
    ~LandFixture();
    LandFixture(const LandFixture&) = delete;
    LandFixture& operator=(const LandFixture&) = delete;

    void write(const LandFile& file) const;
    void writeText(const std::string& text) const;
    void removeFile() const;
    const std::string& root() const { return mRoot.path(); }
    LandDefinition* land() const { return mpLand.get(); }

private:
    testsupport::TempDir mRoot;
    std::string msName;
    std::vector<std::string> mvPreviousSearchPaths;
    std::unique_ptr<LandDefinition> mpLand;
};

} // namespace landsupport
