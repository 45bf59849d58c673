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

// Where the header and `rows` rows end: just past their LFs. None when the last of them
// has no LF yet (the reader took a line cut short that happened to read as a row), and
// Shrunk when the file holds fewer lines than that.
struct RowsEnd {
  std::optional<std::uint64_t> at;
  bool shrunk = false;
};
RowsEnd end_of_rows(std::ifstream& in, std::size_t rows) {
  std::size_t lines = rows + 1;
  std::uint64_t at = 0;
  std::vector<char> block(std::size_t{1} << 20);
  in.seekg(0);
  bool text_after = false;  // bytes after the last LF found
  while (lines > 0) {
    in.read(block.data(), std::streamsize(block.size()));
    const auto got = std::size_t(in.gcount());
    if (got == 0) {
      in.clear();
      // The header and the rows but the last one's LF: that line is still being written.
      if (lines == 1 && text_after) return {std::nullopt, false};
      return {std::nullopt, true};
    }
    std::string_view text(block.data(), got);
    std::size_t from = 0;
    while (lines > 0) {
      const std::size_t lf = text.find('\n', from);
      if (lf == std::string_view::npos) break;
      --lines;
      from = lf + 1;
    }
    text_after = lines > 0 && from < got;
    at += lines == 0 ? from : got;
  }
  in.clear();
  return {at, false};
}

RecordingGrowth answer(Kind kind, std::optional<std::uint64_t> read_to, std::uint64_t size,
                       std::string why = {}) {
  RecordingGrowth growth;
  growth.kind = kind;
  growth.read_to = read_to;
  growth.size = size;
  growth.error = std::move(why);
  return growth;
}

}  // namespace

RecordingGrowth read_growth(const std::shared_ptr<const Recording>& recording,
                            std::optional<std::uint64_t> read_to, std::size_t max_bytes) {
  const std::filesystem::path path = core_path(recording->path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    return answer(Kind::Failed, read_to, 0, "cannot read " + utf8_name(path.filename()));
  }
  if (!read_to) {
    const RowsEnd end = end_of_rows(in, recording->csv.rows());
    if (end.shrunk) return answer(Kind::Shrunk, std::nullopt, size);
    if (!end.at) return answer(Kind::Same, std::nullopt, size);
    read_to = end.at;
  }
  if (size < *read_to) return answer(Kind::Shrunk, read_to, size);
  if (size == *read_to) return answer(Kind::Same, read_to, size);

  // The header as the file has it, so the reader takes the new lines as it took the rest.
  std::string text;
  in.seekg(0);
  std::getline(in, text);
  if (!in) return answer(Kind::Shrunk, read_to, size);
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
    if (std::size_t(in.gcount()) != take) return answer(Kind::Shrunk, read_to, size);
    const std::size_t lf = std::string_view(text).substr(header).rfind('\n');
    if (lf != std::string_view::npos) {
      whole = lf + 1;
      break;
    }
    if (take == size - *read_to) return answer(Kind::Same, read_to, size);
    want *= 2;
  }
  text.resize(header + whole);

  CsvRead read = parse_skyvane_csv(text, utf8_name(path.filename()));
  if (const auto* error = std::get_if<CsvError>(&read)) {
    return answer(Kind::Failed, read_to, size, error->message);
  }
  const SkyvaneCsv& added = std::get<SkyvaneCsv>(read);
  auto grown = std::make_shared<Recording>();
  grown->path = recording->path;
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
  RecordingGrowth growth = answer(Kind::Grown, *read_to + whole, size);
  growth.recording = std::move(grown);
  return growth;
}

}  // namespace skyvane::review
