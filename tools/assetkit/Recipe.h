#pragma once
// Reads a sound recipe: a small line-based language that describes instruments and the notes
// they play (assets/sounds/README.md explains it). Lines:
//   rate 22050 | length 1.0 | tail 0.05 | peak 0.8 | fade 0.3 | tempo 140
//   echo delay=0.15 feedback=0.3 mix=0.25
//   include kit.inc
//   instrument NAME / layer WAVE key=value... / end
//   pattern NAME beats=16 / (events) / end
//   hit INST at=0 [dur=0.2] [note=C4] [vel=1] [transpose=0]
//   seq INST at=0 [bpm=140] [gate=0.9] [vel=1] [repeat=1] [transpose=0] : C5/1 E5+G5/2 -/1
//   drum INST at=0 [bpm=140] [step=0.25] [dur=0.1] [vel=1] [repeat=1] [note=C4] : x..xX...
//   song at=0 : A A B A          (patterns one after another)
//   play A at=0                  (one pattern)
// Times are seconds, or beats at the tempo when they end in "b" ("4b").

#include "Synth.h"

#include <filesystem>
#include <string_view>

namespace assetkit::synth {

// Parses a recipe file. Throws ToolError "file:line: what is wrong".
Score readRecipe(const std::filesystem::path& file);
// Parses recipe text; `file` names it in errors and anchors its includes.
Score parseRecipe(std::string_view text, const std::filesystem::path& file);

} // namespace assetkit::synth
