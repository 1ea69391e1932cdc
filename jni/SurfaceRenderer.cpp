/*
 * Owns the GL renderer and lends the director a plain pointer to it, so the renderer must live as
 * long as the director uses it. attach comes first; without a renderer from it, restore does
 * nothing and returns false.
 */
#include "SurfaceRenderer.h"

#include <dlfcn.h>

#include <memory>

#include "engine/director.h"
#include "engine/gl_renderer.h"
#include "engine/log.h"

namespace surface_renderer {
namespace {

std::unique_ptr<eng::GlRenderer> gRenderer;

// Searches the libraries already loaded into the process; an unknown name gives null.
void* findGlEntryPoint(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}

}  // namespace

void attach(int width, int height) {
    gRenderer = eng::GlRenderer::create(&findGlEntryPoint);
    if (!gRenderer) {
        eng::log::line("renderer: no GL on this surface; frames run without drawing");
        return;
    }
    gRenderer->setDrawableSize(width, height);
    eng::Director::instance().setRenderer(gRenderer.get());
}

bool restore(int width, int height) {
    if (!gRenderer) return false;
    if (!gRenderer->restoreContext(&findGlEntryPoint)) {
        // The director lets go of the pointer before the renderer is destroyed, or it would be
        // left dangling.
        eng::Director::instance().setRenderer(nullptr);
        gRenderer.reset();
        return false;
    }
    gRenderer->setDrawableSize(width, height);
    return true;
}

}  // namespace surface_renderer
