// The asset list and the embedding files made from it.

#include "assetkit/Embed.h"
#include "ToolErrors.h"
#include "assetkit/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives each test two small files, 5 bytes in pictures/a.png and 3 bytes in sounds.wav; their text
// is no real picture or sound.
class EmbedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("embed_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "pictures");
        write("pictures/a.png", "12345");
        write("sounds.wav", "abc");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps the byte counts exact, and the temporary stream closes at the end of
        // the statement, so the file is complete before it is read.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // Overwrites list.txt on each call, so the entries come from the latest text alone.
    std::vector<assetkit::ManifestEntry> list(const std::string& text) {
        write("list.txt", text);
        return assetkit::readManifest(dir_ / "list.txt");
    }

    fs::path dir_;
};

TEST_F(EmbedTest, WritesOneIncbinPerFileAndOneTablePerName) {
    const auto entries = list("# comment\n"
                              "tableA picture A pictures/a.png\n"
                              "tableA atlasxml AX sounds.wav A\n"
                              "tableA sound S sounds.wav   # the same file again\n"
                              "tableB sound S sounds.wav\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].imageKey, "A");
    EXPECT_EQ(entries[3].line, 5);
    const assetkit::Embedding out = assetkit::embed(entries, dir_, "EmbeddedAssets.h");
    // 5 + 3 = 8, although sounds.wav is listed three times.
    EXPECT_EQ(out.bytes, 8u); // each file once
    const std::string& s = out.assembly;
    EXPECT_NE(s.find(".section .rodata"), std::string::npos);
    EXPECT_NE(s.find(".section .note.GNU-stack,\"\",@progbits"), std::string::npos);
    EXPECT_NE(s.find(".incbin \"" + (dir_ / "pictures/a.png").string() + "\""), std::string::npos);
    // Searching on from at + 1 finds each occurrence once: four entries over two files give two.
    std::size_t incbins = 0;
    for (std::size_t at = s.find(".incbin"); at != std::string::npos;
         at = s.find(".incbin", at + 1))
        ++incbins;
    EXPECT_EQ(incbins, 2u);
    const std::string& cpp = out.source;
    EXPECT_NE(cpp.find("#include \"EmbeddedAssets.h\""), std::string::npos);
    EXPECT_NE(cpp.find("{\"A\", AssetKind::Picture, Bytes(tarvelin_asset_0, 5), {}}"),
              std::string::npos);
    // The number in the symbol belongs to the file, the last field to the picture that the
    // descriptor needs.
    EXPECT_NE(cpp.find("{\"AX\", AssetKind::AtlasXml, Bytes(tarvelin_asset_1, 3), \"A\"}"),
              std::string::npos);
    EXPECT_NE(cpp.find("std::span<const platform::EmbeddedAsset> tableA()"), std::string::npos);
    EXPECT_NE(cpp.find("std::span<const platform::EmbeddedAsset> tableB()"), std::string::npos);
}

TEST_F(EmbedTest, ListErrorsNameTheLine) {
    // Keys are unique within a table even across kinds, and an image key must name a picture: the
    // key of a sound is refused.
    const std::vector<assettests::ToolErrorCase> cases = {
        {"t picture A a.png\nt movie B b.mp4\n", ":2: unknown kind \"movie\""},
        {"t picture A a.png\nt sound A a.wav\n", ":2: key \"A\" is listed twice in t"},
        {"t atlasxml X x.xml A\n", ":1: \"X\" needs the key of an earlier picture"},
        {"t sound S s.wav\nt bmfont F f.xml S\n", ":2: \"F\" needs the key of an earlier picture"},
        {"t sound S s.wav S\n", ":1: only atlasxml and bmfont"},
        {"t picture A\n", ":1: expected TABLE KIND KEY FILE"},
    };
    assettests::expectToolErrors(cases, [&](const std::string& text) { list(text); });
}

TEST_F(EmbedTest, AMissingFileNamesItsKey) {
    // Reading the list does not need the file to exist; embedding it does.
    const auto entries = list("t picture Gone pictures/gone.png\n");
    assettests::expectToolError([&] { assetkit::embed(entries, dir_, "h.h"); }, "\"Gone\"");
}

} // namespace
