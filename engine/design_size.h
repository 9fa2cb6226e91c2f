// The design resolution, portrait: every layout is written in these units,
// and a headless scene's screen has exactly this many pixels.
#pragma once

namespace Engine {

inline constexpr int kDesignWidth = 720;
inline constexpr int kDesignHeight = 1280;

}  // namespace Engine
