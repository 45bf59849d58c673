// SPDX-License-Identifier: GPL-3.0-or-later
// The page in headless Chromium and the overlay painter, fed the same flight: the same
// boxes in the same colours. The page is served by a real overlay server and gets its
// state over the WebSocket, as OBS's browser source would.
#include "tests/support/overlay_client.h"
// The rest after Boost, which needs <utility> first.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "overlay/overlay_feed.h"
#include "overlay/overlay_look.h"
#include "overlay/overlay_message.h"
#include "overlay/overlay_server.h"
#include "review/overlay/overlay_painter.h"
#include "tests/support/program_run.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

// Three laps of the square course at 0, each a little faster, and the fourth past its
// split, ending with the sticks held off centre and the battery part spent.
std::vector<TelemetryUpdate> flight() {
  std::vector<TelemetryUpdate> out;
  // One tracker takes all the samples in time order, since laps and splits come from how the
  // samples follow each other.
  FlightTracker tracker;
  double t = 0;
  // Adds one sample at the current t, so the caller moves t on first. The voltage and charge fall
  // with t: the flight ends at 78 s with 16.02 V and a charge of 0.688.
  const auto row = [&](double x, double z) {
    TelemetrySample s;
    s.time = t;
    s.position = {x, 3.5, z};
    s.velocity = {12, 0, 5};
    s.input = {0.25, -1, 1, 1};
    s.battery_voltage = 16.8 - t * 0.01;
    s.charge_percent = 1 - t * 0.004;
    out.push_back(tracker.track(s));
  };
  // A round is four sides of 100 m, or 40 steps. The first starts at x = 20 and has 38, which
  // takes 38 x 0.6 = 22.8 s; the next two take 40 x 0.55 = 22.0 s and 40 x 0.58 = 23.2 s.
  const double corners[][2] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const double paces[] = {0.6, 0.55, 0.58, 0.5};  // s a 10 m step
  row(20, 0);
  double x = 20, z = 0;
  for (int lap = 0; lap < 4; ++lap) {
    for (const auto& c : corners) {
      // Sides are whole multiples of 10 m, so nothing is lost in the cast: 80 m from the start
      // gives 8 steps, a full side 10.
      const int steps = int(std::hypot(c[0] - x, c[1] - z) / 10);
      for (int k = 1; k <= steps; ++k) {
        t += paces[lap];
        row(x + (c[0] - x) * k / steps, z + (c[1] - z) * k / steps);
      }
      x = c[0], z = c[1];
      // The test comes after the side's steps, so the corner at (100, 100) is still recorded. The
      // last round thus adds 20 steps, 10 s.
      if (lap == 3 && c[1] == 100) return out;  // past the split of the fourth lap
    }
  }
  return out;
}

QImage screenshot(const test::TempDir& dir, const std::string& url, int width, int height) {
  const std::string file = dir.file("shot.png");
  // Without this, a run that wrote nothing would hand back the picture of the run before.
  std::remove(file.c_str());
  // The scale factor of 1 makes a CSS pixel an image pixel, so layout boxes can be used as image
  // coordinates. The background colour is fully transparent, which the checks for clear pixels
  // outside the panels need.
  test::ProgramRun chromium(
      SKYVANE_CHROMIUM,
      {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
       "--force-device-scale-factor=1",
       "--window-size=" + std::to_string(width) + "," + std::to_string(height),
       "--default-background-color=00000000", "--virtual-time-budget=3000", "--screenshot=" + file,
       url},
      dir);
  // The failure is recorded but does not stop the function, which then returns a null image if no
  // file was written. It also stands when a caller's retry succeeds later.
  if (chromium.wait() != 0) ADD_FAILURE() << "chromium failed: " << chromium.err();
  QImage shot(QString::fromStdString(file));
  return shot.convertToFormat(QImage::Format_ARGB32);
}

struct Ink {
  QRect box;    // the pixels that differ from the panel behind them
  QColor peak;  // the one that differs most: the text's own colour
};

// The ink inside `b`: pixels far from `panel`, the colour the panel has there.
std::optional<Ink> ink(const QImage& image, const OverlayBox& b, QColor panel) {
  std::optional<Ink> out;
  int best = 0;
  // Rounding the start up and the end down leaves out pixels the box covers only in part: y = 10.4
  // and h = 5 give rows 11 to 14. Text beyond the right or bottom edge of the image is not read.
  for (int y = int(std::ceil(b.y)); y < int(b.y + b.h) && y < image.height(); ++y) {
    for (int x = int(std::ceil(b.x)); x < int(b.x + b.w) && x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The distance is summed over red, green and blue; alpha is left out, so a clear pixel
      // counts by its colour values alone.
      const int d = std::abs(c.red() - panel.red()) + std::abs(c.green() - panel.green()) +
                    std::abs(c.blue() - panel.blue());
      // A difference of 30 in each channel is just enough to count. Fainter edge pixels are
      // dropped, as they vary with how text is smoothed.
      if (d < 90) continue;
      if (!out) out = Ink{QRect(x, y, 1, 1), c};
      out->box = out->box.united(QRect(x, y, 1, 1));
      // Equal distances keep the pixel found first, reading row by row.
      if (d > best) best = d, out->peak = c;
    }
  }
  return out;
}

// The mean position of the strongly red, nearly opaque pixels in the box, or nothing if there are
// none. Averaging gives fractions of a pixel: columns 10 to 13 filled evenly give 11.5.
std::optional<QPointF> stick_centre(const QImage& image, const OverlayBox& b) {
  double sx = 0, sy = 0, n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); ++y) {
    for (int x = int(b.x); x < int(b.x + b.w); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 200 && c.red() > 200 && c.green() < 110 && c.blue() < 110) {
        sx += x, sy += y, ++n;
      }
    }
  }
  if (n == 0) return std::nullopt;
  return QPointF(sx / n, sy / n);
}

std::string text_of(const QRect& r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

std::string text_of(QColor c) {
  std::ostringstream s;
  s << "rgba(" << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << ")";
  return s.str();
}

// Each channel is held to the tolerance on its own, alpha included, unlike the summed distance
// used to find ink.
bool near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Edges are compared one by one, so the size may differ by up to twice the tolerance: at 3, a box
// may be 6 pixels wider if it grows on both sides.
bool near(const QRect& a, const QRect& b, int tolerance) {
  return std::abs(a.left() - b.left()) <= tolerance &&
         std::abs(a.right() - b.right()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// Where the page and the painted frame differ, one line each.
std::vector<std::string> differences(const QImage& page, const QImage& painted,
                                     const OverlayLayout& layout, QColor panel) {
  // An empty list means the two pictures agree. The test uses that both to decide whether to take
  // another screenshot and to report what is still wrong at the end.
  std::vector<std::string> out;
  const auto say = [&](const std::string& what, const std::string& a, const std::string& b) {
    out.push_back(what + ": page " + a + ", painter " + b);
  };
  // Pictures of different sizes cannot be compared point by point, so this ends the comparison. A
  // screenshot that failed is 0x0 and ends here too, against a painted picture of any real size.
  if (page.size() != painted.size()) {
    say("size", std::to_string(page.width()) + "x" + std::to_string(page.height()),
        std::to_string(painted.width()) + "x" + std::to_string(painted.height()));
    return out;
  }
  for (const auto* p : {&layout.sticks_panel, &layout.flight_panel, &layout.laps_panel}) {
    // The pointer leads to an optional box; a panel the choices leave out has none and is skipped.
    if (!*p) continue;
    const OverlayBox& b = **p;
    // The panel's colour in its padding, and its corners: clear just outside, filled
    // just inside.
    const QPoint inside(int(b.x + 3), int(b.y + b.h / 2));
    if (!near(page.pixelColor(inside), painted.pixelColor(inside), 3)) {
      say("panel colour", text_of(page.pixelColor(inside)), text_of(painted.pixelColor(inside)));
    }
    // The points lie just beyond the middle of the four sides, and both pictures must be
    // completely clear there. A panel drawn too large by a few pixels shows up here.
    for (const QPoint q :
         {QPoint(int(b.x) - 1, int(b.y + b.h / 2)), QPoint(int(b.x + b.w) + 1, int(b.y + b.h / 2)),
          QPoint(int(b.x + b.w / 2), int(b.y) - 1),
          QPoint(int(b.x + b.w / 2), int(b.y + b.h) + 1)}) {
      if (page.pixelColor(q).alpha() != 0 || painted.pixelColor(q).alpha() != 0) {
        say("outside a panel at " + std::to_string(q.x()) + "," + std::to_string(q.y()),
            text_of(page.pixelColor(q)), text_of(painted.pixelColor(q)));
      }
    }
  }
  for (const auto* g : {&layout.gimbal_left, &layout.gimbal_right}) {
    if (!*g) continue;
    const auto a = stick_centre(page, **g), b = stick_centre(painted, **g);
    // A stick missing from both pictures counts as a difference too, since a gimbal in the layout
    // must have one.
    if (!a || !b || std::hypot(a->x() - b->x(), a->y() - b->y()) > 1.5) {
      const auto t = [](const std::optional<QPointF>& p) {
        return p ? std::to_string(p->x()) + "," + std::to_string(p->y()) : std::string("none");
      };
      say("stick", t(a), t(b));
    }
  }
  // Compares where the text or bar lies and its strongest colour, not pixel by pixel, because the
  // browser and the painter smooth their edges differently. No ink in either picture passes, so
  // this alone cannot tell that a value was drawn.
  const auto compare_ink = [&](const std::string& what, const OverlayBox& box) {
    const auto a = ink(page, box, panel), b = ink(painted, box, panel);
    if (!a && !b) return;
    if (!a || !b) return say(what, a ? text_of(a->box) : "no ink", b ? text_of(b->box) : "no ink");
    if (!near(a->box, b->box, 3)) say(what + " box", text_of(a->box), text_of(b->box));
    if (!near(a->peak, b->peak, 24)) say(what + " colour", text_of(a->peak), text_of(b->peak));
  };
  if (layout.throttle_bar) compare_ink("throttle", *layout.throttle_bar);
  const std::pair<const std::vector<OverlayRow>*, const std::optional<OverlayBox>*> panels[] = {
      {&layout.flight_rows, &layout.flight_panel}, {&layout.lap_rows, &layout.laps_panel}};
  for (const auto& [rows, panel_box] : panels) {
    for (const OverlayRow& row : *rows) {
      compare_ink(std::string(row.key) + " label", row.label_box);
      compare_ink(std::string(row.key) + " value", row.value_box);
    }
    // Below the rows (and the lap list) a panel is empty in both: no row shows that
    // the choices leave out.
    if (*panel_box && !rows->empty() && !(rows == &layout.lap_rows && layout.lap_list)) {
      const OverlayBox& p = **panel_box;
      const OverlayBox& last_row = rows->back().label_box;
      const double top = last_row.y + last_row.h;
      // Drawn in by a pixel at the left, right and bottom to keep the panel's edge out. A panel
      // from y = 10 with h = 100 whose last row ends at 80 leaves h = 110 - 1 - 80 = 29.
      const OverlayBox rest{p.x + 1, top, p.w - 2, p.y + p.h - 1 - top};
      if (rest.h > 1) compare_ink("below the rows", rest);
      // Needed besides compare_ink, which passes when both pictures show the same unwanted row.
      // Here ink in either one is a difference.
      if (rest.h > 1 && (ink(page, rest, panel) || ink(painted, rest, panel))) {
        say("ink below the rows", ink(page, rest, panel) ? "some" : "none",
            ink(painted, rest, panel) ? "some" : "none");
      }
    }
  }
  if (layout.lap_list) {
    // The list box is cut into equal strips, one for each line it has room for. Strips with no lap
    // to show are blank in both pictures and pass.
    const double line = layout.lap_list->h / OVERLAY_LAPS_SHOWN;
    for (std::size_t k = 0; k < OVERLAY_LAPS_SHOWN; ++k) {
      OverlayBox b = *layout.lap_list;
      b.y += k * line, b.h = line;
      compare_ink("lap line " + std::to_string(k + 1), b);
    }
  }
  return out;
}

// Drops the alpha, leaving an opaque colour. That does for ink, which looks at red, green and blue
// only.
QColor qcolour(const OverlayRgba& c) { return QColor(c.r, c.g, c.b); }

TEST(OverlayLook, ThePageAndThePainterDrawTheSameOverlay) {
  const GateSet course = test::square_course(0);
  // Port 0 lets the system pick a free one. The state is published once and then shot again and
  // again, for up to 90 s a case, so it must not turn stale in the meantime.
  OverlayServer server({.port = 0, .gates = course, .stale_after = std::chrono::hours(1)});
  ASSERT_FALSE(server.start());
  OverlayFeed feed(course);
  // Every update goes to both sides: the server feeds the page, and the feed gives the painter its
  // state. The comparison means nothing if they differ.
  for (const TelemetryUpdate& u : flight()) {
    server.publish(u);
    feed.add(u);
  }
  const OverlayState state = feed.state();
  ASSERT_EQ(state.lap_list.size(), 3u) << "the flight is meant to time three laps";
  ASSERT_TRUE(state.laps && state.laps->split) << "and to pass the fourth lap's split";
  // Once a client has the last state, so does every page that connects.
  test::SocketClient client(server.port());
  ASSERT_TRUE(client.open());
  const std::string last = overlay_message(feed.values());
  // Messages of earlier states may come first and are passed over. Only the exact text of the
  // feed's final state ends the loop.
  while (true) {
    const auto m = client.next();
    ASSERT_TRUE(m) << "the last state never came";
    if (*m == last) break;
  }

  struct Case {
    const char* path;
    const char* query;
  };
  // Together these cover both panel styles, different units, single-element pages and scales that
  // put box edges between pixels, where rounding could drift apart.
  const Case cases[] = {
      {"/", ""},
      {"/",
       "mode=1&panel=solid&units=mph&show=sticks,throttle,speed,altitude,battery,cells,"
       "flight_time,top_speed,laps"},
      {"/sticks", "scale=2&mode=3"},  // gimbals of exactly 300 pixels
      {"/laps", "scale=0.75"},
      {"/speed", "units=mps&panel=solid&scale=1.5"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const std::string where = std::string(c.path) + "?" + c.query;
    SCOPED_TRACE(where);
    const OverlayChoices choices = overlay_choices(c.path, c.query);
    const OverlayLayout layout = overlay_layout(choices, true);
    const QImage painted = overlay_image(state, choices).convertToFormat(QImage::Format_ARGB32);
    // Ink is measured against this colour, so it has to follow the panel style the case asks for.
    const QColor panel =
        qcolour(choices.panel == OverlayPanel::solid ? OVERLAY_LOOK.solid : OVERLAY_LOOK.glass);
    // An empty query gives "/?fade=0", any other "/sticks?scale=2&mode=3&fade=0". The fade setting
    // goes to the page alone; the painter's choices come from the case's own query.
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + c.path + "?" +
                            c.query + (*c.query ? "&" : "") + "fade=0";
    // The page draws once its socket has brought the state, which on a loaded machine
    // may take longer than the virtual time Chromium gives it: shoot again until the
    // page shows, then judge the last shot.
    QImage page;
    // The result is not used: running out of time is no failure in itself, as the differences of
    // the last shot are reported below. The page is declared outside so that this shot is still
    // there.
    test::wait_until(
        [&] {
          page = screenshot(dir, url, painted.width(), painted.height());
          return differences(page, painted, layout, panel).empty();
        },
        std::chrono::seconds(90));
    if (!page.isNull() && !painted.isNull()) {
      page.save(QString::fromStdString(dir.file("page.png")));
      painted.save(QString::fromStdString(dir.file("painted.png")));
    }
    for (const std::string& d : differences(page, painted, layout, panel)) ADD_FAILURE() << d;
  }
}

// The OBS sizes docs/overlay.md gives hold each page it names, with every element the
// page can show, at scale 1 and 2.
TEST(OverlayLook, TheDocumentedObsSizesHoldEveryPage) {
  std::ifstream docs(std::string(SKYVANE_SOURCE_DIR) + "/docs/overlay.md");
  ASSERT_TRUE(docs) << "docs/overlay.md";
  // Matches a whole table row and captures the path, the optional remark on gates, the width and
  // the height. Other lines of the document are passed over.
  const std::regex row(
      R"(^\| `(/[a-z]*)`( with `--gates`| without `--gates`)? \| (\d+) x (\d+) \|$)");
  const char* every =
      "show=sticks,throttle,speed,altitude,battery,cells,flight_time,top_speed,laps";
  std::size_t pages = 0;
  for (std::string line; std::getline(docs, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    ++pages;
    SCOPED_TRACE(line);
    const std::string path = m[1];
    // A row without any remark on gates counts as having laps, the larger case.
    const bool with_laps = m[2] != " without `--gates`";
    const auto own = overlay_default_elements(path);
    std::string query = every;
    // Pages other than "/" are asked for their default elements only, except "/speed", which also
    // gets the three optional ones. Asking for every element would measure more than the page is
    // documented to hold.
    if (path != "/") {
      query = "show=";
      for (std::size_t k = 0; k < OVERLAY_ELEMENT_COUNT; ++k) {
        const bool optional = OVERLAY_ELEMENT_WORDS[k] == "cells" ||
                              OVERLAY_ELEMENT_WORDS[k] == "flight_time" ||
                              OVERLAY_ELEMENT_WORDS[k] == "top_speed";
        if (own[k] || (optional && path == "/speed")) {
          query += std::string(OVERLAY_ELEMENT_WORDS[k]) + ",";
        }
      }
    }
    // The documented size is for scale 1 and grows with the scale: 400 x 200 in the table would
    // allow 800 x 400 at 2.
    for (const double scale : {1.0, 2.0}) {
      const OverlayLayout l = overlay_layout(
          overlay_choices(path, query + "&scale=" + std::to_string(scale)), with_laps);
      // An empty layout would fit any size, so it is ruled out first.
      EXPECT_GT(l.width, 0);
      EXPECT_LE(l.width, std::stod(m[3]) * scale) << query;
      EXPECT_LE(l.height, std::stod(m[4]) * scale) << query;
    }
  }
  // If the table's form changed, no row would match and the loop would check nothing; the count
  // turns that into a failure.
  EXPECT_EQ(pages, 5u) << "the table names /, with and without gates, /sticks, /speed, /laps";
}

// Opened while nothing was ever published, a page shows nothing at all; once data comes
// it shows.
TEST(OverlayLook, APageWithoutLiveDataStaysClear) {
  OverlayServer server({.port = 0});
  ASSERT_FALSE(server.start());
  test::TempDir dir;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/?fade=0";
  const QImage empty = screenshot(dir, url, 400, 200);
  // A null image has no rows, so the loop below would pass without looking at a pixel.
  ASSERT_FALSE(empty.isNull());
  for (int y = 0; y < empty.height(); ++y) {
    for (int x = 0; x < empty.width(); ++x) {
      ASSERT_EQ(empty.pixelColor(x, y).alpha(), 0) << "at " << x << "," << y;
    }
  }
  std::atomic<bool> publishing{true};
  // Publishes every 10 ms with the time moving on, so that whenever the page connects there is
  // fresh data. A single update could be stale before Chromium has started.
  std::thread feed([&] {
    TelemetryUpdate u;
    while (publishing) {
      u.telemetry.time += 0.01;
      server.publish(u);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const OverlayBox panel = *overlay_layout(overlay_choices("/", ""), false).sticks_panel;
  // Three pixels in from the left edge at half height: the panel's padding, which is filled
  // whatever the sticks show.
  const QPoint inside(int(panel.x + 3), int(panel.y + panel.h / 2));
  QImage shown;
  // An EXPECT, not an ASSERT: returning early would destroy a thread that has not been joined,
  // which ends the whole program.
  EXPECT_TRUE(test::wait_until(
      [&] {
        shown = screenshot(dir, url, 400, 200);
        return !shown.isNull() && shown.pixelColor(inside).alpha() > 0;
      },
      std::chrono::seconds(90)))
      << "the page never showed once data came";
  // The flag must be cleared before the join, or the thread's loop would never end. It is atomic
  // because the two threads share it without a lock.
  publishing = false;
  feed.join();
}

}  // namespace
}  // namespace skyvane
