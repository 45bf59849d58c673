// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV logging controls of the window, with real files, a real file dialog and a
// real listener on 127.0.0.1.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <asio.hpp>
#include <csignal>
#include <future>
#include <optional>
#include <random>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "app/telemetry_app.h"
#include "tests/support/csv_lines.h"
#include "tests/support/flood.h"
#include "ui/dashboard_panel.h"
#include "ui/palette.h"
#if !defined(_WIN32)
#include "tests/support/fifo.h"
#endif
#include "tests/support/modal.h"
#include "tests/support/named_widget.h"
#include "tests/support/small_disk.h"
#include "tests/support/system_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_sender.h"
#include "tests/support/widget_look.h"

namespace skyvane {
namespace {

using test::answer_box;
using test::answer_dialog;
using test::count_commas;
using test::read_bytes;
using test::sample_at;
using test::split_cells;
using test::split_lines;

using test::fg;
using test::free_port;
// The data lines of a recording; checks the header and that every line is whole.
std::vector<std::string> rows_of(const std::string& path) {
  const std::string bytes = read_bytes(path);
  EXPECT_TRUE(bytes.starts_with(make_csv_header())) << path;
  EXPECT_TRUE(bytes.ends_with('\n')) << "the last line is complete";
  auto lines = split_lines(bytes);
  if (!lines.empty()) {
    lines.erase(lines.begin());
  }
  for (const auto& line : lines) {
    EXPECT_EQ(count_commas(line), 30) << line;
  }
  return lines;
}

std::string sim_time_of(const std::string& row) { return split_cells(row).at(1); }

class RecordingWindowTest : public ::testing::Test {
 protected:
  TelemetryApp app;
  QPushButton* btn_select_file = test::named<QPushButton>(app, "btn_select_file");
  QComboBox* hz_selector = test::named<QComboBox>(app, "hz_selector");
  QLabel* lbl_file = test::named<QLabel>(app, "lbl_file");
  test::TempDir dir;
  std::uint16_t port = free_port();

  void SetUp() override {
    app.show();
    app.port_var.set(QString::number(port));
  }

  // Chooses `name` in the save dialog, as a user types it; returns the dialog's result.
  QString choose_file(const std::string& name) {
    const bool seen = answer_dialog<QFileDialog>(
        [this] { btn_select_file->click(); },
        [&](QFileDialog* dialog) {
          dialog->selectFile(QString::fromStdString(dir.file(name)));
          static_cast<QDialog*>(dialog)->accept();  // as the Save button does
        });
    EXPECT_TRUE(seen);
    return app.log_path_var.get();
  }

  // Chooses the existing entry `name` in the save dialog and says yes when the dialog
  // asks whether to replace it.
  QString choose_existing_file(const std::string& name) {
    bool asked = false;
    QTimer confirm;
    confirm.setInterval(5);
    QObject::connect(&confirm, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->button(QMessageBox::Yes) != nullptr && !asked) {
        asked = true;
        box->button(QMessageBox::Yes)->click();  // the answer is the button clicked
      }
    });
    confirm.start();
    const QString chosen = choose_file(name);
    EXPECT_TRUE(asked) << "no question before replacing " << name;
    return chosen;
  }

  // Presses the logging button; returns the box it raised, if any.
  std::optional<test::BoxSeen> press_log() {
    return answer_box([this] { app.btn_log->click(); });
  }
  void press_listen() {
    ASSERT_FALSE(answer_box([this] { app.btn_listen->click(); }));
  }

  // The rate picked with the keyboard, as a user can on the closed drop-down.
  void pick_rate(Qt::Key key) {
    hz_selector->setFocus();
    QTest::keyClick(hz_selector, key);
  }

  bool wait_rows(const std::string& path, std::size_t count) {
    return QTest::qWaitFor([&] { return split_lines(read_bytes(path)).size() == count + 1; },
                           10000);
  }

  bool wait_caption(const QString& caption) {
    return QTest::qWaitFor([&] { return app.btn_log->text() == caption; }, 5000);
  }
};

TEST_F(RecordingWindowTest, SaveDialogAndTheButtonAfterAChoice) {
  QString title;
  QString suffix;
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  ASSERT_TRUE(answer_dialog<QFileDialog>(
      [this] { btn_select_file->click(); },
      [&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        mode = dialog->acceptMode();
        dialog->selectFile(QString::fromStdString(dir.file("flight")));  // no extension typed
        static_cast<QDialog*>(dialog)->accept();                         // as the Save button does
      }));
  EXPECT_EQ(title, "Choose CSV Log File");
  EXPECT_EQ(suffix, "csv");
  EXPECT_EQ(filters, (QStringList{"CSV Files (*.csv)", "All Files (*.*)"}));
  EXPECT_EQ(mode, QFileDialog::AcceptSave);

  const std::string path = dir.file("flight.csv");
  EXPECT_EQ(app.log_path_var.get().toStdString(), path);
  EXPECT_EQ(lbl_file->text().toStdString(), path);
  EXPECT_TRUE(app.btn_log->isEnabled());
  EXPECT_EQ(app.btn_log->text(), "Start CSV Logging");
  EXPECT_EQ(fg(app.btn_log), COLOR_ACCENT);
  EXPECT_FALSE(std::filesystem::exists(path)) << "the file is made only by a start";
  ASSERT_TRUE(QTest::qWaitFor([&] { return fg(app.btn_log) == COLOR_TEXT_PRIMARY; }, 5000));

  // Cancelling changes nothing.
  ASSERT_TRUE(answer_dialog<QFileDialog>([this] { btn_select_file->click(); },
                                         [](QFileDialog* dialog) { dialog->reject(); }));
  EXPECT_EQ(lbl_file->text().toStdString(), path);
  EXPECT_TRUE(app.btn_log->isEnabled());
  EXPECT_EQ(fg(app.btn_log), COLOR_TEXT_PRIMARY);
}

TEST_F(RecordingWindowTest, RatePickedInTheDropDownReachesTheRecorder) {
  pick_rate(Qt::Key_End);
  EXPECT_EQ(app.log_hz_var.get(), "Max (Unlimited)");
  EXPECT_EQ(hz_selector->currentText(), "Max (Unlimited)");
  EXPECT_EQ(app.recorder.rate_text(), "Max (Unlimited)");
  pick_rate(Qt::Key_Home);
  EXPECT_EQ(app.log_hz_var.get(), "1");
  EXPECT_EQ(app.recorder.rate_text(), "1");
}

TEST_F(RecordingWindowTest, RecordBeforeListeningThenARowPerUpdateUntilTheListenerStops) {
  const std::string path = choose_file("flight.csv").toStdString();
  pick_rate(Qt::Key_End);
  ASSERT_FALSE(press_log());
  EXPECT_TRUE(app.is_logging());
  EXPECT_EQ(app.btn_log->text(), "Stop CSV Logging");
  EXPECT_EQ(fg(app.btn_log), COLOR_RED);
  EXPECT_EQ(read_bytes(path), make_csv_header()) << "the header at once, no rows yet";
  ASSERT_TRUE(wait_caption("Stop CSV Logging (Recording...)"));
  EXPECT_EQ(fg(app.btn_log), COLOR_RED);

  press_listen();
  test::UdpSender sender(port);
  for (int i = 1; i <= 5; ++i) {
    sender.send(sample_at(i));
  }
  sender.send_length(96);  // a wrong length never reaches the recorder
  sender.send(sample_at(6));
  ASSERT_TRUE(wait_rows(path, 6));
  const auto rows = rows_of(path);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(sim_time_of(rows[i]), std::to_string(i + 1) + ".0000");
  }

  // Stopping the listener ends the recording first and closes the file.
  press_listen();
  EXPECT_FALSE(app.is_logging());
  EXPECT_FALSE(app.recorder.has_file());
  EXPECT_EQ(app.btn_log->text(), "Start CSV Logging");
  EXPECT_EQ(fg(app.btn_log), COLOR_ACCENT);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fg(app.btn_log) == COLOR_TEXT_PRIMARY; }, 5000));

  // Listening again does not resume it.
  press_listen();
  sender.send(sample_at(7));
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.status_lbl->text() == "Connected"; }, 5000));
  press_listen();  // joins the receive thread: whatever it did is done
  EXPECT_EQ(rows_of(path).size(), 6u);
}

TEST_F(RecordingWindowTest, StartingAgainOnTheSamePathEmptiesIt) {
  const std::string path = choose_file("flight.csv").toStdString();
  pick_rate(Qt::Key_End);
  press_listen();
  ASSERT_FALSE(press_log());
  test::UdpSender sender(port);
  for (int i = 1; i <= 3; ++i) {
    sender.send(sample_at(i));
  }
  ASSERT_TRUE(wait_rows(path, 3));
  ASSERT_FALSE(press_log());  // stop
  EXPECT_FALSE(app.is_logging());
  ASSERT_FALSE(press_log());  // start again
  EXPECT_EQ(read_bytes(path), make_csv_header());
  sender.send(sample_at(9));
  ASSERT_TRUE(wait_rows(path, 1));
  EXPECT_EQ(sim_time_of(rows_of(path).at(0)), "9.0000");
}

TEST_F(RecordingWindowTest, AnotherPathChosenWhileRecordingCountsFromTheNextStart) {
  const std::string first = choose_file("first.csv").toStdString();
  pick_rate(Qt::Key_End);
  press_listen();
  ASSERT_FALSE(press_log());
  ASSERT_TRUE(wait_caption("Stop CSV Logging (Recording...)"));

  const std::string second = choose_file("second.csv").toStdString();
  EXPECT_EQ(app.btn_log->text(), "Stop CSV Logging (Recording...)");
  EXPECT_EQ(fg(app.btn_log), COLOR_ACCENT);
  EXPECT_FALSE(std::filesystem::exists(second));

  test::UdpSender sender(port);
  sender.send(sample_at(1));
  ASSERT_TRUE(wait_rows(first, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fg(app.btn_log) == COLOR_RED; }, 5000));

  ASSERT_FALSE(press_log());  // stop
  ASSERT_FALSE(press_log());  // start: the second file now
  EXPECT_EQ(read_bytes(second), make_csv_header());
  sender.send(sample_at(2));
  ASSERT_TRUE(wait_rows(second, 1));
  EXPECT_EQ(rows_of(first).size(), 1u);
}

TEST_F(RecordingWindowTest, FileErrorBoxAfterTheLockIsReleased) {
  choose_file("flight.csv");
  for (const std::string& path : {dir.file("no-such-dir/flight.csv"), std::string("/dev/full")}) {
    SCOPED_TRACE(path);
    app.log_path_var.set(QString::fromStdString(path));
    std::optional<test::BoxSeen> seen;
    bool lock_free = false;
    answer_dialog<QMessageBox>(
        [this] { app.btn_log->click(); },
        [&](QMessageBox* box) {
          seen = test::BoxSeen{box->windowTitle(), box->text(), box->icon()};
          // Another thread can take csv_lock while the box waits.
          auto other = std::async(std::launch::async, [this] { return app.recorder.has_file(); });
          lock_free = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
          box->done(QMessageBox::Ok);
          if (lock_free) {
            EXPECT_FALSE(other.get());
          }
        });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->title, "File Error");
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_TRUE(seen->text.startsWith("Could not create CSV file: ")) << seen->text.toStdString();
    EXPECT_GT(seen->text.size(), QString("Could not create CSV file: ").size());
    EXPECT_TRUE(
        seen->text.startsWith(QString::fromStdString("Could not create CSV file: " + path + ": ")))
        << seen->text.toStdString();
    EXPECT_TRUE(lock_free);
    EXPECT_FALSE(app.is_logging());
    EXPECT_EQ(app.btn_log->text(), "Start CSV Logging");
  }
}

// A folder whose name no ANSI code page holds whole ("Ł" is not in the Western one, the
// CJK letters in no European one): the path reaches the recorder as UTF-8 and the rows
// land there, on Windows as on Linux; a folder that is not there is a File Error box.
TEST_F(RecordingWindowTest, RecordsIntoAFolderNamedWithLettersOutsideTheCodePage) {
  const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"Łukasz Jörg 日本");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::filesystem::path file = folder / "flight.csv";
  const QString typed = QString::fromStdU16String(file.u16string());
  ASSERT_TRUE(typed.contains(QStringLiteral("Łukasz Jörg 日本")));

  ASSERT_TRUE(answer_dialog<QFileDialog>([this] { btn_select_file->click(); },
                                         [&](QFileDialog* dialog) {
                                           dialog->selectFile(typed);
                                           static_cast<QDialog*>(dialog)->accept();
                                         }));
  EXPECT_EQ(QDir::fromNativeSeparators(app.log_path_var.get()), QDir::fromNativeSeparators(typed));
  pick_rate(Qt::Key_End);
  press_listen();
  ASSERT_FALSE(press_log()) << "no box: the folder exists";
  test::UdpSender sender(port);
  for (int i = 1; i <= 3; ++i) sender.send(sample_at(i));
  ASSERT_TRUE(QTest::qWaitFor([&] { return split_lines(read_bytes(file)).size() == 4; }, 10000))
      << (std::filesystem::exists(file) ? "the file holds: " + read_bytes(file) : "no file");
  ASSERT_FALSE(press_log());  // stop
  EXPECT_EQ(sim_time_of(split_lines(read_bytes(file)).at(3)), "3.0000");

  const QString missing = QString::fromStdU16String((folder / u8"Zoë 飛行" / "x.csv").u16string());
  app.log_path_var.set(missing);
  const auto seen = press_log();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, "File Error");
  EXPECT_TRUE(seen->text.startsWith("Could not create CSV file: ")) << seen->text.toStdString();
  // The path as the window shows it, letters outside the code page and all.
  EXPECT_TRUE(seen->text.startsWith(
      "Could not create CSV file: " + QDir::toNativeSeparators(missing) + ": "))
      << seen->text.toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder / u8"Zoë 飛行"));
}

// A FIFO chosen in the dialog (replacing it confirmed, as the dialog asks): Start gives
// the File Error box at once, whether or not another program reads the FIFO, instead
// of a window that hangs waiting for a reader; the window and the receive thread go on.
#if !defined(_WIN32)
TEST_F(RecordingWindowTest, AFifoChosenAsTheFileGivesAFileErrorBox) {
  press_listen();
  test::UdpSender sender(port);
  double time = 0;
  for (const bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "a reader holds it open" : "nobody reads it");
    const std::string name = reader ? "read.csv" : "unread.csv";
    test::Fifo fifo(dir.file(name));
    ASSERT_TRUE(fifo.ok());
    if (reader) {
      ASSERT_TRUE(fifo.open_reader());
    }
    ASSERT_EQ(choose_existing_file(name).toStdString(), fifo.path());
    std::optional<test::BoxSeen> box;
    EXPECT_TRUE(test::ends_without_waiting_for_a_reader(fifo, [&] { box = press_log(); }))
        << "the window waited for a reader";
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "File Error");
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_EQ(box->text.toStdString(), "Could not create CSV file: " + fifo.path() + ": " +
                                           std::system_category().message(ENXIO));
    EXPECT_FALSE(app.is_logging());
    EXPECT_FALSE(app.recorder.has_file());
    EXPECT_EQ(app.btn_log->text(), "Start CSV Logging");
    sender.send(sample_at(time += 1));
    const QString shown = QString::asprintf("%8.3f s", time);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.dashboard->lbl_time->text() == shown; }, 5000))
        << app.dashboard->lbl_time->text().toStdString();
  }
  press_listen();
}
#else
TEST_F(RecordingWindowTest, AFifoChosenAsTheFileGivesAFileErrorBox) {
  GTEST_SKIP() << "needs mkfifo";
}
#endif

// Random bytes of every length from 0 to 600 while recording every update: the window
// stays up, only the 97-byte datagrams give rows, and every row is whole whatever
// numbers the bytes hold (NaN, infinities, 39-digit values).
TEST_F(RecordingWindowTest, RandomDatagramsOfEveryLengthWhileRecording) {
  const std::string path = choose_file("flight.csv").toStdString();
  pick_rate(Qt::Key_End);
  press_listen();
  ASSERT_FALSE(press_log());
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  test::UdpSender sender(port);
  std::size_t rows = 0;
  double marker = 0;
  for (std::size_t length = 0; length <= 600; ++length) {
    std::vector<std::byte> bytes(length);
    for (auto& b : bytes) {
      b = static_cast<std::byte>(random());
    }
    sender.send(bytes);
    rows += length == PACKET_SIZE ? 1 : 0;
    // A known datagram every few lengths, its row waited for: the socket's queue
    // stays short, so nothing is lost on the way.
    if (length % 25 == 24 || length == 600) {
      sender.send(sample_at(marker += 1));
      ASSERT_TRUE(wait_rows(path, ++rows)) << "after length " << length;
    }
  }
  EXPECT_EQ(rows_of(path).size(), rows);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return app.dashboard->lbl_time->text() == "  25.000 s"; }, 5000))
      << app.dashboard->lbl_time->text().toStdString();
  EXPECT_EQ(app.status_lbl->text(), "Connected");
  EXPECT_TRUE(app.is_logging());
  press_listen();
  EXPECT_FALSE(app.is_logging());
}

// The disk fills up while recording: a real tmpfs of two pages, a page of it taken
// by another file, and a file size limit on this process. At the row that does not fit
// the recording stops on its last whole row, and the next tick puts the button back and
// shows the File Error box with the reason and the rows written, with csv_lock free
// while it waits. The dashboard goes on; nothing more reaches the file.
#if !defined(_WIN32)
TEST_F(RecordingWindowTest, AFullDiskStopsTheRecordingWithAFileErrorBox) {
  choose_file("flight.csv");
  pick_rate(Qt::Key_End);
  press_listen();
  test::UdpSender sender(port);
  double t = 0;
  auto shown = [&](double time) {
    return app.dashboard->lbl_time->text().trimmed() == QString::number(time, 'f', 3) + " s";
  };

  test::SmallDisk disk(8192);
  std::vector<std::string> skipped;
  for (const bool tmpfs : {true, false}) {
    SCOPED_TRACE(tmpfs ? "a full tmpfs" : "a file size limit");
    if (tmpfs && !disk.ok()) {
      skipped.push_back(disk.why_not());
      continue;
    }
    const std::string path = tmpfs ? disk.file("flight.csv") : dir.file("limited.csv");
    if (tmpfs) test::write_bytes(disk.file("filler"), std::string(4096, 'x'));
    app.log_path_var.set(QString::fromStdString(path));
    ASSERT_FALSE(press_log());
    const double first = t + 1;
    sender.send(sample_at(++t));
    ASSERT_TRUE(wait_rows(path, 1));
    const auto size = std::filesystem::file_size(path);
    const auto row = size - make_csv_header().size();
    // Room for one more row (the rows here are all one length) and half of another.
    std::optional<test::FileSizeLimit> limit;
    if (!tmpfs) {
      limit.emplace(size + row + row / 2);
      ASSERT_TRUE(limit->ok());
    }

    std::optional<test::BoxSeen> seen;
    bool lock_free = false;
    bool idle_while_shown = false;
    answer_dialog<QMessageBox>(
        [&] {
          for (int sent = 0; sent < 200 && !seen; ++sent) {
            sender.send(sample_at(++t));
            (void)QTest::qWaitFor([&] { return seen || shown(t); }, 5000);
          }
        },
        [&](QMessageBox* box) {
          seen = test::BoxSeen{box->windowTitle(), box->text(), box->icon()};
          auto other = std::async(std::launch::async, [this] { return app.recorder.has_file(); });
          lock_free = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
          idle_while_shown = !app.is_logging() && app.btn_log->text() == "Start CSV Logging";
          box->done(QMessageBox::Ok);
          if (lock_free) {
            EXPECT_FALSE(other.get());
          }
        });
    limit.reset();
    ASSERT_TRUE(seen.has_value()) << "no box after " << t << " updates";
    const auto rows = rows_of(path);  // whole lines only
    ASSERT_GE(rows.size(), tmpfs ? 1u : 2u);
    EXPECT_EQ(seen->title, "File Error");
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    const std::string reason = test::system_text(tmpfs ? ENOSPC : EFBIG, 0);
    EXPECT_EQ(seen->text.toStdString(), "Could not write CSV file: " + path + ": " + reason +
                                            ". Recording stopped with " +
                                            std::to_string(rows.size()) + " rows written.");
    EXPECT_TRUE(lock_free);
    EXPECT_TRUE(idle_while_shown);
    EXPECT_FALSE(app.is_logging());
    EXPECT_FALSE(app.recorder.has_file());
    ASSERT_TRUE(wait_caption("Start CSV Logging"));
    EXPECT_EQ(fg(app.btn_log), COLOR_TEXT_PRIMARY);
    if (!tmpfs) {
      EXPECT_EQ(rows.size(), 2u);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(sim_time_of(rows[i]), QString::number(first + i, 'f', 4).toStdString());
    }
    // The listener goes on; the file takes nothing more.
    sender.send(sample_at(++t));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(t); }, 5000));
    EXPECT_EQ(rows_of(path), rows) << "a row after the box";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "one box only";
  }
  press_listen();
  if (!skipped.empty()) {
    GTEST_SKIP() << skipped.front();
  }
}
#else
TEST_F(RecordingWindowTest, AFullDiskStopsTheRecordingWithAFileErrorBox) {
  GTEST_SKIP() << "needs a small tmpfs or a file size limit (RLIMIT_FSIZE)";
}
#endif

TEST_F(RecordingWindowTest, ClosingWhileRecordingLeavesEveryRowWhole) {
  const std::string path = choose_file("flight.csv").toStdString();
  pick_rate(Qt::Key_End);
  press_listen();
  ASSERT_FALSE(press_log());
  test::Flood flood(port, test::times_every(0.01));
  // Watched by its size: reading the whole file while rows pour in can fall behind
  // for good on a slow machine. A row of these updates is shorter than 400 bytes.
  const auto enough = make_csv_header().size() + 200 * 400;
  const bool filled =
      QTest::qWaitFor([&] { return std::filesystem::file_size(path) > enough; }, 10000);
  const QString caption = app.btn_log->text();
  app.close();  // while rows keep coming
  flood.stop();
  ASSERT_TRUE(filled);
  EXPECT_FALSE(app.is_logging());
  EXPECT_FALSE(app.recorder.has_file());
  EXPECT_EQ(app.btn_log->text(), caption) << "closing sets no text";
  const std::string bytes = read_bytes(path);
  const auto rows = rows_of(path);
  EXPECT_GT(rows.size(), 200u);
  // Rows in the order the updates came.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(std::stod(sim_time_of(rows[i - 1])), std::stod(sim_time_of(rows[i])));
  }
}

}  // namespace
}  // namespace skyvane
