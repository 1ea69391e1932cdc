/*
 * Fills the Api table by name and stops at the first function the loader cannot find; the entries
 * after that one keep their earlier values.
 */
#include "render/gl/gl_api.h"

namespace eng::gl {

bool Api::load(ProcLoader loader, std::string& missing) {
#define TP_GL_LOAD(fn, upper)                                    \
    fn = reinterpret_cast<PFNGL##upper##PROC>(loader("gl" #fn)); \
    if (!fn) {                                                   \
        missing = "gl" #fn;                                      \
        return false;                                            \
    }
    TP_GL_FUNCTIONS(TP_GL_LOAD)
#undef TP_GL_LOAD
    return true;
}

}  // namespace eng::gl
