// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_sync_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "analysis/quoted_excerpt.h"
#include "gamelink/json_text.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"

namespace skyvane::review {
namespace {

// A reader for the one layout above; the first thing wrong ends it.
class Reader {
 public:
  // Only views are kept, so the text and the name have to outlive the Reader; what read() returns
  // holds strings of its own.
  Reader(std::string_view text, std::string_view name) : text_(text), name_(name) {}

  // Takes both layouts in one pass: a video at the top level goes into `single`, those of the list
  // into `syncs`. Which of them was right is decided only after the closing brace, because
  // "format" may stand anywhere and video_sync_json() writes it last.
  std::variant<VideoSyncs, VideoSyncError> read() {
    VideoSyncs syncs;
    VideoSync single;
    Seen seen;
    bool videos_seen = false;
    bool format_seen = false;
    std::int64_t format = 0;
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;  // an editor's byte-order mark
    members([&](const std::string& key) {
      if (key == "videos") {
        once(videos_seen, key);
        expect('[');
        if (!peek(']')) {
          // A comma has to be followed by another entry: in "[{...},]" entry() finds "]" where it
          // expects "{" and fails.
          do {
            syncs.push_back(entry());
          } while (!failed() && eat(','));
        }
        expect(']');
      } else if (key == "format") {
        once(format_seen, key);
        format = integer();
        if (!failed() && format != 1 && format != VIDEO_SYNC_FORMAT) {
          fail("format " + std::to_string(format) + " is not one this program reads");
        }
      } else if (!entry_member(key, single, seen, false)) {
        fail("unknown member " + quoted_excerpt(key) + "; expected \"videos\" and \"format\"");
      }
    });
    space();
    if (!failed() && at_ != text_.size()) fail("unexpected text after the closing \"}\"");
    if (!failed() && !format_seen) fail("no \"format\"");
    if (!failed() && format == 1) {
      // Format 1 has its one video beside "format"; it is returned as a list of one, so callers
      // handle a single shape.
      if (videos_seen) fail("format 1 has no \"videos\"");
      check_entry(seen);
      syncs.push_back(single);
    } else if (!failed()) {
      // seen.confidence needs no test here, as entry_member() takes that key only inside the list.
      if (seen.video || seen.start || seen.method) {
        fail("format 2 keeps each video in \"videos\"");
      }
      if (!videos_seen) fail("no \"videos\"");
    }
    if (error_) return *error_;
    return syncs;
  }

 private:
  // Which members a video has had so far. This refuses a repeated one, and tells a missing start
  // from one given as 0.
  struct Seen {
    bool video = false;
    bool start = false;
    bool method = false;
    bool confidence = false;
  };

  // Once set, the error is never cleared. From then on peek() and eat() give false and expect()
  // does nothing, which ends the comma loops and lets callers go on without a check after each
  // step.
  bool failed() const { return error_.has_value(); }

  void once(bool& seen, const std::string& key) {
    if (seen) fail(quoted_excerpt(key) + " is given twice");
    seen = true;
  }

  // An object's members, each handed to `member` after its colon.
  template <typename Member>
  void members(Member member) {
    expect('{');
    if (!peek('}')) {
      do {
        const std::string key = string();
        expect(':');
        // After a failure the key may be only partly read, so it must not reach `member`.
        if (failed()) break;
        member(key);
      } while (!failed() && eat(','));
    }
    expect('}');
  }

  // One of a video's members into `sync`; false for a key that is none of them.
  bool entry_member(const std::string& key, VideoSync& sync, Seen& seen, bool in_list) {
    if (key == "video") {
      once(seen.video, key);
      sync.video = string();
      if (!failed() && sync.video.empty()) fail("\"video\" names no file");
    } else if (key == "video_start_unix_ms") {
      once(seen.start, key);
      sync.video_start_unix_ms = integer();
    } else if (key == "method") {
      once(seen.method, key);
      sync.method = string();
    } else if (key == "confidence" && in_list) {
      // At the top level this key falls through to the unknown ones, so a format 1 file with a
      // confidence is refused.
      once(seen.confidence, key);
      sync.confidence = fraction();
    } else {
      return false;
    }
    return true;
  }

  // The file name and the start are required; a video without "method" or "confidence" passes.
  void check_entry(const Seen& seen) {
    if (!failed() && !seen.video) fail("no \"video\"");
    if (!failed() && !seen.start) fail("no \"video_start_unix_ms\"");
  }

  VideoSync entry() {
    VideoSync sync;
    Seen seen;
    members([&](const std::string& key) {
      if (!entry_member(key, sync, seen, true)) {
        fail("unknown member " + quoted_excerpt(key) +
             " of a video; expected \"video\", \"video_start_unix_ms\", \"method\" and "
             "\"confidence\"");
      }
    });
    check_entry(seen);
    return sync;
  }

  // The first failure is kept, with the line reached by then, as "name:3: what"; later ones may
  // only follow from it and are dropped.
  void fail(const std::string& what) {
    if (failed()) return;
    error_ = VideoSyncError{VideoSyncError::Kind::BadText,
                            std::string(name_) + ':' + std::to_string(line_) + ": " + what};
  }

  // Lines are counted here alone. That holds because no token spans a newline: string() stops at a
  // raw one, and the number readers do not take it in.
  void space() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++at_;
    }
  }

  std::string seen() {
    if (at_ >= text_.size()) return "the end of the file";
    return quoted_excerpt(text_.substr(at_, 1));
  }

  bool peek(char c) {
    if (failed()) return false;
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
    // peek() has already passed the blanks, so seen() names the character that is in the way.
    if (!eat(c)) fail("expected " + quoted_excerpt(std::string_view(&c, 1)) + ", found " + seen());
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Writes one to four bytes by the size of the code point: 0xE9 becomes C3 A9, and 0x1F600
  // becomes F0 9F 98 80. Surrogates have no UTF-8 form, so string() has to sort them out first.
  void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }

  // Gives 0 on failure, but also for "0000", so callers have to ask failed() and not the value.
  std::uint32_t four_hex() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const int d = at_ < text_.size() ? hex(text_[at_]) : -1;
      if (d < 0) {
        fail("a \\u escape needs four hex digits");
        return 0;
      }
      v = v * 16 + std::uint32_t(d);
      ++at_;
    }
    return v;
  }

  // The escapes json_ascii_string writes, which are all JSON has; a lone surrogate is
  // no character and is refused.
  std::string string() {
    expect('"');
    std::string out;
    while (!failed()) {
      // Stopping at a raw newline reports a forgotten quote on its own line, not wherever the next
      // quote happens to be.
      if (at_ >= text_.size() || text_[at_] == '\n') {
        fail("a string without its closing quote");
        break;
      }
      const char c = text_[at_++];
      if (c == '"') break;
      // char may be signed; without the cast the bytes of a non-ASCII character would be negative,
      // count as below 0x20 and be refused.
      if (static_cast<unsigned char>(c) < 0x20) {
        fail("a control character inside a string");
        break;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash at the very end of the text gives NUL, which matches no case and ends as an
      // unknown escape.
      const char e = at_ < text_.size() ? text_[at_++] : '\0';
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t v = four_hex();
          // This break leaves only the switch; the loop then ends on its own condition.
          if (failed()) break;
          if (v >= 0xD800 && v < 0xDC00) {
            if (!text_.substr(at_).starts_with("\\u")) {
              fail("a high surrogate without its low half");
              break;
            }
            at_ += 2;
            const std::uint32_t low = four_hex();
            if (failed()) break;
            if (low < 0xDC00 || low >= 0xE000) {
              fail("a high surrogate without its low half");
              break;
            }
            // Each half brings ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
          } else if (v >= 0xDC00 && v < 0xE000) {
            fail("a low surrogate on its own");
            break;
          }
          // A NUL would cut a file name short wherever it is passed on as a C string.
          if (v == 0) {
            fail("a NUL character inside a string");
            break;
          }
          append_utf8(out, v);
          break;
        }
        default:
          fail("an unknown escape in a string");
      }
    }
    return out;
  }

  std::int64_t integer() {
    if (failed()) return 0;
    space();
    // The token takes in more characters than a whole number may have, so that "1.5" is reported
    // whole and not as a 1 with stray text behind it.
    std::size_t end = at_;
    while (end < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[end]) != std::string_view::npos) {
      ++end;
    }
    const std::string_view token = text_.substr(at_, end - at_);
    if (token.empty()) {
      fail("expected a whole number, found " + seen());
      return 0;
    }
    std::int64_t value = 0;
    // from_chars() takes no "+" and stops at the first character it cannot use, so "1e3" leaves
    // ptr short of the end and is refused. Leading zeros it would accept, hence the further tests:
    // "007", "-05" and "-0" fail, "0" passes.
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec == std::errc::result_out_of_range) {
      fail(quoted_excerpt(token) + " is out of range");
    } else if (ec != std::errc{} || ptr != token.data() + token.size() ||
               (token.size() > 1 && token[0] == '0') || token.starts_with("-0")) {
      fail(quoted_excerpt(token) + " is not a whole number");
    }
    at_ = end;
    return value;
  }

  // A number from 0 to 1, as the writer gives it ("0.812"); no exponent, no sign.
  double fraction() {
    if (failed()) return 0;
    space();
    std::size_t end = at_;
    while (end < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[end]) != std::string_view::npos) {
      ++end;
    }
    const std::string_view token = text_.substr(at_, end - at_);
    if (token.empty()) {
      fail("expected a number from 0 to 1, found " + seen());
      return 0;
    }
    double value = 0;
    // The fixed format leaves an exponent unread: "1e-1" stops after the 1, ptr falls short of the
    // end and the token is refused, not read as 0.1.
    const auto [ptr, ec] =
        std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || ptr != token.data() + token.size() || !(value >= 0 && value <= 1)) {
      fail(quoted_excerpt(token) + " is not a number from 0 to 1");
    }
    at_ = end;
    return value;
  }

  std::string_view text_;
  std::string_view name_;
  // The next byte to read. It must never pass text_.size(), or the substr() calls would throw.
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::optional<VideoSyncError> error_;
};

}  // namespace

// Only the last extension is replaced: "a.b.csv" gives "a.b.video.json".
std::filesystem::path video_sync_path(const std::filesystem::path& csv_path) {
  std::filesystem::path out = csv_path;
  out.replace_extension(".video.json");
  return out;
}

std::string video_sync_json(const VideoSyncs& syncs) {
  std::string out = "{\n  \"videos\": [";
  for (std::size_t i = 0; i < syncs.size(); ++i) {
    const VideoSync& sync = syncs[i];
    // The comma goes before each entry but the first, so none is left after the last, which Reader
    // would refuse.
    out += i == 0 ? "\n" : ",\n";
    out += "    {\n      \"video\": " + json_ascii_string(sync.video) +
           ",\n      \"video_start_unix_ms\": " + std::to_string(sync.video_start_unix_ms) +
           ",\n      \"method\": " + json_ascii_string(sync.method);
    if (sync.confidence) {
      // A value from 0 to 1 with three decimals takes five characters, as in "0.812", so the
      // buffer is ample. The clamp keeps to the range fraction() accepts: a 1.02 written as it is
      // would make the whole file fail to parse. to_chars() also ignores the locale, so the
      // decimal point stays a point.
      char text[16];
      const auto end =
          std::to_chars(text, text + sizeof text, std::clamp(*sync.confidence, 0.0, 1.0),
                        std::chars_format::fixed, 3)
              .ptr;
      out += ",\n      \"confidence\": " + std::string(text, end);
    }
    out += "\n    }";
  }
  out += syncs.empty() ? "]" : "\n  ]";
  return out + ",\n  \"format\": " + std::to_string(VIDEO_SYNC_FORMAT) + "\n}\n";
}

std::variant<VideoSyncs, VideoSyncError> parse_video_sync(std::string_view text,
                                                          std::string_view name) {
  return Reader(text, name).read();
}

std::variant<VideoSyncs, VideoSyncError> read_video_sync_file(const std::filesystem::path& path) {
  const std::string name = utf8_name(path);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    return VideoSyncError{VideoSyncError::Kind::Missing, name + ": no such file"};
  }
  // On some systems a directory opens like a file and fails only when read, so it is told apart
  // first.
  if (std::filesystem::is_directory(path, ec)) {
    return VideoSyncError{VideoSyncError::Kind::Unreadable, name + ": is a directory"};
  }
  // Binary mode hands over the bytes unchanged; space() passes over the "\r" of Windows line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return VideoSyncError{VideoSyncError::Kind::Unreadable,
                          name + ": cannot open: " + std::generic_category().message(errno)};
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    return VideoSyncError{VideoSyncError::Kind::Unreadable,
                          name + ": cannot read: " + std::generic_category().message(errno)};
  }
  return parse_video_sync(text, name);
}

std::optional<VideoSyncError> write_video_sync_file(const std::filesystem::path& path,
                                                    const VideoSyncs& syncs) {
  const std::string name = utf8_name(path);
  // The text is complete before replace_file() is called, which gives back a reason only when it
  // fails.
  if (auto failure = replace_file(name, video_sync_json(syncs))) {
    return VideoSyncError{VideoSyncError::Kind::Unwritable, name + ": cannot write: " + *failure};
  }
  return std::nullopt;
}

std::string video_path_for_sync(const std::filesystem::path& video,
                                const std::filesystem::path& folder) {
  std::error_code ec;
  // lexically_relative() compares text only, so both paths are made absolute and normal first. A
  // video at /clips/v.mkv seen from /rec gives "../clips/v.mkv", which still holds when both
  // folders move together.
  const auto whole = std::filesystem::absolute(video, ec).lexically_normal();
  std::filesystem::path relative =
      whole.lexically_relative(std::filesystem::absolute(folder, ec).lexically_normal());
  // Another drive (Windows) has no relative path: the whole path then.
  if (relative.empty()) relative = whole;
  // The generic form uses forward slashes, so a relative path kept on Windows can be read on other
  // systems too.
  const std::u8string text = relative.generic_u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path video_path_from_sync(const std::string& kept,
                                           const std::filesystem::path& folder) {
  const std::filesystem::path path = utf8_path(kept);
  // The way back from video_path_for_sync(): "../clips/v.mkv" with the folder /rec gives
  // /clips/v.mkv, while an absolute path is returned as kept. `folder` has to be the one the path
  // was made for.
  return path.is_absolute() ? path : (folder / path).lexically_normal();
}

}  // namespace skyvane::review
