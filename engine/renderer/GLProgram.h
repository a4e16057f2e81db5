#pragma once

#include "base/Ref.h"
#include "math/Mat4.h"
#include "renderer/GLContextSerial.h"
#include "renderer/OpenGL.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Uniform
{
    GLint location = -1;
    GLint size = 0;  // array length
    GLenum type = 0;
    std::string name;
};

struct VertexAttrib
{
    GLuint index = 0;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

// One GL program. Every shader is compiled after a precision line and the declarations of the
// built-in "EN_" uniforms; the fixed attribute names are bound to fixed indices before linking.
// Uniform setters skip the GL call when the value at that location is unchanged.
class GLProgram : public Ref
{
public:
    enum
    {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_NORMAL = 3,
    };

    enum
    {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Keys of the built-in programs in the program cache, by type 0 to 16.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* const SHADER_NAME_POSITION_U_COLOR;
    static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* const SHADER_NAME_LABEL_NORMAL;
    static const char* const SHADER_NAME_LABEL_OUTLINE;
    static const char* const SHADER_3D_POSITION;
    static const char* const SHADER_3D_POSITION_TEXTURE;

    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    static const char* const ATTRIBUTE_NAME_NORMAL;

    // Names of the built-in uniforms, in the order of the UNIFORM_ values.
    static const char* const BUILTIN_UNIFORM_NAMES[UNIFORM_MAX];
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;
    // What every shader source is compiled after, once the precision line is in front.
    static const char* const BUILTIN_UNIFORM_HEADER;

    GLProgram();
    ~GLProgram() override;

    // Compiles the given sources (either may be null: that stage gets no shader). A source that
    // does not compile stops the program after logging the source and the compiler's message.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Reads both files through the file utilities; false, with a message, when either cannot be
    // read.
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    // Binds the fixed attributes, links and records the active attributes and user uniforms.
    // False, with the linker's message, when linking fails.
    bool link();
    // Looks up the built-in uniforms after `link` and points the samplers at units 0 to 3.
    void updateUniforms();
    void use();

    // Sets the built-in uniforms this program uses: the Director's projection, `modelView`, their
    // product, the time and the random values. Without an argument, the Director's model-view.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // Records stay valid until the program is linked again or destroyed; null for an unknown name.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUserUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const
    {
        return _vertexAttribs;
    }

    // Asks GL, uncached.
    GLint getUniformLocation(const std::string& name) const;
    // Takes effect at the next `link`.
    void bindAttribLocation(const std::string& name, GLuint index);

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                         unsigned int count);

    GLuint getProgram() const { return _program; }
    GLint getBuiltinUniformLocation(int uniform) const { return _builtInUniforms[uniform]; }
    // Bits: 1 time, 2 MVP, 4 MV, 8 P, 16 random.
    std::uint32_t getBuiltinFlags() const { return _flags; }
    std::string getDescription() const;

private:
    enum : std::uint32_t
    {
        FLAG_USES_TIME = 1,
        FLAG_USES_MVP = 2,
        FLAG_USES_MV = 4,
        FLAG_USES_P = 8,
        FLAG_USES_RANDOM = 16,
    };

    bool compileShader(GLuint* shader, GLenum type, const char* source);
    void bindPredefinedVertexAttribs();
    void parseVertexAttribs();
    void parseUniforms();
    // True when the bytes differ from the last ones sent to `location`, which then become them.
    bool updateUniformLocation(GLint location, const void* data, std::size_t length);

    GLuint _program = 0;
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    GLuint _vertexShader = 0;
    GLuint _fragmentShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX] = {};
    std::unordered_map<GLint, std::vector<std::uint8_t>> _uniformValueCache;
    std::uint32_t _flags = 0;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
};

} // namespace engine
