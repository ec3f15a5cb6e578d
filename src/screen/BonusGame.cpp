#include "screen/BonusGame.h"

#include "EmbeddedAssets.h"

namespace screen {

BonusGame::BonusGame() : BonusScreen(BASE_GAME_BONUS) {}

const platform::EmbeddedAsset& BonusGame::Vosk() {
    return bonusMusic().front();
}

platform::SoundPtr BonusGame::vosks() {
    static const auto sound = platform::Sound::fromBytes(Vosk().bytes, std::string(Vosk().key));
    return sound;
}

} // namespace screen
