/*
 * Hands out GL programs by string key and builds the built-in ones on demand from a table of
 * shader sources. A lookup tries the map first and then the table, whose row index doubles as the
 * built-in type that picks the sources to compile and link. Programs built this way and programs
 * added by a caller end up in the same map, which holds one reference per entry. Building makes GL
 * calls, while a repeated request is a plain map lookup.
 */
#include "renderer/GLProgramCache.h"

#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"

namespace engine {

namespace {

GLProgramCache* sharedCache = nullptr;

struct BuiltinProgram
{
    // Compared with the requested key by content, so an equal string from elsewhere finds the row.
    const char* key;
    const char* vertex;
    const char* fragment;
};

// By type: the order is the one of GLProgramCache::BuiltinType.
const BuiltinProgram builtinPrograms[GLProgramCache::TYPE_MAX] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, shaders::positionTextureColorVert,
     shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, shaders::positionTextureColorNoMVPVert,
     shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, shaders::positionTextureColorVert,
     shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV,
     shaders::positionTextureColorNoMVPVert, shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, shaders::positionColorVert,
     shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, shaders::positionTextureColorNoMVPVert,
     shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE, shaders::positionTextureVert,
     shaders::positionTextureFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, shaders::positionTextureVert,
     shaders::positionTextureUColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, shaders::positionTextureColorVert,
     shaders::positionTextureA8ColorFrag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, shaders::positionUColorVert,
     shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
     shaders::positionLengthTextureColorVert, shaders::positionLengthTextureColorFrag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, shaders::positionTextureColorVert,
     shaders::labelDistanceFieldNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, shaders::positionTextureColorVert,
     shaders::labelDistanceFieldGlowFrag},
    {GLProgram::SHADER_NAME_LABEL_NORMAL, shaders::positionTextureColorVert,
     shaders::labelNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_OUTLINE, shaders::positionTextureColorVert,
     shaders::labelOutlineFrag},
    {GLProgram::SHADER_3D_POSITION, shaders::position3DVert, shaders::position3DFrag},
    {GLProgram::SHADER_3D_POSITION_TEXTURE, shaders::position3DVert,
     shaders::position3DTextureFrag},
};

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    // The built-in programs are linked as they are first asked for: each linked program holds
    // about a third of a megabyte in a software driver, and the game never draws with several.
    if (sharedCache == nullptr)
        sharedCache = new GLProgramCache();
    return sharedCache;
}

void GLProgramCache::destroyInstance()
{
    safeRelease(sharedCache);
}

GLProgramCache::~GLProgramCache()
{
    // Drops only the cache's own references; a program that a state has retained lives on until
    // that state lets go.
    for (auto& entry : _programs)
        entry.second->release();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    // The map comes first, so a program added under a built-in key before that key is first
    // requested is returned in place of the built-in one.
    auto it = _programs.find(key);
    if (it != _programs.end())
        return it->second;
    for (int type = 0; type < TYPE_MAX; ++type)
        if (key == builtinPrograms[type].key)
        {
            auto* program = new GLProgram();
            loadDefaultGLProgram(program, type);
            // The reference count goes from 1 at creation to 2 here, and back to 1 at the release
            // below.
            addGLProgram(program, key);
            program->release(); // the cache holds the one reference
            return program;
        }
    return nullptr;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    // Checked before the retain, so a refused program gains no reference and the stored one is not
    // overwritten while the cache still owes it a release.
    if (program == nullptr || _programs.count(key) != 0)
        return;
    program->retain();
    _programs[key] = program;
}

void GLProgramCache::loadDefaultGLPrograms()
{
    for (int type = 0; type < TYPE_MAX; ++type)
        getGLProgram(builtinPrograms[type].key);
}

void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type)
{
    if (type < 0 || type >= TYPE_MAX)
        return;
    program->initWithByteArrays(builtinPrograms[type].vertex, builtinPrograms[type].fragment);
    // Must come between compiling and linking: GL fixes attribute locations at link time, so a
    // later binding would wait for the next link.
    if (type == TYPE_POSITION_U_COLOR)
        program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
    program->link();
    program->updateUniforms();
}

} // namespace engine
