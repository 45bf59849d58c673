// SPDX-License-Identifier: GPL-3.0-or-later
// Where the time went, beside the compared laps in the real review window: a click on a
// place leads the cursor and the map there, and the report prints the same words.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cmath>

#include "analysis/gates_file.h"
#include "review/laps/findings_list.h"
#include "review/map/compare_layer.h"
#include "review/review_window.h"
#include "tests/support/coached_pair.h"
#include "tests/support/own_settings.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;
using test::TempDir;

class FindingsWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("pair.csv");
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override {
    test::write_bytes(csv, test::coached_csv_text());
    ASSERT_FALSE(write_gates_file(dir.path() / "pair.gates.json", test::COACHED_COURSE));
  }

  // The window at a laptop's size with lap 2.1 set against lap 1.1 on the Compare tab.
  void open(ReviewWindow& window) {
    window.setWindowState(Qt::WindowNoState);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    ASSERT_TRUE(window.compare({1, 1}, {2, 1}));
    panels(window).views->setCurrentWidget(panels(window).compare_tab);
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
  }
};

TEST_F(FindingsWindowTest, AClickOnAPlacePutsTheCursorThereAndMarksItOnTheMap) {
  ReviewWindow window;
  open(window);
  const FindingsList& findings = *panels(window).findings;
  EXPECT_TRUE(findings.sentence().startsWith(
      QStringLiteral("0.39 s behind lap 1.1; 0.25 s of it 20 m after S3, where ")))
      << findings.sentence().toStdString();
  ASSERT_EQ(findings.places().size(), 2U);
  EXPECT_EQ(window.compare_layer()->places().size(), 2);
  EXPECT_FALSE(window.compare_layer()->chosen_place().has_value());
  QListWidget* list = findings.place_list();
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("1. S4, 20 m after S3")))
      << list->item(0)->text().toStdString();
  // Both places, the second first: a click is what moves the cursor, not the order.
  for (const int row : {1, 0}) {
    SCOPED_TRACE(row);
    const LossPlace& place = findings.places()[std::size_t(row)];
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    const auto at = panels(window).compare_view->cursor_distance();
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(*at, place.distance_m, 1.0);
    const auto marked = window.compare_layer()->chosen_place();
    ASSERT_TRUE(marked.has_value());
    EXPECT_DOUBLE_EQ(marked->x(), place.x_m);
    EXPECT_DOUBLE_EQ(marked->y(), place.z_m);
  }
}

TEST_F(FindingsWindowTest, TheFindingsSitBesideThePlotsAtALaptopsSize) {
  ReviewWindow window;
  open(window);
  const FindingsList& findings = *panels(window).findings;
  const LapCompareView& plots = *panels(window).compare_view;
  EXPECT_TRUE(findings.isVisible());
  EXPECT_GE(findings.width(), findings.minimumWidth());
  EXPECT_GE(plots.width(), ReviewWindow::MIN_PLOTS_WIDTH);
  // Side by side, the plots on the left.
  EXPECT_EQ(panels(window).compare_tab->orientation(), Qt::Horizontal);
  EXPECT_LE(plots.geometry().right(), findings.geometry().left());
  // The list cannot be dragged away, nor can the plots.
  QSplitter* tab = panels(window).compare_tab;
  for (int gone = 0; gone < 2; ++gone) {
    SCOPED_TRACE(gone);
    QList<int> sizes{1000, 1000};
    sizes[gone] = 0;
    tab->setSizes(sizes);
    EXPECT_GE(tab->sizes()[gone], tab->widget(gone)->minimumSizeHint().width());
    EXPECT_GT(tab->sizes()[gone], 0);
  }
}

// In a window too narrow for both side by side the findings go below the plots, which
// keep the tab's whole width for their legends.
TEST_F(FindingsWindowTest, InANarrowWindowTheFindingsGoBelowThePlots) {
  ReviewWindow window;
  open(window);
  window.resize(window.minimumSizeHint());
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  const QWidget& findings = *panels(window).findings;
  const LapCompareView& plots = *panels(window).compare_view;
  QSplitter* tab = panels(window).compare_tab;
  EXPECT_EQ(tab->orientation(), Qt::Vertical);
  EXPECT_EQ(plots.width(), tab->width());
  EXPECT_LE(plots.geometry().bottom(), findings.geometry().top());
  EXPECT_GT(findings.height(), 0);
  // And back beside them once there is room.
  window.resize(1366, 768);
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  EXPECT_EQ(tab->orientation(), Qt::Horizontal);
  EXPECT_LE(plots.geometry().right(), findings.geometry().left());
}

TEST_F(FindingsWindowTest, TheReportsComparisonPageSaysWhereTheTimeWent) {
  ReviewWindow window;
  open(window);
  const QString sentence = panels(window).findings->sentence();
  ASSERT_FALSE(sentence.isEmpty());
  const std::string pdf = dir.file("compared.pdf");
  ASSERT_TRUE(window.export_report(QString::fromStdString(pdf)));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not found: the page's text was not read back";
  const QString last = QString::number(test::pdf_pages(test::read_bytes(pdf)));
  QProcess run;
  run.start(pdftotext, {QStringLiteral("-f"), last, QStringLiteral("-l"), last,
                        QString::fromStdString(pdf), QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(sentence)) << text.toStdString();
  EXPECT_TRUE(text.contains(panels(window).findings->place_list()->item(1)->text()))
      << text.toStdString();
}

}  // namespace
}  // namespace skyvane::review
