#pragma once

// Drawing on the Java view's GL surface. When the GL entry points can be found in the process
// (the view's context is current on the calling thread) the director draws through the GL
// renderer; otherwise it keeps its null renderer and the frames run without pictures.
namespace surface_renderer {

// The first surface: creates the renderer.
void attach(int width, int height);
// A new surface after the old context was lost: rebuilds the renderer's GPU objects, so every
// texture is uploaded again when next drawn. False when there is no GL renderer to rebuild.
bool restore(int width, int height);

}  // namespace surface_renderer
