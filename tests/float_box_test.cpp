// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/float_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/sim/flight_model.h"

namespace skyvane::sim {
namespace {

// Every float in the box prints as the value does; its neighbours outside do not.
void expect_tight(float value, int decimals) {
  const FloatBox box = float_box(value, decimals);
  const std::string text = cell_text(value, decimals);
  // This comparison takes -0.0 and 0.0 as equal; the signs of zeroes have a test of their own
  // below.
  EXPECT_EQ(box.mid, value);
  EXPECT_LE(box.lo, value);
  EXPECT_GE(box.hi, value);
  EXPECT_EQ(cell_text(box.lo, decimals), text) << value;
  EXPECT_EQ(cell_text(box.hi, decimals), text) << value;
  // Adjacent floats have adjacent keys, so one key less than lo is the nearest float outside the
  // box, and likewise above hi.
  const float below = float_from_key(float_key(box.lo) - 1);
  const float above = float_from_key(float_key(box.hi) + 1);
  // At the lowest finite float there is no finite neighbour left, so the box ends there whatever
  // the text would be. The same holds at the top.
  if (box.lo != -std::numeric_limits<float>::max()) {
    EXPECT_NE(cell_text(below, decimals), text) << value;
  }
  if (box.hi != std::numeric_limits<float>::max()) {
    EXPECT_NE(cell_text(above, decimals), text) << value;
  }
}

TEST(FloatBox, HoldsExactlyTheFloatsThatPrintTheSame) {
  // With four decimals 4.99999e-5 and 5.00001e-5 fall on either side of half the last place, so
  // they print as 0.0000 and 0.0001. At 3e7 and above neighbouring floats are at least 2 apart,
  // wider than any last place tested.
  for (float v :
       {0.5F, 0.85F, 1.03125F, -142.253731F, 67.5149F, 12345.678F, 15234.56F, 1e-30F, -1e-30F, 0.0F,
        -0.0F, 4.99999e-5F, 5.00001e-5F, 3e7F, 1e20F, -1e20F, std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min()}) {
    expect_tight(v, 4);
    expect_tight(v, 1);
  }
  Random random(3);
  for (int i = 0; i < 2000; ++i) {
    // The random power of ten spreads the sizes from tiny values up to about 30000, rather than
    // crowding them near 300.
    const auto v = static_cast<float>(random.uniform(-300.0, 300.0) *
                                      std::pow(10.0, random.uniform(-5.0, 2.0)));
    expect_tight(v, 4);
    // One failing value is enough to report; without this, up to 2000 could flood the output.
    if (testing::Test::HasFailure()) return;
  }
}

TEST(FloatBox, ZeroesOfEitherSignAreDifferentCells) {
  const FloatBox negative = float_box(-0.0F, 4);
  // The box of -0.0 ends at a negative float and does not run on into the positive ones, because
  // the minus sign is part of the printed text.
  EXPECT_TRUE(std::signbit(negative.hi));
  EXPECT_EQ(cell_text(negative.lo, 4), "-0.0000");
  const FloatBox positive = float_box(0.0F, 4);
  EXPECT_FALSE(std::signbit(positive.lo));
  EXPECT_EQ(cell_text(positive.hi, 4), "0.0000");
  // The first float past the box rounds up to the next cell, which shows that the box reaches as
  // far as it may.
  EXPECT_EQ(cell_text(float_from_key(float_key(positive.hi) + 1), 4), "0.0001");
}

TEST(FloatBox, NotANumberAndTheInfinitiesStandAlone) {
  const FloatBox nan = float_box(std::numeric_limits<float>::quiet_NaN(), 4);
  // NaN equals nothing, itself included, so isnan has to do the comparing.
  EXPECT_TRUE(std::isnan(nan.lo) && std::isnan(nan.hi));
  const FloatBox inf = float_box(INFINITY, 4);
  EXPECT_EQ(inf.lo, INFINITY);
  EXPECT_EQ(inf.hi, INFINITY);
}

TEST(FloatBox, KeysRunInTheOrderOfTheFloats) {
  // The two zeroes compare equal as floats but have neighbouring keys, so stepping by key visits
  // both.
  EXPECT_EQ(float_key(-0.0F) + 1, float_key(0.0F));
  EXPECT_LT(float_key(-1.0F), float_key(-0.5F));
  EXPECT_LT(float_key(0.5F), float_key(1.0F));
  EXPECT_EQ(float_from_key(float_key(1.0F) + 1), std::nextafter(1.0F, 2.0F));
  // A larger key means a larger value below zero as well: one step up from -1.0 goes towards zero.
  EXPECT_EQ(float_from_key(float_key(-1.0F) + 1), std::nextafter(-1.0F, 0.0F));
}

}  // namespace
}  // namespace skyvane::sim
