/*
 * Checks that the embedded registry can be reached and holds 80 entries.
 */
#include "EmbeddedAssets.h"

#include <gtest/gtest.h>

TEST(EmbeddedAssets, RegistryHasEightyEntries) {
    EXPECT_EQ(registryAssets().size(), 80u);
}
