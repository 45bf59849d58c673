// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-plainwindow: the reference for the live window's refresh. A plain Qt Widgets
// window of the same size in the same style, with 20 labels and 4 progress bars that
// get new number texts and values every 50 ms, as the dashboard does while data flows;
// no style sheets, no custom layout, nothing else. skyvane-windowload starts it beside
// the live window and compares the two.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cmath>

#include "bench/windowload/first_frame.h"

namespace {

constexpr int LABELS = 20;
constexpr int BARS = 4;
constexpr int TICK_MS = 50;

// Texts of the dashboard's kinds: numbers with two decimals and a unit, changing
// every tick.
QString value_text(int label, long tick) {
  const double v = 1000.0 * std::sin(0.013 * static_cast<double>(tick) + label);
  static const std::array<const char*, 4> UNITS{" m", " m/s", " V", " \xC2\xB0/s"};
  return QString::number(v, 'f', 2) + QString::fromUtf8(UNITS[label % UNITS.size()]);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Plain window"));
  window.resize(980, 680);
  skyvane::windowload::FirstFrameProbe probe(&window);

  auto* grid = new QGridLayout(&window);
  std::array<QLabel*, LABELS> labels{};
  for (int i = 0; i < LABELS; ++i) {
    labels[i] = new QLabel(value_text(i, 0), &window);
    grid->addWidget(labels[i], i / 4, i % 4);
  }
  std::array<QProgressBar*, BARS> bars{};
  for (int i = 0; i < BARS; ++i) {
    bars[i] = new QProgressBar(&window);
    bars[i]->setRange(0, 100);
    bars[i]->setTextVisible(false);
    grid->addWidget(bars[i], LABELS / 4 + i / 2, (i % 2) * 2, 1, 2);
  }

  long tick = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++tick;
    for (int i = 0; i < LABELS; ++i) {
      labels[i]->setText(value_text(i, tick));
    }
    for (int i = 0; i < BARS; ++i) {
      const double v = 50.0 + 50.0 * std::sin(0.05 * static_cast<double>(tick) + i);
      bars[i]->setValue(static_cast<int>(std::lround(v)));
    }
  });
  timer.start(TICK_MS);

  window.show();
  return QApplication::exec();
}
