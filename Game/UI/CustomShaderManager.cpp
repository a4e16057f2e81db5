/*
 * Builds four shader programs and registers each under its own key in the engine's program cache.
 * Create compiles two silhouette programs from the strings below and loads two overlay programs
 * from files, then links them and keeps them in the single instance. Each program then has two
 * references, the cache's and the instance's; Destroy gives up only the latter.
 */
#include "UI/CustomShaderManager.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

#include <string>

using engine::GLProgram;

CustomShaderManager* CustomShaderManager::mpInstance = nullptr;

namespace {

// Shared by the vertex and fragment sources, so the varyings match in name and type, as linking
// requires. The precision qualifiers apply only under GL ES.
#define SHAPE_VARYINGS                                                                             \
    "#ifdef GL_ES\n"                                                                               \
    "varying lowp vec4 v_fragmentColor;\n"                                                         \
    "varying mediump vec2 v_texCoord;\n"                                                           \
    "#else\n"                                                                                      \
    "varying vec4 v_fragmentColor;\n"                                                              \
    "varying vec2 v_texCoord;\n"                                                                   \
    "#endif\n"

#define SHAPE_ATTRIBUTES                                                                           \
    "attribute vec4 a_position;\n"                                                                 \
    "attribute vec2 a_texCoord;\n"                                                                 \
    "attribute vec4 a_color;\n"

// Sprites reach the renderer already transformed, so they need the projection only.
const char* const kShapeVertex = SHAPE_ATTRIBUTES SHAPE_VARYINGS
    "void main()\n"
    "{\n"
    "    gl_Position = EN_PMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// For vertices still in the node's own space: the model-view transform is applied here along with
// the projection. It is paired with the same fragment source as the other version.
const char* const kShapeVertexMVP = SHAPE_ATTRIBUTES SHAPE_VARYINGS
    "void main()\n"
    "{\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// A silhouette: the texture gives only the shape, the node's colour fills it.
const char* const kShapeFragment = "#ifdef GL_ES\n"
                                   "precision lowp float;\n"
                                   "#endif\n" SHAPE_VARYINGS
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = vec4(v_fragmentColor.rgb,\n"
                                   "                        texture2D(EN_Texture0, v_texCoord).a * v_fragmentColor.a);\n"
                                   "}\n";

#undef SHAPE_ATTRIBUTES
#undef SHAPE_VARYINGS

// Compile errors stop the program inside the engine; only unreadable files come back here.
GLProgram* buildFromSources(const char* vertex, const char* fragment)
{
    auto* program = new GLProgram();
    program->initWithByteArrays(vertex, fragment);
    return program;
}

// The key is used only in the log message. On success the caller owns the reference from `new`; on
// failure it is released here and null comes back.
GLProgram* buildFromFiles(const std::string& key, const std::string& vertexFile, const std::string& fragmentFile)
{
    auto* program = new GLProgram();
    if (!program->initWithFilenames(vertexFile, fragmentFile))
    {
        engine::log("CustomShaderManager::Create '%s' is not registered: %s or %s cannot be read", key.c_str(),
                    vertexFile.c_str(), fragmentFile.c_str());
        program->release();
        return nullptr;
    }
    return program;
}

// The cache takes its own reference; the caller keeps the one from `new`.
void registerAndLink(GLProgram* program, const std::string& key)
{
    engine::GLProgramCache::getInstance()->addGLProgram(program, key);
    // The order matters: uniform locations exist only once a program is linked, so updateUniforms
    // has to come last.
    program->link();
    program->updateUniforms();
}

} // namespace

void CustomShaderManager::Create()
{
    // One instance at a time: Destroy must run before Create may be called again.
    ENGINE_ASSERT(mpInstance == nullptr);
    mpInstance = new CustomShaderManager();

    GLProgram* shape = buildFromSources(kShapeVertex, kShapeFragment);
    registerAndLink(shape, kShapeShader);
    GLProgram* shapeMVP = buildFromSources(kShapeVertexMVP, kShapeFragment);
    registerAndLink(shapeMVP, kShapeShaderMVP);
    // A null overlay leaves its key unregistered, while the other programs are still built.
    GLProgram* overlay = buildFromFiles(kOverlayShader, "overlay.vert", "overlay.frag");
    if (overlay != nullptr)
        registerAndLink(overlay, kOverlayShader);
    GLProgram* overlayPuzzle = buildFromFiles(kOverlayPuzzleShader, "overlay_puzzle.vert", "overlay_puzzle.frag");
    if (overlayPuzzle != nullptr)
        registerAndLink(overlayPuzzle, kOverlayPuzzleShader);

    for (GLProgram* program : {shapeMVP, shape, overlay, overlayPuzzle})
    {
        // Hands the reference from `new` to the instance, whose destructor releases it.
        if (program != nullptr)
            mpInstance->mvPrograms.push_back(program);
    }
}

void CustomShaderManager::Destroy()
{
    // Deleting null does nothing, so a call without an instance is harmless. Clearing the pointer
    // lets Create pass its assertion again.
    delete mpInstance;
    mpInstance = nullptr;
}

CustomShaderManager::~CustomShaderManager()
{
    // Drops one reference per program; a program the cache still holds stays alive.
    for (GLProgram* program : mvPrograms)
        program->release();
}
