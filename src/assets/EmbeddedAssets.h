#pragma once
// The tables of assets compiled into the program. Their bytes are pulled in at build time from
// the files that src/assets.cmake generates; the list EmbeddedAssets.list beside this header
// says what each table holds and in which order. The bytes live for the whole run.

#include "platform/assets/EmbeddedAsset.h"

#include <span>

// The 80 entries of the asset registry, in its order: 48 pictures, 21 sounds, the three
// atlases (each a Picture followed by its AtlasXml), then five pictures that only the loaders
// take ("Linea1", "logotev", "logoqal", "Spinbtn02", "AddCoin").
std::span<const platform::EmbeddedAsset> registryAssets();

// The bitmap fonts that each game screen registers: "FontTexture" with its descriptor
// "FontXml" (the font named "font") and "Font2Texture" with "Font2Xml" ("font2").
std::span<const platform::EmbeddedAsset> gameFonts();

// One entry: the TrueType face of the help texts, under the key "Arial".
std::span<const platform::EmbeddedAsset> helpFont();

// One entry: the base bonus screen's own copy of its music, "BonusGame_Vosk" (the tune of the
// registry's sound "Vosk").
std::span<const platform::EmbeddedAsset> bonusMusic();
