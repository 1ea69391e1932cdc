/*
 * Puts the engine's shared objects into a known state before each test and lets go of them
 * afterwards. Time moves only when a test calls step(), in frames of fixed length. The four touch
 * methods all go through dispatch(), which finds or makes the touch, converts its position and
 * passes it to the director's touch dispatcher.
 */
#include "engine_fixture.h"

#include <unistd.h>
#include <cstdlib>

#include "engine/bitmap_font.h"
#include "engine/files.h"
#include "engine/ime.h"
#include "engine/log.h"
#include "engine/store.h"

namespace eng::test {

void EngineTest::SetUp() {
    Director::resetInstance();
    BitmapFont::purgeCache();
    files::resetSearchPaths();
    // The process id keeps test programs that run side by side out of each other's folders. Tests
    // in one process reuse the name, after TearDown has removed the folder.
    tempDir_ = std::filesystem::temp_directory_path() / ("tp-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tempDir_);
    log::setEcho(false);
    log::clear();
    srand48(kSeed);
    KeyValueStore::instance().setPath(storePath());
    auto recorder = std::make_unique<RecordingAudio>();
    // The plain pointer is taken before ownership moves to the audio object, and is good only
    // while the recorder stays installed there.
    audio_ = recorder.get();
    audio().setBackend(std::move(recorder));
    audio_->takeCalls();  // the volumes handed to the new back end are not the test's calls
    Director& d = director();
    d.setFrameSize({480, 320});
    d.setDesignResolution({480, 320});
    d.setAnimationInterval(1.0 / 60.0);
    d.setRenderer(&renderer_);
    scene_ = Scene::create();
    d.runWithScene(scene_.get());
}

void EngineTest::TearDown() {
    director().end();
    // The renderer is a member of this fixture, and the director must not keep a pointer to it
    // once the fixture is gone.
    director().setRenderer(nullptr);
    scene_ = nullptr;
    KeyValueStore::instance().close();  // before its folder goes
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

void EngineTest::step(int frames) {
    for (int i = 0; i < frames; ++i) director().step(kFrame);
}

// Returns the touch already held under this id, and otherwise makes one only if asked. A move or
// release for an id that is not down therefore gets null, and dispatch() ignores it.
Touch* EngineTest::touchFor(int id, bool create) {
    for (auto& t : touches_)
        if (t->id() == id) return t.get();
    if (!create) return nullptr;
    touches_.push_back(make<Touch>(id));
    return touches_.back().get();
}

void EngineTest::dispatch(TouchPhase phase, int id, float x, float y) {
    Touch* t = touchFor(id, phase == TouchPhase::Began);
    if (!t) return;
    // Holds a reference of its own, so the touch lasts through the dispatch even if a handler
    // causes its entry in touches_ to be erased.
    Ptr<Touch> hold(t);
    Vec2 view = director().designToView({x, y});
    if (phase == TouchPhase::Began)
        t->begin(view);
    else
        t->moveTo(view);
    director().touchDispatcher().dispatch(phase, {t});
    // A finished touch is forgotten, so the next press with the same id starts with a new object.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        std::erase_if(touches_, [t](const auto& p) { return p.get() == t; });
}

void EngineTest::touchDown(int id, float x, float y) {
    dispatch(TouchPhase::Began, id, x, y);
}
void EngineTest::touchMove(int id, float x, float y) {
    dispatch(TouchPhase::Moved, id, x, y);
}
void EngineTest::touchUp(int id, float x, float y) {
    dispatch(TouchPhase::Ended, id, x, y);
}
void EngineTest::touchCancel(int id, float x, float y) {
    dispatch(TouchPhase::Cancelled, id, x, y);
}

void EngineTest::addPicture(const std::string& name, int width, int height) {
    // Four bytes per pixel, all 255, make opaque white; a 2 by 3 picture takes 24 bytes.
    std::vector<uint8_t> white(size_t(width) * size_t(height) * 4, 255);
    director().textureCache().add(name, make<Texture>(name, width, height, std::move(white)).get());
}

void EngineTest::pressBack() {
    director().keypadDispatcher().dispatchBack();
}

void EngineTest::typeText(const std::string& text) {
    Ime::instance().insertText(text);
    // The newline stands for the done key.
    Ime::instance().insertText("\n");
}

std::vector<std::string> EngineTest::logLines() const {
    return log::lines();
}

}  // namespace eng::test
