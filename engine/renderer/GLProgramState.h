#pragma once

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/OpenGL.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class GLProgram;
class Texture2D;
struct Uniform;
struct VertexAttrib;

// A program with the values its user uniforms and vertex attributes get at each draw. Most nodes
// share one per program (`getOrCreateWithGLProgram`); a state with any user uniform is drawn
// apart from every other quad command.
class GLProgramState : public Ref
{
public:
    // Null when the state cannot be made; autoreleased.
    static GLProgramState* create(GLProgram* program);
    // The shared state of the program under `key` in the program cache; null for an unknown key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    GLProgramState() = default;
    ~GLProgramState() override;

    // Retains the program and makes one value for each of its attributes and user uniforms.
    bool init(GLProgram* program);

    // Uses the program, sets its built-in uniforms from `modelView`, then the values.
    void apply(const Mat4& modelView);

    // By uniform name; a name the program lacks is ignored.
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformCallback(const std::string& name, std::function<void(Uniform*)> callback);
    // Each texture takes the next unit, 1 to 15, for the state's whole life; one past the units
    // that the cache or the hardware has is refused with a message.
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, GLuint textureName);

    // Enables the attribute of that name with a pointer; a name the program lacks is ignored.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                GLboolean normalized, GLsizei stride, const void* pointer);

    GLProgram* getGLProgram() const { return _program; }
    std::size_t getUniformCount() const { return _uniforms.size(); }
    std::size_t getVertexAttribCount() const { return _attributes.size(); }
    std::uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }

private:
    struct UniformValue
    {
        Uniform* uniform = nullptr;
        bool useCallback = false;
        union
        {
            GLint intValue;
            GLfloat floatValue[16];
            struct
            {
                GLuint name;
                GLint unit;
            } texture;
        } value = {};
        std::function<void(Uniform*)> callback;

        void apply(GLProgram* program) const;
    };

    struct VertexAttribValue
    {
        VertexAttrib* attrib = nullptr;
        bool enabled = false;
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        const void* pointer = nullptr;
    };

    UniformValue* findUniform(const std::string& name);
    void resolveRecords();

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    int _textureUnitIndex = 1;
    std::uint32_t _vertexAttribsFlags = 0;
    GLProgram* _program = nullptr;  // retained
};

} // namespace engine
