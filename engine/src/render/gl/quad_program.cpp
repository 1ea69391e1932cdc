/*
 * Builds the shader program that places quads in clip space and multiplies the sampled texture by
 * the vertex colour. Both stages are compiled from a version header plus a shared body, then
 * linked with fixed attribute locations. A failure at any stage frees what was made, puts the GL
 * log into the error text and leaves program_ as it was.
 */
#include "render/gl/quad_program.h"

#include <vector>

namespace eng::gl {
namespace {

constexpr const char* kVertexBody = R"(
uniform vec4 u_designToClip;
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_designToClip.xy + u_designToClip.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

constexpr const char* kFragmentBody = R"(
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

GLuint compile(const Api& api, GLenum type, const char* header, const char* body,
               std::string& error) {
    GLuint shader = api.CreateShader(type);
    const char* parts[] = {header, body};
    api.ShaderSource(shader, 2, parts, nullptr);
    api.CompileShader(shader);
    GLint ok = GL_FALSE;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    api.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the final zero. At least one zero byte is kept, so an empty log
    // still reads as an empty string.
    std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
    api.GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + log.data();
    api.DeleteShader(shader);
    return 0;
}

}  // namespace

bool QuadProgram::build(const Api& api, bool gles, std::string& error) {
    // The version line must come first, so it is kept out of the bodies. GLSL ES has no default
    // float precision in fragment shaders and needs one stated; GLSL 1.20 gets none.
    const char* header = gles ? "#version 100\nprecision mediump float;\n" : "#version 120\n";
    GLuint vs = compile(api, GL_VERTEX_SHADER, header, kVertexBody, error);
    if (!vs) return false;
    GLuint fs = compile(api, GL_FRAGMENT_SHADER, header, kFragmentBody, error);
    if (!fs) {
        api.DeleteShader(vs);
        return false;
    }
    GLuint program = api.CreateProgram();
    api.AttachShader(program, vs);
    api.AttachShader(program, fs);
    // Locations take effect at the next link, so these calls must precede LinkProgram.
    api.BindAttribLocation(program, kPosition, "a_position");
    api.BindAttribLocation(program, kTexCoord, "a_texCoord");
    api.BindAttribLocation(program, kColor, "a_color");
    api.LinkProgram(program);
    // The program keeps the compiled stages; the shader objects can go.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = GL_FALSE;
    api.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        api.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
        api.GetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error = std::string("shader program does not link: ") + log.data();
        api.DeleteProgram(program);
        return false;
    }
    program_ = program;
    designToClip_ = api.GetUniformLocation(program, "u_designToClip");
    api.UseProgram(program);
    // Texture unit 0 matches the unit the renderer makes active in beginFrame. A uniform can be
    // set only on the program in use, hence UseProgram first.
    api.Uniform1i(api.GetUniformLocation(program, "u_texture"), 0);
    return true;
}

void QuadProgram::destroy(const Api& api) {
    if (program_) api.DeleteProgram(program_);
    program_ = 0;
}

}  // namespace eng::gl
