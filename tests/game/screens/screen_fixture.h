#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../online/recording_activity.h"
#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine_fixture.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"
#include "widgets/MyAlert.h"

namespace screens_test {

// The store and a recorded Java side, and the screens run as the director runs them.
class ScreenTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        store = DBClass::sharedInstance();
        JNIBridge::getInstance()->setJNI(online_test::kActivityClass);
        srand48(kSeed);  // the store seeds the generator from the clock
    }

    // Replaces the running scene with `scene` and runs one frame.
    void show(eng::Ptr<eng::Scene> scene) {
        director().replaceScene(scene.get());
        step();
    }

    // The running scene's layer of type T, or null.
    template <class T>
    T* running() {
        eng::Scene* scene = director().runningScene();
        return scene ? scene->firstChildOfType<T>() : nullptr;
    }

    // Frames until the running scene holds a T (at most `limit`); -1 when it never does.
    template <class T>
    int framesUntil(int limit) {
        for (int frames = 1; frames <= limit; ++frames) {
            step();
            if (running<T>()) return frames;
        }
        return -1;
    }

    void tap(float x, float y, int id = 1) {
        touchDown(id, x, y);
        touchUp(id, x, y);
    }

    // The alerts on `layer`.
    static std::vector<MyAlert*> alertsOn(const eng::Node* layer) {
        std::vector<MyAlert*> alerts;
        for (const auto& child : layer->children())
            if (auto* alert = dynamic_cast<MyAlert*>(child.get())) alerts.push_back(alert);
        return alerts;
    }

    // The item of a one-item menu, for buttons that are hidden while the lobby still takes them.
    static eng::MenuItem* itemOf(const eng::Menu* menu) {
        return dynamic_cast<eng::MenuItem*>(menu->children()[0].get());
    }

    // The one-item menu among `parent`'s children whose item has `tag`.
    static eng::Menu* menuOf(const eng::Node* parent, int tag) {
        for (const auto& child : parent->children())
            if (auto* menu = dynamic_cast<eng::Menu*>(child.get()))
                if (itemOf(menu)->tag() == tag) return menu;
        return nullptr;
    }

    // Answers the oldest pending URL request with `text`; false when none waits.
    static bool answerOldest(const std::string& text) {
        const auto& pending = URLDelegator::getInstance()->pending();
        if (pending.empty()) return false;
        URLDelegator::getInstance()->sendDataFromURL(text, pending.begin()->first);
        return true;
    }

    void setIdentity(const std::string& nickname, const std::string& country) {
        store->userDefaults->setString("nickname", nickname);
        store->userDefaults->setString("country", country);
        store->userDefaults->flush();
    }

    online_test::RecordingActivity activity;
    DBClass* store = nullptr;
};

}  // namespace screens_test
