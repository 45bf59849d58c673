// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/map_colour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/time_gain.h"
#include "analysis/value_range.h"
#include "recording/csv_format.h"

namespace skyvane::review {
namespace {

// Turns a flight's rows into one number per row with a scale, and those numbers into colours. The
// three functions that return a MapColouring fill in its values, ends and texts; colour_step then
// places a value between those ends, and step_colour gives the colour of that step. A choice of
// colour also goes to a settings text and back. Nothing is kept between calls.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

// Fewer decimals as the size grows: 123.4 gives "123", 12.34 gives "12.3" and 1.234 gives "1.23".
// The size is taken before rounding, so 9.999 gives "10.00".
QString number(double v) {
  const double size = std::abs(v);
  return QString::number(v, 'f', size >= 100 ? 0 : size >= 10 ? 1 : 2);
}

}  // namespace

// Counts headers through the groups in order, so the column is an index into all of them laid end
// to end. Past the last one the name is empty.
QString channel_name(std::size_t column) {
  std::size_t at = 0;
  for (const LogColumnGroup& group : LOG_COLUMNS) {
    for (const std::string_view header : group.headers) {
      if (at++ == column) return QString::fromUtf8(header.data(), qsizetype(header.size()));
    }
  }
  return {};
}

QString map_colour_key(const MapColour& colour) {
  switch (colour.kind) {
    case MapColour::Kind::Speed:
      return QStringLiteral("speed");
    case MapColour::Kind::TimeGain:
      return QStringLiteral("time_gain");
    case MapColour::Kind::Channel:
      return channel_name(colour.column);
  }
  return {};
}

// The two fixed words are tried first, so they win over a channel whose header is spelt the same.
std::optional<MapColour> map_colour_from_key(const QString& key) {
  if (key == QStringLiteral("speed")) return MapColour{};
  if (key == QStringLiteral("time_gain")) return MapColour{MapColour::Kind::TimeGain};
  for (std::size_t c = 0; c < LOG_COLUMN_COUNT; ++c) {
    if (!key.isEmpty() && channel_name(c) == key) return MapColour{MapColour::Kind::Channel, c};
  }
  return std::nullopt;
}

// With ends 10 and 30, a value of 15 has share 0.25, and 0.25 * 31 = 7.75 rounds to step 8. Equal
// ends would divide by zero, so every finite value then takes the middle, step 16.
int colour_step(const MapColouring& colouring, double value) {
  if (!std::isfinite(value)) return -1;
  const double span = colouring.high - colouring.low;
  const double share = span > 0 ? std::clamp((value - colouring.low) / span, 0.0, 1.0) : 0.5;
  return int(std::lround(share * (COLOUR_STEPS - 1)));
}

// Step 0 is blue, or green for gain and loss; the last step has hue 0, red. The -1 of colour_step
// must be sorted out before calling this.
QColor step_colour(bool gain_loss, int step) {
  const double f = double(step) / (COLOUR_STEPS - 1);
  // Full saturation, to stand out on the dark card and on paper alike.
  if (gain_loss) return QColor::fromHsvF(float((1.0 - f) * 0.33), 0.9F, 0.95F);
  return QColor::fromHsvF(float((1.0 - f) * 0.66), 0.9F, 1.0F);
}

MapColouring speed_colouring(std::span<const double> speeds) {
  MapColouring colouring;
  colouring.values.assign(speeds.begin(), speeds.end());
  const auto range = racing_speed_range(speeds).value_or(ValueRange{});
  colouring.low = range.low;
  colouring.high = range.high;
  colouring.caption = QStringLiteral("Speed m/s");
  colouring.low_text = number(range.low);
  colouring.high_text = number(range.high);
  return colouring;
}

MapColouring channel_colouring(std::span<const double> values, const QString& name) {
  MapColouring colouring;
  colouring.values.assign(values.begin(), values.end());
  const auto range = channel_range(values).value_or(ValueRange{});
  colouring.low = range.low;
  colouring.high = range.high;
  colouring.caption = name;
  colouring.low_text = number(range.low);
  colouring.high_text = number(range.high);
  return colouring;
}

MapColouring time_gain_colouring(const SkyvaneCsv& csv, const FlightRows& rows,
                                 const GainLaps& laps) {
  MapColouring colouring;
  colouring.gain_loss = true;
  colouring.values.assign(rows.size(), NO_VALUE);
  const std::vector<double> rate = time_gain_rate(laps.comparison);
  const auto& times = csv.columns[csv_column::SIM_TIME];
  auto colour_lap = [&](const std::optional<Lap>& lap, auto point_at) {
    if (!lap) return;
    // Rows count from the start of the recording, values from the start of the flight. A lap over
    // rows 90 to 200 in a flight from row 100 fills values 0 to 100; a lap in another flight
    // leaves the loop nothing to do.
    const std::size_t first = std::max(lap->start.row, rows.first);
    const std::size_t end = std::min(lap->end.row + 1, rows.end);
    for (std::size_t r = first; r < end && !rate.empty(); ++r) {
      const double into = times[r] - lap->start_sim_time;
      if (!std::isfinite(into)) continue;
      // The clamp holds a row just outside the lap's timed span to its first or last place.
      colouring.values[r - rows.first] =
          rate[point_at(laps.comparison, std::clamp(into, 0.0, lap->time_s))];
    }
  };
  // A row that ends one lap and starts the next takes the reference's colour.
  colour_lap(laps.other, point_at_other_time);
  colour_lap(laps.reference, point_at_reference_time);
  std::vector<double> sizes;
  sizes.reserve(rate.size());
  for (const double v : rate) sizes.push_back(std::abs(v));
  // The floor keeps the scale from shrinking to nothing when the laps hardly differ or there are
  // no rates; the caption then reads 0.10 ms/m.
  const double reach = std::max(percentile(sizes, 0.95).value_or(0.0), 1e-4);
  colouring.low = -reach;
  colouring.high = reach;
  colouring.caption = QStringLiteral("Lap %1 against %2, \u00b1%3 ms/m")
                          .arg(QString::fromStdString(lap_id_text(laps.comparison.other)),
                               QString::fromStdString(lap_id_text(laps.comparison.reference)),
                               number(reach * 1000));
  if (std::none_of(colouring.values.begin(), colouring.values.end(),
                   [](double v) { return std::isfinite(v); })) {
    // Neither lap is in the flight shown: where to find the colours, in full.
    const std::optional<Lap>& lap = laps.other ? laps.other : laps.reference;
    if (lap) {
      colouring.caption += QStringLiteral(": lap %1 is in flight %2, choose it to see where")
                               .arg(QString::fromStdString(lap_id_text(lap->id)))
                               .arg(lap->id.flight);
    }
  }
  colouring.low_text = QStringLiteral("gained");
  colouring.high_text = QStringLiteral("lost");
  return colouring;
}

}  // namespace skyvane::review
