// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/csv_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/csv_lines.h"
#include "tests/support/system_text.h"
#include "tests/support/temp_dir.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/fifo.h"
#endif

namespace skyvane {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using test::count_commas;
using test::read_bytes;
using test::split_cells;
using test::split_lines;
using test::TempDir;

const WallTime BASE{std::chrono::seconds(1'700'000'000)};

// A wall clock the test sets by hand; it counts its readings.
struct FakeClock {
  WallTime now = BASE;
  int reads = 0;
  // Added after every reading, to tell the rate check's reading from the Timestamp's.
  nanoseconds tick{0};

  WallClock fn() {
    return [this] {
      ++reads;
      const WallTime t = now;
      now += tick;
      return t;
    };
  }
};

std::string ms_text(WallTime t) {
  return std::to_string(
      std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

TelemetryUpdate update_at(double sim_time) {
  TelemetryUpdate u;
  u.telemetry.time = sim_time;
  return u;
}

class RecorderTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file("flight.csv");
  FakeClock clock;
  CsvRecorder recorder{clock.fn()};

  void start() {
    const auto error = recorder.start_logging(path);
    ASSERT_FALSE(error.has_value()) << error->message;
    ASSERT_TRUE(recorder.is_logging.load());
  }

  // The data lines written so far; checks the header and the shape of every line.
  std::vector<std::string> rows() {
    const std::string bytes = read_bytes(path);
    EXPECT_TRUE(bytes.starts_with(make_csv_header()));
    EXPECT_TRUE(bytes.ends_with('\n'));
    auto lines = split_lines(bytes);
    lines.erase(lines.begin());
    for (const auto& line : lines) {
      EXPECT_EQ(count_commas(line), 30) << line;
    }
    return lines;
  }

  // Timestamps of the rows written so far.
  std::vector<std::string> row_times() {
    std::vector<std::string> times;
    for (const auto& line : rows()) {
      times.push_back(split_cells(line).front());
    }
    return times;
  }
};

TEST_F(RecorderTest, StartWritesTheHeaderAtOnce) {
  start();
  EXPECT_EQ(read_bytes(path), make_csv_header());
  EXPECT_TRUE(recorder.has_file());
  EXPECT_EQ(clock.reads, 0);
}

TEST_F(RecorderTest, FirstUpdateAfterAStartGetsARowAtEveryRate) {
  for (const char* rate : {"1", "2", "5", "10", "20", "50", "Max (Unlimited)"}) {
    ASSERT_TRUE(recorder.set_rate(rate));
    start();  // empties the file again
    recorder.log_to_csv_handler(update_at(1.0));
    recorder.log_to_csv_handler(update_at(2.0));  // same instant: only at "Max"
    const auto expected = std::string_view(rate) == RATE_UNLIMITED ? 2u : 1u;
    EXPECT_EQ(rows().size(), expected) << rate;
    recorder.stop_logging();
  }
}

// One update after another at given clock offsets, and whether each gets a row.
struct Step {
  nanoseconds at;
  bool row;
};
struct RateCase {
  const char* name;
  const char* rate;
  std::vector<Step> steps;
};

std::vector<Step> every(nanoseconds spacing, int count, int row_every) {
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) {
    steps.push_back({spacing * i, i % row_every == 0});
  }
  return steps;
}

TEST_F(RecorderTest, RateTable) {
  const RateCase cases[] = {
      {"50 Hz, 20 ms apart", "50", {{0ms, true}, {20ms, true}, {40ms, true}, {60ms, true}}},
      {"50 Hz, 18.9 ms then 38.9 ms", "50", {{0ms, true}, {18'900us, false}, {38'900us, true}}},
      {"50 Hz, exactly 19 ms", "50", {{0ms, true}, {19ms, true}, {37'999'999ns, false}}},
      {"10 Hz, every 8 ms: every 13th", "10", every(8ms, 40, 13)},
      {"1 Hz, 0.999 s", "1", {{0ms, true}, {999ms, true}}},
      {"1 Hz, 0.998 s", "1", {{0ms, true}, {998ms, false}, {1998ms, true}}},
      {"2 Hz", "2", {{0ms, true}, {498ms, false}, {499ms, true}}},
      {"5 Hz", "5", {{0ms, true}, {198ms, false}, {199ms, true}}},
      {"20 Hz", "20", {{0ms, true}, {48ms, false}, {49ms, true}}},
      {"Max, same instant", "Max (Unlimited)", {{0ms, true}, {0ms, true}, {1us, true}}},
      {"10 Hz, clock set back an hour",
       "10",
       {{0ms, true}, {-3600s, false}, {-3600s + 200ms, false}, {50ms, false}, {99ms, true}}},
      {"10 Hz, clock set forward an hour",
       "10",
       {{0ms, true}, {3600s, true}, {3600s + 1ms, false}, {3600s + 99ms, true}}},
      {"Max, clock set back and forward",
       "Max (Unlimited)",
       {{0ms, true}, {-3600s, true}, {3600s, true}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(recorder.set_rate(k.rate));
    start();
    std::vector<std::string> expected;
    for (const auto& step : k.steps) {
      clock.now = BASE + step.at;
      recorder.log_to_csv_handler(update_at(1.0));
      if (step.row) {
        expected.push_back(ms_text(BASE + step.at));
      }
    }
    EXPECT_EQ(row_times(), expected);
    recorder.stop_logging();
  }
}

TEST_F(RecorderTest, RateChangeCountsFromTheLastRow) {
  ASSERT_TRUE(recorder.set_rate("1"));
  start();
  recorder.log_to_csv_handler(update_at(1.0));  // row at 0
  clock.now = BASE + 10ms;
  recorder.log_to_csv_handler(update_at(2.0));  // none
  ASSERT_TRUE(recorder.set_rate("50"));
  clock.now = BASE + 18ms;
  recorder.log_to_csv_handler(update_at(3.0));  // none: 19 ms not yet passed
  clock.now = BASE + 19ms;
  recorder.log_to_csv_handler(update_at(4.0));  // row
  ASSERT_TRUE(recorder.set_rate("1"));
  clock.now = BASE + 500ms;
  recorder.log_to_csv_handler(update_at(5.0));  // none
  clock.now = BASE + 1018ms;
  recorder.log_to_csv_handler(update_at(6.0));  // row: 999 ms after the last
  EXPECT_EQ(row_times(),
            (std::vector{ms_text(BASE), ms_text(BASE + 19ms), ms_text(BASE + 1018ms)}));
  EXPECT_EQ(recorder.rate_text(), "1");
}

TEST_F(RecorderTest, TimestampIsAFreshReadingAfterTheRateCheck) {
  clock.tick = 1ms;  // every reading is 1 ms after the one before
  ASSERT_TRUE(recorder.set_rate("50"));
  recorder.log_to_csv_handler(update_at(1.0));
  EXPECT_EQ(clock.reads, 0) << "no file: not even the clock is read";
  start();
  recorder.log_to_csv_handler(update_at(1.0));  // check reads 0 ms, row reads 1 ms
  EXPECT_EQ(clock.reads, 2);
  recorder.log_to_csv_handler(update_at(2.0));  // 2 ms after: no row, one reading
  EXPECT_EQ(clock.reads, 3);
  EXPECT_EQ(row_times(), std::vector{ms_text(BASE + 1ms)});
}

// The count says how many rows the file holds: updates the rate turns away and
// updates without a file are not counted, and every start counts from zero.
TEST_F(RecorderTest, RowsWrittenIsTheRowsInTheFileSinceTheStart) {
  ASSERT_TRUE(recorder.set_rate("50"));
  recorder.log_to_csv_handler(update_at(1.0));
  EXPECT_EQ(recorder.rows_written(), 0U) << "no file yet";
  start();
  for (int i = 0; i < 10; ++i) {
    clock.now = BASE + 10ms * i;  // every other update is too early for 50 rows a second
    recorder.log_to_csv_handler(update_at(i));
  }
  EXPECT_EQ(recorder.rows_written(), 5U);
  EXPECT_EQ(rows().size(), 5U);
  recorder.stop_logging();
  recorder.log_to_csv_handler(update_at(11.0));
  EXPECT_EQ(recorder.rows_written(), 5U) << "the last recording's count stays until a start";
  start();
  EXPECT_EQ(recorder.rows_written(), 0U);
  clock.now += 1s;
  recorder.log_to_csv_handler(update_at(12.0));
  EXPECT_EQ(recorder.rows_written(), 1U);
}

TEST_F(RecorderTest, RateTextsThatAreNoRateChangeNothing) {
  for (const char* text : {"", "fast", "0", "-10", "nan", "inf", "10 ", " 10", "Max"}) {
    EXPECT_FALSE(recorder.set_rate(text)) << text;
  }
  EXPECT_EQ(recorder.rate_text(), "10");
  EXPECT_TRUE(recorder.set_rate("2.5"));
  EXPECT_EQ(recorder.rate_text(), "2.5");
}

TEST_F(RecorderTest, StopClosesAndNoRowFollows) {
  ASSERT_TRUE(recorder.set_rate("Max (Unlimited)"));
  start();
  recorder.log_to_csv_handler(update_at(1.0));
  recorder.stop_logging();
  EXPECT_FALSE(recorder.is_logging.load());
  EXPECT_FALSE(recorder.has_file());
  recorder.log_to_csv_handler(update_at(2.0));
  EXPECT_EQ(rows().size(), 1u);
  recorder.stop_logging();  // stopping again finds no file
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(RecorderTest, EveryStartEmptiesTheFileAndTheRateCountsAfresh) {
  ASSERT_TRUE(recorder.set_rate("1"));
  start();
  recorder.log_to_csv_handler(update_at(1.0));
  recorder.stop_logging();
  clock.now += 1ms;
  start();
  EXPECT_EQ(read_bytes(path), make_csv_header());
  recorder.log_to_csv_handler(update_at(2.0));  // 1 ms after the last row, but a new start
  EXPECT_EQ(row_times(), std::vector{ms_text(BASE + 1ms)});
}

TEST_F(RecorderTest, FilesThatCannotBeCreated) {
  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {dir.file("no-such-dir/flight.csv"), test::system_text(ENOENT, test::WIN_PATH_NOT_FOUND)},
      {dir.path().string(), test::system_text(EISDIR, test::WIN_ACCESS_DENIED)},
  };
#if !defined(_WIN32)
  cases.push_back({"/dev/full", test::system_text(ENOSPC, 0)});  // the header does not fit
#endif
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    const auto error = recorder.start_logging(k.path);
    EXPECT_TRUE(error.has_value());
    if (error) {
      EXPECT_EQ(error->message, "Could not create CSV file: " + k.path + ": " + k.reason);
    }
    EXPECT_FALSE(recorder.is_logging.load());
    EXPECT_FALSE(recorder.has_file());
  }
}

// A FIFO chosen as the file, read by nobody or by another program. Creating the file
// must not wait for a reader: the caller holds csv_lock, and through it the receive
// thread. Nor could a row cut short in a FIFO be taken back. The start fails at once
// with the system's reason for a FIFO without a reader, and nothing reaches a reader.
#if !defined(_WIN32)
TEST_F(RecorderTest, AFifoIsRefusedAtOnceWithOrWithoutAReader) {
  for (const bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "a reader holds it open" : "nobody reads it");
    test::Fifo fifo(dir.file(reader ? "read.csv" : "unread.csv"));
    ASSERT_TRUE(fifo.ok());
    if (reader) {
      ASSERT_TRUE(fifo.open_reader());
    }
    std::optional<RecordingError> error;
    EXPECT_TRUE(test::ends_without_waiting_for_a_reader(fifo, [&] {
      error = recorder.start_logging(fifo.path());
    })) << "start_logging waited for a reader";
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message,
              "Could not create CSV file: " + fifo.path() + ": " + test::system_text(ENXIO, 0));
    EXPECT_FALSE(recorder.is_logging.load());
    EXPECT_FALSE(recorder.has_file());
    fifo.open_reader();
    EXPECT_EQ(fifo.drain(), "");
  }
}
#else
TEST_F(RecorderTest, AFifoIsRefusedAtOnceWithOrWithoutAReader) { GTEST_SKIP() << "needs mkfifo"; }
#endif

// Devices that take bytes as a file does are recorded into: /dev/null takes every row.
#if !defined(_WIN32)
TEST_F(RecorderTest, ACharacterDeviceTakesRows) {
  ASSERT_TRUE(recorder.set_rate(RATE_UNLIMITED));
  const auto error = recorder.start_logging("/dev/null");
  ASSERT_FALSE(error.has_value()) << error->message;
  EXPECT_TRUE(recorder.has_file());
  recorder.log_to_csv_handler(update_at(1.0));
  recorder.log_to_csv_handler(update_at(2.0));
  EXPECT_EQ(recorder.rows_written(), 2U);
}
#else
TEST_F(RecorderTest, ACharacterDeviceTakesRows) { GTEST_SKIP() << "needs /dev/null"; }
#endif

// Paths the user may not write: a directory that takes no new file, and a file that is
// write-protected. Root passes every permission check, so the recorder runs in a child
// process as an ordinary user; an open directory beside them shows that the child can
// record at all.
#if !defined(_WIN32)
TEST(RecorderPermissions, UnwritablePathsFailWithTheSystemsReason) {
  TempDir dir;
  ::chmod(dir.str().c_str(), 0755);
  const auto locked = dir.path() / "locked";
  const auto open = dir.path() / "open";
  std::filesystem::create_directory(locked);
  std::filesystem::create_directory(open);
  ::chmod(locked.c_str(), 0555);
  ::chmod(open.c_str(), 0777);
  const auto protected_file = dir.path() / "protected.csv";
  test::write_bytes(protected_file, "earlier recording\n");
  ::chmod(protected_file.c_str(), 0444);

  const auto text = test::run_in_child([&] {
    if (!test::become_unprivileged()) {
      return std::string("cannot drop privileges");
    }
    std::string seen;
    CsvRecorder recorder;
    for (const auto& path : {locked / "flight.csv", protected_file, open / "flight.csv"}) {
      const auto error = recorder.start_logging(path.string());
      seen += (error ? error->message : std::string("recording")) + "|" +
              (recorder.has_file() ? "file" : "no file") + "\n";
      recorder.stop_logging();
    }
    return seen;
  });
  if (text == "cannot drop privileges") {
    GTEST_SKIP() << "this machine lets no test process give up root's privileges";
  }
  ASSERT_TRUE(text.has_value()) << "the child crashed";
  auto denied = [](const std::filesystem::path& path) {
    return "Could not create CSV file: " + path.string() + ": " +
           std::system_category().message(EACCES) + "|no file\n";
  };
  EXPECT_EQ(*text, denied(locked / "flight.csv") + denied(protected_file) + "recording|file\n");
  EXPECT_FALSE(std::filesystem::exists(locked / "flight.csv"));
  EXPECT_EQ(read_bytes(protected_file), "earlier recording\n");
  EXPECT_EQ(read_bytes(open / "flight.csv"), make_csv_header());
}
#else
TEST(RecorderPermissions, UnwritablePathsFailWithTheSystemsReason) {
  GTEST_SKIP() << "needs POSIX permission bits, fork and setuid";
}
#endif

TEST_F(RecorderTest, AFailedStartWhileRecordingLeavesTheFlagAlone) {
  start();
#if defined(_WIN32)
  EXPECT_TRUE(recorder.start_logging(dir.file("no-such-dir/flight.csv")).has_value());
#else
  EXPECT_TRUE(recorder.start_logging("/dev/full").has_value());
#endif
  // The flag is the window's business: it stays as it was; no file is held.
  EXPECT_TRUE(recorder.is_logging.load());
  EXPECT_FALSE(recorder.has_file());
  recorder.log_to_csv_handler(update_at(1.0));
  EXPECT_EQ(read_bytes(path), make_csv_header());
}

// A file that stops taking data part-way through a recording: the process may not
// write past a size limit (RLIMIT_FSIZE), just as on a disk that fills up. The
// recorder itself keeps SIGXFSZ from ending the process. Run in a child process so
// the limit touches nothing else.
#if !defined(_WIN32)
TEST(RecorderFullDisk, ARowThatDoesNotFitEndsTheRecordingOnTheLastWholeRow) {
  TempDir dir;
  const std::string path = dir.file("flight.csv");
  const TelemetryUpdate update = update_at(12.5);
  const std::string header = make_csv_header();
  auto row_at = [&](nanoseconds offset) { return make_csv_row(update, BASE + offset); };
  const std::size_t limit = header.size() + 2 * row_at(0ms).size() + row_at(0ms).size() / 2;

  const auto seen = test::run_in_child([&]() -> std::string {
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    small.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
      return "cannot limit the file size";
    }
    FakeClock clock;
    CsvRecorder recorder(clock.fn());
    recorder.set_rate("Max (Unlimited)");
    if (recorder.start_logging(path)) {
      return "cannot start";
    }
    std::string told;
    for (int i = 0; i < 6; ++i) {  // two fit, the third half, then the file is closed
      if (i < 3 && recorder.take_write_failure()) told += "told before the failure; ";
      recorder.log_to_csv_handler(update);
      clock.now += 1ms;
    }
    // The flag is the window's: it stays set until the window stops the recording.
    if (!recorder.is_logging.load()) told += "is_logging cleared; ";
    if (recorder.has_file()) told += "the file is still open; ";
    if (recorder.rows_written() != 2) told += "a lost row counts as written; ";
    const auto failure = recorder.take_write_failure();
    if (!failure) return told + "no failure kept";
    if (failure->kind != RecordingError::Kind::CannotWrite) told += "another kind; ";
    if (recorder.take_write_failure()) told += "told twice; ";
    setrlimit(RLIMIT_FSIZE, &original);  // room again: the recording has ended all the same
    recorder.log_to_csv_handler(update);
    if (recorder.rows_written() != 2) told += "a row after the end; ";
    recorder.stop_logging();
    return told + failure->message;
  });
  ASSERT_TRUE(seen.has_value()) << "the child did not end normally (SIGXFSZ?)";
  EXPECT_EQ(*seen, "Could not write CSV file: " + path + ": " + test::system_text(EFBIG, 0) +
                       ". Recording stopped with 2 rows written.");
  // The row cut short is taken out again, and nothing follows it.
  EXPECT_EQ(read_bytes(path), header + row_at(0ms) + row_at(1ms));
}
#else
TEST(RecorderFullDisk, ARowThatDoesNotFitEndsTheRecordingOnTheLastWholeRow) {
  GTEST_SKIP() << "needs fork and a file size limit (RLIMIT_FSIZE)";
}
#endif

// Another program empties the file while it is recorded (": > flight.csv"): the
// next rows go to its start, not after a hole of zero bytes as long as what was there.
TEST_F(RecorderTest, AFileEmptiedWhileRecordingGetsTheNextRowsAtItsStart) {
  ASSERT_TRUE(recorder.set_rate(RATE_UNLIMITED));
  start();
  for (int i = 0; i < 50; ++i) {
    recorder.log_to_csv_handler(update_at(i));
    clock.now += 1ms;
  }
  std::filesystem::resize_file(path, 0);
  const WallTime then = clock.now;
  recorder.log_to_csv_handler(update_at(50));
  recorder.log_to_csv_handler(update_at(51));
  recorder.stop_logging();
  const std::string bytes = read_bytes(path);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  EXPECT_EQ(bytes, make_csv_row(update_at(50), then) + make_csv_row(update_at(51), then));
  EXPECT_EQ(recorder.rows_written(), 52U);
}

// The receive thread writes rows as fast as it can while the window starts, stops and
// changes the rate: every start empties the file, and whatever is in it is the header
// followed by whole rows.
TEST(RecorderThreads, RowsAreWholeWhateverTheWindowDoes) {
  TempDir dir;
  const std::string path = dir.file("flight.csv");
  CsvRecorder recorder;  // the system clock
  recorder.set_rate("Max (Unlimited)");
  std::atomic<bool> running{true};
  std::atomic<int> written{0};
  std::thread receive([&] {
    double t = 0.0;
    while (running.load()) {
      if (recorder.is_logging.load()) {
        recorder.log_to_csv_handler(update_at(t += 0.01));
        written.fetch_add(1);
      }
    }
  });
  const char* rates[] = {"Max (Unlimited)", "50", "1", "Max (Unlimited)"};
  for (int round = 0; round < 40; ++round) {
    ASSERT_FALSE(recorder.start_logging(path).has_value());
    const int before = written.load();
    while (written.load() < before + 20) {
      std::this_thread::yield();
    }
    recorder.set_rate(rates[round % 4]);
    recorder.stop_logging();
    const std::string bytes = read_bytes(path);
    ASSERT_TRUE(bytes.starts_with(make_csv_header()));
    ASSERT_TRUE(bytes.ends_with('\n'));
    for (const auto& line : split_lines(bytes)) {
      ASSERT_EQ(count_commas(line), 30) << line;
    }
  }
  running.store(false);
  receive.join();
}

}  // namespace
}  // namespace skyvane
