// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/follow/recording_growth.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/utf8_path.h"
#include "ui/core_path.h"

namespace skyvane::review {
namespace {

using Kind = RecordingGrowth::Kind;

// Where the header and `rows` rows end: just past their LFs, or none when the file
// holds fewer lines than that.
std::optional<std::uint64_t> end_of_rows(std::ifstream& in, std::size_t rows) {
  std::size_t lines = rows + 1;
  std::uint64_t at = 0;
  std::vector<char> block(std::size_t{1} << 20);
  in.seekg(0);
  while (lines > 0) {
    in.read(block.data(), std::streamsize(block.size()));
    const auto got = std::size_t(in.gcount());
    if (got == 0) return std::nullopt;
    std::string_view text(block.data(), got);
    std::size_t from = 0;
    while (lines > 0) {
      const std::size_t lf = text.find('\n', from);
      if (lf == std::string_view::npos) break;
      --lines;
      from = lf + 1;
    }
    at += lines == 0 ? from : got;
  }
  in.clear();
  return at;
}

RecordingGrowth failed(std::uint64_t read_to, std::string why) {
  return {Kind::Failed, nullptr, read_to, std::move(why)};
}

}  // namespace

RecordingGrowth read_growth(const std::shared_ptr<const Recording>& recording,
                            std::optional<std::uint64_t> read_to, std::size_t max_bytes) {
  const std::filesystem::path path = core_path(recording->path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return failed(read_to.value_or(0), "cannot read " + utf8_name(path.filename()));
  if (!read_to) {
    read_to = end_of_rows(in, recording->csv.rows());
    if (!read_to) return {Kind::Shrunk, nullptr, 0, {}};
  }
  if (size < *read_to) return {Kind::Shrunk, nullptr, *read_to, {}};
  if (size == *read_to) return {Kind::Same, nullptr, *read_to, {}};

  // The header as the file has it, so the reader takes the new lines as it took the rest.
  std::string text;
  in.seekg(0);
  std::getline(in, text);
  if (!in) return {Kind::Shrunk, nullptr, *read_to, {}};
  text += '\n';
  const std::size_t header = text.size();
  // A line longer than the chunk still comes whole: the chunk grows until it holds an LF.
  std::size_t want = std::max<std::size_t>(max_bytes, 1);
  std::size_t whole = 0;
  while (true) {
    const std::size_t take = std::size_t(std::min<std::uint64_t>(size - *read_to, want));
    text.resize(header + take);
    in.clear();
    in.seekg(std::streamoff(*read_to));
    in.read(text.data() + header, std::streamsize(take));
    if (std::size_t(in.gcount()) != take) return {Kind::Shrunk, nullptr, *read_to, {}};
    const std::size_t lf = std::string_view(text).substr(header).rfind('\n');
    if (lf != std::string_view::npos) {
      whole = lf + 1;
      break;
    }
    if (take == size - *read_to) return {Kind::Same, nullptr, *read_to, {}};
    want *= 2;
  }
  text.resize(header + whole);

  CsvRead read = parse_skyvane_csv(text, utf8_name(path.filename()));
  if (const auto* error = std::get_if<CsvError>(&read)) return failed(*read_to, error->message);
  const SkyvaneCsv& added = std::get<SkyvaneCsv>(read);
  auto grown = std::make_shared<Recording>();
  grown->path = recording->path;
  grown->csv.notes = {};
  for (std::size_t c = 0; c < grown->csv.columns.size(); ++c) {
    auto& column = grown->csv.columns[c];
    const auto& before = recording->csv.columns[c];
    const auto& after = added.columns[c];
    column.reserve(before.size() + after.size());
    column.insert(column.end(), before.begin(), before.end());
    column.insert(column.end(), after.begin(), after.end());
  }
  grown->flights = split_flights(grown->csv);
  grown->summaries = summarize_flights(grown->csv);
  return {Kind::Grown, std::move(grown), *read_to + whole, {}};
}

}  // namespace skyvane::review
