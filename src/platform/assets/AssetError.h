#pragma once
// The error of every asset kind (pictures, atlases, fonts, sounds).

#include <stdexcept>

namespace platform {

// Raised for a missing or malformed asset; the message names the key.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
