#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace bench {

// One quad of a scene as a 2D library with a top-left origin draws it: a rectangle of a page's
// pixels, drawn centred on a point (design units, y down), rotated about its centre.
struct SceneQuad {
    const eng::Texture* page;
    int sourceX, sourceY, sourceWidth, sourceHeight;
    float centreX, centreY, width, height;
    double angle;  // degrees clockwise
    bool moves;    // sways by the frame's offset along x
};

// The same scene drawn by SFML 2.5, in a window of its own of the given size, with the design
// space (480 x 320) scaled to it: each frame either one sf::Sprite draw per quad, or one
// sf::VertexArray per texture (quads of one texture together, whatever the draw order).
class SfmlPeer {
  public:
    // Null, with `error` set, when SFML cannot open its window.
    static std::unique_ptr<SfmlPeer> open(int width, int height, std::string& error);
    ~SfmlPeer();
    SfmlPeer(const SfmlPeer&) = delete;
    SfmlPeer& operator=(const SfmlPeer&) = delete;

    void setScene(const std::vector<SceneQuad>& quads);
    // Makes SFML's context current, after another library's: SFML keeps its own idea of the
    // current context and would otherwise take it for current already.
    void makeCurrent();
    // One frame, the moving quads `dx` design units to the right; presented at the end.
    void spriteFrame(float dx);
    void vertexArrayFrame(float dx);
    // Draw calls of the last vertex-array frame.
    unsigned vertexArrayDrawCalls() const;

  private:
    struct State;
    explicit SfmlPeer(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace bench
