#pragma once

#include "render/gl/gl_api.h"

namespace eng::gl {

// The one shader program: textured, tinted quads in design units. The same source compiles on
// OpenGL ES 2.0 (GLSL ES 1.00) and desktop GL 2.1 (GLSL 1.20); only the first lines differ.
class QuadProgram {
  public:
    // Attribute locations, bound before linking.
    static constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;

    // Compiles and links on the current context; false with `error` set on failure.
    bool build(const Api& api, bool gles, std::string& error);
    // Frees the program (the context must be current).
    void destroy(const Api& api);
    // Forgets the program without freeing it, after the context that held it is gone.
    void forget() { program_ = 0; }

    GLuint program() const { return program_; }
    // Uniform: (sx, sy, tx, ty) mapping design units to clip space.
    GLint designToClip() const { return designToClip_; }

  private:
    GLuint program_ = 0;
    GLint designToClip_ = -1;
};

}  // namespace eng::gl
