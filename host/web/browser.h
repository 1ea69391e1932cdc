#pragma once

// The browser functions of library_tumbleport.js, and the entry points the page calls back.
extern "C" {
void tp_js_fetch(const char* url, int id);
char* tp_js_fetch_now(const char* url);  // the caller frees the body
void tp_js_web_view_open(const char* url, int id, float x, float y, float w, float h);
void tp_js_web_view_place(float x, float y, float w, float h);
void tp_js_web_view_show(int shown);
void tp_js_web_view_close();
void tp_js_vibrate();
void tp_js_text_input(int shown, float x, float y, float w, float h);
void tp_js_audio_unlock();
void tp_js_audio_preload(const char* path);
void tp_js_audio_effect(const char* path, int loop, unsigned handle);
void tp_js_audio_stop_effect(unsigned handle);
void tp_js_audio_stop_effects();
void tp_js_audio_volume(int music, float volume);
void tp_js_audio_music(int op, const char* path, int loop);
void tp_js_store_save();
// Tells the page something happened: "scripted" (the dumps), "error", "closed".
void tp_js_page_event(const char* kind, const char* text);
}
