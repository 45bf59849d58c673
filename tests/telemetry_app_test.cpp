#include "app/telemetry_app.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <asio.hpp>

#include "app/palette.h"
#include "platform/error_text.h"
#include "tests/support/flood.h"
#include "tests/support/modal.h"
#include "tests/support/refused_thread.h"
#include "tests/support/udp_sender.h"
#include "tests/support/widget_look.h"

namespace skyvane {
namespace {

using test::answer_box;

using test::fg;
using test::free_port;
class WindowTest : public ::testing::Test {
 protected:
  TelemetryApp app;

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
  EXPECT_EQ(app.ip_entry->text(), "127.0.0.1");
  EXPECT_EQ(app.port_entry->text(), "9001");
  EXPECT_EQ(app.hz_selector->currentText(), "10");
  EXPECT_EQ(app.hz_selector->count(), 7);
  EXPECT_EQ(app.hz_selector->itemText(6), "Max (Unlimited)");
  EXPECT_FALSE(app.hz_selector->isEditable());
  EXPECT_EQ(app.lbl_file->text(), "");
  EXPECT_FALSE(app.btn_log->isEnabled());
  EXPECT_EQ(app.btn_log->text(), "Start CSV Logging");
  EXPECT_EQ(fg(app.btn_log), COLOR_TEXT_MUTED);
  EXPECT_EQ(app.btn_setup->text(), "Auto-Configure Liftoff Game");
  EXPECT_EQ(app.btn_select_file->text(), "Select Log CSV...");
  EXPECT_EQ(app.left_panel->width(), LEFT_WIDTH);
}

TEST_F(WindowTest, IconIsFoundBesideTheProgram) {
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
    app.port_var.set(c.port);
    const auto box = press_listen();
    ASSERT_TRUE(box.has_value()) << c.port.toStdString();
    EXPECT_EQ(box->title, c.title);
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_TRUE(box->text.startsWith(c.message_start)) << box->text.toStdString();
    expect_idle();
    EXPECT_EQ(app.port_entry->text(), c.port);  // the entry keeps what was typed
  }
}

// Address texts as typed: those that name this computer bind and receive; the others
// give the "Socket Error" box and the window stays idle with the text as typed.
TEST_F(WindowTest, AddressTexts) {
  struct Case {
    QString ip;
    bool binds;
  };
  const Case cases[] = {
      {"", true},  // every local interface
      {" 127.0.0.1 ", true},
      {"localhost", true},
      {"no-such-host.invalid", false},
      {"203.0.113.7", false},  // an address, but not one of this computer's
      {"999.1.1.1", false},
  };
  app.port_var.set(QStringLiteral("0"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ip.toStdString());
    app.ip_var.set(c.ip);
    const auto box = press_listen();
    if (c.binds) {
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
    EXPECT_EQ(app.ip_entry->text(), c.ip);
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
  EXPECT_EQ(box->text, "Failed to bind socket: Address already in use");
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
  app.port_entry->setText(QStringLiteral(" %1 ").arg(port));  // blanks are trimmed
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
  const int label_width = app.lbl_file->width();
  app.log_path_var.set(QString(300, QLatin1Char('x')) + QStringLiteral("/flight.csv"));
  QTest::qWait(10);
  EXPECT_EQ(app.lbl_file->text().size(), 311);
  EXPECT_EQ(app.left_panel->width(), LEFT_WIDTH);
  EXPECT_EQ(app.lbl_file->width(), label_width);
  EXPECT_FALSE(app.lbl_file->wordWrap());
}

TEST_F(WindowTest, WideningWidensOnlyTheRightPanel) {
  const int right = app.right_panel->width();
  app.resize(1280, 680);
  QTest::qWait(10);
  EXPECT_EQ(app.left_panel->width(), LEFT_WIDTH);
  EXPECT_EQ(app.right_panel->width(), right + 300);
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
