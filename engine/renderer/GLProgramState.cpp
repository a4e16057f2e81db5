/*
 * Keeps the uniform and attribute values for one program and sends them to GL at each draw.
 * Initialization makes one entry per active attribute and user uniform; the setters then only
 * change stored entries by name, and `apply` makes the program current and sends everything.
 * Entries point at records owned by the program, which are looked up again by name when the dirty
 * flag is set. States obtained through the state cache are shared, so a value set by one user is
 * seen by the others.
 */
#include "renderer/GLProgramState.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "textures/Texture2D.h"

#include <new>

namespace engine {

GLProgramState* GLProgramState::create(GLProgram* program)
{
    auto* state = new (std::nothrow) GLProgramState();
    if (state != nullptr && state->init(program))
    {
        // The caller must retain the state to keep it beyond the current autorelease pool.
        state->autorelease();
        return state;
    }
    delete state;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key)
{
    // May compile and link a built-in program, so a first request needs a current GL context.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program != nullptr ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState::~GLProgramState()
{
    safeRelease(_program);
}

bool GLProgramState::init(GLProgram* program)
{
    ENGINE_ASSERT(program != nullptr);
    // Retained before the old program is released, so passing the program already held cannot
    // destroy it in between.
    program->retain();
    safeRelease(_program);
    _program = program;

    for (const auto& [name, attrib] : program->getVertexAttribs())
    {
        VertexAttribValue value;
        // The map is exposed as const, so the writable record is fetched by name.
        value.attrib = program->getVertexAttrib(name);
        _attributes[name] = value;
    }
    for (const auto& [name, uniform] : program->getUserUniforms())
    {
        UniformValue value;
        value.uniform = program->getUniform(name);
        _uniforms[name] = value;
    }
    return true;
}

// Refreshes the record pointers and rebuilds the attribute mask from the enabled entries. With
// indices 0 and 2 enabled, the mask is 1 | 4 = 5. A name the program no longer has gets a null
// record, which `apply` skips while its stored value is kept.
void GLProgramState::resolveRecords()
{
    for (auto& [name, value] : _uniforms)
        value.uniform = _program->getUniform(name);
    _vertexAttribsFlags = 0;
    for (auto& [name, value] : _attributes)
    {
        value.attrib = _program->getVertexAttrib(name);
        if (value.enabled && value.attrib != nullptr)
            _vertexAttribsFlags |= 1u << value.attrib->index;
    }
    _uniformAttributeValueDirty = false;
}

void GLProgramState::apply(const Mat4& modelView)
{
    // The flag starts out true, so the first call always resolves.
    if (_uniformAttributeValueDirty)
        resolveRecords();

    // Must come first: the glUniform calls that follow write to the current program.
    _program->use();
    _program->setUniformsForBuiltins(modelView);

    // With no attribute enabled here, the arrays and pointers already set up by the caller stay as
    // they are.
    if (_vertexAttribsFlags != 0)
    {
        GL::enableVertexAttribs(_vertexAttribsFlags);
        for (const auto& entry : _attributes)
        {
            const VertexAttribValue& value = entry.second;
            if (!value.enabled || value.attrib == nullptr)
                continue;
            // Only the pointer was stored, not the vertices. GL reads it as an offset when an
            // array buffer is bound and as a memory address otherwise, so the matching binding or
            // memory must be in place at the draw.
            glVertexAttribPointer(value.attrib->index, value.size, value.type, value.normalized,
                                  value.stride, value.pointer);
        }
    }

    for (const auto& entry : _uniforms)
        entry.second.apply(_program);
}

void GLProgramState::UniformValue::apply(GLProgram* program) const
{
    if (uniform == nullptr)
        return;
    if (useCallback)
    {
        // Calling an empty std::function would throw, so an empty callback just leaves the uniform
        // as it is.
        if (callback)
            callback(uniform);
        return;
    }
    const GLint location = uniform->location;
    // The declared type in the program picks the union member, whichever setter was used. An int 1
    // stored for a GL_FLOAT uniform would be sent as the float with those bits, about 1.4e-45, not
    // as 1.0.
    switch (uniform->type)
    {
    case GL_INT:
        program->setUniformLocationWith1i(location, value.intValue);
        break;
    case GL_FLOAT:
        program->setUniformLocationWith1f(location, value.floatValue[0]);
        break;
    case GL_FLOAT_VEC2:
        program->setUniformLocationWith2f(location, value.floatValue[0], value.floatValue[1]);
        break;
    case GL_FLOAT_VEC3:
        program->setUniformLocationWith3f(location, value.floatValue[0], value.floatValue[1],
                                          value.floatValue[2]);
        break;
    case GL_FLOAT_VEC4:
        program->setUniformLocationWith4f(location, value.floatValue[0], value.floatValue[1],
                                          value.floatValue[2], value.floatValue[3]);
        break;
    case GL_FLOAT_MAT4:
        program->setUniformLocationWithMatrix4fv(location, value.floatValue, 1);
        break;
    case GL_SAMPLER_2D:
        // A sampler uniform holds a unit number, not a texture name, so the unit goes to the
        // program and the texture is bound to that unit.
        program->setUniformLocationWith1i(location, value.texture.unit);
        GL::bindTexture2DN(static_cast<GLuint>(value.texture.unit), value.texture.name);
        break;
    // Types without a case, such as GL_FLOAT_MAT3, are not sent; a callback can still set them,
    // because it runs before the switch.
    default:
        break;
    }
}

GLProgramState::UniformValue* GLProgramState::findUniform(const std::string& name)
{
    auto it = _uniforms.find(name);
    if (it == _uniforms.end())
        return nullptr;
    // Storing a plain value ends callback mode. `setUniformCallback` relies on this lookup too and
    // switches the mode back on afterwards.
    it->second.useCallback = false;
    return &it->second;
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    if (UniformValue* uniform = findUniform(name))
        uniform->value.intValue = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    if (UniformValue* uniform = findUniform(name))
        uniform->value.floatValue[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    if (UniformValue* uniform = findUniform(name))
    {
        uniform->value.floatValue[0] = value.x;
        uniform->value.floatValue[1] = value.y;
    }
}

void GLProgramState::setUniformVec3(const std::string& name, float x, float y, float z)
{
    if (UniformValue* uniform = findUniform(name))
    {
        uniform->value.floatValue[0] = x;
        uniform->value.floatValue[1] = y;
        uniform->value.floatValue[2] = z;
    }
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w)
{
    if (UniformValue* uniform = findUniform(name))
    {
        uniform->value.floatValue[0] = x;
        uniform->value.floatValue[1] = y;
        uniform->value.floatValue[2] = z;
        uniform->value.floatValue[3] = w;
    }
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    if (UniformValue* uniform = findUniform(name))
    {
        for (int i = 0; i < 16; ++i)
            uniform->value.floatValue[i] = value.m[i];
    }
}

void GLProgramState::setUniformCallback(const std::string& name,
                                        std::function<void(Uniform*)> callback)
{
    if (UniformValue* uniform = findUniform(name))
    {
        uniform->callback = std::move(callback);
        uniform->useCallback = true;
    }
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture)
{
    // A null texture becomes name 0, GL's default texture, and still uses up a unit.
    setUniformTexture(name, texture != nullptr ? texture->getName() : 0);
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureName)
{
    // Searches directly instead of through `findUniform`, so a refused call leaves an earlier
    // callback or value in force.
    auto it = _uniforms.find(name);
    if (it == _uniforms.end())
        return;

    // Units are never given back, and the state cache and the hardware both have a last one.
    GLint hardwareUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &hardwareUnits);
    // Units are numbered from 0 and this state starts at 1. With 8 hardware units, seven calls get
    // units 1 to 7 and the eighth is refused.
    if (_textureUnitIndex >= GL::MAX_TEXTURE_UNITS || _textureUnitIndex >= hardwareUnits)
    {
        log("GLProgramState::setUniformTexture: no texture unit left for %s (unit %d)",
            name.c_str(), _textureUnitIndex);
        return;
    }
    UniformValue& uniform = it->second;
    uniform.useCallback = false;
    // Only the GL name is kept and nothing is retained, so the owner must keep the texture alive
    // while this state draws with it.
    uniform.value.texture.name = textureName;
    uniform.value.texture.unit = _textureUnitIndex;
    ++_textureUnitIndex;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            GLboolean normalized, GLsizei stride,
                                            const void* pointer)
{
    auto it = _attributes.find(name);
    if (it == _attributes.end())
        return;
    VertexAttribValue& value = it->second;
    value.enabled = true;
    value.size = size;
    value.type = type;
    value.normalized = normalized;
    value.stride = stride;
    value.pointer = pointer;
    _uniformAttributeValueDirty = true;  // the attribute mask changes
}

} // namespace engine
