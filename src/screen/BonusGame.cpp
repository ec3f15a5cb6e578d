#include "screen/BonusGame.h"

#include "assets/EmbeddedAssets.h"
#include "platform/assets/DecodeCache.h"

#include <string>

namespace screen {

BonusGame::BonusGame() : BonusScreen(BASE_GAME_BONUS) {
    vosks(); // decoded with the first screen, not in the middle of the first bonus
}

const platform::EmbeddedAsset& BonusGame::Vosk() {
    return bonusMusic().front();
}

platform::SoundPtr BonusGame::vosks() {
    static const auto sound = platform::DecodeCache::sound(Vosk().bytes, std::string(Vosk().key));
    return sound;
}

} // namespace screen
