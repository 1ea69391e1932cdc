/*
 * Declares a table of GL function pointers generated from a single list of names. The list is a
 * macro that applies another macro to each entry: here it declares the members of Api, and in
 * Api::load it fetches them through the loader. Members and loading therefore cannot drift apart,
 * and GL calls go through an Api object after load has returned true.
 */
#pragma once

// The GL entry points the renderer uses, loaded at run time through the host's loader, so the
// engine links against no GL library. Only the subset shared by OpenGL ES 2.0 and desktop GL 2.1.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

#include <string>

namespace eng::gl {

using ProcLoader = void* (*)(const char* name);

// To use another GL function, add a line here and nothing else. The first name gives the member
// and the string to look up, the second the pointer type from the GL header: X(BindBuffer,
// BINDBUFFER) becomes a member BindBuffer of type PFNGLBINDBUFFERPROC, loaded as "glBindBuffer".
// The second name must be the first in capitals, or the type will not exist.
#define TP_GL_FUNCTIONS(X)                              \
    X(ActiveTexture, ACTIVETEXTURE)                     \
    X(AttachShader, ATTACHSHADER)                       \
    X(BindAttribLocation, BINDATTRIBLOCATION)           \
    X(BindBuffer, BINDBUFFER)                           \
    X(BindTexture, BINDTEXTURE)                         \
    X(BlendFuncSeparate, BLENDFUNCSEPARATE)             \
    X(BufferData, BUFFERDATA)                           \
    X(Clear, CLEAR)                                     \
    X(ClearColor, CLEARCOLOR)                           \
    X(CompileShader, COMPILESHADER)                     \
    X(CreateProgram, CREATEPROGRAM)                     \
    X(CreateShader, CREATESHADER)                       \
    X(DeleteBuffers, DELETEBUFFERS)                     \
    X(DeleteProgram, DELETEPROGRAM)                     \
    X(DeleteShader, DELETESHADER)                       \
    X(DeleteTextures, DELETETEXTURES)                   \
    X(Disable, DISABLE)                                 \
    X(DrawElements, DRAWELEMENTS)                       \
    X(Enable, ENABLE)                                   \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) \
    X(GenBuffers, GENBUFFERS)                           \
    X(GenTextures, GENTEXTURES)                         \
    X(GetError, GETERROR)                               \
    X(GetIntegerv, GETINTEGERV)                         \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)             \
    X(GetProgramiv, GETPROGRAMIV)                       \
    X(GetShaderInfoLog, GETSHADERINFOLOG)               \
    X(GetShaderiv, GETSHADERIV)                         \
    X(GetString, GETSTRING)                             \
    X(GetUniformLocation, GETUNIFORMLOCATION)           \
    X(LinkProgram, LINKPROGRAM)                         \
    X(PixelStorei, PIXELSTOREI)                         \
    X(ReadPixels, READPIXELS)                           \
    X(Scissor, SCISSOR)                                 \
    X(ShaderSource, SHADERSOURCE)                       \
    X(TexImage2D, TEXIMAGE2D)                           \
    X(TexParameteri, TEXPARAMETERI)                     \
    X(TexSubImage2D, TEXSUBIMAGE2D)                     \
    X(Uniform1i, UNIFORM1I)                             \
    X(Uniform4f, UNIFORM4F)                             \
    X(UseProgram, USEPROGRAM)                           \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)         \
    X(Viewport, VIEWPORT)

// The pointers start out null, so calling one before load has succeeded is a null call. Load again
// for a new context, since addresses may differ between contexts.
struct Api {
#define TP_GL_MEMBER(name, upper) PFNGL##upper##PROC name = nullptr;
    TP_GL_FUNCTIONS(TP_GL_MEMBER)
#undef TP_GL_MEMBER

    // Loads every entry point; false, naming the first missing one in `missing`, when the
    // context lacks one.
    bool load(ProcLoader loader, std::string& missing);
};

}  // namespace eng::gl
