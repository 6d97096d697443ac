// The flame type table: what each type asks of its jets, and the row that
// values outside the options get.
#include "fire/FlameType.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The loop runs from -1 to kFlameTypeCount inclusive, so besides every type it reads one value
// past each end of the options; those two outside values must also come back with sparks off and a
// burn limit of 0.0.
TEST(FlameTypeTest, OnlySparksThrowSparksAndOnlyFireballsHaveABurnLimit) {
    for (int type = -1; type <= tolix::kFlameTypeCount; ++type) {
        const tolix::FlameTypeRow& row = tolix::flameTypeRow(type);
        EXPECT_EQ(row.sparks, type == tolix::kFlameSparks) << "type " << type;
        // Only the Fireball row may hold a burn limit, and it must compare equal to 0.22 exactly;
        // every other row, the outside ones included, holds 0.0.
        EXPECT_EQ(row.burnLimit, type == tolix::kFlameFireball ? 0.22 : 0.0) << "type " << type;
    }
}

TEST(FlameTypeTest, ValuesOutsideTheOptionsTakeTheGasNozzleDefaultPhysicsAndTheSparksLook) {
    const tolix::FlameTypeRow& blueGas = tolix::flameTypeRow(tolix::kFlameBlueGas);
    const tolix::FlameTypeRow& natural = tolix::flameTypeRow(tolix::kFlameNatural);
    const tolix::FlameTypeRow& sparks = tolix::flameTypeRow(tolix::kFlameSparks);
    // The values sit below the range, just past its end and far past it; each must get a row
    // mixing three types: the Blue Gas nozzle, the Natural physics and the Sparks look.
    for (int type : {-1, static_cast<int>(tolix::kFlameTypeCount), 1000000}) {
        const tolix::FlameTypeRow& row = tolix::flameTypeRow(type);
        // memcmp compares raw bytes, padding included, so the fallback's nozzle and physics must
        // be byte copies of those rows; equal values in other bytes, such as -0.0 against 0.0,
        // would fail.
        EXPECT_EQ(std::memcmp(&row.nozzle, &blueGas.nozzle, sizeof row.nozzle), 0) << type;
        EXPECT_EQ(std::memcmp(&row.physics, &natural.physics, sizeof row.physics), 0) << type;
        EXPECT_EQ(std::memcmp(row.look.k, sparks.look.k, sizeof row.look.k), 0) << type;
        EXPECT_EQ(row.look.core, sparks.look.core) << type;
        EXPECT_EQ(row.look.exposurePerIntensity, sparks.look.exposurePerIntensity) << type;
        EXPECT_EQ(row.look.cold, sparks.look.cold) << type;
    }
}

}  // namespace
