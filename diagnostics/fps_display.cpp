// The frame-time overlay's average, text and layout.
#include "diagnostics/fps_display.h"

#include <cstdio>

#include "engine/front_ends.h"
#include "engine/scene_object.h"

std::string FPSDisplay::FormatText(float average) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(average * 1000.f),
                static_cast<double>(1.f / average));
  return text;
}

UI::UIPixelRect FPSDisplay::TextRect(int w, int h) { return {.x = 0, .y = 0, .width = w, .height = h * 2 / 100}; }

UI::UIOverlayStyle FPSDisplay::TextStyle(int h) {
  return {.fontSize = (h * 2) / 50, .color = {0.f, 0.f, 0.5f, 1.f}, .alignment = UI::UITextAlign::Left};
}

void FPSDisplay::Awake() { Object().DontDestroyOnLoad(); }

// The real frame time, not the loop's capped step: a stall shows as it was.
void FPSDisplay::Update() { deltaTime = Smooth(deltaTime, Engine::Time::RealDeltaTime()); }

void FPSDisplay::OnOverlay(UI::UIOverlay& overlay) {
  const int w = overlay.ScreenWidth();
  const int h = overlay.ScreenHeight();
  overlay.Label(TextRect(w, h), FormatText(deltaTime), TextStyle(h));
}
