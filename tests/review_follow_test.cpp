// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review following a recording while the recorder still writes it: real files in
// a temporary folder that the test appends to as the recorder would, a line at a time
// and a line cut in two.

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <string>

#include "review/follow/recording_growth.h"
#include "review/review_window.h"
#include "tests/support/csv_rows.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;
namespace col = csv_column;

// Far above what a passing run needs: the window looks every 400 ms, and the machine
// may be loaded or sanitized.
constexpr int DEADLINE_MS = 60000;

// Row `k` of a flight: 0.1 s apart, flying along X.
std::string row(int k) {
  return test::csv_row({{col::SIM_TIME, std::to_string(k) + ".5"},
                        {col::POS_X, std::to_string(k)},
                        {col::POS_Z, std::to_string(k % 7)},
                        {col::SPEED_MPS, "12.5"}});
}

std::string rows(int from, int to) {
  std::string text;
  for (int k = from; k < to; ++k) text += row(k);
  return text;
}

void append(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << bytes;
}

// Whether a cell of table row `r` reads `text`.
bool row_says(const QTableWidget& table, int r, const QString& text) {
  for (int c = 0; c < table.columnCount(); ++c) {
    if (table.item(r, c) != nullptr && table.item(r, c)->text() == text) return true;
  }
  return false;
}

std::size_t rows_shown(const ReviewWindow& window) {
  return window.recording() == nullptr ? 0 : window.recording()->csv.rows();
}

class GrowingRecordingTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string csv = dir.file("growing.csv");
  test::OwnSettings own_settings{dir.file("settings")};
};

TEST_F(GrowingRecordingTest, RowsAppendedWhileOpenExtendTheFlightAndLeaveThePilotsCursor) {
  test::write_bytes(csv, make_csv_header() + rows(0, 20));
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  EXPECT_TRUE(window.following());
  window.set_cursor(5);

  // Whole lines, then a line the recorder is half-way through: only the whole ones come.
  const std::string cut = row(30);
  append(csv, rows(20, 30) + cut.substr(0, cut.size() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) >= 30; }, DEADLINE_MS));
  EXPECT_EQ(rows_shown(window), 30u);
  ASSERT_EQ(window.recording()->flights.size(), 1u);
  EXPECT_EQ(window.recording()->flights[0].size(), 30u);
  EXPECT_EQ(window.cursor_offset(), 5u);
  // The flight table's figures, the plots' time and the map grew with it.
  const auto p = panels(window);
  EXPECT_EQ(window.recording()->summaries[0].rows, 30u);
  EXPECT_TRUE(row_says(*p.table, 0, "30")) << "the flight table's rows";
  EXPECT_DOUBLE_EQ(p.plots->time_range().upper, 29.5);
  EXPECT_EQ(p.map->view(), std::nullopt);

  // The rest of the cut line, and one more.
  append(csv, cut.substr(cut.size() / 2) + row(31));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) >= 32; }, DEADLINE_MS));
  EXPECT_EQ(rows_shown(window), 32u);
  EXPECT_DOUBLE_EQ(window.recording()->csv.cell(30, col::SIM_TIME), 30.5);
  EXPECT_DOUBLE_EQ(window.recording()->csv.cell(30, col::POS_X), 30.0);
  EXPECT_EQ(window.cursor_offset(), 5u);
}

TEST_F(GrowingRecordingTest, ACursorOnTheLastRowStaysOnTheEnd) {
  test::write_bytes(csv, make_csv_header() + rows(0, 10));
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.set_cursor(9);
  append(csv, rows(10, 25));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) >= 25; }, DEADLINE_MS));
  EXPECT_EQ(window.cursor_offset(), 24u);
  EXPECT_EQ(window.cursor_row(), 24u);
  // In a zoomed view the end is kept in sight: the view turns its page, at its zoom.
  const auto p = panels(window);
  p.plots->set_time_range(QCPRange(20.0, 25.0));
  append(csv, rows(25, 40));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) >= 40; }, DEADLINE_MS));
  EXPECT_EQ(window.cursor_offset(), 39u);
  EXPECT_DOUBLE_EQ(p.plots->time_range().size(), 5.0);
  EXPECT_TRUE(p.plots->time_range().contains(39.5));
}

TEST_F(GrowingRecordingTest, AZoomedViewStaysAsThePilotLeftIt) {
  test::write_bytes(csv, make_csv_header() + rows(0, 40));
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  const auto p = panels(window);
  p.plots->set_time_range(QCPRange(3.0, 9.0));
  append(csv, rows(40, 60));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) >= 60; }, DEADLINE_MS));
  EXPECT_DOUBLE_EQ(p.plots->time_range().lower, 3.0);
  EXPECT_DOUBLE_EQ(p.plots->time_range().upper, 9.0);
}

TEST_F(GrowingRecordingTest, TheFlightTableKeepsTheOrderThePilotChose) {
  // Two flights: SimTime starts again with the second.
  test::write_bytes(csv, make_csv_header() + rows(0, 10) + rows(0, 5));
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  const auto p = panels(window);
  ASSERT_EQ(p.table->rowCount(), 2);
  p.table->sortByColumn(0, Qt::DescendingOrder);
  ASSERT_EQ(p.table->item(0, 0)->text(), "2");
  append(csv, rows(5, 12));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) >= 22; }, DEADLINE_MS));
  EXPECT_EQ(p.table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(p.table->item(0, 0)->text(), "2");
  EXPECT_TRUE(row_says(*p.table, 0, "12")) << "the second flight's rows, grown";
}

TEST_F(GrowingRecordingTest, AFileCutShorterIsReadAgainWhole) {
  test::write_bytes(csv, make_csv_header() + rows(0, 30));
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.set_cursor(25);
  // A new recording started under the same name.
  test::write_bytes(csv, make_csv_header() + rows(100, 108));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) == 8; }, DEADLINE_MS));
  EXPECT_DOUBLE_EQ(window.recording()->csv.cell(0, col::SIM_TIME), 100.5);
  EXPECT_LT(window.cursor_offset(), 8u);
  // And it is followed from there.
  append(csv, rows(108, 112));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) == 12; }, DEADLINE_MS));
}

TEST_F(GrowingRecordingTest, TurnedOffThenOnItReadsWhatCameMeanwhile) {
  test::write_bytes(csv, make_csv_header() + rows(0, 10));
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  auto* follow = window.findChild<QAction*>(QStringLiteral("follow_action"));
  ASSERT_NE(follow, nullptr);
  EXPECT_TRUE(follow->isCheckable());
  follow->setChecked(false);
  EXPECT_FALSE(window.following());
  append(csv, rows(10, 14));
  follow->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows_shown(window) == 14; }, DEADLINE_MS));
}

// The reading itself, one look at a time, on files in each state a recorder leaves.
TEST_F(GrowingRecordingTest, EachLookTakesOnlyWholeNewLines) {
  struct Case {
    const char* name;
    std::string appended;
    std::size_t max_bytes;
    RecordingGrowth::Kind kind;
    std::size_t rows;  // after the look, when grown
  };
  const std::string cut = row(3);
  const std::vector<Case> cases = {
      {"nothing new", "", 1 << 20, RecordingGrowth::Kind::Same, 0},
      {"half a line", cut.substr(0, 20), 1 << 20, RecordingGrowth::Kind::Same, 0},
      {"two lines and half a third", rows(3, 5) + cut.substr(0, 20), 1 << 20,
       RecordingGrowth::Kind::Grown, 5},
      // A look smaller than a line still takes the line whole.
      {"a look of a few bytes", rows(3, 4), 8, RecordingGrowth::Kind::Grown, 4},
      {"a line that is no row", "1,2,3\n", 1 << 20, RecordingGrowth::Kind::Failed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_bytes(csv, make_csv_header() + rows(0, 3));
    auto loaded = load_recording(QString::fromStdString(csv));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Recording>>(loaded));
    const auto recording = std::get<std::shared_ptr<const Recording>>(loaded);
    const auto first = read_growth(recording, std::nullopt, c.max_bytes);
    EXPECT_EQ(first.kind, RecordingGrowth::Kind::Same);
    const auto size = std::filesystem::file_size(csv);
    EXPECT_EQ(first.read_to, size);
    append(csv, c.appended);
    const auto next = read_growth(recording, first.read_to, c.max_bytes);
    EXPECT_EQ(next.kind, c.kind);
    if (c.kind == RecordingGrowth::Kind::Grown) {
      ASSERT_NE(next.recording, nullptr);
      EXPECT_EQ(next.recording->csv.rows(), c.rows);
      EXPECT_EQ(next.recording->flights.size(), 1u);
      EXPECT_EQ(next.recording->summaries.size(), 1u);
      EXPECT_EQ(next.read_to, size + rows(3, int(c.rows)).size());
      EXPECT_EQ(recording->csv.rows(), 3u);  // the recording shown is left as it was
    }
    if (c.kind == RecordingGrowth::Kind::Failed) {
      EXPECT_NE(next.error.find("growing.csv"), std::string::npos) << next.error;
    }
  }
}

TEST_F(GrowingRecordingTest, AFileShorterThanWhatWasReadIsSaidSo) {
  test::write_bytes(csv, make_csv_header() + rows(0, 6));
  auto loaded = load_recording(QString::fromStdString(csv));
  const auto recording = std::get<std::shared_ptr<const Recording>>(loaded);
  const auto first = read_growth(recording, std::nullopt, 1 << 20);
  test::write_bytes(csv, make_csv_header() + rows(0, 2));
  EXPECT_EQ(read_growth(recording, first.read_to, 1 << 20).kind, RecordingGrowth::Kind::Shrunk);
  // Before the first look too: the rows it was read with are no longer there.
  EXPECT_EQ(read_growth(recording, std::nullopt, 1 << 20).kind, RecordingGrowth::Kind::Shrunk);
}

// The recording opened just as the recorder had written a row but not yet its LF: the
// reader took that line as a row. It is neither lost nor read twice once the LF comes.
TEST_F(GrowingRecordingTest, ARowReadBeforeItsLineEndCameIsReadOnce) {
  std::string last = row(3);
  last.pop_back();
  test::write_bytes(csv, make_csv_header() + rows(0, 3) + last);
  auto loaded = load_recording(QString::fromStdString(csv));
  const auto recording = std::get<std::shared_ptr<const Recording>>(loaded);
  ASSERT_EQ(recording->csv.rows(), 4u);
  const auto first = read_growth(recording, std::nullopt, 1 << 20);
  EXPECT_EQ(first.kind, RecordingGrowth::Kind::Same);
  EXPECT_FALSE(first.read_to.has_value());
  append(csv, "\n" + row(4));
  const auto next = read_growth(recording, first.read_to, 1 << 20);
  ASSERT_EQ(next.kind, RecordingGrowth::Kind::Grown);
  ASSERT_EQ(next.recording->csv.rows(), 5u);
  EXPECT_DOUBLE_EQ(next.recording->csv.cell(3, col::SIM_TIME), 3.5);
  EXPECT_DOUBLE_EQ(next.recording->csv.cell(4, col::SIM_TIME), 4.5);
  EXPECT_EQ(next.read_to, std::filesystem::file_size(csv));
}

}  // namespace
}  // namespace skyvane::review
