#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace eng::test {

// A headless engine for one test: a fresh director (and fresh caches and file search paths),
// design 480 x 320 (frame the same size), a temporary store file, the recording audio back end, a
// captured log, a fixed random seed. Cases may run one per process or all in one.
class EngineTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr long kSeed = 12345;

    void SetUp() override;
    void TearDown() override;

    Director& director() { return Director::instance(); }
    // The scene the test builds on; run by SetUp.
    Scene* scene() { return scene_.get(); }
    void step(int frames = 1);
    // Touches in design coordinates.
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void touchCancel(int id, float x, float y);
    void pressBack();
    // A white picture of the given size in the texture cache under `name`, so code that loads
    // that file gets it without the asset pack.
    void addPicture(const std::string& name, int width, int height);
    // Types text into the text field that has the keyboard attached, then the done key.
    void typeText(const std::string& text);

    const std::vector<NullRenderer::Item>& displayList() const { return renderer_.displayList(); }
    const NullRenderer& renderer() const { return renderer_; }
    // The recording audio back end installed for the test.
    RecordingAudio& recordedAudio() { return *audio_; }
    // Where the test's key/value store file lives.
    std::filesystem::path storePath() const { return tempDir_ / "UserDefault.sqlite"; }
    std::vector<std::string> logLines() const;
    const std::filesystem::path& tempDir() const { return tempDir_; }

  private:
    Touch* touchFor(int id, bool create);
    void dispatch(TouchPhase phase, int id, float x, float y);

    NullRenderer renderer_;
    RecordingAudio* audio_ = nullptr;
    Ptr<Scene> scene_;
    std::vector<Ptr<Touch>> touches_;
    std::filesystem::path tempDir_;
};

}  // namespace eng::test
