// The game's one scene: every screen, popup and service laid out in design
// units and wired into the fields the game code reads.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio_clip.h"

namespace Engine {
class Mixer;
class Scene;
}

namespace App {

class GameFlow;

struct GameSceneDef {
  // The clips registered as "mainBGM" and "btnClick1".
  Engine::AudioClipRef music{};
  Engine::AudioClipRef click{};
  // The board's effects by name (a slide, a bump, the win, a new record).
  std::vector<std::pair<std::string, Engine::AudioClipRef>> effects{};
};

// The effects' names, as the synthesiser writes them.
inline constexpr const char* kEffectClips[] = {"carSlide", "carBump", "mapCleared", "newRecord"};

// The clips from `assets`/audio (NAME.ogg, else NAME.wav), loaded by the
// mixer before the first frame so that no first play stalls one; a clip
// with neither file stays null.
GameSceneDef LoadGameSounds(Engine::Mixer& mixer, const std::filesystem::path& assets);

// Builds the whole scene under an inactive root, wires every field, then
// activates it once, so every component wakes with its fields set. Returns
// the game flow, which holds the session and the screens.
GameFlow& BuildGameScene(Engine::Scene& scene, const GameSceneDef& def = {});

// For a loop paced by a real clock on a platform with threads (the desktop
// window): the editor's verdict is worked out on a thread beside the loop.
// Without this it is spread over the frames, which every stepped run keeps.
void WorkVerdictsBesideTheLoop(GameFlow& flow);

// The Move progress card's file on the desktop, in the data folder.
inline constexpr const char* kProgressFileName = "gridlock-progress.txt";
// Writes the progress text there; the line says where, or why not.
std::string SaveProgressFile(const std::string& text);

}  // namespace App
