// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay painter on its own: the sticks where the mode puts them at every scale
// (a 300-pixel gimbal too), the panels in their colours, and clear pixels around them.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <string>

#include "overlay/overlay_choices.h"
#include "overlay/overlay_look.h"
#include "review/overlay/overlay_painter.h"

namespace skyvane {
namespace {

bool is_stick(QColor c) {
  return c.alpha() > 240 && c.red() > 200 && c.green() < 110 && c.blue() < 110;
}

// Sticks held at throttle down, yaw full left, pitch full forward, roll full right.
OverlayState held_sticks() {
  OverlayState s;
  s.throttle = 0.0f;
  s.yaw = -1.0f;
  s.pitch = 1.0f;
  s.roll = 1.0f;
  s.speed_mps = 10;
  s.battery_v = 16.2f;
  s.battery_pct = 80;
  return s;
}

TEST(OverlayPainter, SticksSitWhereTheModePutsThemAtEveryScale) {
  struct Case {
    const char* query;
    double left_x, left_y, right_x, right_y;  // where each stick sits, -1 to 1, y up
  };
  const Case cases[] = {
      {"mode=2", -1, -1, 1, 1},
      {"mode=1", -1, 1, 1, -1},
      {"mode=3", 1, 1, -1, -1},
      {"mode=4", 1, -1, -1, 1},
      {"mode=2&scale=2", -1, -1, 1, 1},  // a gimbal of exactly 300 pixels
      {"mode=2&scale=0.75", -1, -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const OverlayChoices choices = overlay_choices("/sticks", c.query);
    const OverlayLayout layout = overlay_layout(choices, false);
    const QImage image = overlay_image(held_sticks(), choices);
    ASSERT_EQ(image.width(), std::ceil(layout.width));
    ASSERT_EQ(image.height(), std::ceil(layout.height));
    const auto at = [&](const OverlayBox& b, double x, double y) {
      const double pad = b.w * 0.08, span = b.w - 2 * pad;
      return QPoint(int(b.x + pad + (x + 1) / 2 * span), int(b.y + pad + (1 - (y + 1) / 2) * span));
    };
    const OverlayBox& l = *layout.gimbal_left;
    const OverlayBox& r = *layout.gimbal_right;
    EXPECT_TRUE(is_stick(image.pixelColor(at(l, c.left_x, c.left_y))));
    EXPECT_TRUE(is_stick(image.pixelColor(at(r, c.right_x, c.right_y))));
    EXPECT_FALSE(is_stick(image.pixelColor(at(l, -c.left_x, -c.left_y))));
    EXPECT_FALSE(is_stick(image.pixelColor(at(r, -c.right_x, -c.right_y))));
    EXPECT_FALSE(is_stick(image.pixelColor(at(l, 0, 0))));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corner outside the panel is clear";
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
  }
}

// A centred stick on a 300-pixel gimbal is a whole dot in the middle, not a half dot on
// an edge.
TEST(OverlayPainter, ACentredStickIsAWholeDotOnABigGimbal) {
  OverlayState s;
  s.throttle = 0.5f;
  const OverlayChoices choices = overlay_choices("/sticks", "scale=2");
  const OverlayBox g = *overlay_layout(choices, false).gimbal_left;
  const QImage image = overlay_image(s, choices);
  const double radius = g.w * 0.07;
  const QPointF centre(g.x + g.w / 2, g.y + g.h / 2);
  for (const QPointF off :
       {QPointF(0, 0), QPointF(0, 0.8), QPointF(0, -0.8), QPointF(0.8, 0), QPointF(-0.8, 0)}) {
    const QPointF p = centre + off * radius;
    SCOPED_TRACE(std::to_string(off.x()) + "," + std::to_string(off.y()));
    EXPECT_TRUE(is_stick(image.pixelColor(p.toPoint())));
  }
}

TEST(OverlayPainter, PanelsTakeTheChosenPanelColour) {
  struct Case {
    const char* query;
    OverlayRgba panel;
  };
  const Case cases[] = {{"", OVERLAY_LOOK.glass}, {"panel=solid", OVERLAY_LOOK.solid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const OverlayChoices choices = overlay_choices("/speed", c.query);
    const OverlayBox panel = *overlay_layout(choices, false).flight_panel;
    const QImage image = overlay_image(held_sticks(), choices);
    // Inside the panel's padding, away from its rounded corners and its texts.
    const QColor got = image.pixelColor(int(panel.x + 3), int(panel.y + panel.h / 2));
    EXPECT_NEAR(got.alpha(), c.panel.alpha * 255, 1.5);
    EXPECT_NEAR(got.red(), c.panel.r, 2);
    EXPECT_NEAR(got.green(), c.panel.g, 2);
    EXPECT_NEAR(got.blue(), c.panel.b, 2);
  }
}

}  // namespace
}  // namespace skyvane
