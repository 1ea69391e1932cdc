// The web program: the page (index.html) calls main with its address's parameters as
// "--name value" pairs once the files and the store's IndexedDB folder are in place. A scripted
// run (a script= parameter) runs at once and hands its dumps to the page; otherwise the game
// plays on the page's canvas at the browser's animation frames.
#include <emscripten/html5.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "browser.h"
#include "engine/director.h"
#include "engine/ime.h"
#include "page_options.h"
#include "scripted_run.h"
#include "web_app.h"

namespace {

std::unique_ptr<web::WebApp> g_app;

EM_BOOL animationFrame(double millis, void*) {
    if (g_app->frame(millis)) return true;
    g_app.reset();
    return false;
}

}  // namespace

extern "C" {

// The page's text input, the browser's back button.
__attribute__((used)) void tp_web_type(const char* text) {
    eng::Ime::instance().insertText(text);
}
__attribute__((used)) void tp_web_compose(const char* text) {
    eng::Ime::instance().setComposition(text);
}
__attribute__((used)) void tp_web_erase() {
    eng::Ime::instance().deleteBackward();
}
// The running game's state dump; the page frees it.
__attribute__((used)) char* tp_web_state() {
    return g_app ? strdup(g_app->stateJson().c_str()) : nullptr;
}
__attribute__((used)) void tp_web_back() {
    if (g_app) eng::Director::instance().keypadDispatcher().dispatchBack();
}
}

int main(int argc, char** argv) {
    web::ParsedPageOptions parsed =
        web::parsePageOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        tp_js_page_event("error", parsed.error.c_str());
        return 2;
    }
    if (!parsed.options.scriptFile.empty()) {
        web::ScriptedResult result = web::runScript(parsed.options);
        tp_js_page_event("dumps", result.dumps.c_str());
        std::string times;
        for (double millis : result.runMillis)
            times += (times.empty() ? "" : ",") + std::to_string(millis);
        tp_js_page_event("run-times", times.c_str());
        tp_js_page_event(result.error.empty() ? "done" : "error", result.error.c_str());
        return result.error.empty() ? 0 : 1;
    }
    g_app = std::make_unique<web::WebApp>(parsed.options);
    if (!g_app->start()) {
        g_app.reset();
        tp_js_page_event("error", "this browser cannot show the game (no WebGL)");
        return 1;
    }
    tp_js_page_event("started", "");
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    return 0;
}
