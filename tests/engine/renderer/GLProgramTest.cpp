/*
 * Checks the life of a shader program: building it from source or files, linking, recording its
 * uniforms, setting values and caching it by key. Source text gets a precision line and a header
 * of built-in uniforms before it is compiled. After linking, updateUniforms records the program's
 * own uniforms and notes which built-in ones it uses, and the setters compare each value with the
 * last one so that repeats cost no GL call. The tests confirm this with a call counter and with
 * queries made directly to GL.
 */
#include "RenderFixture.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "support/TempDir.h"

#include <cstring>

using namespace engine;
using testsupport::GLCallCounter;

namespace {

// The caller owns the returned program and must release it. The link is checked with EXPECT
// because a fatal assertion can stand only in a function that returns void.
GLProgram* linkedProgram(const char* vertex, const char* fragment)
{
    auto* program = new GLProgram();
    program->initWithByteArrays(vertex, fragment);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    return program;
}

// Uses the projection alone of the built-in matrices, which the tests below rely on when they
// expect flags of 8 and a single matrix call.
const char* const plainVertex = "attribute vec4 a_position;\n"
                                "void main() { gl_Position = EN_PMatrix * a_position; }\n";

} // namespace

using GLProgramTest = RenderFixture;

TEST_F(GLProgramTest, EveryBuiltinProgramCompilesAndLinksUnderItsKey)
{
    const char* const keys[] = {
        "ShaderPositionTextureColor",          "ShaderPositionTextureColor_noMVP",
        "ShaderPositionTextureColorAlphaTest", "ShaderPositionTextureColorAlphaTest_NoMV",
        "ShaderPositionColor",                 "ShaderPositionColor_noMVP",
        "ShaderPositionTexture",               "ShaderPositionTexture_uColor",
        "ShaderPositionTextureA8Color",        "ShaderPosition_uColor",
        "ShaderPositionLengthTextureColor",    "ShaderLabelDFNormal",
        "ShaderLabelDFGlow",                   "ShaderLabelNormal",
        "ShaderLabelOutline",                  "Shader3DPosition",
        "Shader3DPositionTexture",
    };
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (const char* key : keys)
    {
        // Names the key in a failure message, as the checks are the same for each program.
        SCOPED_TRACE(key);
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr);
        GLint linked = 0;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_NE(program->getVertexAttrib("a_position"), nullptr);
    }
    // Asking twice must give the same object, not a second compilation; an unknown key gives null.
    EXPECT_EQ(cache->getGLProgram(keys[0]), cache->getGLProgram(keys[0]));
    EXPECT_EQ(cache->getGLProgram("NoSuchProgram"), nullptr);

    // The no-MVP programs position with the projection alone; the others need the product.
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor_noMVP")->getBuiltinFlags(), 8u);
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor")->getBuiltinFlags(), 2u);
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor")->getVertexAttrib("a_color")->index,
              1u);
}

TEST(GLProgramHeader, IsExactlyTheBuiltinUniformDeclarations)
{
    // Compared byte for byte, so the order of the declarations, the line ends and the closing
    // comment line all count.
    EXPECT_STREQ(GLProgram::BUILTIN_UNIFORM_HEADER,
                 "uniform mat4 EN_PMatrix;\nuniform mat4 EN_MVMatrix;\nuniform mat4 EN_MVPMatrix;\n"
                 "uniform vec4 EN_Time;\nuniform vec4 EN_SinTime;\nuniform vec4 EN_CosTime;\n"
                 "uniform vec4 EN_Random01;\nuniform sampler2D EN_Texture0;\n"
                 "uniform sampler2D EN_Texture1;\nuniform sampler2D EN_Texture2;\n"
                 "uniform sampler2D EN_Texture3;\n//EN INCLUDES END\n\n");
}

TEST_F(GLProgramTest, CompiledSourceIsPrecisionHeaderThenSource)
{
    GLProgram program;
    // With no fragment source only the vertex shader is attached, which is why one shader is
    // expected below. The program is not linked, as only its source is read back.
    program.initWithByteArrays(plainVertex, nullptr);
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program.getProgram(), 2, &count, shaders);
    ASSERT_EQ(count, 1);

    GLint length = 0;
    glGetShaderiv(shaders[0], GL_SHADER_SOURCE_LENGTH, &length);
    std::string source(static_cast<std::size_t>(length), '\0');
    glGetShaderSource(shaders[0], length, nullptr, &source[0]);
    // GL counts the closing null character in the length, so the string is cut there before it is
    // compared.
    source.resize(std::strlen(source.c_str()));
    EXPECT_EQ(source, std::string("precision highp float;\n") + GLProgram::BUILTIN_UNIFORM_HEADER +
                          plainVertex);
}

TEST_F(GLProgramTest, UnchangedUniformValuesMakeNoGLCall)
{
    GLProgram* program = linkedProgram(plainVertex, "uniform float u_level;\n"
                                                    "void main() { gl_FragColor = vec4(u_level); }\n");
    const GLint location = program->getUniform("u_level")->location;

    GLCallCounter counter;
    program->setUniformLocationWith1f(location, 0.5f);
    program->setUniformLocationWith1f(location, 0.5f);
    // A location of -1, as GL gives for an unknown name, is passed over. Of the three calls so far
    // only the first reaches GL.
    program->setUniformLocationWith1f(-1, 0.25f);
    EXPECT_EQ(counter.count("glUniform1f"), 1);
    program->setUniformLocationWith1f(location, 0.75f);
    EXPECT_EQ(counter.count("glUniform1f"), 2);

    // Only the projection is used, so only the projection is set.
    EXPECT_EQ(program->getBuiltinFlags(), 8u);
    program->use();
    // The counter is reset after use, so that binding the program is not counted with the uniform
    // calls.
    counter.reset();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    EXPECT_EQ(counter.count("glUniformMatrix4fv"), 1);
    // The total is checked too, so that setting the matrix brings no other GL call with it.
    EXPECT_EQ(counter.total(), 1) << counter.summary();

    // A static projection costs byte comparisons only, from the second draw on.
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    counter.reset();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    EXPECT_EQ(counter.total(), 0) << counter.summary();
    program->release();
}

TEST_F(GLProgramTest, UniformsAreRecordedByBareNameAndBuiltinsAreLeftOut)
{
    // All three uniforms feed the colour. A compiler may drop an unused one, and its absence from
    // the record would then prove nothing.
    GLProgram* program = linkedProgram(
        plainVertex, "uniform vec4 u_palette[4];\n"
                     "uniform float EN_alpha_value;\n"
                     "uniform float EN_custom;\n"
                     "void main() { gl_FragColor = u_palette[3] * EN_alpha_value * EN_custom; }\n");

    const Uniform* palette = program->getUniform("u_palette");
    ASSERT_NE(palette, nullptr);
    // GL reports an array by the name of its first element, u_palette[0], but it is recorded
    // without the brackets, as one entry of size 4.
    EXPECT_EQ(palette->size, 4);
    EXPECT_EQ(palette->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    EXPECT_EQ(palette->location, glGetUniformLocation(program->getProgram(), "u_palette"));
    EXPECT_EQ(program->getUniform("u_palette[0]"), nullptr);
    EXPECT_EQ(program->getUniform("EN_alpha_value"), nullptr);
    // The prefix alone decides: a name starting with EN_ is left out even when the header does not
    // declare it. That leaves one user uniform.
    EXPECT_EQ(program->getUniform("EN_custom"), nullptr);
    EXPECT_EQ(program->getUserUniforms().size(), 1u);
    program->release();
}

TEST_F(GLProgramTest, AddingUnderAnExistingKeyKeepsTheFirstProgram)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* first = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    auto* second = new GLProgram();

    cache->addGLProgram(second, GLProgram::SHADER_NAME_POSITION_COLOR);

    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR), first);
    // The count is still the one from new, so the cache took no reference and the test has to
    // release the program itself.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    second->release();
}

TEST_F(GLProgramTest, InitialisingAgainDeletesTheEarlierProgram)
{
    // The name of the first program is kept, so that GL can be asked about it after the second
    // initialisation.
    GLProgram* program = linkedProgram(plainVertex, "void main() { gl_FragColor = vec4(1.0); }\n");
    const GLuint first = program->getProgram();
    program->initWithByteArrays(plainVertex, "void main() { gl_FragColor = vec4(0.5); }\n");
    ASSERT_TRUE(program->link());
    EXPECT_NE(program->getProgram(), first);
    // A program still in use is only marked; either way it is gone once nothing uses it.
    GLint deleted = GL_TRUE;
    // If the name is already gone there is nothing to query, and the starting value of GL_TRUE
    // lets the check pass.
    if (glIsProgram(first))
        glGetProgramiv(first, GL_DELETE_STATUS, &deleted);
    EXPECT_EQ(deleted, GL_TRUE);
    program->release();
}

TEST_F(GLProgramTest, MissingShaderFileIsReportedNotCompiled)
{
    testsupport::TempDir dir;
    const std::string vertex = dir.write("plain.vsh", plainVertex);

    GLProgram program;
    EXPECT_FALSE(program.initWithFilenames(vertex, dir.file("missing.fsh")));
    // A missing file stops the work before a GL program is created, so the name stays zero even
    // though the vertex file could be read.
    EXPECT_EQ(program.getProgram(), 0u);
}

TEST_F(GLProgramTest, ShaderFilesAreReadThroughTheFileUtilities)
{
    // The directory object lives to the end of the test, so both files are still there when they
    // are read.
    testsupport::TempDir dir;
    const std::string vertex = dir.write("plain.vsh", plainVertex);
    const std::string fragment =
        dir.write("plain.fsh", "void main() { gl_FragColor = vec4(1.0); }\n");

    GLProgram program;
    ASSERT_TRUE(program.initWithFilenames(vertex, fragment));
    EXPECT_TRUE(program.link());
}

using GLProgramDeathTest = RenderFixture;

TEST_F(GLProgramDeathTest, ShaderThatDoesNotCompileStopsWithItsSourceAndLog)
{
    // This style starts the test binary afresh for the child process instead of only forking,
    // which matters when a GL driver may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the test itself goes on after the stop. The
    // pattern wants the source first and the log after it; a plain dot need not match a line end,
    // hence the group with \n.
    EXPECT_DEATH(
        {
            GLProgram program;
            program.initWithByteArrays("void main() { gl_Position = undeclared_thing; }\n",
                                       nullptr);
        },
        "undeclared_thing(.|\n)*GLProgram: ");
}
