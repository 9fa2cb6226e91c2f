// The page's functions the game calls (web_*.js) and the game's functions
// the page calls, in one place. Only platform/web/ includes this.
#pragma once

#include <cstddef>

extern "C" {

// web_draw.js
void gridlock_web_draw_init();
void gridlock_web_string(int id, const char* text);
void gridlock_web_forget_strings();
void gridlock_web_draw(const float* commands, int count);
double gridlock_web_text_width(const char* text, int px, int bold);
double gridlock_web_line_height(int px);
void gridlock_web_image_size(const char* name, float* out);

// web_page.js
void gridlock_web_canvas_fit(int* width, int* height);
int gridlock_web_hidden();
void gridlock_web_open_url(const char* url);
int gridlock_web_download(const char* name, const char* text);
void gridlock_web_vibrate(int ms);
int gridlock_web_screenshot(const char* name);
void gridlock_web_ready();
void gridlock_web_script_done(int status, const char* error);
void gridlock_web_frame_time(double ms);
void gridlock_web_input_install();
void gridlock_web_copy(const char* text);
int gridlock_web_can_share();
void gridlock_web_share(const char* text);
char* gridlock_web_page_address();
void gridlock_web_read_clipboard();
void gridlock_web_text_input(int active);

// web_access.js: the page's mirror of the screen's controls for a screen
// reader, and its live region (the frame as ui/ui_accessible.h writes it).
void gridlock_web_access(const char* json);

// web_audio.js
int gridlock_web_audio_init();
void gridlock_web_audio_load(int clip, const char* path);
void gridlock_web_audio_play(double voice, int clip, int loop, double volume);
void gridlock_web_audio_stop(double voice, double fadeSeconds);
void gridlock_web_audio_volume(double voice, double volume);
int gridlock_web_audio_playing(double voice);
void gridlock_web_audio_pause(int paused);

// web_store.js: a returned or written text pointer is the caller's to free;
// 0 is no text.
char* gridlock_web_store_probe();
char* gridlock_web_store_get(const char* key, char** error);
char* gridlock_web_store_set(const char* key, const char* value, std::size_t length);
char* gridlock_web_store_delete(const char* key);
void gridlock_web_store_watch(const char* prefix, const char* writesPrefix);

// Called by the page (web_page.cpp).
void gridlock_web_pointer(int phase, int pointerId, int mouse, int buttons, float x, float y);
void gridlock_web_wheel(float x, float y, float dx, float dy);
void gridlock_web_key(int key);
// Typed (pasted 0) or pasted text; the text is the game's to free.
void gridlock_web_text(char* text, int pasted);
void gridlock_web_visibility(int hidden);
void gridlock_web_run_script(const char* text);
int gridlock_web_design_to_client(float x, float y, float* out);
// A screen reader moved to (focus) or pressed (press) the mirror's element
// of this control id.
void gridlock_web_access_focus(int id);
void gridlock_web_access_press(int id);
// Called by the page (web_prefs_store.cpp); the key is the game's to free.
void gridlock_web_store_changed(char* key);
void gridlock_web_store_written(char* key, char* note);
}
