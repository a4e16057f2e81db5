#pragma once

#include "base/Map.h"
#include "base/Ref.h"
#include "data/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SpriteFrame;
class Texture2D;

// Every sprite frame of the loaded sheets by name and alias. A sheet is a property list whose
// "frames" map names to frame records in one of four formats (0 to 3). Main thread only.
class SpriteFrameCache : public Ref
{
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache() override;

    // Loads a sheet once: a name already loaded, exactly as given, returns at once. A sheet
    // without usable frames or whose texture cannot be loaded adds nothing and is not remembered.
    void addSpriteFramesWithFile(const std::string& sheetName);
    // As above, with the sheet's property list already read (on another thread, say) into `dictionary`.
    void addSpriteFramesWithFile(const std::string& sheetName, const VariantMap& dictionary);
    // These two never consult or change the loaded names.
    void addSpriteFramesWithFile(const std::string& sheetName, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& sheetName, Texture2D* texture);
    // False, adding nothing, when there is no "frames" map or the format is not 0 to 3. A name
    // that is cached already keeps its first frame.
    bool addSpriteFramesWithDictionary(const VariantMap& dictionary, Texture2D* texture);

    // The frame of that name or alias; null when there is none, after the missing-frame
    // handler had its chance to load it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Asked for a name no loaded sheet has; true once it has loaded a sheet that may hold it.
    // For sheets let go to save memory that a rare caller still draws from.
    using MissingFrameHandler = std::function<bool(const std::string& name)>;
    void setMissingFrameHandler(MissingFrameHandler handler);

    // Forgets every loaded sheet name too, so any sheet may be loaded again.
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheetName);
    // The frames named in the dictionary's "frames"; aliases stay.
    void removeSpriteFramesFromDictionary(const VariantMap& dictionary);

    bool isSheetLoaded(const std::string& sheetName) const;

private:
    SpriteFrameCache() = default;
    bool init();
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    Map<std::string, SpriteFrame*> _spriteFrames;
    VariantMap _spriteFramesAliases;
    std::unique_ptr<std::unordered_set<std::string>> _loadedFileNames;
    // The frame names of each loaded sheet, so that letting one go reads no file.
    std::unordered_map<std::string, std::vector<std::string>> _loadedFrameNames;
    MissingFrameHandler _missingFrameHandler;
};

} // namespace engine
