// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/exact_decimal.h"

namespace skyvane {
namespace {

using test::exact_fixed;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A float32 of the datagram, widened as parse_packet widens it.
constexpr double f32(float f) { return static_cast<double>(f); }

const std::string DBL_MAX_DIGITS =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
    "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
    "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
    "168738177180919299881250404026184124858368";

struct Case {
  double value;
  int decimals;
  int width;
  std::string text;
};

TEST(NumberText, Table) {
  const Case cases[] = {
      // Shapes the dashboard and the CSV rows use.
      {0.0, 3, 8, "   0.000"},
      {0.0, 0, 0, "0"},
      {f32(12.3456F), 3, 8, "  12.346"},
      {1234.567, 2, 8, " 1234.57"},
      {f32(16.8F), 2, 5, "16.80"},
      {f32(3.7F), 2, 5, " 3.70"},
      {f32(0.87F) * 100, 1, 4, "87.0"},
      {f32(-0.7071F), 3, 0, "-0.707"},
      {100000.0, 0, 5, "100000"},  // wider than the width: shown whole
      {f32(123456.789F), 3, 8, "123456.789"},
      {-100.0, 1, 5, "-100.0"},
      // The sign stays when a negative value comes out as zero.
      {-0.001, 2, 8, "   -0.00"},
      {f32(-0.0004F) * 100, 1, 5, " -0.0"},
      {-0.0, 2, 0, "-0.00"},
      {-0.0, 0, 0, "-0"},
      {-std::numeric_limits<double>::denorm_min(), 2, 0, "-0.00"},
      {std::numeric_limits<double>::denorm_min(), 17, 0, "0.00000000000000000"},
      // Exact ties go to the even digit, at 0 to 4 decimals.
      {0.5, 0, 5, "    0"},
      {1.5, 0, 0, "2"},
      {2.5, 0, 5, "    2"},
      {3.5, 0, 5, "    4"},
      {-2.5, 0, 0, "-2"},
      {-0.5, 0, 0, "-0"},
      {4503599627370495.5, 0, 0, "4503599627370496"},
      {0.25, 1, 0, "0.2"},
      {0.75, 1, 0, "0.8"},
      {-2.25, 1, 0, "-2.2"},
      {0.125, 2, 0, "0.12"},
      {0.375, 2, 0, "0.38"},
      {0.0625, 3, 0, "0.062"},
      {0.1875, 3, 0, "0.188"},
      {1.03125, 4, 0, "1.0312"},
      {1.09375, 4, 0, "1.0938"},
      // Decimal "ties" that are no ties in binary: the exact value decides.
      {2.675, 2, 0, "2.67"},  // 2.67499999999999982...
      {1.005, 2, 0, "1.00"},  // 1.00499999999999989...
      {0.15, 1, 0, "0.1"},    // 0.14999999999999999...
      {0.35, 1, 0, "0.3"},    // 0.34999999999999997...
      {0.45, 1, 0, "0.5"},    // 0.45000000000000001...
      {1.45, 1, 0, "1.4"},    // 1.44999999999999995...
      {std::nextafter(2.5, 3.0), 0, 0, "3"},
      {std::nextafter(2.5, 2.0), 0, 0, "2"},
      // No exponent, ever.
      {1e20, 0, 0, "100000000000000000000"},
      {f32(1e20F), 2, 0, "100000002004087734272.00"},
      {DBL_MAX, 0, 0, DBL_MAX_DIGITS},
      {-DBL_MAX, 2, 8, "-" + DBL_MAX_DIGITS + ".00"},
      {DBL_MAX, 17, 0, DBL_MAX_DIGITS + ".00000000000000000"},
      {1e-7, 2, 0, "0.00"},
      {0.1, 17, 0, "0.10000000000000001"},
      // The CSV's four decimals near a rounding edge of a float32 reading.
      {f32(0.00005F), 4, 0, "0.0000"},  // 0.0000499999987...
      {0.00005, 4, 0, "0.0001"},        // 0.0000500000000000000024...
      {std::nextafter(0.00005, 0.0), 4, 0, "0.0000"},
      {-0.00005, 4, 0, "-0.0001"},
      {-0.00004, 4, 0, "-0.0000"},
      {9.99995, 4, 0, "10.0000"},  // 9.99995000000000011...: carries into a new digit
      {std::nextafter(9.99995, 0.0), 4, 0, "9.9999"},
      {0.00015, 4, 0, "0.0001"},         // 0.000149999999999999986...
      {2.00005, 4, 0, "2.0000"},         // 2.00004999999999988...
      {f32(9.99995F), 4, 0, "10.0000"},  // 9.99995040893554687...
      {99999.95, 1, 0, "99999.9"},       // 99999.949999999997...
      {f32(15234.56F), 1, 0, "15234.6"},
      // Where the scaled value leaves 53 and 64 bits: the exact integers around 2^53
      // and 2^63 and the first values whose scaled integer no longer fits 64 bits.
      {9007199254740992.0, 4, 0, "9007199254740992.0000"},
      {9007199254740993.0, 1, 0, "9007199254740992.0"},  // rounds to 2^53 on reading
      {9007199254740994.0, 4, 0, "9007199254740994.0000"},
      {2251799813685247.5, 1, 0, "2251799813685247.5"},
      {4503599627370495.5, 4, 0, "4503599627370495.5000"},
      {9223372036854774784.0, 4, 0, "9223372036854774784.0000"},  // largest below 2^63
      {9223372036854775808.0, 4, 0, "9223372036854775808.0000"},  // 2^63
      {18446744073709551616.0, 1, 0, "18446744073709551616.0"},   // 2^64
      {1844674407370955.0, 4, 0, "1844674407370955.0000"},        // scaled just below 2^64
      {1844674407370955.25, 4, 0, "1844674407370955.2500"},       // scaled just above 2^64
      {123456789012.34567, 17, 0, "123456789012.34567260742187500"},
      // Subnormals and the smallest normals round to zero, keeping the sign.
      {std::numeric_limits<double>::min(), 4, 0, "0.0000"},
      {-std::numeric_limits<double>::min(), 1, 0, "-0.0"},
      {-std::numeric_limits<double>::denorm_min(), 0, 0, "-0"},
      {std::ldexp(1.0, -60), 17, 0, "0.00000000000000000"},
      {std::ldexp(1.0, -57), 17, 0, "0.00000000000000001"},
      // Not a number and the infinities.
      {NaN, 2, 0, "nan"},
      {-NaN, 2, 8, "     nan"},
      {std::bit_cast<double>(std::uint64_t{0xFFF0000000000001}), 1, 5, "  nan"},  // signalling
      {INF, 2, 8, "     inf"},
      {-INF, 2, 8, "    -inf"},
      {INF, 0, 0, "inf"},
      {-INF, 1, 3, "-inf"},
      // Decimals outside 0..17 are clamped; a negative width adds nothing.
      {0.1, 30, 0, "0.10000000000000001"},
      {2.5, -3, 0, "2"},
      {1.5, 1, -4, "1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "value " << c.value << ", decimals " << c.decimals << ", width " << c.width);
    EXPECT_EQ(fixed_text(c.value, c.decimals, c.width), c.text);
    // The reference below agrees on every finite case of the table.
    if (std::isfinite(c.value)) {
      const int d = std::clamp(c.decimals, 0, NUMBER_TEXT_MAX_DECIMALS);
      EXPECT_EQ(exact_fixed(c.value, d), c.text.substr(c.text.find_first_not_of(' ')));
    }
  }
}

TEST(NumberText, NaNWithTheSignBitSetShowsNoSign) {
  volatile double inf = INF;
  const double computed = inf - inf;  // x86 gives the NaN with the sign bit set
  const double negated = -NaN;
  ASSERT_TRUE(std::isnan(computed));
  ASSERT_TRUE(std::signbit(negated));
  for (const double v : {computed, negated}) {
    EXPECT_EQ(fixed_text(v, 2), "nan");
    EXPECT_EQ(fixed_text(v, 0, 6), "   nan");
    std::array<char, 8> buffer{};
    char* end = write_fixed(buffer.data(), buffer.data() + buffer.size(), v, 3, 5);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(buffer.data(), end), "  nan");
  }
}

TEST(NumberText, EveryExactTieAtZeroToFourDecimalsGoesToEven) {
  // The exact ties at d decimals are the odd multiples of 2^-(d+1).
  for (int d = 0; d <= 4; ++d) {
    std::int64_t five_pow = 1;
    for (int i = 0; i < d; ++i) {
      five_pow *= 5;
    }
    for (std::int64_t odd = 1; odd < 4000; odd += 2) {
      const double x = std::ldexp(static_cast<double>(odd), -(d + 1));
      // x * 10^d = odd * 5^d / 2: exactly halfway between below and below + 1.
      const std::int64_t below = (odd * five_pow - 1) / 2;
      const std::int64_t scaled = below % 2 == 0 ? below : below + 1;
      std::string want = std::to_string(scaled);
      if (d > 0) {
        want.insert(0, static_cast<std::size_t>(std::max(0, d + 1 - int(want.size()))), '0');
        want.insert(want.size() - static_cast<std::size_t>(d), ".");
      }
      ASSERT_EQ(fixed_text(x, d), want) << odd << " / 2^" << d + 1;
      ASSERT_EQ(fixed_text(-x, d), "-" + want) << "-" << odd << " / 2^" << d + 1;
    }
  }
}

TEST(NumberText, AgreesWithExactDecimalExpansion) {
  std::mt19937_64 random(20240917);
  std::uniform_int_distribution<int> decimals(0, NUMBER_TEXT_MAX_DECIMALS);
  auto check = [](double x, int d) {
    if (!std::isfinite(x)) {
      return;
    }
    ASSERT_EQ(fixed_text(x, d), exact_fixed(x, d)) << std::hexfloat << x << " at " << d;
  };
  for (int i = 0; i < 3000; ++i) {
    // Any bit pattern: the whole range of exponents, subnormals included.
    check(std::bit_cast<double>(random()), decimals(random));
    // A float32 of the datagram, widened.
    check(f32(std::bit_cast<float>(static_cast<std::uint32_t>(random()))), decimals(random));
    // Values of a flight: magnitudes from 1e-9 to 1e12.
    std::uniform_real_distribution<double> exponent(-30.0, 40.0);
    const double v = std::exp2(exponent(random)) * ((random() & 1) != 0 ? -1 : 1);
    check(v, decimals(random));
    // Near-ties: one unit in the last place either side of a decimal tie.
    const double tie = (static_cast<double>(random() % 100000) + 0.5) / 100.0;
    check(std::nextafter(tie, 0.0), 1);
    check(std::nextafter(tie, 1e9), 1);
  }
}

// std::to_chars as the oracle: the writer must give its bytes for every double and every
// count of decimals (only its "-nan" is written "nan").
std::string to_chars_fixed(double value, int decimals) {
  if (std::isnan(value)) {
    return "nan";
  }
  std::array<char, NUMBER_TEXT_MAX_CHARS> text;
  const auto r = std::to_chars(text.data(), text.data() + text.size(), value,
                               std::chars_format::fixed, decimals);
  return {text.data(), r.ptr};
}

TEST(NumberText, AgreesWithToCharsOnMillionsOfDoubles) {
  std::mt19937_64 random(7305);
  std::uniform_int_distribution<int> any_decimals(0, NUMBER_TEXT_MAX_DECIMALS);
  std::uniform_real_distribution<double> exponent(-40.0, 70.0);
  std::array<char, NUMBER_TEXT_MAX_CHARS> text;
  std::size_t mismatches = 0;
  auto check = [&](double x, int d) {
    char* end = write_fixed(text.data(), text.data() + text.size(), x, d);
    ASSERT_NE(end, nullptr);
    const std::string want = to_chars_fixed(x, d);
    if (std::string_view(text.data(), static_cast<std::size_t>(end - text.data())) != want &&
        ++mismatches <= 20) {
      ADD_FAILURE() << std::hexfloat << x << " at " << d << ": " << std::string(text.data(), end)
                    << " != " << want;
    }
  };
  for (int i = 0; i < 250000; ++i) {
    // The program's counts of decimals and any other, each on several kinds of double.
    const int decimals[] = {4, 1, any_decimals(random)};
    const double tie = (static_cast<double>(random() % 10000000) + 0.5) / 10000.0;
    const double kinds[] = {
        // any bit pattern: every exponent, subnormals, NaNs and infinities
        std::bit_cast<double>(random()),
        // a float32 of the datagram, widened
        f32(std::bit_cast<float>(static_cast<std::uint32_t>(random()))),
        // magnitudes of a flight and beyond 2^64
        std::exp2(exponent(random)) * ((random() & 1) != 0 ? -1 : 1),
        // one unit in the last place either side of a decimal tie at four decimals
        std::nextafter(tie / 1000.0, 0.0),
        std::nextafter(tie / 1000.0, 1.0),
        // exact binary ties: odd multiples of 2^-(d+1) for small d
        std::ldexp(static_cast<double>(random() % 1000000 | 1), -static_cast<int>(random() % 6)),
    };
    for (const double x : kinds) {
      for (const int d : decimals) {
        check(x, d);
      }
    }
  }
  EXPECT_EQ(mismatches, 0U);
}

TEST(NumberText, WriteFixedNeverWritesPastTheEnd) {
  const std::string want = "   -12.35";
  for (std::size_t room = 0; room <= want.size() + 1; ++room) {
    std::array<char, 16> buffer;
    buffer.fill('#');
    char* end = write_fixed(buffer.data(), buffer.data() + room, -12.345678, 2, 9);
    if (room < want.size()) {
      EXPECT_EQ(end, nullptr) << room;
    } else {
      ASSERT_NE(end, nullptr) << room;
      EXPECT_EQ(std::string(buffer.data(), end), want);
    }
    for (std::size_t i = room; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], '#') << "written at " << i << " with room " << room;
    }
  }
}

TEST(NumberText, WideWidthsPadWholly) {
  const std::string text = fixed_text(1.5, 1, 100);
  EXPECT_EQ(text.size(), 100U);
  EXPECT_EQ(text.substr(97), "1.5");
  EXPECT_EQ(text.find_first_not_of(' '), 97U);
  EXPECT_EQ(fixed_text(-DBL_MAX, 0, 400).size(), 400U);
}

TEST(NumberText, TheLargestTextFitsItsBound) {
  const std::string text = fixed_text(-DBL_MAX, NUMBER_TEXT_MAX_DECIMALS);
  EXPECT_EQ(text.size(), NUMBER_TEXT_MAX_CHARS);
  std::array<char, NUMBER_TEXT_MAX_CHARS> buffer;
  char* end =
      write_fixed(buffer.data(), buffer.data() + buffer.size(), -DBL_MAX, NUMBER_TEXT_MAX_DECIMALS);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buffer.data(), end), text);
}

}  // namespace
}  // namespace skyvane
