// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay's design table: every text legible over white footage on either panel,
// the page's style drawn from the table alone, the page's choices read as the page
// reads them, and the texts the overlay writes.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "overlay/overlay_choices.h"
#include "overlay/overlay_look.h"
#include "overlay/overlay_pages.h"

namespace skyvane {
namespace {

// WCAG 2's relative luminance of an sRGB colour given as 0-255 channels.
double luminance(double r, double g, double b) {
  // Undoes the sRGB transfer curve, since luminance adds up linear light and not stored channel
  // values. The division brings 0-255 to 0-1 first: 255 becomes 1 and stays 1, so white comes to
  // 0.2126 + 0.7152 + 0.0722 = 1 and black to 0.
  const auto lin = [](double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// What a colour of `alpha` over white footage comes to.
double over_white(double channel, double alpha) { return channel * alpha + 255 * (1 - alpha); }

// Each panel is first blended with white, then each ink is compared with the blend. With the glass
// red of 12 at alpha 0.86 the channel behind the text is 12 * 0.86 + 255 * 0.14 = 46, noticeably
// lighter than the table's own 12, so the ratio has to be taken from the blend.
TEST(OverlayLook, EveryTextKeepsFourAndAHalfToOneOverWhiteFootage) {
  const OverlayLook& look = OVERLAY_LOOK;
  struct Ink {
    const char* name;
    OverlayRgba colour;
  };
  const Ink inks[] = {
      {"value", look.text}, {"label", look.label}, {"ahead", look.good}, {"behind", look.bad}};
  const Ink panels[] = {{"glass", look.glass}, {"solid", look.solid}};
  for (const Ink& panel : panels) {
    const OverlayRgba& p = panel.colour;
    const double behind =
        luminance(over_white(p.r, p.alpha), over_white(p.g, p.alpha), over_white(p.b, p.alpha));
    for (const Ink& ink : inks) {
      SCOPED_TRACE(std::string(ink.name) + " on " + panel.name);
      // The ratio below uses the ink's channels as they stand, which is right only for opaque ink.
      // A translucent ink would have to be blended with the panel first, so the test stops here.
      ASSERT_EQ(ink.colour.alpha, 1.0);
      const double text = luminance(ink.colour.r, ink.colour.g, ink.colour.b);
      // WCAG's contrast ratio puts the lighter luminance on top, so the check works for light ink
      // on a dark panel and the reverse. White on black gives 1.05 / 0.05 = 21; equal colours give
      // 1.
      EXPECT_GE((std::max(text, behind) + 0.05) / (std::min(text, behind) + 0.05), 4.5);
    }
  }
  // A label still reads on a 720p output of a 1080p scene (two thirds of its size).
  EXPECT_GE(look.label_size * 2 / 3, 10.0);
}

// The page takes every size and colour from the table: its style holds no colour of
// its own outside the variables the table writes.
TEST(OverlayLook, ThePageStyleComesFromTheTableAlone) {
  const std::string page(overlay_page_html());
  const std::string variables = overlay_css_variables();
  // The position found here is used again to cut out the style, so the test must stop when the
  // variables are not in the page word for word.
  ASSERT_NE(page.find(variables), std::string::npos);
  EXPECT_NE(variables.find("--gimbal-size: 150px;"), std::string::npos) << variables;
  EXPECT_NE(variables.find("--panel-glass: rgba(12, 16, 22, 0.86);"), std::string::npos);
  // The cut starts behind the variables, because that block holds colours and pixel sizes by
  // design and would trip both searches below.
  const std::string style = page.substr(page.find(variables) + variables.size(),
                                        page.find("</style>") - page.find(variables));
  // Matches a hash with three to eight hex digits, and the start of rgb( or rgba(. An id selector
  // made of hex letters alone, such as #fade, would match too.
  const std::regex colour(R"(#[0-9a-fA-F]{3,8}\b|rgba?\()");
  std::smatch found;
  EXPECT_FALSE(std::regex_search(style, found, colour)) << "a colour of its own: " << found.str();
  const std::regex pixels(R"((\d+)px)");
  for (auto it = std::sregex_iterator(style.begin(), style.end(), pixels);
       it != std::sregex_iterator(); ++it) {
    // Only 0px may stand in the style. The digits are taken greedily, so 10px is read as "10" and
    // fails instead of passing on its last digit.
    EXPECT_EQ((*it)[1], "0") << "a size of its own: " << it->str();
  }
}

// The rows cover how odd input is settled: numbers out of range go to the nearest limit (mode 9 to
// 4, scale 0.01 to 0.1), mode 2.6 rounds to 3, "1.5x" counts as 1.5, and an unreadable number or
// unknown unit leaves the default. Spaces around names in the show list are dropped, as are
// unknown names.
TEST(OverlayChoices, ReadAsThePageReadsItsAddress) {
  using E = OverlayElement;
  struct Case {
    const char* path;
    const char* query;
    std::vector<E> shown;
    int mode;
    OverlayUnits units;
    double scale;
    OverlayPanel panel;
  };
  // What the plain path shows when no show list is given. Cells, flight time and top speed are
  // left out and appear only when asked for by name. An empty "show=" differs from none at all: it
  // shows nothing.
  const std::vector<E> all = {E::sticks, E::throttle, E::speed, E::altitude, E::battery, E::laps};
  const Case cases[] = {
      {"/", "", all, 2, OverlayUnits::kmh, 1, OverlayPanel::glass},
      {"/sticks",
       "mode=1&scale=2",
       {E::sticks, E::throttle},
       1,
       OverlayUnits::kmh,
       2,
       OverlayPanel::glass},
      {"/speed",
       "units=mph&panel=solid",
       {E::speed, E::altitude, E::battery},
       2,
       OverlayUnits::mph,
       1,
       OverlayPanel::solid},
      {"/laps", "mode=9&scale=0.01", {E::laps}, 4, OverlayUnits::kmh, 0.1, OverlayPanel::glass},
      {"/",
       "show=cells,+top_speed,%20flight_time,nonsense&units=mps&scale=1.5x",
       {E::cells, E::flight_time, E::top_speed},
       2,
       OverlayUnits::mps,
       1.5,
       OverlayPanel::glass},
      {"/", "mode=2.6&units=furlongs&panel=glass&scale=", all, 3, OverlayUnits::kmh, 1,
       OverlayPanel::glass},
      {"/", "show=&mode=x", {}, 2, OverlayUnits::kmh, 1, OverlayPanel::glass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "?" + c.query);
    const OverlayChoices got = overlay_choices(c.path, c.query);
    // The row's list becomes one flag per element, so its order does not matter and an element the
    // row leaves out must be off.
    std::array<bool, OVERLAY_ELEMENT_COUNT> shown{};
    for (E e : c.shown) shown[static_cast<std::size_t>(e)] = true;
    EXPECT_EQ(got.shown, shown);
    EXPECT_EQ(got.mode, c.mode);
    EXPECT_EQ(got.units, c.units);
    EXPECT_DOUBLE_EQ(got.scale, c.scale);
    EXPECT_EQ(got.panel, c.panel);
  }
}

TEST(OverlayTexts, TimesWithThreeDecimalsAndFeetForMph) {
  struct Time {
    std::optional<double> seconds;
    const char* text;
  };
  const Time times[] = {{12.3456, "12.346"}, {62.0004, "1:02.000"}, {599.9999, "10:00.000"},
                        {0.0009, "0.001"},   {-3.5, "-3.500"},      {std::nullopt, "-"}};
  for (const Time& t : times) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(overlay_lap_time(t.seconds), t.text);
  }
  OverlayValues v;
  v.altitude_m = 100.0f;
  v.speed_mps = 10;
  v.battery_v = 16.4f;
  v.battery_pct = 81.6f;
  v.flight.battery_cells = 4;
  v.flight.flight_time_s = 125.9;
  v.flight.top_speed_mps = 30;
  // The laps must hold a value before the next line can write through them.
  v.laps = LiveLaps{};
  v.laps->delta_to_best = 0.0009;
  struct Value {
    const char* key;
    const char* query;
    const char* text;
  };
  // The numbers follow from the values above: 100 m is 328.08 ft, 10 m/s is 36 km/h or 22.4 mph,
  // and 16.4 V over 4 cells is 4.10 V. Flight time drops its fraction, 125.9 s giving 2:05, while
  // a lap time rounds.
  const Value values[] = {
      {"altitude", "", "100.0 m"},    {"altitude", "units=mph", "328 ft"},
      {"speed", "", "36 km/h"},       {"speed", "units=mph", "22 mph"},
      {"battery", "", "16.40 V 82%"}, {"cells", "", "4.10 V"},
      {"flight-time", "", "2:05"},    {"top-speed", "units=mps", "30 m/s"},
      {"delta", "", "+0.001"},
  };
  for (const Value& c : values) {
    SCOPED_TRACE(std::string(c.key) + " " + c.query);
    EXPECT_EQ(overlay_value_text(c.key, v, overlay_choices("/", c.query)).text, c.text);
  }
  // A gap of less than a millisecond still counts as behind, in step with the +0.001 it is written
  // as.
  EXPECT_EQ(overlay_value_text("delta", v, {}).ink, OverlayInk::bad) << "0.0009 s behind";
}

TEST(OverlayTexts, TheLapListNumbersTheNewestFiveAndMarksTheBest) {
  OverlayState s;
  s.laps = LiveLaps{};
  s.laps->best_lap = 20.5;
  // Lap k takes 20 + k seconds, except lap 3 with 20.5, which makes it the best. Of seven laps the
  // newest five are 7 down to 3, so the best one lands on the last line shown.
  for (std::size_t k = 1; k <= 7; ++k) s.lap_list.push_back({k, k == 3 ? 20.5 : 20 + k});
  const auto lines = overlay_lap_lines(s);
  // Stops the test on a wrong count, as the checks below index up to the fifth line.
  ASSERT_EQ(lines.size(), OVERLAY_LAPS_SHOWN);
  EXPECT_EQ(lines[0].text, "  7    27.000");
  EXPECT_EQ(lines[4].text, "  3    20.500  best");
  EXPECT_EQ(lines[4].ink, OverlayInk::good);
  EXPECT_EQ(lines[3].ink, OverlayInk::label);
}

}  // namespace
}  // namespace skyvane
