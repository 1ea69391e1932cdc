#pragma once

#include "engine/node.h"

namespace eng {

// The root of what is on screen: a node the size of the design screen.
class Scene : public Node {
  public:
    Scene();
    static Ptr<Scene> create() { return make<Scene>(); }
};

// Fades the outgoing scene to a colour, then the incoming one in from it. Both scenes run their
// callbacks during the fade; the outgoing one leaves when it ends. Touches are off meanwhile.
class FadeTransition : public Scene {
  public:
    FadeTransition(float duration, Scene* incoming, Scene* outgoing, Color3 color);
    Scene* incoming() const { return in_.get(); }
    Scene* outgoing() const { return out_.get(); }
    float duration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(RenderContext& ctx) override;

  private:
    float duration_;
    double elapsed_ = 0;
    Ptr<Scene> in_, out_;
    Ptr<Node> cover_;
    bool finished_ = false;
};

}  // namespace eng
