// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's one design table: sizes, colours and fonts, the layout they give for a
// page's choices, and the texts each element shows. The pages read it as CSS variables
// (overlay_css_variables); the overlay painter draws from it; so a page in OBS and an
// overlay video look alike without two copies of the design.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "overlay/overlay_choices.h"
#include "overlay/overlay_state.h"

namespace skyvane {

struct OverlayRgba {
  std::uint8_t r = 0, g = 0, b = 0;
  double alpha = 1.0;
};

// Sizes in CSS pixels at scale 1; the page and the painter multiply them by the scale.
struct OverlayLook {
  double outer_pad = 8;  // around all the panels
  double gap = 12;       // between panels
  double panel_pad = 10;
  double radius = 10;
  double gimbal = 150;  // a gimbal's square
  double sticks_gap = 10;
  double bar_width = 14;  // the throttle bar beside the gimbals
  double bar_radius = 4;
  double label_size = 16;  // font pixel sizes
  double value_size = 26;
  double list_size = 16;
  double row_height = 32;  // a label and its value
  double label_width = 104;
  double column_gap = 12;
  double flight_value_width = 188;  // 12 digits of the value font
  double lap_value_width = 172;     // 11 digits
  double list_top = 6;              // above the list of laps
  double list_line = 20;
  std::string_view font = R"("Segoe UI", "Noto Sans", "DejaVu Sans", sans-serif)";
  std::string_view mono = R"("Consolas", "Noto Sans Mono", "DejaVu Sans Mono", monospace)";
  OverlayRgba text{255, 255, 255};
  OverlayRgba label{200, 210, 220};
  // The panel behind the texts: dark enough in both forms that every text keeps 4.5:1
  // over white footage.
  OverlayRgba glass{12, 16, 22, 0.86};
  OverlayRgba solid{12, 16, 22};
  OverlayRgba gimbal_box{255, 255, 255, 0.45};
  OverlayRgba gimbal_cross{255, 255, 255, 0.22};
  OverlayRgba stick{255, 59, 48};
  OverlayRgba trail{255, 159, 10};
  OverlayRgba throttle{48, 209, 88};
  OverlayRgba bar_back{255, 255, 255, 0.18};
  OverlayRgba good{48, 209, 88};
  OverlayRgba bad{255, 110, 100};
  double fade_s = 0.6;
};

inline constexpr OverlayLook OVERLAY_LOOK{};

// The :root rule of the page's style sheet: every size, colour and font of `look`.
std::string overlay_css_variables(const OverlayLook& look = OVERLAY_LOOK);

// The CSS text of a colour, "rgba(r, g, b, a)" or "#rrggbb".
std::string css_colour(const OverlayRgba& c);

// How a text is coloured.
enum class OverlayInk { text, label, good, bad };

struct OverlayBox {
  double x = 0, y = 0, w = 0, h = 0;
};

// A label and its value on one row of a panel.
struct OverlayRow {
  OverlayElement element;
  std::string_view key;  // the row's name in the page: its value's element id
  std::string label;
  OverlayBox label_box, value_box;
};

// Where everything goes for one page's choices, in pixels at the choices' scale, from
// the top left corner of the overlay.
struct OverlayLayout {
  double width = 0, height = 0;
  std::optional<OverlayBox> sticks_panel, flight_panel, laps_panel;
  std::optional<OverlayBox> gimbal_left, gimbal_right, throttle_bar;
  std::vector<OverlayRow> flight_rows, lap_rows;
  std::optional<OverlayBox> lap_list;  // OVERLAY_LAPS_SHOWN lines of list_line
};

// `with_laps`: the state carries the lap timer (gates are known), without which the
// lap panel stays out.
OverlayLayout overlay_layout(const OverlayChoices& choices, bool with_laps,
                             const OverlayLook& look = OVERLAY_LOOK);

struct OverlayText {
  std::string text;
  OverlayInk ink = OverlayInk::text;
};

// The value text of a row (by its key) for a state, as the page writes it.
OverlayText overlay_value_text(std::string_view key, const OverlayValues& values,
                               const OverlayChoices& choices);

// The lap list's lines, newest first, at most OVERLAY_LAPS_SHOWN.
std::vector<OverlayText> overlay_lap_lines(const OverlayState& state);

// A lap time as the overlay writes it: "12.345", "1:02.345", "-" for none.
std::string overlay_lap_time(std::optional<double> seconds);

// Where the two sticks sit for `mode` (1 to 4): left x, left y, right x, right y, each
// -1 to 1 with y up.
std::array<double, 4> overlay_sticks(const OverlayValues& values, int mode);

}  // namespace skyvane
