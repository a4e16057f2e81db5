/*
 * Builds a GL program from two sources and feeds its uniforms. The calls go in order: an init
 * method compiles and attaches the shaders, link fixes the attribute indices and lists what is
 * active, and updateUniforms finds the built-in uniforms and records in _flags which ones the
 * program reads. For each draw, use comes first and setUniformsForBuiltins then uploads just the
 * flagged values. The uniform setters share a cache of the last bytes sent per location, so an
 * unchanged value costs no GL call.
 */
#include "renderer/GLProgram.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "renderer/GLStateCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
    "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST =
    "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR =
    "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";

// updateUniforms stores the location of entry i at _builtInUniforms[i], so the order must match
// the UNIFORM_ constants, with the four textures side by side. The spelling must match
// BUILTIN_UNIFORM_HEADER, or the lookup gives -1 and the value is never sent.
const char* const GLProgram::BUILTIN_UNIFORM_NAMES[UNIFORM_MAX] = {
    "EN_PMatrix",  "EN_MVMatrix",  "EN_MVPMatrix", "EN_Time",     "EN_SinTime",  "EN_CosTime",
    "EN_Random01", "EN_Texture0",  "EN_Texture1",  "EN_Texture2", "EN_Texture3",
};
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "EN_alpha_value";

const char* const GLProgram::BUILTIN_UNIFORM_HEADER =
    "uniform mat4 EN_PMatrix;\n"
    "uniform mat4 EN_MVMatrix;\n"
    "uniform mat4 EN_MVPMatrix;\n"
    "uniform vec4 EN_Time;\n"
    "uniform vec4 EN_SinTime;\n"
    "uniform vec4 EN_CosTime;\n"
    "uniform vec4 EN_Random01;\n"
    "uniform sampler2D EN_Texture0;\n"
    "uniform sampler2D EN_Texture1;\n"
    "uniform sampler2D EN_Texture2;\n"
    "uniform sampler2D EN_Texture3;\n"
    "//EN INCLUDES END\n\n";

namespace {

// Uniforms with this prefix are left out of getUniform's table, including EN_alpha_value, which is
// not one of the built-ins; its location comes from getUniformLocation.
const char* const BUILTIN_PREFIX = "EN_";

std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    // The length GL reports counts the closing null. A log of "bad" reports 4, fills four
    // characters and is then cut back to 3, so no null ends up inside the string.
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Returns the joined text of all the strings given to glShaderSource, so the line numbers in the
// log fit what is printed beside it.
std::string shaderSource(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderSource(shader, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool startsWithBuiltinPrefix(const char* name)
{
    return std::strncmp(name, BUILTIN_PREFIX, std::strlen(BUILTIN_PREFIX)) == 0;
}

} // namespace

GLProgram::GLProgram() = default;

GLProgram::~GLProgram()
{
    // With another context current the names are just forgotten, since the numbers could belong to
    // that context's objects.
    if (!GL::isCurrentContext(_glContext))
        return;
    // Shaders are left to delete here only when link was not reached, as link clears both names.
    if (_vertexShader != 0)
        glDeleteShader(_vertexShader);
    if (_fragmentShader != 0)
        glDeleteShader(_fragmentShader);
    if (_program != 0)
        GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    // Re-initialising (as reloading the built-in programs does) replaces the earlier objects.
    if (GL::isCurrentContext(_glContext))
    {
        if (_vertexShader != 0)
            glDeleteShader(_vertexShader);
        if (_fragmentShader != 0)
            glDeleteShader(_fragmentShader);
        if (_program != 0)
            GL::deleteProgram(_program);
    }
    // Recorded together with the new names, since later deletions are decided by comparing this
    // serial with the current one.
    _glContext = GL::currentContextSerial();
    _program = glCreateProgram();
    // compileShader leaves the name untouched when its source is null, so a stale one would stay
    // behind and be deleted a second time in link.
    _vertexShader = 0;
    _fragmentShader = 0;
    // A null source just leaves its stage out. The method returns true either way, and it is link
    // that reports whether the program is usable.
    if (compileShader(&_vertexShader, GL_VERTEX_SHADER, vertexSource))
        glAttachShader(_program, _vertexShader);
    if (compileShader(&_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource))
        glAttachShader(_program, _fragmentShader);
    // A new program starts with its uniforms at zero. Remembered bytes from the old one would make
    // the setters skip uploads the new one needs.
    _uniformValueCache.clear();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    // A missing file would otherwise compile as a shader of headers alone and draw nothing.
    FileUtils* files = FileUtils::getInstance();
    std::string sources[2];
    const std::string* names[2] = {&vertexFile, &fragmentFile};
    // Both files are found and read before any GL object is touched, so a missing fragment file
    // leaves an earlier program working.
    for (int i = 0; i < 2; ++i)
    {
        const std::string path = files->fullPathForFilename(*names[i]);
        if (path.empty() || !files->isFileExist(path))
        {
            log("GLProgram::initWithFilenames: cannot find shader file %s", names[i]->c_str());
            return false;
        }
        sources[i] = files->getStringFromFile(path);
    }
    return initWithByteArrays(sources[0].c_str(), sources[1].c_str());
}

// Returns false only for a null source; a source that fails to compile ends the process.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    if (source == nullptr)
        return false;

    // The precision line has to lead, because GLSL ES gives fragment floats no default precision
    // and the header already declares float vectors. GLSL wants #version ahead of other code, so a
    // source cannot bring its own.
    const GLchar* strings[3] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        BUILTIN_UNIFORM_HEADER,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, strings, nullptr);
    glCompileShader(*shader);

    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return true;

    // A shader that does not compile is a defect of the product itself. Standard error, because
    // buffered standard output is lost at the abort.
    std::fprintf(stderr, "GLProgram: cannot compile %s shader:\n%s\nGLProgram: %s\n",
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderSource(*shader).c_str(),
                 shaderLog(*shader).c_str());
    std::abort();
}

// Gives the standard attributes the same index in each program, so one vertex layout serves them
// all. GL ignores names the shaders do not use.
void GLProgram::bindPredefinedVertexAttribs()
{
    static const struct
    {
        const char* name;
        GLuint index;
    } attributes[] = {
        {ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION},
        {ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR},
        {ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD},
        {ATTRIBUTE_NAME_NORMAL, VERTEX_ATTRIB_NORMAL},
    };
    for (const auto& attribute : attributes)
        glBindAttribLocation(_program, attribute.index, attribute.name);
}

bool GLProgram::link()
{
    ENGINE_ASSERT(_program != 0 && "link before initWithByteArrays");
    // Attribute bindings take effect at the next link, so this must come before glLinkProgram.
    bindPredefinedVertexAttribs();
    glLinkProgram(_program);
    parseVertexAttribs();
    parseUniforms();

    // The shaders are still attached, so GL only marks them and frees them along with the program.
    // Zeroing the names keeps the destructor and a later init from deleting them again.
    for (GLuint* shader : {&_vertexShader, &_fragmentShader})
    {
        if (*shader != 0)
            glDeleteShader(*shader);
        *shader = 0;
    }

    GLint status = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == 0)
    {
        log("GLProgram: cannot link program %u: %s", _program, programLog(_program).c_str());
        return false;
    }
    return true;
}

void GLProgram::parseVertexAttribs()
{
    _vertexAttribs.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (count <= 0 || maxLength <= 0)
        return;

    // One byte more than GL's maximum, so the last byte can be set to null below whatever the
    // driver wrote.
    std::string buffer(static_cast<std::size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < count; ++i)
    {
        VertexAttrib attribute;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, nullptr, &attribute.size,
                          &attribute.type, &buffer[0]);
        buffer[static_cast<std::size_t>(maxLength)] = '\0';
        attribute.name = buffer.c_str();
        // The position i in the active list is not the attribute's location, so that is asked for
        // by name.
        attribute.index = static_cast<GLuint>(glGetAttribLocation(_program, attribute.name.c_str()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms()
{
    _userUniforms.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (count <= 0 || maxLength <= 0)
        return;

    std::string buffer(static_cast<std::size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < count; ++i)
    {
        Uniform uniform;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLength, nullptr, &uniform.size,
                           &uniform.type, &buffer[0]);
        buffer[static_cast<std::size_t>(maxLength)] = '\0';
        // Built-in uniforms are handled by index in updateUniforms and would only clutter this
        // table.
        if (startsWithBuiltinPrefix(buffer.c_str()))
            continue;
        uniform.name = buffer.c_str();
        // GL reports arrays as "name[0]"; they are looked up by the bare name.
        if (maxLength > 3 && uniform.size > 1)
        {
            // Only the last bracket goes: "u_points[0]" becomes "u_points", and
            // "u_lights[1].weights[0]" becomes "u_lights[1].weights".
            const std::size_t bracket = uniform.name.rfind('[');
            if (bracket != std::string::npos)
                uniform.name.erase(bracket);
        }
        // The bare array name gives the location of element 0, which is where an upload of the
        // whole array starts.
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        _userUniforms[uniform.name] = uniform;
    }
}

// Needs a linked program, since locations are assigned by linking. Uniforms the shaders do not
// read get -1, and the flags built from that let each draw skip their work.
void GLProgram::updateUniforms()
{
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtInUniforms[i] = glGetUniformLocation(_program, BUILTIN_UNIFORM_NAMES[i]);

    _flags = 0;
    if (_builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
        _builtInUniforms[UNIFORM_COS_TIME] != -1)
        _flags |= FLAG_USES_TIME;
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] != -1)
        _flags |= FLAG_USES_MVP;
    if (_builtInUniforms[UNIFORM_MV_MATRIX] != -1)
        _flags |= FLAG_USES_MV;
    if (_builtInUniforms[UNIFORM_P_MATRIX] != -1)
        _flags |= FLAG_USES_P;
    if (_builtInUniforms[UNIFORM_RANDOM01] != -1)
        _flags |= FLAG_USES_RANDOM;

    // glUniform calls act on the program in use, so it must be made current before the samplers
    // are set.
    use();
    for (int unit = 0; unit < 4; ++unit)
    {
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        // Ties each sampler to the texture unit of its own number, EN_Texture2 to unit 2 for
        // example. The binding is part of the program's state, so draws need not repeat it.
        if (location != -1)
            setUniformLocationWith1i(location, unit);
    }
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

void GLProgram::setUniformsForBuiltins()
{
    const Director* director = Director::getInstance();
    setUniformsForBuiltins(director != nullptr
                               ? director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW)
                               : Mat4::IDENTITY);
}

// The program must already be in use, because the setters upload to the current one. The
// projection is read from the Director at the time of the call, so a change to its stack shows at
// the next draw.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    // Without a Director (tools, tests of programs alone) the projection is the identity.
    const Director* director = Director::getInstance();
    const Mat4 projection = director != nullptr
                                ? director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
                                : Mat4::IDENTITY;

    if ((_flags & FLAG_USES_P) != 0)
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    if ((_flags & FLAG_USES_MV) != 0)
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    if ((_flags & FLAG_USES_MVP) != 0)
    {
        // Vertices are multiplied on the right, so the model-view applies first and the projection
        // second; swapping the factors would break the transform.
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    if ((_flags & FLAG_USES_TIME) != 0)
    {
        // Time is counted in frames, not read from a clock, so the same frame gives the same
        // picture on each run. 120 frames at an interval of 1/60 make 2 seconds, and EN_Time
        // becomes (0.2, 2, 4, 8).
        const double seconds = director != nullptr ? static_cast<double>(director->getTotalFrames()) *
                                                         director->getAnimationInterval()
                                                   : 0.0;
        const auto time = static_cast<float>(seconds);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2.0f,
                                 time * 4.0f);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f,
                                 time / 2.0f, std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f,
                                 time / 2.0f, std::cos(time));
    }
    if ((_flags & FLAG_USES_RANDOM) != 0)
    {
        // Divides by 2 to the 31st, which puts the values between 0 and 1 where RAND_MAX is
        // 2147483647: 1073741824 gives 0.5. Each call takes four numbers from the shared std::rand
        // sequence, so drawing such a program shifts what other users of std::rand get.
        const float scale = 1.0f / 2147483648.0f;
        const float r0 = static_cast<float>(std::rand()) * scale;
        const float r1 = static_cast<float>(std::rand()) * scale;
        const float r2 = static_cast<float>(std::rand()) * scale;
        const float r3 = static_cast<float>(std::rand()) * scale;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], r0, r1, r2, r3);
    }
}

// Null for unknown names and for those starting with EN_. The pointer leads into the table and
// dies when link rebuilds it, so look it up again after a reload.
Uniform* GLProgram::getUniform(const std::string& name)
{
    auto it = _userUniforms.find(name);
    return it != _userUniforms.end() ? &it->second : nullptr;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto it = _vertexAttribs.find(name);
    return it != _vertexAttribs.end() ? &it->second : nullptr;
}

// Asks GL directly, so it also finds the EN_ names that getUniform leaves out. Gives -1 when the
// name is not active, which the setters accept and ignore.
GLint GLProgram::getUniformLocation(const std::string& name) const
{
    return glGetUniformLocation(_program, name.c_str());
}

// Has no effect on a program already linked; call it between init and link.
void GLProgram::bindAttribLocation(const std::string& name, GLuint index)
{
    glBindAttribLocation(_program, index, name.c_str());
}

// Tells the setters whether to upload, and remembers the new bytes when it says yes. This holds
// only while uploads go through the setters: a direct glUniform call would leave the cache out of
// step, and a later set of the remembered value would be skipped.
bool GLProgram::updateUniformLocation(GLint location, const void* data, std::size_t length)
{
    if (location < 0)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto it = _uniformValueCache.find(location);
    // The length is compared before the bytes, so memcmp never reads past a shorter remembered
    // value, such as one vector followed by an array of three at the same location.
    if (it != _uniformValueCache.end() && it->second.size() == length &&
        std::memcmp(it->second.data(), bytes, length) == 0)
        return false;
    _uniformValueCache[location].assign(bytes, bytes + length);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1)))
        glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1)))
        glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    const GLfloat floats[2] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats)))
        glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    const GLfloat floats[3] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats)))
        glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3,
                                         GLfloat f4)
{
    const GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats)))
        glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                          unsigned int count)
{
    // count is in vectors, not floats: 3 vectors compare and store 48 bytes.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * count))
        glUniform4fv(location, static_cast<GLsizei>(count), floats);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                                unsigned int count)
{
    // Each matrix is 16 floats, 64 bytes, in column order; GL_FALSE uploads them untransposed, and
    // OpenGL ES 2.0 accepts no other value.
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * count))
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

// After link both shader numbers print as 0, since the names are cleared there.
std::string GLProgram::getDescription() const
{
    return formatToString("<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                          reinterpret_cast<std::size_t>(this), static_cast<int>(_program),
                          static_cast<int>(_vertexShader), static_cast<int>(_fragmentShader));
}

} // namespace engine
