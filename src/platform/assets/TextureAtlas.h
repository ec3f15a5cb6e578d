#pragma once
// A picture cut into named sub-textures by an XML descriptor:
//   <TextureAtlas imagePath="...">
//     <SubTexture name="..." x="" y="" width="" height=""
//                 [frameX="" frameY="" frameWidth="" frameHeight=""]/>
//   </TextureAtlas>
// The four frame attributes describe the untrimmed box of a trimmed entry; they come all together
// or not at all. Names are kept in plain byte order, which is the order every listing returns.

#include "platform/assets/Texture.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextureAtlas {
public:
    // Parses the descriptor and cuts `picture` into its sub-textures. `key` names the descriptor
    // in error messages. Throws AssetError for malformed XML, a missing or non-integer attribute,
    // an empty or repeated name, or a region that does not lie inside the picture.
    static std::shared_ptr<TextureAtlas>
    fromXml(TexturePtr picture, std::span<const unsigned char> xml, std::string_view key);

    // The sub-texture of that name, or nullptr.
    TexturePtr texture(std::string_view name) const;
    // Names of the sub-textures that begin with `prefix` (all when empty), in byte order.
    std::vector<std::string> names(std::string_view prefix = {}) const;
    // The sub-textures of names(prefix), in the same order.
    std::vector<TexturePtr> textures(std::string_view prefix) const;
    // The picture the atlas cuts.
    const TexturePtr& picture() const { return picture_; }
    // Number of sub-textures.
    std::size_t size() const { return textures_.size(); }

private:
    using Map = std::map<std::string, TexturePtr, std::less<>>;
    TextureAtlas() = default;

    TexturePtr picture_;
    Map textures_;
};

} // namespace platform
