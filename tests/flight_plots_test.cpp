// SPDX-License-Identifier: GPL-3.0-or-later
// The review's plots in the window on the offscreen platform: legends, the values at the
// cursor, value axes fitted to the time shown and the pilot's choice of channels.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "review/plots/channel_catalog.h"
#include "review/plots/channel_dialog.h"
#include "review/plots/fitting_ticker.h"
#include "review/plots/flight_plots.h"
#include "review/plots/plot_stack.h"
#include "review/recording.h"
#include "review/report/paper_plot.h"
#include "review/review_window.h"
#include "tests/support/csv_rows.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tick_labels.h"
#include "tests/support/wait.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

using test::panels;
using test::tick_label_rects;

namespace col = csv_column;

constexpr std::size_t ROWS = 2000;
constexpr std::size_t SECOND_HALF = 1000;
constexpr std::size_t SPIKE = 500;

// 20 s of one flight at 100 rows a second: speed 0..10 m/s in the first half with one
// spike of 100, 50..60 in the second; a climb of 2 m/s; the throttle from 0 to 99.9 %,
// the other sticks held; a 4S pack from 16.8 V down; motors of five digits; gyro rates
// of four.
double speed_at(std::size_t r) {
  if (r == SPIKE) return 100.0;
  return double(r % 11) + (r < SECOND_HALF ? 0.0 : 50.0);
}
double throttle_at(std::size_t r) { return double(r % 1000) / 1000.0; }
double voltage_at(std::size_t r) { return 16.8 - double(r) * 0.0005; }

std::string cell(double v) { return QString::number(v, 'f', 4).toStdString(); }

std::string recording_text() {
  std::string text = make_csv_header();
  for (std::size_t r = 0; r < ROWS; ++r) {
    text += test::csv_row({{col::SIM_TIME, cell(double(r) * 0.01)},
                           {col::POS_Y, cell(double(r) * 0.02)},
                           {col::SPEED_MPS, cell(speed_at(r))},
                           {col::QUAT_X + 3, "1"},
                           {col::INPUT_THROTTLE, cell(throttle_at(r))},
                           {col::BATTERY_VOLTAGE, cell(voltage_at(r))},
                           {col::INPUT_THROTTLE + 1, "-0.1234"},
                           {col::INPUT_THROTTLE + 2, "0.4567"},
                           {col::INPUT_THROTTLE + 3, "-0.7891"},
                           {col::GYRO_ROLL, "-123.4"},
                           {col::GYRO_PITCH, "456.7"},
                           {col::GYRO_YAW, "-78.9"},
                           {col::M1_RPM, std::to_string(20000 + r)},
                           {col::M1_RPM + 1, std::to_string(21000 + r)},
                           {col::M1_RPM + 2, std::to_string(22000 + r)},
                           {col::M1_RPM + 3, std::to_string(23000 + r)}});
  }
  return text;
}

QStringList texts_of(const QList<QCPItemText*>& legend) {
  QStringList out;
  for (const QCPItemText* entry : legend) out.append(entry->text());
  return out;
}

QStringList titles_of(const FlightPlots& plots) {
  QStringList out;
  for (qsizetype i = 0; i < plots.boxes().size(); ++i) out.append(plots.title(int(i)));
  return out;
}

// The title item leading box `box`'s legend row: the text item placed at the box itself
// that is not a line's entry.
QCPItemText* title_item(FlightPlots& plots, int box) {
  const auto legend = plots.legend(box);
  for (QCPItemText* text : plots.findChildren<QCPItemText*>()) {
    if (!legend.contains(text) && text->position->axisRect() == plots.boxes()[box]) return text;
  }
  return nullptr;
}

// How wide the legend measures a text: as QCPItemText does, a pixel over.
int measured(const QFont& font, const QString& text) {
  return QFontMetrics(font)
             .boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignCenter, text)
             .width() +
         1;
}

QAction* channels_action(ReviewWindow& window) {
  for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("&Channels...")) return action;
  }
  return nullptr;
}

class FlightPlotsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string csv = dir.file("climb.csv");
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override { test::write_bytes(csv, recording_text()); }

  // Shows the recording in a window of `size`, as a pilot's screen shows it.
  void open_at(ReviewWindow& window, QSize size) {
    window.setWindowState(Qt::WindowNoState);
    window.resize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  }
};

// Each box names its lines in their colours, in a row above its data, the entries side
// by side within the box; a box too narrow for the names takes their first letters.
TEST_F(FlightPlotsTest, EveryBoxNamesItsLinesInTheirColoursAboveItsData) {
  struct Case {
    const char* name;
    QSize window;
    int box;
    QStringList names;
  };
  const Case cases[] = {
      {"speed", {1366, 768}, 0, {"Speed"}},
      {"sticks", {1366, 768}, 2, {"Throttle", "Yaw", "Pitch", "Roll"}},
      {"motors", {1366, 768}, 4, {"M1", "M2", "M3", "M4"}},
      {"gyro", {1366, 768}, 5, {"Roll", "Pitch", "Yaw"}},
      // At the window's narrowest the plots keep their minimum width; whether the whole
      // names fit there depends on the fonts' widths, so the letters are expected exactly
      // when the names would run past the box.
      {"narrow sticks", {700, 600}, 2, {"Throttle", "Yaw", "Pitch", "Roll"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReviewWindow window;
    open_at(window, k.window);
    window.set_cursor(1234);
    panels(window).plots->replot();
    const auto legend = panels(window).plots->legend(k.box);
    ASSERT_EQ(legend.size(), k.names.size());
    QCPAxisRect* box = panels(window).plots->boxes()[k.box];
    SCOPED_TRACE(QStringLiteral("window %1 px, box %2 px")
                     .arg(window.width())
                     .arg(box->width())
                     .toStdString());
    const auto graphs = box->graphs();
    QStringList names = k.names;
    QCPItemText* title = title_item(*panels(window).plots, k.box);
    ASSERT_NE(title, nullptr);
    const QString full_title = panels(window).plots->title(k.box);
    QString shown_title = full_title;
    if (k.window.width() < 1000) {
      // The title leads the row, then the entries, 10 px apart; where they run past the
      // box the title keeps only its unit, and where that is still too wide the names
      // become their first letters.
      int entries = 0;
      for (qsizetype i = 0; i < legend.size(); ++i) {
        const QString value = legend[i]->text().section(' ', 1);
        entries += measured(legend[i]->font(), names[i] + ' ' + value) + (i > 0 ? 10 : 0);
      }
      if (measured(title->font(), full_title) + 10 + entries > box->width()) {
        shown_title = full_title.section(' ', -1);
        if (measured(title->font(), shown_title) + 10 + entries > box->width()) {
          for (QString& name : names) name = name.left(1);
        }
      }
    }
    EXPECT_EQ(title->text(), shown_title);
    // The title sits level at the row's head, above the data, inside the box's width.
    EXPECT_TRUE(title->visible());
    EXPECT_GE(title->topLeft->pixelPosition().x(), box->left() - 1.0);
    EXPECT_LE(title->bottomRight->pixelPosition().y(), box->top() + 1.0) << "over the data";
    EXPECT_GE(title->topLeft->pixelPosition().y(), box->outerRect().top() - 1.0);
    EXPECT_TRUE(box->axis(QCPAxis::atLeft)->label().isEmpty()) << "a rotated title as well";
    double right_of_previous = title->bottomRight->pixelPosition().x();
    for (qsizetype i = 0; i < legend.size(); ++i) {
      QCPItemText* entry = legend[i];
      EXPECT_TRUE(entry->visible());
      EXPECT_TRUE(entry->text().startsWith(names[i] + ' ')) << entry->text().toStdString();
      EXPECT_EQ(entry->color(), graphs[i]->pen().color());
      const QPointF top_left = entry->topLeft->pixelPosition();
      const QPointF bottom_right = entry->bottomRight->pixelPosition();
      EXPECT_LE(bottom_right.y(), box->top() + 1.0) << "over the data";
      EXPECT_GE(top_left.y(), box->outerRect().top() - 1.0) << "into the box above";
      EXPECT_GT(top_left.x(), right_of_previous) << "over the entry before";
      EXPECT_LE(bottom_right.x(), box->right()) << "past the box's end, " << box->width() << " px";
      right_of_previous = bottom_right.x();
    }
  }
}

TEST_F(FlightPlotsTest, TheLegendsGiveEachLinesValueAtTheCursor) {
  ReviewWindow window;
  open_at(window, QSize(1366, 768));
  for (const std::size_t row : {std::size_t(0), SPIKE, std::size_t(1234), ROWS - 1}) {
    SCOPED_TRACE("row " + std::to_string(row));
    window.set_cursor(row);
    EXPECT_EQ(texts_of(panels(window).plots->legend(0)),
              QStringList{"Speed " + QString::number(speed_at(row), 'f', 1)});
    EXPECT_EQ(texts_of(panels(window).plots->legend(2))[0],
              "Throttle " + QString::number(throttle_at(row) * 100.0, 'f', 1));
    EXPECT_EQ(texts_of(panels(window).plots->legend(3)),
              QStringList{"Voltage " + QString::number(voltage_at(row), 'f', 2)});
    EXPECT_EQ(texts_of(panels(window).plots->legend(4))[0], "M1 " + QString::number(20000 + row));
  }
}

// A report draws the plots without a cursor: its legends name the lines, in ink that
// reads on white.
TEST_F(FlightPlotsTest, APlotOnPaperNamesItsLinesInDarkInk) {
  const auto loaded = load_recording(QString::fromStdString(csv));
  const auto& recording = *std::get<0>(loaded);
  FlightPlots plots;
  const FlightRows& rows = recording.flights.front();
  plots.show_flight(recording.csv, rows, flight_times(recording.csv, rows));
  put_on_paper(plots);
  EXPECT_EQ(texts_of(plots.legend(2)), (QStringList{"Throttle", "Yaw", "Pitch", "Roll"}));
  for (const QCPItemText* entry : plots.legend(2)) {
    EXPECT_LT(entry->color().lightness(), 140) << entry->text().toStdString();
  }
}

// Zoomed or panned into a stretch, each box's value axis spans what its lines show
// there, with a small margin; the sticks keep their full travel.
TEST_F(FlightPlotsTest, ZoomedIntoAStretchEachBoxFitsWhatItShows) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  struct Case {
    const char* name;
    QCPRange time;
    double low, high;  // the speeds shown
  };
  const Case cases[] = {
      {"the whole flight", {0.0, 19.99}, 0.0, 100.0},
      {"the first half, with the spike", {0.0, 9.0}, 0.0, 100.0},
      {"the first half, without the spike", {5.5, 9.0}, 0.0, 10.0},
      {"the second half", {11.0, 19.0}, 50.0, 60.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    panels(window).plots->set_time_range(k.time);
    const QCPRange speed = panels(window).plots->boxes()[0]->axis(QCPAxis::atLeft)->range();
    const double margin = (k.high - k.low) * 0.1;
    EXPECT_LE(speed.lower, k.low);
    EXPECT_GE(speed.lower, k.low - margin);
    EXPECT_GE(speed.upper, k.high);
    EXPECT_LE(speed.upper, k.high + margin);
    const QCPRange sticks = panels(window).plots->boxes()[2]->axis(QCPAxis::atLeft)->range();
    EXPECT_LE(sticks.lower, -100.0);
    EXPECT_GE(sticks.upper, 100.0);
  }
  // A turn of the wheel over the plots zooms about the mouse and fits the boxes alike.
  panels(window).plots->set_time_range(QCPRange(11.0, 19.0));
  QCPAxisRect* box = panels(window).plots->boxes()[0];
  const QPoint centre = box->rect().center();
  QWheelEvent wheel(centre, panels(window).plots->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(panels(window).plots, &wheel);
  const QCPRange zoomed = panels(window).plots->time_range();
  EXPECT_LT(zoomed.size(), 8.0);
  const QCPRange speed = box->axis(QCPAxis::atLeft)->range();
  EXPECT_GE(speed.lower, 45.0);
  EXPECT_LE(speed.upper, 65.0);
}

// The pilot adds the vertical speed and the voltage per cell, drops the motors and sets
// a 2S pack (to tell it from the 4S the flight's voltage gives): the boxes follow at
// once, and a window opened later shows the same.
TEST_F(FlightPlotsTest, AChosenChannelShowsAndANewWindowRestoresTheChoice) {
  const QStringList chosen_titles{"Speed m/s",     "Altitude m",   "Sticks %", "Battery V",
                                  "Gyro \u00b0/s", "Vertical m/s", "Cell V"};
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    QAction* action = channels_action(window);
    ASSERT_NE(action, nullptr);
    const bool asked = test::answer_dialog<ChannelDialog>(
        [&] { action->trigger(); },
        [](ChannelDialog* dialog) {
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("motors"), false));
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("vertical_speed"), true));
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("cell_voltage"), true));
          dialog->cells()->setValue(2);
          dialog->accept();
        });
    ASSERT_TRUE(asked);
    EXPECT_EQ(titles_of(*panels(window).plots), chosen_titles);
    window.set_cursor(100);
    EXPECT_EQ(texts_of(panels(window).plots->legend(5)), QStringList{"Climb 2.00"});
    EXPECT_EQ(texts_of(panels(window).plots->legend(6)),
              QStringList{"Cell (2S) " + QString::number(voltage_at(100) / 2, 'f', 2)});
  }
  ReviewWindow later;
  later.show();
  EXPECT_EQ(titles_of(*panels(later).plots), chosen_titles);
  EXPECT_EQ(panels(later).plots->channels().cells, 2);
  ASSERT_TRUE(later.open_file(QString::fromStdString(csv)));
  later.set_cursor(1500);
  EXPECT_EQ(texts_of(panels(later).plots->legend(5)), QStringList{"Climb 2.00"});
}

// The voltage per cell with no count chosen divides by the cells the flight's full
// pack gives; every box of the catalogue can be shown over a real flight.
TEST_F(FlightPlotsTest, EveryCatalogueBoxShowsOverAFlight) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  for (const PlotBox& box : plot_box_catalog()) {
    SCOPED_TRACE(box.id.toStdString());
    panels(window).plots->set_channels({{box.id}, 0});
    ASSERT_EQ(panels(window).plots->boxes().size(), 1);
    EXPECT_EQ(panels(window).plots->title(0), box.title);
    window.set_cursor(7);
    window.set_cursor(8);
    const auto legend = panels(window).plots->legend(0);
    ASSERT_EQ(legend.size(), qsizetype(box.lines.size()));
    for (qsizetype i = 0; i < legend.size(); ++i) {
      EXPECT_TRUE(legend[i]->text().startsWith(box.lines[std::size_t(i)].name))
          << legend[i]->text().toStdString();
    }
    panels(window).plots->replot();
  }
  EXPECT_EQ(panels(window).plots->cell_count(), 4);
}

// Neighbouring ticks leave their labels a gap along any axis length and range; an axis
// long enough gets QCustomPlot's own ticks, so a tall plot and the report keep their look.
TEST(FittingTickerTest, NeighbouringLabelsKeepAGapAndALongAxisKeepsTheUsualTicks) {
  struct Case {
    const char* name;
    QCPRange range;
  };
  const Case ranges[] = {
      {"altitude", {-0.3, 12.7}},       {"sticks", {-105.0, 105.0}},
      {"motors", {18000.0, 36500.0}},   {"battery", {14.61, 16.92}},
      {"a flat line", {4.5, 5.5}},      {"a tiny span", {1.000001, 1.000004}},
      {"a long flight", {0.0, 3600.0}}, {"huge", {-2e9, 7e9}},
  };
  const QFont font = ui_font(8);
  for (const Qt::Orientation along : {Qt::Vertical, Qt::Horizontal}) {
    for (const Case& k : ranges) {
      for (const int length : {12, 25, 40, 64, 90, 200, 1200}) {
        SCOPED_TRACE(std::string(k.name) +
                     (along == Qt::Vertical ? ", value axis " : ", time axis ") +
                     std::to_string(length) + " px");
        FittingTicker ticker(along, font);
        ticker.set_length(length);
        QVector<double> ticks;
        QVector<QString> labels;
        ticker.generate(k.range, QLocale::c(), 'g', 6, ticks, nullptr, &labels);
        ASSERT_EQ(ticks.size(), labels.size());
        for (qsizetype i = 1; i < ticks.size(); ++i) {
          const double apart = (ticks[i] - ticks[i - 1]) * length / k.range.size();
          const QRect a = FittingTicker::label_bounds(font, labels[i - 1]);
          const QRect b = FittingTicker::label_bounds(font, labels[i]);
          const double needed = along == Qt::Vertical ? (a.height() + b.height()) / 2.0
                                                      : (a.width() + b.width()) / 2.0;
          EXPECT_GT(apart, needed)
              << labels[i - 1].toStdString() << " and " << labels[i].toStdString();
        }
        if (length == 1200 && along == Qt::Vertical) {
          QCPAxisTicker usual;
          QVector<double> usual_ticks;
          usual.generate(k.range, QLocale::c(), 'g', 6, usual_ticks, nullptr, nullptr);
          EXPECT_EQ(ticks, usual_ticks);
        }
      }
    }
  }
}

// Every visible tick label of every box, on its own, in the plots' pixels: none meets
// another, in a laptop's window (and at 150 % scaling, the same test run again with
// QT_SCALE_FACTOR=1.5), with the usual six boxes and with nine; every box keeps its
// least height and shows at least one value, and the stack scrolls once the boxes no
// longer fit. Titles and legend entries never meet either.
TEST_F(FlightPlotsTest, TickLabelsAndTitlesNeverMeetAndTheStackScrolls) {
  const QStringList nine =
      default_plot_boxes() + QStringList{"vertical_speed", "cell_voltage", "roll"};
  struct Case {
    const char* name;
    QSize window;
    QStringList boxes;
    std::optional<bool> scrolls;  // where the fonts' sizes leave it open, unchecked
  };
  const Case cases[] = {
      {"1366x768, six", {1366, 768}, default_plot_boxes(), std::nullopt},
      {"1280x720, six", {1280, 720}, default_plot_boxes(), std::nullopt},
      {"1366x768, nine", {1366, 768}, nine, true},
      {"1280x720, nine", {1280, 720}, nine, true},
      {"1920x1080, six", {1920, 1080}, default_plot_boxes(), false},
      {"1920x1080, nine", {1920, 1080}, nine, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + ", device pixel ratio " +
                 std::to_string(qApp->devicePixelRatio()));
    ReviewWindow window;
    open_at(window, k.window);
    FlightPlots& plots = *panels(window).plots;
    plots.set_channels({k.boxes, 0});
    // The new least height reaches the pane through the event loop.
    PlotStack* stack = panels(window).plot_stack;
    plots.replot();
    ASSERT_TRUE(test::wait_until([&] {
      QApplication::processEvents();
      return plots.height() >= plots.minimumHeight() &&
             plots.width() == stack->viewport()->width() &&
             (plots.height() == stack->viewport()->height() ||
              plots.height() == plots.minimumHeight());
    }));
    window.set_cursor(1234);
    plots.replot();
    ASSERT_EQ(plots.boxes().size(), k.boxes.size());
    SCOPED_TRACE("plots " + std::to_string(plots.width()) + "x" + std::to_string(plots.height()) +
                 " in a pane " + std::to_string(stack->viewport()->height()) + " high");

    if (k.scrolls) {
      EXPECT_EQ(stack->verticalScrollBar()->maximum() > 0, *k.scrolls);
    }
    struct Label {
      QRectF rect;
      QString text;
    };
    QList<Label> labels;
    for (QCPAxisRect* box : plots.boxes()) {
      EXPECT_GE(box->height(), FlightPlots::MIN_BOX_HEIGHT);
      const auto values = tick_label_rects(*box->axis(QCPAxis::atLeft));
      EXPECT_GE(values.size(), 1) << box->height() << " px tall";
      for (qsizetype i = 0; i < values.size(); ++i) {
        labels.append({values[i], box->axis(QCPAxis::atLeft)->tickVectorLabels()[i]});
      }
      const auto times = tick_label_rects(*box->axis(QCPAxis::atBottom));
      for (qsizetype i = 0; i < times.size(); ++i) {
        labels.append({times[i], "time " + box->axis(QCPAxis::atBottom)->tickVectorLabels()[i]});
      }
    }
    EXPECT_GE(tick_label_rects(*plots.boxes().back()->axis(QCPAxis::atBottom)).size(), 3);
    for (qsizetype i = 0; i < labels.size(); ++i) {
      for (qsizetype j = i + 1; j < labels.size(); ++j) {
        EXPECT_FALSE(labels[i].rect.intersects(labels[j].rect))
            << labels[i].text.toStdString() << " meets " << labels[j].text.toStdString();
      }
    }

    QList<Label> texts;
    for (int b = 0; b < int(plots.boxes().size()); ++b) {
      QList<QCPItemText*> row = plots.legend(b);
      row.prepend(title_item(plots, b));
      ASSERT_NE(row.front(), nullptr);
      for (QCPItemText* text : row) {
        texts.append({QRectF(text->topLeft->pixelPosition(), text->bottomRight->pixelPosition()),
                      text->text()});
      }
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
      for (qsizetype j = i + 1; j < texts.size(); ++j) {
        EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
            << texts[i].text.toStdString() << " meets " << texts[j].text.toStdString();
      }
    }
  }
}

// With more plots than the pane holds, the wheel over the value axes' labels scrolls
// the stack and leaves the time alone; over a box it zooms the time and leaves the
// stack where it is.
TEST_F(FlightPlotsTest, TheWheelBesideTheBoxesScrollsTheStackAndOverABoxZooms) {
  ReviewWindow window;
  open_at(window, QSize(1280, 720));
  FlightPlots& plots = *panels(window).plots;
  plots.set_channels(
      {default_plot_boxes() + QStringList{"vertical_speed", "cell_voltage", "roll"}, 0});
  PlotStack* stack = panels(window).plot_stack;
  plots.replot();
  QScrollBar* bar = stack->verticalScrollBar();
  ASSERT_TRUE(test::wait_until([&] {
    QApplication::processEvents();
    return bar->maximum() > 0;
  }));
  const auto wheel = [&](QPoint at, int delta) {
    QWheelEvent event(QPointF(at), QPointF(plots.mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plots, &event);
  };
  const QCPRange whole = plots.time_range();
  QCPAxisRect* top = plots.boxes().front();
  wheel(QPoint(top->left() / 2, top->center().y()), -120);  // over the value labels, down
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(plots.time_range(), whole);

  const int scrolled = bar->value();
  QCPAxisRect* shown = plots.boxes()[2];
  wheel(shown->rect().center(), 120);  // in
  EXPECT_EQ(bar->value(), scrolled);
  EXPECT_LT(plots.time_range().size(), whole.size());
}

// As on the map: zoomed in, a double-click on the plots or F shows the whole flight
// again, and every box follows.
TEST_F(FlightPlotsTest, ADoubleClickOrFShowsTheWholeFlight) {
  ReviewWindow window;
  open_at(window, QSize(1366, 768));
  FlightPlots& plots = *panels(window).plots;
  const QCPRange whole = plots.time_range();
  EXPECT_DOUBLE_EQ(whole.lower, 0.0);
  EXPECT_DOUBLE_EQ(whole.upper, double(ROWS - 1) * 0.01);
  const QPoint middle = plots.boxes()[1]->rect().center();
  struct Case {
    const char* name;
    std::function<void()> fit;
  };
  const Case cases[] = {
      {"double-click", [&] { QTest::mouseDClick(&plots, Qt::LeftButton, {}, middle); }},
      {"F",
       [&] {
         plots.setFocus();
         QTest::keyClick(&plots, Qt::Key_F);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    plots.set_time_range(QCPRange(2.0, 4.0));
    ASSERT_DOUBLE_EQ(plots.time_range().size(), 2.0);
    k.fit();
    for (QCPAxisRect* box : plots.boxes()) {
      EXPECT_DOUBLE_EQ(box->axis(QCPAxis::atBottom)->range().lower, whole.lower);
      EXPECT_DOUBLE_EQ(box->axis(QCPAxis::atBottom)->range().upper, whole.upper);
    }
  }
}

}  // namespace
}  // namespace skyvane::review
