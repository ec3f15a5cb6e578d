// asset_tool: the build-time steps that turn the sources under assets/ into the files the game
// embeds. Each command reads its inputs and writes its outputs, nothing else:
//   asset_tool picture IN.svg OUT.png
//   asset_tool atlas OUT.png OUT.xml DIR... [--reels STRIPS SYMBOL_DIR]
//   asset_tool font RECIPE OUT.png OUT.xml
//   asset_tool sound RECIPE OUT.wav|OUT.ogg
//   asset_tool embed LIST ROOT OUT.S OUT.cpp HEADER
//   asset_tool contact LIST ROOT OUT.png

#include "ContactSheet.h"
#include "FontBaker.h"
#include "Rasterise.h"
#include "assetkit/BitmapFont.h"
#include "assetkit/Embed.h"
#include "assetkit/OggVorbis.h"
#include "assetkit/Packer.h"
#include "assetkit/Recipe.h"
#include "assetkit/Reels.h"
#include "assetkit/Wav.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using assetkit::ToolError;
using Args = std::vector<std::string>;

// Folders are created first so that a build can write into an output tree that does not exist yet.
// A bare file name has no parent path, hence the test before create_directories.
void writeText(const fs::path& file, const std::string& text) {
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    // Binary mode keeps line ends as the generators wrote them on every platform.
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        throw ToolError(file.string() + ": cannot write");
}

// Checks a minimum only: each command names here the arguments it is about to index, so this must
// run before args[i] is read. The error is caught in main and printed like a failed step, with
// exit status 1.
void need(const Args& args, std::size_t count, const char* usage) {
    if (args.size() < count)
        throw ToolError(std::string("usage: asset_tool ") + usage);
}

int picture(const Args& args) {
    need(args, 2, "picture IN.svg OUT.png");
    assetkit::savePng(assettool::rasteriseSvg(args[0]), args[1]);
    return 0;
}

// Looks at the folder itself, not its subfolders, and takes just the lower-case .svg extension.
std::vector<fs::path> svgFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    // directory_iterator gives entries in an unspecified order; sorting makes the order in which
    // files are rendered the same on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Renders one SVG per name in kSymbolNames, so a missing symbol file stops the command even if the
// strips do not use it. The qualified call at the end goes to the library function of the same
// name, not back into this one.
std::vector<assetkit::Sprite> reelSprites(const fs::path& strips, const fs::path& symbolFolder) {
    std::map<std::string, assetkit::Image> symbols;
    for (const char* name : assetkit::kSymbolNames)
        symbols.emplace(name, assettool::rasteriseSvg(symbolFolder / (std::string(name) + ".svg")));
    return assetkit::reelSprites(assetkit::readStrips(strips), symbols);
}

int atlas(const Args& args) {
    need(args, 3, "atlas OUT.png OUT.xml DIR... [--reels STRIPS SYMBOL_DIR]");
    std::vector<assetkit::Sprite> sprites;
    // Arguments from the third on are folders or a --reels group, in any mix, and all their
    // sprites land in one list. File stems become sprite names, so the same file name in two
    // folders is rejected by packAtlas.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--reels") {
            // Both operands must exist: with five arguments and --reels at index 2 they are at 3
            // and 4, with four arguments the test 4 >= 4 throws.
            if (i + 2 >= args.size())
                throw ToolError("--reels takes the strips file and the symbol folder");
            for (assetkit::Sprite& s : reelSprites(args[i + 1], args[i + 2]))
                sprites.push_back(std::move(s));
            // Skips the two operands; the loop's own increment then steps past the option.
            i += 2;
            continue;
        }
        for (const fs::path& file : svgFiles(args[i]))
            sprites.push_back(
                assetkit::Sprite{file.stem().string(), assettool::rasteriseSvg(file)});
    }
    const assetkit::Atlas packed = assetkit::packAtlas(std::move(sprites));
    const fs::path png = args[0];
    assetkit::savePng(packed.image, png);
    // The descriptor holds the picture's file name without its folder, so it does not depend on
    // the build directory.
    writeText(args[1], assetkit::atlasDescriptor(packed, png.filename().string()));
    std::printf("%s: %d x %d, %zu sub-textures\n", png.filename().c_str(), packed.image.width,
                packed.image.height, packed.entries.size());
    return 0;
}

int font(const Args& args) {
    need(args, 3, "font RECIPE OUT.png OUT.xml");
    const fs::path png = args[1];
    // bakeFont puts the sheet's name into the descriptor, so the output name has to be known
    // before either file is written.
    const assetkit::BakedFont baked =
        assetkit::bakeFont(assettool::renderFont(args[0]), png.filename().string());
    assetkit::savePng(baked.sheet, png);
    writeText(args[2], baked.descriptor);
    return 0;
}

// Vorbis quality of the compressed sounds: their spectrum stays that of the PCM up to the top of
// the band at a tenth of its size.
constexpr float kVorbisQuality = 0.4f;

// The recipe becomes a score, the score becomes float samples, and the extension of the output
// picks the encoder. Vorbis takes the floats directly; WAV needs them turned into 16-bit values
// first. Any other extension throws before a file is written.
int sound(const Args& args) {
    need(args, 2, "sound RECIPE OUT.wav|OUT.ogg");
    const assetkit::synth::Score score = assetkit::synth::readRecipe(args[0]);
    const std::vector<float> samples = assetkit::synth::render(score);
    const fs::path out = args[1];
    if (out.extension() == ".ogg")
        assetkit::saveSound(assetkit::oggVorbisBytes(samples, score.sampleRate, kVorbisQuality),
                            out);
    else if (out.extension() == ".wav")
        assetkit::saveSound(assetkit::wavBytes(assetkit::synth::toPcm16(samples), score.sampleRate),
                            out);
    else
        throw ToolError(out.string() + ": a sound is written as .wav or .ogg");
    return 0;
}

int embed(const Args& args) {
    need(args, 5, "embed LIST ROOT OUT.S OUT.cpp HEADER");
    const auto entries = assetkit::readManifest(args[0]);
    const assetkit::Embedding out = assetkit::embed(entries, args[1], args[4]);
    writeText(args[2], out.assembly);
    writeText(args[3], out.source);
    // Decimal megabytes: 2,500,000 bytes print as 2.50 MB.
    std::printf("embedded %zu entries, %.2f MB\n", entries.size(), double(out.bytes) / 1e6);
    return 0;
}

int contact(const Args& args) {
    need(args, 3, "contact LIST ROOT OUT.png");
    assettool::drawContactSheet(assetkit::readManifest(args[0]), args[1], args[2]);
    std::printf("contact sheet: %s\n", args[2].c_str());
    return 0;
}

} // namespace

// Exit status is 2 for a missing or unknown command, 1 for a command that threw and 0 for success,
// which lets a build stop on failure. The count is tested before argv[1] is looked up.
int main(int argc, char** argv) {
    const std::map<std::string, std::function<int(const Args&)>> commands = {
        {"picture", picture}, {"atlas", atlas}, {"font", font},
        {"sound", sound},     {"embed", embed}, {"contact", contact}};
    if (argc < 2 || !commands.contains(argv[1])) {
        std::fprintf(stderr, "usage: asset_tool picture|atlas|font|sound|embed|contact ...\n");
        return 2;
    }
    try {
        // The command sees just its own arguments, so args[0] is the word after the command name;
        // with none given the range is empty and need() reports it.
        return commands.at(argv[1])(Args(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "asset_tool %s: %s\n", argv[1], e.what());
        return 1;
    }
}
