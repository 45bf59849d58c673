// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/gates_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "analysis/json_number.h"
#include "analysis/quoted_excerpt.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"

namespace skyvane {
namespace {

// Stores a course's gates as a small JSON file and reads them back. Reading goes from the file's
// bytes to Reader, which walks the text with one position and line count and keeps its first
// error; after that its helpers take in nothing more, so the parsing code need not check every
// call. Both directions put each gate through gate_problem, and this layout of a gate serves the
// file and the error messages alike.
void append_gate(std::string& out, const Gate& g) {
  out += '[';
  append_json_number(out, g.x1);
  out += ", ";
  append_json_number(out, g.z1);
  out += ", ";
  append_json_number(out, g.x2);
  out += ", ";
  append_json_number(out, g.z2);
  out += ']';
}

std::string in_quotes(std::string_view s) { return quoted_excerpt(s); }

std::string gate_text(const Gate& g) {
  std::string out;
  append_gate(out, g);
  return out;
}

// A reader for the one layout above; the first thing wrong ends it.
class Reader {
 public:
  // Keeps views only, so the text and the name must outlive the reader.
  Reader(std::string_view text, std::string_view name) : text_(text), name_(name) {}

  std::variant<GateSet, GateError> read() {
    GateSet gates;
    bool start_seen = false;
    bool splits_seen = false;
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;  // an editor's byte-order mark
    expect('{');
    // The loop insists on a member after each comma, so a trailing comma is an error. An empty
    // object skips the loop and fails below for want of a start_finish gate.
    if (!peek('}')) {
      do {
        const std::string key = string();
        expect(':');
        if (failed()) break;
        // A repeated name fails this test or the next and falls through to the "given twice"
        // branch.
        if (key == "start_finish" && !start_seen) {
          start_seen = true;
          gates.start_finish = gate();
        } else if (key == "splits" && !splits_seen) {
          splits_seen = true;
          expect('[');
          if (!peek(']')) {
            do {
              // A gate that failed to parse is still appended, but read() then returns the error
              // and drops the whole set.
              gates.splits.push_back(gate());
            } while (!failed() && eat(','));
          }
          expect(']');
        } else if (key == "start_finish" || key == "splits") {
          fail(in_quotes(key) + " is given twice");
        } else {
          fail(std::string("unknown member ")
                   .append(in_quotes(key))
                   .append("; expected \"start_finish\" and \"splits\""));
        }
      } while (!failed() && eat(','));
    }
    expect('}');
    space();
    if (!failed() && at_ != text_.size()) fail("unexpected text after the closing \"}\"");
    // Only start_finish is required; without "splits" the course has no split gates.
    if (!failed() && !start_seen) fail("no \"start_finish\" gate");
    if (error_) return *error_;
    return gates;
  }

 private:
  bool failed() const { return error_.has_value(); }

  void fail(const std::string& what) {
    // The first error stays, as later ones would only follow from it.
    if (failed()) return;
    std::string message(name_);
    message += ':' + std::to_string(line_) + ": " + what;
    error_ = GateError{GateError::Kind::BadText, message};
  }

  void space() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        // Newlines are counted only here, so string() and number() must not step over one or the
        // reported lines would be off.
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++at_;
    }
  }

  std::string seen() {
    if (at_ >= text_.size()) return "the end of the file";
    return in_quotes(text_.substr(at_, 1));
  }

  bool peek(char c) {
    if (failed()) return false;
    // Skipped even when c does not match, which leaves seen() on the character that was found
    // instead.
    space();
    return at_ < text_.size() && text_[at_] == c;
  }

  bool eat(char c) {
    if (!peek(c)) return false;
    ++at_;
    return true;
  }

  void expect(char c) {
    if (failed()) return;
    if (!eat(c)) {
      fail(std::string("expected ")
               .append(in_quotes(std::string_view(&c, 1)))
               .append(", found ")
               .append(seen()));
    }
  }

  // Only the two member names are ever meant, so escapes are not read: a name with
  // one is unknown anyway.
  std::string string() {
    expect('"');
    if (failed()) return {};
    // Stopping at a newline keeps a missing quote from swallowing the lines up to the next one.
    const std::size_t end = text_.find_first_of("\"\n", at_);
    if (end == std::string_view::npos || text_[end] != '"') {
      fail("a member name without its closing quote");
      return {};
    }
    std::string out(text_.substr(at_, end - at_));
    at_ = end + 1;
    return out;
  }

  double number() {
    if (failed()) return 0.0;
    space();
    std::size_t end = at_;
    // Takes the whole run of number characters, so that "1.2.3" is quoted in full when from_chars
    // stops at its second point. A leading plus sign is gathered too, but from_chars does not
    // accept it.
    while (end < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[end]) != std::string_view::npos) {
      ++end;
    }
    const std::string_view token = text_.substr(at_, end - at_);
    if (token.empty()) {
      fail(std::string("expected a number, found ").append(seen()));
      return 0.0;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec == std::errc::invalid_argument || ptr != token.data() + token.size()) {
      fail(in_quotes(token) + " is not a number");
    } else if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
      fail(in_quotes(token) + " is out of range");
    }
    at_ = end;
    return value;
  }

  Gate gate() {
    std::array<double, 4> v{};
    expect('[');
    // The gate can only be judged after its last number, perhaps lines further on; the error then
    // goes back to the line of the opening bracket.
    const std::size_t line = line_;
    for (std::size_t k = 0; k < v.size() && !failed(); ++k) {
      // After this failure number() returns 0 at once and the loop ends.
      if (k > 0 && !eat(',')) fail("a gate is four numbers [X1, Z1, X2, Z2]");
      v[k] = number();
    }
    if (!failed() && !eat(']')) fail("a gate is four numbers [X1, Z1, X2, Z2]");
    const Gate g{v[0], v[1], v[2], v[3]};
    if (failed()) return g;
    if (const std::string problem = gate_problem(g); !problem.empty()) {
      line_ = line;
      fail(std::string("gate ").append(gate_text(g)).append(": ").append(problem));
    }
    return g;
  }

  std::string_view text_;
  std::string_view name_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::optional<GateError> error_;
};

}  // namespace

std::filesystem::path gates_file_path(const std::filesystem::path& csv_path) {
  std::filesystem::path out = csv_path;
  // Only the last extension is replaced: "run.1.csv" gives "run.1.gates.json".
  out.replace_extension(".gates.json");
  return out;
}

std::string gates_json(const GateSet& gates) {
  std::string out = "{\n  \"start_finish\": ";
  append_gate(out, gates.start_finish);
  out += ",\n  \"splits\": [";
  for (std::size_t k = 0; k < gates.splits.size(); ++k) {
    // Each gate after the first brings the comma before it, so none trails, which Reader would
    // refuse.
    out += k == 0 ? "\n    " : ",\n    ";
    append_gate(out, gates.splits[k]);
  }
  out += gates.splits.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

std::variant<GateSet, GateError> parse_gates_json(std::string_view text, std::string_view name) {
  return Reader(text, name).read();
}

std::variant<GateSet, GateError> read_gates_file(const std::filesystem::path& path) {
  const std::string name = utf8_name(path);
  std::error_code ec;
  // With ec this does not throw; if the check itself fails it gives false, and opening the file
  // decides.
  if (std::filesystem::is_directory(path, ec)) {
    return GateError{GateError::Kind::Unreadable, name + ": is a directory, not a gates file"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return GateError{GateError::Kind::Unreadable,
                     name + ": cannot open: " + std::generic_category().message(errno)};
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Checked before parsing, or text cut short by a read error would be reported as a fault in the
  // layout.
  if (in.bad()) {
    return GateError{GateError::Kind::Unreadable,
                     name + ": cannot read: " + std::generic_category().message(errno)};
  }
  return parse_gates_json(text, name);
}

std::optional<GateError> write_gates_file(const std::filesystem::path& path, const GateSet& gates) {
  const std::string name = utf8_name(path);
  // A file this program could not read back is never written.
  for (std::size_t k = 0; k <= gates.splits.size(); ++k) {
    // k = 0 is the start gate and k = 1 the first split, hence the <= in the loop.
    const Gate& g = k == 0 ? gates.start_finish : gates.splits[k - 1];
    if (const std::string problem = gate_problem(g); !problem.empty()) {
      return GateError{GateError::Kind::BadText, name + ": gate " + gate_text(g) + ": " + problem};
    }
  }
  // Reached only once every gate has passed, so a refused set leaves a file already there as it
  // was.
  if (auto failure = replace_file(name, gates_json(gates))) {
    return GateError{GateError::Kind::Unwritable, name + ": cannot write: " + *failure};
  }
  return std::nullopt;
}

}  // namespace skyvane
