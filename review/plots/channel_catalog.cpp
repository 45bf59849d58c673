// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/channel_catalog.h"

#include <array>

#include "recording/csv_format.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// How a column reads on its own: unit, scale (fractions become percent, as the
// dashboard shows them) and decimals.
struct ColumnLook {
  const char* unit;
  // Multiplies the logged value for display: a stick logged as 0.5 reads 50.0 %.
  double scale;
  int decimals;
};

// The tests follow the order of the log's columns, so each `<` covers what lies between the tests
// before it and its bound: past SPEED_KMH and below GYRO_ROLL a column has no unit and four
// decimals, and whatever passes every test is RPM. Moving or adding a column can therefore put it
// in the wrong branch without any error. SIM_TIME has no branch of its own; make_catalog() leaves
// it out.
ColumnLook column_look(std::size_t column) {
  namespace c = csv_column;
  if (column == c::TIMESTAMP) return {"ms", 1.0, 0};
  if (column < c::VEL_X) return {"m", 1.0, 2};
  if (column < c::SPEED_MPS) return {"m/s", 1.0, 2};
  if (column == c::SPEED_MPS) return {"m/s", 1.0, 1};
  if (column == c::SPEED_KMH) return {"km/h", 1.0, 1};
  if (column < c::GYRO_ROLL) return {"", 1.0, 4};
  if (column < c::INPUT_THROTTLE) return {"\u00b0/s", 1.0, 1};
  if (column < c::BATTERY_VOLTAGE) return {"%", 100.0, 1};
  if (column == c::BATTERY_VOLTAGE) return {"V", 1.0, 2};
  if (column == c::CHARGE_PERCENT) return {"%", 100.0, 1};
  return {"RPM", 1.0, 0};
}

// The same bounds as the stick branch of column_look(), so the columns scaled to percent here are
// the ones given STICK_RANGE.
bool is_stick(std::size_t column) {
  return column >= csv_column::INPUT_THROTTLE && column < csv_column::BATTERY_VOLTAGE;
}

// The unit goes last after a single space, where band_caption() looks for it. It is read as UTF-8
// because of the degree sign.
QString titled(const QString& name, const char* unit) {
  return *unit == '\0' ? name : name + QLatin1Char(' ') + QString::fromUtf8(unit);
}

// The sticks' full travel, a little wider so a line at full deflection is not lost in
// the box's edge.
constexpr ValueRange STICK_RANGE{-105.0, 105.0};

// Scale and decimals come from column_look(), so a column reads the same in a named box as in its
// own "column:" box.
PlotLine column_line(const char* name, std::size_t column, const QString& color) {
  const ColumnLook look = column_look(column);
  return {QString::fromLatin1(name), column, std::nullopt, look.scale, color, look.decimals};
}

// The column is a filler 0, which is also the index of a real column: the channel being set is
// what marks the line as derived. The scale stays 1, so the value is shown in the channel's own
// unit.
PlotLine derived_line(const char* name, DerivedChannel channel, const QString& color,
                      int decimals) {
  return {QString::fromLatin1(name), 0, channel, 1.0, color, decimals};
}

// Lists the hand-made boxes first, then one box for each log column except SIM_TIME. A box's short
// title must end in a space and its unit, as band_caption() cuts the unit from there, and its id
// must be unique, as find_plot_box() stops at the first match.
std::vector<PlotBox> make_catalog() {
  namespace c = csv_column;
  const QString deg = QStringLiteral("\u00b0");
  std::vector<PlotBox> boxes = {
      {QStringLiteral("speed"),
       QStringLiteral("Speed m/s"),
       QStringLiteral("Speed (m/s)"),
       {column_line("Speed", c::SPEED_MPS, COLOR_GREEN)},
       std::nullopt},
      {QStringLiteral("altitude"),
       QStringLiteral("Altitude m"),
       QStringLiteral("Altitude, PosY (m)"),
       {column_line("PosY", c::POS_Y, COLOR_ACCENT)},
       std::nullopt},
      // The dashboard's colours first, then colours that tell four lines apart on the
      // dark background.
      {QStringLiteral("sticks"),
       QStringLiteral("Sticks %"),
       QStringLiteral("Sticks: throttle, yaw, pitch, roll (%)"),
       {column_line("Throttle", c::INPUT_THROTTLE, COLOR_GREEN),
        column_line("Yaw", c::INPUT_THROTTLE + 1, COLOR_AMBER),
        column_line("Pitch", c::INPUT_THROTTLE + 2, COLOR_BLUE),
        column_line("Roll", c::INPUT_THROTTLE + 3, COLOR_RED)},
       STICK_RANGE},
      {QStringLiteral("battery"),
       QStringLiteral("Battery V"),
       QStringLiteral("Battery voltage (V)"),
       {column_line("Voltage", c::BATTERY_VOLTAGE, COLOR_AMBER)},
       std::nullopt},
      {QStringLiteral("motors"),
       QStringLiteral("Motors RPM"),
       QStringLiteral("Motors: M1 to M4 (RPM)"),
       {column_line("M1", c::M1_RPM, COLOR_GREEN), column_line("M2", c::M1_RPM + 1, COLOR_AMBER),
        column_line("M3", c::M1_RPM + 2, COLOR_BLUE), column_line("M4", c::M1_RPM + 3, COLOR_RED)},
       std::nullopt},
      {QStringLiteral("gyro"),
       QStringLiteral("Gyro \u00b0/s"),
       QStringLiteral("Gyro: roll, pitch, yaw rates (\u00b0/s)"),
       {column_line("Roll", c::GYRO_ROLL, COLOR_RED),
        column_line("Pitch", c::GYRO_PITCH, COLOR_BLUE),
        column_line("Yaw", c::GYRO_YAW, COLOR_AMBER)},
       std::nullopt},
      {QStringLiteral("attitude"),
       QStringLiteral("Attitude ") + deg,
       QStringLiteral("Attitude: roll, pitch, yaw from the quaternion (\u00b0)"),
       {derived_line("Roll", DerivedChannel::ROLL_DEG, COLOR_RED, 1),
        derived_line("Pitch", DerivedChannel::PITCH_DEG, COLOR_BLUE, 1),
        derived_line("Yaw", DerivedChannel::YAW_DEG, COLOR_AMBER, 1)},
       std::nullopt},
      {QStringLiteral("vertical_speed"),
       QStringLiteral("Vertical m/s"),
       QStringLiteral("Vertical speed, from PosY over SimTime (m/s)"),
       {derived_line("Climb", DerivedChannel::VERTICAL_SPEED, COLOR_ACCENT, 2)},
       std::nullopt},
      {QStringLiteral("cell_voltage"),
       QStringLiteral("Cell V"),
       QStringLiteral("Voltage per cell (V)"),
       {derived_line("Cell", DerivedChannel::CELL_VOLTAGE, COLOR_AMBER, 2)},
       std::nullopt},
      {QStringLiteral("roll"),
       QStringLiteral("Roll ") + deg,
       QStringLiteral("Roll, from the quaternion (\u00b0)"),
       {derived_line("Roll", DerivedChannel::ROLL_DEG, COLOR_RED, 1)},
       std::nullopt},
      {QStringLiteral("pitch"),
       QStringLiteral("Pitch ") + deg,
       QStringLiteral("Pitch, from the quaternion (\u00b0)"),
       {derived_line("Pitch", DerivedChannel::PITCH_DEG, COLOR_BLUE, 1)},
       std::nullopt},
      {QStringLiteral("yaw"),
       QStringLiteral("Yaw ") + deg,
       QStringLiteral("Yaw, from the quaternion (\u00b0)"),
       {derived_line("Yaw", DerivedChannel::YAW_DEG, COLOR_AMBER, 1)},
       std::nullopt},
  };
  // Counts through all the groups without restarting, so it matches the csv_column indices as long
  // as LOG_COLUMNS lists the headers in file order.
  std::size_t column = 0;
  for (const LogColumnGroup& group : LOG_COLUMNS) {
    for (const std::string_view header : group.headers) {
      // Counted up before the skip below, or every column after SIM_TIME would get its neighbour's
      // data and unit.
      const std::size_t c_index = column++;
      if (c_index == c::SIM_TIME) continue;
      const QString name = QString::fromLatin1(header.data(), qsizetype(header.size()));
      const ColumnLook look = column_look(c_index);
      const QString unit = QString::fromUtf8(look.unit);
      // The prefix keeps a column's id apart from the named boxes, whatever its header is called.
      boxes.push_back({QStringLiteral("column:") + name,
                       titled(name, look.unit),
                       unit.isEmpty() ? QStringLiteral("Column %1").arg(name)
                                      : QStringLiteral("Column %1 (%2)").arg(name, unit),
                       {{name, c_index, std::nullopt, look.scale, COLOR_ACCENT, look.decimals}},
                       is_stick(c_index) ? std::optional(STICK_RANGE) : std::nullopt});
    }
  }
  return boxes;
}

}  // namespace

// A box with one line uses its title as it is. With several, the line's name takes the place of
// the title's words and the unit stays: "Sticks %" with the line "Yaw" gives "Yaw %", and "Motors
// RPM" with "M1" gives "M1 RPM".
QString band_caption(const PlotBox& box, const PlotLine& line) {
  if (box.lines.size() == 1) return box.title;
  const qsizetype space = box.title.lastIndexOf(QLatin1Char(' '));
  // The cut starts at the space itself, so none is added between name and unit. A title without a
  // space has no unit to carry over, and the bare line name is used.
  return space < 0 ? line.name : line.name + box.title.mid(space);
}

const std::vector<PlotBox>& plot_box_catalog() {
  // Built at the first call and never changed afterwards, so references and the pointers from
  // find_plot_box() stay valid while the program runs.
  static const std::vector<PlotBox> CATALOG = make_catalog();
  return CATALOG;
}

const PlotBox* find_plot_box(const QString& id) {
  for (const PlotBox& box : plot_box_catalog()) {
    if (box.id == id) return &box;
  }
  // An id that matches no box, such as that of a column no longer logged, gives null, which
  // callers must check.
  return nullptr;
}

QStringList default_plot_boxes() {
  // These must be ids from make_catalog(), spelled the same: nothing here checks them, and a
  // renamed box would no longer be found.
  return {QStringLiteral("speed"),   QStringLiteral("altitude"), QStringLiteral("sticks"),
          QStringLiteral("battery"), QStringLiteral("motors"),   QStringLiteral("gyro")};
}

}  // namespace skyvane::review
