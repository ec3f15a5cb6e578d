/*
 * Holds the one shared generator in a function-local static pointer that both accessors go
 * through, so they act on the same object.
 */
#include "resultsGenerator/BLACKBOX.h"

#include "resultsGenerator/Kelvoro_ResultsGenerator.h"

#include <memory>

namespace {

std::unique_ptr<Kelvoro_ResultsGenerator>& sharedGenerator() {
    static std::unique_ptr<Kelvoro_ResultsGenerator> generator;
    return generator;
}

} // namespace

IKelvoroResultsGenerator& BLACKBOX() {
    auto& generator = sharedGenerator();
    // After resetBLACKBOX(1234) this test fails and the seeded generator is kept.
    if (!generator) {
        generator = std::make_unique<Kelvoro_ResultsGenerator>(0);
    }
    return *generator;
}

IKelvoroResultsGenerator& resetBLACKBOX(std::uint32_t seed) {
    auto& generator = sharedGenerator();
    if (generator) {
        *generator = Kelvoro_ResultsGenerator(seed);
    } else {
        generator = std::make_unique<Kelvoro_ResultsGenerator>(seed);
    }
    return *generator;
}
