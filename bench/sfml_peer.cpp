/*
 * Draws a scene of textured quads with SFML in two ways: a draw call per sprite, or one vertex
 * array per texture. setScene prepares the data for both and has to run before a frame shows
 * anything. The frame methods then shift the moving quads by `dx` from their resting place, so
 * offsets don't add up between frames.
 */
#include "sfml_peer.h"

#include <SFML/Graphics.hpp>

#include <cmath>
#include <map>

namespace bench {

struct SfmlPeer::State {
    sf::RenderWindow window;
    // Kept from scene to scene, so a page is uploaded only the first time it appears. Sprites and
    // groups point at these textures; unique_ptr keeps their addresses stable as the map grows.
    std::map<const eng::Texture*, std::unique_ptr<sf::Texture>> textures;
    std::vector<sf::Sprite> sprites;
    std::vector<bool> moves;
    // Per texture, in order of first use: the quads' corners where they stand still, and the
    // array drawn each frame.
    struct Group {
        const sf::Texture* texture;
        std::vector<sf::Vertex> still;
        std::vector<bool> moves;  // per quad
        sf::VertexArray drawn;
    };
    std::vector<Group> groups;
};

SfmlPeer::SfmlPeer(std::unique_ptr<State> state) : s_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to delete it.
SfmlPeer::~SfmlPeer() = default;

std::unique_ptr<SfmlPeer> SfmlPeer::open(int width, int height, std::string& error) {
    auto state = std::make_unique<State>();
    state->window.create(sf::VideoMode(unsigned(width), unsigned(height)), "bench_gl SFML",
                         sf::Style::Titlebar);
    if (!state->window.isOpen()) {
        error = "SFML could not open a window";
        return nullptr;
    }
    // With vertical sync on, display() would wait for the screen and hide the drawing time.
    state->window.setVerticalSyncEnabled(false);
    // Scene coordinates stay 480 by 320 whatever the window's size.
    state->window.setView(sf::View(sf::FloatRect(0, 0, 480, 320)));
    return std::unique_ptr<SfmlPeer>(new SfmlPeer(std::move(state)));
}

void SfmlPeer::setScene(const std::vector<SceneQuad>& quads) {
    State& s = *s_;
    makeCurrent();  // the textures are made in SFML's context
    s.sprites.clear();
    s.moves.clear();
    s.groups.clear();
    for (const SceneQuad& q : quads) {
        std::unique_ptr<sf::Texture>& texture = s.textures[q.page];
        if (!texture) {
            texture = std::make_unique<sf::Texture>();
            texture->create(unsigned(q.page->width()), unsigned(q.page->height()));
            texture->update(q.page->pixels().data());
            texture->setSmooth(true);
        }
        sf::Sprite sprite(*texture, {q.sourceX, q.sourceY, q.sourceWidth, q.sourceHeight});
        // With the origin at the centre, scaling and rotation turn about it and the position sets
        // it.
        sprite.setOrigin(float(q.sourceWidth) / 2, float(q.sourceHeight) / 2);
        sprite.setScale(q.width / float(q.sourceWidth), q.height / float(q.sourceHeight));
        sprite.setRotation(float(q.angle));
        sprite.setPosition(q.centreX, q.centreY);
        s.sprites.push_back(sprite);
        s.moves.push_back(q.moves);

        State::Group* group = nullptr;
        for (State::Group& g : s.groups)
            if (g.texture == texture.get()) group = &g;
        if (!group)
            group = &s.groups.emplace_back(
                State::Group{texture.get(), {}, {}, sf::VertexArray(sf::Quads)});
        // The sprite's own transform gives the corners, as SFML would place them.
        const sf::Transform& t = sprite.getTransform();
        const float w = float(q.sourceWidth), h = float(q.sourceHeight);
        const float u = float(q.sourceX), v = float(q.sourceY);
        const sf::Vector2f corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (const sf::Vector2f& c : corners)
            group->still.emplace_back(t.transformPoint(c), sf::Color::White,
                                      sf::Vector2f(u + c.x, v + c.y));
        group->moves.push_back(q.moves);
        // Sized like `still`, so vertexArrayFrame can write by index.
        group->drawn.resize(group->still.size());
    }
}

void SfmlPeer::makeCurrent() {
    // SFML skips activation if it believes its context is already current. Deactivating first
    // forces the switch after other code has made its own context current.
    s_->window.setActive(false);
    s_->window.setActive(true);
}

void SfmlPeer::spriteFrame(float dx) {
    State& s = *s_;
    s.window.clear(sf::Color::Black);
    for (size_t i = 0; i < s.sprites.size(); ++i) {
        if (!s.moves[i]) {
            s.window.draw(s.sprites[i]);
            continue;
        }
        // Moves a copy, leaving the stored sprite at rest.
        sf::Sprite moved = s.sprites[i];
        moved.move(dx, 0);
        s.window.draw(moved);
    }
    s.window.display();
}

void SfmlPeer::vertexArrayFrame(float dx) {
    State& s = *s_;
    s.window.clear(sf::Color::Black);
    for (State::Group& g : s.groups) {
        for (size_t v = 0; v < g.still.size(); ++v) {
            sf::Vertex vertex = g.still[v];
            // Four vertices make a quad: vertices 8 to 11 belong to quad 2.
            if (g.moves[v / 4]) vertex.position.x += dx;
            g.drawn[v] = vertex;
        }
        s.window.draw(g.drawn, sf::RenderStates(g.texture));
    }
    s.window.display();
}

unsigned SfmlPeer::vertexArrayDrawCalls() const {
    return unsigned(s_->groups.size());
}

}  // namespace bench
