/*
 * Builds one scene holding a single layer that fills itself in its constructor and then runs on
 * its own actions and one scheduled turn. Touches are the main path through it: a start point is
 * stored per touch id, compared with later positions, and turned into a one-cell ship move once
 * the finger has gone far enough. The text field, swipe counter and ship are used by the touch
 * handlers without a null check, so the constructor must create them.
 */
#include "demo/demo_scene.h"

#include <cmath>
#include <map>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/bitmap_font.h"
#include "engine/char_map_label.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/text_field.h"

namespace desktop {
namespace {

using namespace eng;

// Where the ship starts and where it returns when a step would leave the screen. Counted in
// 32-unit cells from here, seven steps right reach x = 240 + 224 = 464, the last place allowed,
// and four steps down reach y = 144 - 128 = 16.
constexpr Vec2 kShipHome{240, 144};
constexpr float kCell = 32;

// One greeting in each of the seven languages the game speaks.
constexpr const char* kGreetings[] = {
    "ようこそ、宇宙へ",      "Willkommen im All",       "Welcome to space",
    "Bienvenido al espacio", "Bienvenue dans l'espace", "우주에 오신 것을 환영합니다",
    "欢迎来到太空",
};

// A sprite animated through `count` cells of a strip, forever.
Ptr<Sprite> animatedStrip(const std::string& file, Size cell, int count, float delay) {
    auto animation = Animation::fromStrip(file, {0, 0}, cell, count, delay);
    // Without a usable strip the whole picture stands still in its place, so callers need no case
    // of their own.
    if (!animation || animation->frames().empty()) return Sprite::create(file);
    auto sprite = Sprite::createWithFrame(animation->frames().front().get());
    sprite->runAction(RepeatForever::create(Animate::create(animation.get())));
    return sprite;
}

class DemoLayer : public Layer {
  public:
    DemoLayer() {
        setTouchEnabled(true);
        setKeypadEnabled(true);
        addBackground();
        addAnimations();
        addTexts();
        addMenu();
        ship_ = Sprite::create("ship_red.png");
        ship_->setPosition(kShipHome);
        addChild(ship_, 10);
    }

    void touchesBegan(const TouchList& touches) override {
        for (Touch* t : touches) {
            // Keyed by touch id, so two fingers are judged apart; a new touch that reuses an id
            // overwrites the old start.
            starts_[t->id()] = t->location();
            // A tap on the name field opens the keyboard for it; a tap elsewhere closes it.
            if (field_->boundingBox().contains(t->location())) {
                field_->attachWithIme();
            } else if (field_->isAttachedWithIme()) {
                field_->detachWithIme();
            }
        }
    }
    void touchesMoved(const TouchList& touches) override { judge(touches); }
    void touchesEnded(const TouchList& touches) override {
        // The release point may be the first one far enough away, so it is judged before the start
        // is forgotten.
        judge(touches);
        for (Touch* t : touches) starts_.erase(t->id());
    }
    void touchesCancelled(const TouchList& touches) override {
        for (Touch* t : touches) starts_.erase(t->id());
    }
    void keyBackClicked() override {
        log::line("demo: back key, quitting");
        Director::instance().end();
    }

  private:
    void addBackground() {
        auto back = Sprite::create("backImg1.png");
        Size s = back->contentSize();
        // The larger ratio covers the screen with no gap: a 240 x 320 picture gives max(2, 1) = 2
        // and is drawn 480 x 640, its excess height off screen. An empty picture would divide by
        // zero.
        if (s.width > 0 && s.height > 0) back->setScale(std::max(480 / s.width, 320 / s.height));
        back->setPosition(240, 160);
        addChild(back, -10);
        auto planet = Sprite::create("backplanet2.png");
        planet->setPosition(420, 170);
        addChild(planet, -5);
        Sprite* turning = planet.get();
        // 12 degrees a second is a full turn in 30 seconds, and fmod keeps the angle below 360.
        // The plain pointer relies on planet staying a child of this layer.
        schedule("turnPlanet", [turning](float dt) {
            turning->setRotation(std::fmod(turning->rotation() + 12 * dt, 360.0f));
        });
    }

    void addAnimations() {
        auto drill = animatedStrip("drill.png", {32, 105}, 4, 0.08f);
        drill->setPosition(24, 60);
        addChild(drill);
        for (int i = 0; i < 3; ++i) {
            auto meteor =
                animatedStrip(i == 1 ? "meteor4_1.png" : "meteor2_1.png", {85, 47}, 3, 0.1f);
            meteor->setPosition(230 + 40 * i, 275 - 38 * i);
            // The two moves cancel out, so a meteor does not drift; its round trip takes 4, 6 or 8
            // seconds for i = 0, 1, 2.
            meteor->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(2.0f + i, {70, 0}), MoveBy::create(2.0f + i, {-70, 0})})));
            addChild(meteor, 1);
        }
        for (int i = 0; i < 6; ++i) {
            auto coin = animatedStrip("coinrotation.png", {17, 17}, 6, 0.06f + 0.01f * i);
            coin->setPosition(330 + 22 * i, 62);
            addChild(coin, 2);
        }
        for (int i = 0; i < 11; ++i) {
            auto item = Sprite::create("itembox.png", {kCell * i, 0, kCell, kCell});
            item->setPosition(70 + 36 * i, 22);
            addChild(item, 2);
        }
    }

    void addTexts() {
        auto title = BitmapFontLabel::create("Engine demo", "arialWhite20.fnt");
        title->setAnchorPoint({0, 0.5f});
        title->setPosition(10, 302);
        addChild(title, 5);
        float y = 278;
        for (const char* text : kGreetings) {
            auto label = Label::create(text, "", 13);
            label->setAnchorPoint({0, 0.5f});
            label->setPosition(12, y);
            label->setColor({255, 236, 170});
            addChild(label, 5);
            y -= 17;
        }
        auto fieldBack = ColorLayer::create({0, 0, 0, 150}, {170, 22});
        fieldBack->setPosition(60, 87);
        addChild(fieldBack, 4);
        field_ = TextField::create("tap here and type a name", "", 12, {162, 18},
                                   TextAlignment::Left, VerticalTextAlignment::Center);
        field_->setPosition(145, 98);
        addChild(field_, 5);

        swipes_ = CharMapLabel::create("0", "scorefont.png", 18, 25, '0');
        swipes_->setPosition(440, 100);
        addChild(swipes_, 5);
    }

    void addMenu() {
        auto music = MenuItemSprite::createWithImages("sound_on.png", "sound_off.png",
                                                      [](MenuItem*) { toggleMusic(); });
        music->setPosition(190, 140);  // menus put the origin of their items at the centre
        auto menu = Menu::create({music.get()});
        addChild(menu, 20);
    }

    static void toggleMusic() {
        if (audio().isMusicPlaying()) {
            audio().stopMusic();
        } else {
            audio().playMusic("back_peace.m4a", true);
        }
        // Asked again after the change, so the line tells what the audio reports, even when the
        // music fails to start.
        log::line(std::string("demo: music ") + (audio().isMusicPlaying() ? "on" : "off"));
    }

    // The game's own swipe rule in short: 30 units or more, eight directions of 45 degrees.
    void judge(const TouchList& touches) {
        for (Touch* t : touches) {
            auto it = starts_.find(t->id());
            if (it == starts_.end()) continue;
            Vec2 d = t->location() - it->second;
            if (d.length() < 30) continue;
            // Dropping the start ends this touch's part: later moves find no entry, so one drag
            // gives at most one step.
            starts_.erase(it);
            // x before y measures the angle clockwise from straight up: (40, 10) gives about 76
            // degrees, 76 / 45 = 1.69 rounds to sector 2, and the ship goes right.
            float angle = std::atan2(d.x, d.y) * 180 / float(M_PI);
            int sector = int(std::lround(angle / 45));  // 0 up, 2 right, -2 left, +-4 down
            // Rounding turns the 0.71 of a diagonal into 1, so sector 1 gives (1, 1) and the step
            // crosses a full cell both ways.
            Vec2 step{float(std::lround(std::sin(sector * M_PI / 4))),
                      float(std::lround(std::cos(sector * M_PI / 4)))};
            moveShip(step, float(sector * 45));
        }
    }

    void moveShip(Vec2 step, float heading) {
        log::linef("demo: swipe %+.0f %+.0f", step.x, step.y);
        swipes_->setString(std::to_string(++swipeCount_));
        // A swipe during the last glide starts from wherever the ship is now; without the stop two
        // moves would pull at it at once.
        ship_->stopAllActions();
        Vec2 target = ship_->position() + step * kCell;
        // Keep the ship on screen: a move past an edge comes back in from the other side.
        if (target.x < 16 || target.x > 464 || target.y < 16 || target.y > 304) target = kShipHome;
        ship_->setRotation(heading);
        ship_->runAction(MoveTo::create(10 / 60.0f, target));
        audio().playEffect("shuttleMove.m4a");
    }

    Ptr<Sprite> ship_;
    Ptr<TextField> field_;
    Ptr<CharMapLabel> swipes_;
    std::map<int, Vec2> starts_;
    int swipeCount_ = 0;
};

}  // namespace

Ptr<Scene> makeDemoScene() {
    auto scene = Scene::create();
    scene->addChild(make<DemoLayer>());
    return scene;
}

}  // namespace desktop
