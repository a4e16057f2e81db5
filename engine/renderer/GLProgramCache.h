#pragma once

#include "base/Ref.h"

#include <string>
#include <unordered_map>

namespace engine {

class GLProgram;

// The programs by key: the 17 built-in ones, made on first use, and whatever the game adds.
class GLProgramCache : public Ref
{
public:
    enum BuiltinType
    {
        TYPE_POSITION_TEXTURE_COLOR,
        TYPE_POSITION_TEXTURE_COLOR_NO_MVP,
        TYPE_POSITION_TEXTURE_COLOR_ALPHA_TEST,
        TYPE_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MV,
        TYPE_POSITION_COLOR,
        TYPE_POSITION_COLOR_NO_MVP,
        TYPE_POSITION_TEXTURE,
        TYPE_POSITION_TEXTURE_U_COLOR,
        TYPE_POSITION_TEXTURE_A8_COLOR,
        TYPE_POSITION_U_COLOR,
        TYPE_POSITION_LENGTH_TEXTURE_COLOR,
        TYPE_LABEL_DISTANCEFIELD_NORMAL,
        TYPE_LABEL_DISTANCEFIELD_GLOW,
        TYPE_LABEL_NORMAL,
        TYPE_LABEL_OUTLINE,
        TYPE_3D_POSITION,
        TYPE_3D_POSITION_TEXTURE,
        TYPE_MAX,
    };

    static GLProgramCache* getInstance();
    static void destroyInstance();

    // A built-in key links its program on the first call, which needs a current GL context.
    GLProgram* getGLProgram(const std::string& key);
    // Takes a reference. A key already present keeps its program; the new one stays the caller's.
    void addGLProgram(GLProgram* program, const std::string& key);

    // Links every built-in program not linked yet.
    void loadDefaultGLPrograms();
    void loadDefaultGLProgram(GLProgram* program, int type);

    ~GLProgramCache() override;

private:
    GLProgramCache() = default;

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace engine
