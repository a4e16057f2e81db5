#pragma once

#include "editor/BaseData.h"
#include "math/Mat4.h"
#include "scene/Sprite.h"

#include <string>

namespace editor {

class Armature;
class Bone;

// A bone's sprite display. Its vertices are kept in the armature's space, and it draws with the
// model-view matrix its armature loaded, so it is never a child in the scene graph.
class Skin : public engine::Sprite
{
public:
    static Skin* create();
    // Null when the frame is not cached.
    static Skin* createWithSpriteFrameName(const std::string& name);

    ~Skin() override = default;

    // `transform` is not used: the armature's matrix is on the director's model-view stack.
    void draw(engine::Renderer* renderer, const engine::Mat4& transform,
              bool transformUpdated) override;
    using engine::Sprite::draw;
    // Writes the quad from the stored transform; the armature calls it before each draw.
    void updateTransform() override;
    engine::Mat4 getNodeToWorldTransform() const override;
    bool initWithSpriteFrameName(const std::string& name) override;
    bool initWithFile(const std::string& filename) override;
    using engine::Sprite::initWithFile;

    // The display's own offset from its bone; angles in radians.
    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return _skinData; }
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone; }
    virtual const std::string& getDisplayName() const { return _displayName; }

    // The stored transform becomes the bone's armature-space transform times the skin's own.
    void updateArmatureTransform();

protected:
    Skin() = default;

private:
    BaseData _skinData;
    Bone* _bone = nullptr; // shows the skin
    engine::Mat4 _skinTransform;
    std::string _displayName;
};

} // namespace editor
