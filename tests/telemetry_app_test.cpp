// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telemetry_app.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <asio.hpp>
#include <map>
#include <vector>

#include "platform/error_text.h"
#include "recording/rates.h"
#include "tests/support/flood.h"
#include "tests/support/modal.h"
#include "tests/support/named_widget.h"
#include "tests/support/refused_thread.h"
#include "tests/support/system_text.h"
#include "tests/support/udp_sender.h"
#include "tests/support/widget_look.h"
#include "ui/palette.h"

namespace skyvane {
namespace {

using test::answer_box;

using test::fg;
using test::free_port;
using test::visible_part;
class WindowTest : public ::testing::Test {
 protected:
  TelemetryApp app;
  QLineEdit* ip_entry = test::named<QLineEdit>(app, "ip_entry");
  QLineEdit* port_entry = test::named<QLineEdit>(app, "port_entry");
  QComboBox* hz_selector = test::named<QComboBox>(app, "hz_selector");
  QLabel* lbl_file = test::named<QLabel>(app, "lbl_file");
  QPushButton* btn_setup = test::named<QPushButton>(app, "btn_setup");
  QPushButton* btn_select_file = test::named<QPushButton>(app, "btn_select_file");
  QWidget* left_panel = test::named<QWidget>(app, "left_panel");
  QWidget* right_panel = test::named<QWidget>(app, "right_panel");

  void SetUp() override { app.show(); }

  // Presses the listener button; returns the box it raised, if any.
  std::optional<test::BoxSeen> press_listen() {
    return answer_box([this] { app.btn_listen->click(); });
  }

  void expect_idle() {
    EXPECT_FALSE(app.listener.is_listening.load());
    EXPECT_EQ(app.status_lbl->text(), "Disconnected");
    EXPECT_EQ(fg(app.status_lbl), COLOR_RED);
    EXPECT_EQ(app.btn_listen->text(), "Start UDP Listener");
    EXPECT_EQ(fg(app.btn_listen), COLOR_GREEN);
  }
};

TEST_F(WindowTest, StateRightAfterStart) {
  EXPECT_EQ(app.windowTitle(), "Skyvane");
  EXPECT_EQ(app.size(), QSize(980, 680));
  expect_idle();
  EXPECT_EQ(app.status_lbl->accessibleDescription(), "Status");
  EXPECT_EQ(ip_entry->text(), "127.0.0.1");
  EXPECT_EQ(port_entry->text(), "9001");
  EXPECT_EQ(hz_selector->currentText(), "10");
  EXPECT_EQ(hz_selector->count(), 7);
  EXPECT_EQ(hz_selector->itemText(6), "Max (Unlimited)");
  EXPECT_FALSE(hz_selector->isEditable());
  EXPECT_EQ(lbl_file->text(), "");
  EXPECT_FALSE(app.btn_log->isEnabled());
  EXPECT_EQ(app.btn_log->text(), "Start CSV Logging");
  EXPECT_EQ(fg(app.btn_log), COLOR_TEXT_MUTED);
  EXPECT_EQ(btn_setup->text(), "Auto-Configure Liftoff Game");
  EXPECT_EQ(btn_select_file->text(), "Select Log CSV...");
  EXPECT_EQ(left_panel->width(), LEFT_WIDTH);
}

// With the stream overlay the title says where it is served; the rest stays as it was.
TEST_F(WindowTest, TheTitleShowsTheOverlayAndNothingElseMoves) {
  const QSize size = app.size();
  const QRect status = app.status_lbl->geometry();
  app.show_overlay_address("http://127.0.0.1:8765/");
  QApplication::processEvents();
  EXPECT_EQ(app.windowTitle(), "Skyvane - stream overlay at http://127.0.0.1:8765/");
  EXPECT_EQ(app.size(), size);
  EXPECT_EQ(app.status_lbl->geometry(), status);
  expect_idle();
  EXPECT_EQ(left_panel->width(), LEFT_WIDTH);
}

// The drop-down offers the one rate list, in its order, which skyvane-record takes too;
// the texts are the ones the window has always shown.
TEST_F(WindowTest, RateDropDownOffersTheSharedRateList) {
  ASSERT_EQ(hz_selector->count(), int(RATE_CHOICES.size()));
  for (int i = 0; i < hz_selector->count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hz_selector->itemText(i).toStdString(), RATE_CHOICES[std::size_t(i)]);
  }
  const QStringList shown = {"1", "2", "5", "10", "20", "50", "Max (Unlimited)"};
  for (int i = 0; i < shown.size(); ++i) EXPECT_EQ(hz_selector->itemText(i), shown[i]) << i;
  EXPECT_EQ(hz_selector->currentText().toStdString(), DEFAULT_RATE);
}

TEST_F(WindowTest, IconIsFoundBesideTheProgram) {
  // Set once the first frame is shown.
  for (int i = 0; i < 100 && app.windowIcon().availableSizes().isEmpty(); ++i) {
    QTest::qWait(20);
  }
  const auto sizes = app.windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(256, 256)));
}

TEST_F(WindowTest, PortTextsThatAreNotIntegersOrCannotBind) {
  struct Case {
    QString port;
    QString title;
    QString message_start;
  };
  const Case cases[] = {
      {"", "Error", "Port must be an integer."},
      {"9001x", "Error", "Port must be an integer."},
      {"90.01", "Error", "Port must be an integer."},
      {"-1", "Socket Error", "Failed to bind socket: "},
      {"70000", "Socket Error", "Failed to bind socket: "},
      {"123456789012345678901234567890", "Socket Error", "Failed to bind socket: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port.toStdString());
    app.port_var.set(c.port);
    const auto box = press_listen();
    EXPECT_TRUE(box.has_value());
    if (!box) {
      app.stop_listening();  // it listens: the next row starts from idle again
      continue;
    }
    EXPECT_EQ(box->title, c.title);
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_TRUE(box->text.startsWith(c.message_start)) << box->text.toStdString();
    expect_idle();
    EXPECT_EQ(port_entry->text(), c.port);  // the entry keeps what was typed
  }
}

// Address texts as typed: those that name this computer bind and receive; the others
// give the "Socket Error" box and the window stays idle with the text as typed.
TEST_F(WindowTest, AddressTexts) {
  struct Case {
    QString ip;
    bool binds;
    bool wine_binds = binds;  // Wine binds an address the computer lacks; Windows does not
  };
  const Case cases[] = {
      {"", true},  // every local interface
      {" 127.0.0.1 ", true},
      {"localhost", true},
      {"no-such-host.invalid", false},
      {"203.0.113.7", false, true},  // an address, but not one of this computer's
      {"999.1.1.1", false},
  };
  app.port_var.set(QStringLiteral("0"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ip.toStdString());
    app.ip_var.set(c.ip);
    const auto box = press_listen();
    if (test::running_under_wine() ? c.wine_binds : c.binds) {
      ASSERT_FALSE(box.has_value()) << box->text.toStdString();
      EXPECT_EQ(app.status_lbl->text(), "Connecting...");
      test::UdpSender sender(app.listener.bound_port());
      sender.send(test::sample_at(1.0));
      EXPECT_TRUE(QTest::qWaitFor([&] { return app.status_lbl->text() == "Connected"; }, 5000));
      EXPECT_FALSE(press_listen().has_value());
    } else {
      ASSERT_TRUE(box.has_value());
      EXPECT_EQ(box->title, "Socket Error");
      EXPECT_EQ(box->icon, QMessageBox::Critical);
      EXPECT_TRUE(box->text.startsWith("Failed to bind socket: ")) << box->text.toStdString();
    }
    expect_idle();
    EXPECT_EQ(ip_entry->text(), c.ip);
  }
}

TEST_F(WindowTest, PortHeldByAnotherSocket) {
  asio::io_context io;
  asio::ip::udp::socket holder(io,
                               asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  app.port_var.set(QString::number(holder.local_endpoint().port()));
  const auto box = press_listen();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->title, "Socket Error");
#if defined(_WIN32)
  // Windows says it in its own words (WSAEADDRINUSE: "Only one usage of each socket
  // address ...").
  EXPECT_EQ(box->text.toStdString(),
            "Failed to bind socket: " + error_text(make_error_code(asio::error::address_in_use)));
#else
  EXPECT_EQ(box->text, "Failed to bind socket: Address already in use");
#endif
  expect_idle();
}

// The system refuses the receive thread: the box says why, the window stays idle, and
// the next press listens once a thread can be had.
TEST_F(WindowTest, RefusedReceiveThreadShowsASocketErrorAndStaysIdle) {
  app.port_var.set(QString::number(free_port()));
  app.listener.set_thread_starter(test::refusing_thread_starter());
  const auto box = press_listen();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->title, "Socket Error");
  EXPECT_EQ(box->icon, QMessageBox::Critical);
  EXPECT_EQ(box->text.toStdString(),
            "Failed to start the receive thread: " + error_text(test::thread_refused()));
  expect_idle();
  QTest::qWait(120);  // the following ticks keep it idle
  expect_idle();

  app.listener.set_thread_starter({});
  EXPECT_FALSE(press_listen().has_value());
  EXPECT_EQ(app.status_lbl->text(), "Connecting...");
  EXPECT_EQ(app.btn_listen->text(), "Stop UDP Listener");
  EXPECT_FALSE(press_listen().has_value());
  expect_idle();
}

TEST_F(WindowTest, ConnectingThenConnectedThenStop) {
  const auto port = free_port();
  port_entry->setText(QStringLiteral(" %1 ").arg(port));  // blanks are trimmed
  EXPECT_FALSE(press_listen().has_value());
  EXPECT_TRUE(app.listener.is_listening.load());
  EXPECT_EQ(app.status_lbl->text(), "Connecting...");
  EXPECT_EQ(fg(app.status_lbl), COLOR_ACCENT);
  EXPECT_EQ(app.btn_listen->text(), "Stop UDP Listener");
  EXPECT_EQ(fg(app.btn_listen), COLOR_RED);

  // Wrong lengths change nothing.
  test::UdpSender sender(port);
  sender.send_length(96);
  QTest::qWait(120);
  EXPECT_EQ(app.status_lbl->text(), "Connecting...");

  sender.send(test::sample_at(1.0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return app.status_lbl->text() == "Connected"; }, 5000));
  EXPECT_EQ(fg(app.status_lbl), COLOR_GREEN);

  // Connected stays while no datagrams come.
  QTest::qWait(120);
  EXPECT_EQ(app.status_lbl->text(), "Connected");

  EXPECT_FALSE(press_listen().has_value());
  expect_idle();
  // The port is free again at once.
  asio::io_context io;
  asio::ip::udp::socket again(io, asio::ip::udp::v4());
  asio::error_code ec;
  again.bind(asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), ec);
  EXPECT_FALSE(ec) << ec.message();
}

TEST_F(WindowTest, StopWhileDatagramsPourInShowsNothingStale) {
  const auto port = free_port();
  app.port_var.set(QString::number(port));
  test::Flood flood(port, test::times_every(0.01));
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(press_listen().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.status_lbl->text() == "Connected"; }, 5000));
    ASSERT_FALSE(press_listen().has_value());
    // The following ticks show the idle state, never an update of the ended session.
    QTest::qWait(150);
    expect_idle();
  }
}

TEST_F(WindowTest, LongPathWidensNothing) {
  const int label_width = lbl_file->width();
  app.log_path_var.set(QString(300, QLatin1Char('x')) + QStringLiteral("/flight.csv"));
  QTest::qWait(10);
  EXPECT_EQ(lbl_file->text().size(), 311);
  EXPECT_EQ(left_panel->width(), LEFT_WIDTH);
  EXPECT_EQ(lbl_file->width(), label_width);
  EXPECT_FALSE(lbl_file->wordWrap());
}

TEST_F(WindowTest, WideningWidensOnlyTheRightPanel) {
  const int right = right_panel->width();
  app.resize(1280, 680);
  QTest::qWait(10);
  EXPECT_EQ(left_panel->width(), LEFT_WIDTH);
  EXPECT_EQ(right_panel->width(), right + 300);
}

template <typename T>
T* child_with_text(QWidget* root, const QString& text) {
  for (T* w : root->findChildren<T*>()) {
    if constexpr (std::is_same_v<T, QGroupBox>) {
      if (w->title() == text) return w;
    } else {
      if (w->text() == text) return w;
    }
  }
  return nullptr;
}

// No minimum size: smaller than its content, the window cuts off what was laid out
// last: the body before the header, the right panel before the left one, the credit
// line before the logging box.
TEST_F(WindowTest, ShrinkingGivesUpTheRoomOfTheLastItemsFirst) {
  QWidget* title = child_with_text<QLabel>(&app, QStringLiteral("SKYVANE"));
  QWidget* credit = child_with_text<QLabel>(&app, QStringLiteral("prod by mirovask"));
  QWidget* log_box = child_with_text<QGroupBox>(&app, QStringLiteral(" 2. CSV Logging Settings "));
  ASSERT_TRUE(title && credit && log_box);
  QWidget* header = title->parentWidget();
  QWidget* body = left_panel->parentWidget();
  const int header_h = header->height();
  const int credit_h = credit->height();
  const int log_h = log_box->height();
  // Where the credit line would end if the stack had no room to spare.
  const int stack_h = left_panel->layout()->sizeHint().height();
  auto shrink_to = [&](int w, int h) {
    app.resize(w, h);
    QTest::qWait(10);
    EXPECT_EQ(app.size(), QSize(w, h)) << "the window takes any size";
  };

  // Left panel one pixel row short of its content: the credit line loses it.
  const int short_by_one = header_h + 5 + stack_h - 1 + 5;
  shrink_to(980, short_by_one);
  EXPECT_EQ(visible_part(header).height(), header_h);
  EXPECT_EQ(visible_part(credit).height(), credit_h - 1);
  EXPECT_EQ(visible_part(log_box).height(), log_h);

  // Half the credit line's room and more gone: still the credit line alone pays.
  shrink_to(980, short_by_one - credit_h + 2);
  EXPECT_EQ(visible_part(credit).height(), 1);
  EXPECT_EQ(visible_part(log_box).height(), log_h);

  // Lower than the header: the body is gone, the header cut at the bottom.
  shrink_to(980, header_h / 2);
  EXPECT_EQ(visible_part(header).height(), header_h / 2);
  EXPECT_TRUE(visible_part(body).isEmpty());

  // Narrower than the left panel: the right panel is gone first, then the left one is
  // cut at the window's edge, keeping its width.
  shrink_to(15 + LEFT_WIDTH + 10 + 40 + 15, 680);
  EXPECT_EQ(visible_part(right_panel).width(), 40)
      << "right panel at " << right_panel->geometry().x() << " width " << right_panel->width();
  EXPECT_EQ(visible_part(left_panel).width(), LEFT_WIDTH);
  shrink_to(200, 680);
  EXPECT_TRUE(visible_part(right_panel).isEmpty());
  EXPECT_EQ(visible_part(left_panel).width(), 200 - 15);
  EXPECT_EQ(left_panel->width(), LEFT_WIDTH);

  shrink_to(980, 680);
  EXPECT_EQ(visible_part(credit).height(), credit_h);
}

// Lower than the logging box needs, the window cuts the box off at the panel's bottom
// edge: its grid is not squeezed, every widget keeps its height and none overlaps the
// next.
TEST_F(WindowTest, AShortWindowCutsTheLoggingBoxOffInsteadOfSqueezingIt) {
  QWidget* log_box = test::named<QWidget>(app, "log_frame");
  ASSERT_TRUE(log_box != nullptr);
  // Top to bottom.
  const std::vector<QWidget*> rows = {hz_selector, btn_select_file, lbl_file, app.btn_log};
  std::map<QWidget*, int> heights;
  for (QWidget* w : rows) {
    heights[w] = w->height();
  }
  const int log_h = log_box->height();

  app.resize(500, 300);
  QTest::qWait(10);
  EXPECT_EQ(log_box->height(), log_h);
  const QRect shown = visible_part(log_box);
  EXPECT_LT(shown.height(), log_h);
  EXPECT_EQ(shown.bottom(), visible_part(left_panel).bottom()) << "cut at the panel's edge";
  int above = -1;
  for (QWidget* w : rows) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_EQ(w->height(), heights.at(w));
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
    EXPECT_GT(w->geometry().top(), above);
    above = w->geometry().bottom();
  }
  EXPECT_EQ(hz_selector->height(), hz_selector->sizeHint().height());
}

// What a screen reader is told of the control panel: Qt's accessibility interfaces,
// which its AT-SPI bridge hands on as they are.
TEST_F(WindowTest, ScreenReadersGetTheControlsNamesAndLabels) {
  // On Linux Qt names a drop-down after its current text and says the label it is
  // labelled by; other platforms take its accessible name.
  QAccessibleInterface* rate = QAccessible::queryAccessibleInterface(hz_selector);
  QStringList labels;
  for (const auto& [other, relation] : rate->relations(QAccessible::Label)) {
    labels << other->text(QAccessible::Name);
  }
  EXPECT_TRUE(labels.contains("Logging Rate:")) << labels.join('|').toStdString();
  EXPECT_EQ(hz_selector->accessibleName(), "Logging Rate");

  // The path label is named after what it holds, never after its group box.
  QAccessibleInterface* path = QAccessible::queryAccessibleInterface(lbl_file);
  EXPECT_EQ(path->text(QAccessible::Name), "Log file");
  app.log_path_var.set(QStringLiteral("/home/pilot/flight.csv"));
  EXPECT_EQ(path->text(QAccessible::Name), "Log file: /home/pilot/flight.csv");
  EXPECT_EQ(lbl_file->text(), "/home/pilot/flight.csv");
}

// Looks that differ from what the parent passes down: the entries and the drop-down
// use the toolkit's own text font (the group box's is "Segoe UI" 10 bold), and the
// file button shows the toolkit's own text colour while pressed.
TEST_F(WindowTest, EntriesKeepTheToolkitsFontAndButtonsTheirPressedColours) {
  const QFont toolkit = QApplication::font();
  for (QWidget* w : std::initializer_list<QWidget*>{ip_entry, port_entry, hz_selector}) {
    SCOPED_TRACE(w->accessibleName().toStdString());
    EXPECT_EQ(w->font().family(), toolkit.family());
    EXPECT_EQ(w->font().pointSizeF(), toolkit.pointSizeF());
    EXPECT_FALSE(w->font().bold());
  }
  // Widths in characters of that font.
  EXPECT_EQ(ip_entry->width(), char_width(toolkit, 15) + 8);
  EXPECT_EQ(port_entry->width(), char_width(toolkit, 6) + 8);
  EXPECT_EQ(hz_selector->width(), char_width(toolkit, 15) + 30);

  struct PressedLook {
    QPushButton* button;
    QString text;
    QString background;
  };
  const QString toolkit_text = QApplication::palette().color(QPalette::ButtonText).name();
  ASSERT_NE(toolkit_text, QColor(Qt::white).name());
  app.btn_log->setEnabled(true);
  const PressedLook looks[] = {
      {btn_select_file, toolkit_text, COLOR_BORDER},
      {btn_setup, QColor(Qt::white).name(), COLOR_ACCENT},
      {app.btn_listen, QColor(Qt::white).name(), COLOR_GREEN},
      {app.btn_log, QColor(Qt::white).name(), COLOR_ACCENT},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.button->text().toStdString());
    look.button->setDown(true);
    const auto colours = test::drawn_colours(look.button);
    look.button->setDown(false);
    EXPECT_EQ(colours.background, look.background);
    EXPECT_EQ(colours.text, look.text);
  }
}

// The group boxes and entries draw themselves: what the window shows of them, from a
// capture of the whole window.
TEST_F(WindowTest, BoxesAndEntriesDrawTheirBordersCaptionsAndColours) {
  const QImage shown = app.grab().toImage();
  auto at = [&](QWidget* w, int x, int y) {
    return shown.pixelColor(w->mapTo(&app, QPoint(x, y))).name();
  };
  struct BoxLook {
    QString title;
    QString caption_color;
  };
  const BoxLook boxes[] = {
      {QStringLiteral(" 1. Network Settings "), COLOR_TEXT_PRIMARY},
      {QStringLiteral(" 2. CSV Logging Settings "), COLOR_TEXT_PRIMARY},
      {QStringLiteral(" Live Telemetry Dashboard "), COLOR_ACCENT},
  };
  for (const auto& look : boxes) {
    SCOPED_TRACE(look.title.toStdString());
    auto* box = child_with_text<QGroupBox>(&app, look.title);
    ASSERT_NE(box, nullptr);
    const int w = box->width();
    const int h = box->height();
    // The border's top edge runs through the middle of the caption's line, and the
    // strip above it is the box's own card, not the window behind.
    const QFontMetrics metrics(box->font());
    const int top = metrics.height() / 2;
    for (const QPoint p :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 2, top - 1), QPoint(w / 2, top / 2),
          QPoint(metrics.horizontalAdvance(look.title) + 8, 1)}) {
      EXPECT_EQ(at(box, p.x(), p.y()), COLOR_CARD) << p.x() << "," << p.y();
    }
    for (const QPoint p :
         {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(w - 2, top)}) {
      EXPECT_EQ(at(box, p.x(), p.y()), COLOR_BORDER) << p.x() << "," << p.y();
    }
    EXPECT_EQ(at(box, 1, h - 2), COLOR_CARD);
    // The border stops either side of the caption, which is drawn in its colour. The
    // caption's letters cross the border's line, and an edge of a letter may blend to
    // the border's grey (seen with Windows' font rendering): a border running through
    // would be border-grey all along.
    const QRect caption(6, 0, metrics.horizontalAdvance(look.title), metrics.height());
    int border_pixels = 0;
    bool caption_drawn = false;
    for (int x = caption.left(); x <= caption.right(); ++x) {
      border_pixels += at(box, x, top) == COLOR_BORDER ? 1 : 0;
      for (int y = caption.top(); y <= caption.bottom(); ++y) {
        caption_drawn = caption_drawn || at(box, x, y) == look.caption_color;
      }
    }
    EXPECT_LT(border_pixels, caption.width() / 10) << "the border runs through the caption";
    EXPECT_TRUE(caption_drawn);
  }
  // The layout inside starts below the caption's line, also once the font changes
  // (the group box would take the margins of its style again), and keeps to the
  // border on the other sides, 10 pixels to spare at the bottom.
  auto* network = child_with_text<QGroupBox>(&app, boxes[0].title);
  network->setFont(ui_font(12, true));
  EXPECT_EQ(network->contentsMargins(),
            QMargins(1, QFontMetrics(network->font()).height(), 1, 1 + 10));

  for (QLineEdit* entry : {ip_entry, port_entry}) {
    SCOPED_TRACE(entry->accessibleName().toStdString());
    const int h = entry->height();
    EXPECT_EQ(h, QFontMetrics(entry->font()).height() + 4);  // a line, 1 pixel, the border
    EXPECT_EQ(at(entry, 0, h / 2), COLOR_BORDER);
    EXPECT_EQ(at(entry, entry->width() - 1, h / 2), COLOR_BORDER);
    EXPECT_EQ(at(entry, entry->width() - 3, h / 2), COLOR_ENTRY);
  }
  // "9001" is too thin at this size for a pixel of its full colour.
  EXPECT_EQ(test::drawn_colours(ip_entry).text, COLOR_TEXT_PRIMARY);
}

TEST_F(WindowTest, CloseWhileIdle) {
  app.close();
  EXPECT_FALSE(app.isVisible());
  EXPECT_FALSE(app.listener.is_listening.load());
}

TEST_F(WindowTest, CloseWhileListeningReleasesTheSocketAtOnce) {
  const auto port = free_port();
  app.port_var.set(QString::number(port));
  ASSERT_FALSE(press_listen().has_value());
  app.close();
  EXPECT_FALSE(app.isVisible());
  EXPECT_FALSE(app.listener.is_listening.load());
  asio::io_context io;
  asio::ip::udp::socket again(io, asio::ip::udp::v4());
  asio::error_code ec;
  again.bind(asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), ec);
  EXPECT_FALSE(ec) << ec.message();
  // Closing leaves the texts alone.
  EXPECT_EQ(app.status_lbl->text(), "Connecting...");
}

}  // namespace
}  // namespace skyvane
