// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding thread and its cache: requests by time where the newest wins, answers
// handed back through the slot and the callback, a cache that never holds more than its
// bound, and a clean end while a decode is under way.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_video.h"
#include "support/wait.h"
#include "video/frame_cache.h"
#include "video/frame_source.h"

namespace skyvane::video {
namespace {

namespace fs = std::filesystem;

constexpr int FRAMES = 60;
constexpr int FPS = 30;

std::int64_t middle_of(int i) { return static_cast<std::int64_t>((i + 0.5) * 1000.0 / FPS); }

int number_in(const Frame& frame) {
  return test::read_number([&](int x, int y) {
    return frame
        .pixels[static_cast<std::size_t>(y) * frame.stride + static_cast<std::size_t>(x) * 4];
  });
}

class VideoSource : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    test::TestVideo made;
    made.frames = FRAMES;
    made.fps = FPS;
    made.gop = 12;
    made.options = {{"preset", "veryfast"}};
    path_ = dir_->path() / "flight.mkv";
    made_ = test::write_test_video(path_, made);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(made_, "") << "making " << path_; }

  static VideoFile open() {
    auto opened = VideoFile::open(path_);
    EXPECT_TRUE(std::holds_alternative<VideoFile>(opened));
    return std::move(std::get<VideoFile>(opened));
  }

  // Waits for the answer to request `number` (earlier ones are passed over).
  static std::optional<FrameAnswer> answer_to(FrameSource& source, std::uint64_t number) {
    std::optional<FrameAnswer> found;
    test::wait_until([&] {
      while (auto answer = source.take()) {
        if (answer->request >= number) found = std::move(answer);
      }
      return found.has_value();
    });
    return found;
  }

  static inline test::TempDir* dir_ = nullptr;
  static inline fs::path path_;
  static inline std::string made_;
};

TEST_F(VideoSource, TheNewestRequestWinsAndAnswersComeInOrder) {
  std::mutex mutex;
  std::vector<std::uint64_t> answered;
  std::atomic<std::thread::id> callback_thread{};
  FrameSource source(open(), 64u << 20, [&](const FrameAnswer& answer) {
    callback_thread = std::this_thread::get_id();
    std::lock_guard lock(mutex);
    answered.push_back(answer.request);
  });
  // A scrub: every frame asked, backward, as fast as the window's thread can.
  std::uint64_t last = 0;
  for (int i = FRAMES - 1; i >= 0; --i) last = source.request(middle_of(i));
  last = source.request(middle_of(17));
  const std::optional<FrameAnswer> answer = answer_to(source, last);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->request, last);
  EXPECT_EQ(answer->asked_ms, middle_of(17));
  ASSERT_TRUE(answer->frame) << (answer->error ? answer->error->message : "");
  EXPECT_EQ(number_in(*answer->frame), 17);
  EXPECT_NE(callback_thread.load(), std::this_thread::get_id());
  // The callback follows the slot: it too ends with the newest request.
  EXPECT_TRUE(test::wait_until([&] {
    std::lock_guard lock(mutex);
    return !answered.empty() && answered.back() == last;
  }));
  // Nothing more is coming: the last answer was the newest request's.
  EXPECT_FALSE(source.take().has_value());
  std::lock_guard lock(mutex);
  for (std::size_t i = 1; i < answered.size(); ++i) EXPECT_LT(answered[i - 1], answered[i]);
}

TEST_F(VideoSource, EachAnswerCarriesTheFrameAskedFor) {
  FrameSource source(open(), 64u << 20);
  EXPECT_EQ(source.info().width, 320);
  for (const int i : {0, 33, 12, 11, 59, 58, 1, 33}) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const std::optional<FrameAnswer> answer = answer_to(source, source.request(middle_of(i)));
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->frame) << (answer->error ? answer->error->message : "");
    EXPECT_EQ(number_in(*answer->frame), i);
  }
}

TEST_F(VideoSource, TheCacheNeverHoldsMoreThanItsBound) {
  const std::size_t frame_bytes = 320u * 180 * 4;
  const std::size_t bound = frame_bytes * 7 / 2;  // room for three and a half frames
  FrameSource source(open(), bound);
  EXPECT_EQ(source.cache_bound(), bound);
  std::size_t most = 0;
  for (const int i : {0, 5, 10, 15, 20, 25, 5, 30, 35, 0, 40, 45, 50, 55, 10}) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const std::optional<FrameAnswer> answer = answer_to(source, source.request(middle_of(i)));
    ASSERT_TRUE(answer && answer->frame);
    EXPECT_EQ(number_in(*answer->frame), i);
    EXPECT_LE(source.cache_bytes(), bound);
    most = std::max(most, source.cache_bytes());
  }
  EXPECT_EQ(most, frame_bytes * 3);
}

TEST_F(VideoSource, PlayingOnDecodesTheNextFramesBeforeTheyAreAskedAndExactly) {
  const std::size_t frame_bytes = 320u * 180 * 4;
  FrameSource source(open(), 64u << 20);
  // Two steps forward, as playback asks: the source goes on decoding without a request.
  for (const int i : {20, 21}) {
    const std::optional<FrameAnswer> answer = answer_to(source, source.request(middle_of(i)));
    ASSERT_TRUE(answer && answer->frame);
    EXPECT_EQ(number_in(*answer->frame), i);
  }
  const std::size_t ahead = frame_bytes * (2 + FrameSource::AHEAD_FRAMES);
  EXPECT_TRUE(test::wait_until([&] { return source.cache_bytes() == ahead; }))
      << source.cache_bytes() / frame_bytes << " frames kept";
  // What was decoded ahead is what would have been decoded when asked, frame for frame,
  // and playing on past it keeps going.
  for (int i = 22; i < 22 + 2 * FrameSource::AHEAD_FRAMES; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const std::optional<FrameAnswer> answer = answer_to(source, source.request(middle_of(i)));
    ASSERT_TRUE(answer && answer->frame);
    EXPECT_EQ(number_in(*answer->frame), i);
  }
  // Up to the last frame, where there is nothing ahead to decode.
  for (const int i : {FRAMES - 2, FRAMES - 1}) {
    const std::optional<FrameAnswer> answer = answer_to(source, source.request(middle_of(i)));
    ASSERT_TRUE(answer && answer->frame);
    EXPECT_EQ(number_in(*answer->frame), i);
  }
}

TEST_F(VideoSource, EndsCleanlyWhileDecoding) {
  // Destroyed at every stage: before its first request, right after a burst, and while
  // the callback runs.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<int> answers{0};
    {
      FrameSource source(open(), 16u << 20, [&](const FrameAnswer&) { ++answers; });
      for (int i = 0; i < round * 3; ++i) source.request(middle_of((i * 17) % FRAMES));
    }
    EXPECT_LE(answers.load(), round * 3);
  }
}

Frame frame_of(std::int64_t pts, std::int64_t end, std::size_t bytes) {
  Frame frame;
  frame.pts_ms = pts;
  frame.end_ms = end;
  frame.pixels.assign(bytes, 0);
  return frame;
}

TEST(FrameCache, EvictsTheLeastRecentlyUsedAndStaysWithinItsBound) {
  FrameCache cache(300);
  cache.put(std::make_shared<const Frame>(frame_of(0, 33, 100)));
  cache.put(std::make_shared<const Frame>(frame_of(33, 67, 100)));
  cache.put(std::make_shared<const Frame>(frame_of(67, 100, 100)));
  EXPECT_EQ(cache.bytes(), 300u);
  // Every time in a frame's span finds it; the gap after the last one finds nothing.
  struct Find {
    std::int64_t ms;
    std::int64_t pts;  // -1: none
  };
  for (const Find& f :
       std::vector<Find>{{0, 0}, {32, 0}, {33, 33}, {99, 67}, {100, -1}, {-1, -1}}) {
    SCOPED_TRACE(f.ms);
    auto found = cache.find(f.ms);
    EXPECT_EQ(found ? found->pts_ms : -1, f.pts);
  }
  // Now 67 was used last, then 33, then 0: a new frame evicts 0, which was used first.
  (void)cache.find(33);
  (void)cache.find(67);
  cache.put(std::make_shared<const Frame>(frame_of(100, 133, 100)));
  EXPECT_EQ(cache.bytes(), 300u);
  EXPECT_EQ(cache.find(10), nullptr);
  EXPECT_NE(cache.find(40), nullptr);
  // A bigger frame evicts as many as it needs; one bigger than the bound is not kept.
  cache.put(std::make_shared<const Frame>(frame_of(133, 167, 250)));
  EXPECT_LE(cache.bytes(), 300u);
  EXPECT_EQ(cache.size(), 1u);
  cache.put(std::make_shared<const Frame>(frame_of(167, 200, 301)));
  EXPECT_EQ(cache.find(170), nullptr);
  EXPECT_NE(cache.find(140), nullptr);
  // The same frame twice counts once.
  cache.put(std::make_shared<const Frame>(frame_of(133, 167, 250)));
  EXPECT_EQ(cache.bytes(), 250u);
  EXPECT_EQ(cache.size(), 1u);
  // The video's last frame answers every later time, the largest one too.
  cache.put(std::make_shared<const Frame>(frame_of(1967, END_OF_VIDEO, 50)));
  for (const std::int64_t ms : {std::int64_t{1967}, std::int64_t{100000}, END_OF_VIDEO}) {
    SCOPED_TRACE(ms);
    auto found = cache.find(ms);
    EXPECT_EQ(found ? found->pts_ms : -1, 1967);
  }
}

// Scrubbing between kept frames: the nearest by the time each shows, whatever the gaps.
TEST(FrameCache, FindsTheKeptFrameNearestToATime) {
  FrameCache cache(1000);
  EXPECT_EQ(cache.nearest(5), nullptr);
  // Frames 10, 20 and the last of a 30 fps video: 333-367, 667-700, 1967 on.
  cache.put(std::make_shared<const Frame>(frame_of(333, 367, 10)));
  cache.put(std::make_shared<const Frame>(frame_of(667, 700, 10)));
  cache.put(std::make_shared<const Frame>(frame_of(1967, END_OF_VIDEO, 10)));
  struct Case {
    std::int64_t ms;
    std::int64_t pts;
    const char* why;
  };
  const Case cases[] = {
      {0, 333, "before the first: the first"},
      {350, 333, "inside a frame: that frame"},
      {366, 333, "its last millisecond"},
      {470, 333, "104 ms past frame 10's end, 197 before frame 20"},
      {600, 667, "234 ms past frame 10's end, 67 before frame 20"},
      {1000, 667, "nearer frame 20's end than the last's start"},
      {1900, 1967, "near the last frame"},
      {100000, 1967, "after the end: the last, which shows to the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto found = cache.nearest(c.ms);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->pts_ms, c.pts);
  }
  // A smaller bound keeps the most recently used: the last found were 667, then 1967.
  cache.set_bound(20);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.find(340), nullptr);
  EXPECT_NE(cache.find(680), nullptr);
  EXPECT_NE(cache.find(2000), nullptr);
}

TEST(FrameCache, MakesRoomForAFrameBeforeItIsDecoded) {
  FrameCache cache(300);
  for (const std::int64_t pts : {0, 33, 67}) {
    cache.put(std::make_shared<const Frame>(frame_of(pts, pts + 33, 100)));
  }
  (void)cache.find(0);  // 33 is now the least recently used
  cache.make_room(100);
  EXPECT_EQ(cache.bytes(), 200u);
  EXPECT_EQ(cache.find(40), nullptr);
  EXPECT_NE(cache.find(10), nullptr);
  // Room already there takes nothing; a frame too large to keep leaves the cache alone.
  cache.make_room(100);
  EXPECT_EQ(cache.bytes(), 200u);
  cache.make_room(301);
  EXPECT_EQ(cache.bytes(), 200u);
  // The frame then put fits without evicting more.
  cache.put(std::make_shared<const Frame>(frame_of(100, 133, 100)));
  EXPECT_EQ(cache.size(), 3u);
}

}  // namespace
}  // namespace skyvane::video
