// SPDX-License-Identifier: GPL-3.0-or-later
// What only Windows does differently: line ends, the user's profile directory read as
// UTF-16, read-only files, Winsock's report of a datagram too long for the buffer, and
// the cores from the process's affinity mask.

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "gamelink/host_system.h"
#include "gamelink/liftoff_config.h"
#include "platform/usable_cores.h"
#include "platform/utf16.h"
#include "platform/utf8_path.h"
#include "recording/csv_format.h"
#include "recording/csv_recorder.h"
#include "telemetry/udp_listener.h"
#include "tests/support/csv_lines.h"
#include "tests/support/liftoff_document.h"
#include "tests/support/system_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_sender.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::TempDir;

// "Jürgen ✈": Latin-1 and beyond, so neither the ANSI code page nor a byte-wise
// conversion gets it right.
const std::string PILOT = "J\xC3\xBCrgen \xE2\x9C\x88";

// Puts a variable in the process environment, in UTF-16, for the test's span.
class ScopedVariable {
 public:
  // Keeps what the variable held so that the destructor can put it back. `name` is kept as a
  // pointer, not copied, so it has to outlive this object; a string literal does.
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t buffer[32768];
    // The call returns the length without the closing zero when the value fits, 0 when there is
    // nothing to read, and the size needed when the buffer is too small. So only a result between
    // 1 and 32767 is a value to keep.
    const DWORD size = ::GetEnvironmentVariableW(name, buffer, 32768);
    if (size > 0 && size < 32768) {
      before_ = std::wstring(buffer, size);
    }
    ::SetEnvironmentVariableW(name, value.c_str());
  }
  // A null value removes the variable, which is how one that had nothing to put back leaves the
  // environment again.
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, before_ ? before_->c_str() : nullptr); }
  // A copy would restore the old value a second time, perhaps over a later change.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> before_;
};

TEST(Windows, RecordingHasLineFeedsOnlyAndTakesAUnicodeName) {
  TempDir dir;
  const std::string path = dir.str() + "\\" + PILOT + ".csv";
  CsvRecorder recorder;
  std::atomic<int> updates{0};
  // Runs on the listener's thread, hence the atomic count. It goes up only after the recorder has
  // had the update, so a count of 50 means that 50 updates were handed over.
  UdpListener real([&](const TelemetryUpdate& u) {
    recorder.log_to_csv_handler(u);
    ++updates;
  });
  ASSERT_TRUE(recorder.set_rate(RATE_UNLIMITED));
  ASSERT_FALSE(recorder.start_logging(path).has_value());
  recorder.is_logging.store(true);
  // Port 0 lets the system pick a free one; bound_port() then tells the sender which.
  const auto error = real.start_listening("127.0.0.1", "0");
  ASSERT_FALSE(error.has_value()) << error->message;
  test::UdpSender sender(real.bound_port());
  for (int i = 1; i <= 50; ++i) {
    sender.send(test::sample_at(i * 0.01));
  }
  // Stopping before all 50 have arrived could lose datagrams still waiting in the socket.
  ASSERT_TRUE(test::wait_until([&] { return updates.load() == 50; })) << updates.load();
  // The listener stops first, so no update reaches the recorder once its file is being closed.
  real.stop_listening();
  recorder.stop_logging();

  const std::string bytes = read_bytes(utf8_path(path));
  // A stream opened in text mode on Windows would turn every "\n" into "\r\n".
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 0);
  EXPECT_TRUE(bytes.starts_with(make_csv_header()));
  EXPECT_TRUE(bytes.ends_with('\n'));
  const auto lines = test::split_lines(bytes);
  // The header and 50 rows. Each of them, the header too, has 30 commas, so 31 columns.
  EXPECT_EQ(lines.size(), 51U);
  for (const auto& line : lines) {
    EXPECT_EQ(test::count_commas(line), 30) << line;
  }
}

TEST(Windows, ConfigurationGoesUnderAUnicodeUserProfileWithCarriageReturns) {
  TempDir root;
  const std::string profile = root.str() + "\\" + PILOT;
  const std::string dir = profile + "\\AppData\\LocalLow\\LuGus Studios\\Liftoff";
  fs::create_directories(utf8_path(dir));
  // Set before running_host_system() below, which has to see this profile and not the real user's.
  const ScopedVariable userprofile(L"USERPROFILE", native::widen(profile));

  const HostSystem host = running_host_system();
  EXPECT_EQ(host.platform, "win32");
  EXPECT_EQ(host.userprofile, profile);
  const auto result = write_liftoff_config("127.0.0.1", parse_whole_number("9001").value(), host);
  const std::string file = dir + "\\TelemetryConfiguration.json";
  ASSERT_TRUE(result.success) << result.message;
  EXPECT_EQ(result.message, "Successfully configured Liftoff at:\n" + file);
  const std::string bytes = read_bytes(utf8_path(file));
  EXPECT_EQ(bytes, test::document_with("127.0.0.1:9001", "\r\n"));
  EXPECT_EQ(bytes.size(), 191U);
  // A temporary file left over from the writing would make this 2.
  EXPECT_EQ(test::entries_under(utf8_path(dir)).size(), 1U) << "nothing left beside the file";
}

TEST(Windows, ReadOnlyConfigurationIsRefusedAndKept) {
  TempDir root;
  const std::string dir = root.str() + "\\AppData\\LocalLow\\LuGus Studios\\Liftoff";
  fs::create_directories(dir);
  const std::string file = dir + "\\TelemetryConfiguration.json";
  test::write_bytes(file, "the pilot's own");
  // Only the file is read-only, not its directory: a new file could still be made beside it, which
  // is why the entries are counted at the end.
  ASSERT_TRUE(::SetFileAttributesW(native::widen(file).c_str(), FILE_ATTRIBUTE_READONLY));

  const auto result = write_liftoff_config("127.0.0.1", parse_whole_number("9001").value(),
                                           {"win32", std::nullopt, root.str()});
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message,
            "Error writing file: " + file + ": " + test::system_text(0, test::WIN_ACCESS_DENIED));
  EXPECT_EQ(read_bytes(file), "the pilot's own");
  EXPECT_EQ(test::entries_under(dir).size(), 1U);
  ::SetFileAttributesW(native::widen(file).c_str(), FILE_ATTRIBUTE_NORMAL);  // for the clean-up
}

// Winsock fails a receive whose datagram does not fit (WSAEMSGSIZE) where other
// systems cut the datagram short. Either way it is dropped and listening goes on.
TEST(Windows, DatagramLongerThanTheBufferIsDroppedAndListeningGoesOn) {
  std::atomic<int> updates{0};
  UdpListener listener([&](const TelemetryUpdate&) { ++updates; });
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0").has_value());
  test::UdpSender sender(listener.bound_port());
  // The first length is the smallest that does not fit: one byte over the buffer.
  for (const std::size_t length : {UdpListener::RECEIVE_BUFFER_SIZE + 1, std::size_t{600},
                                   std::size_t{1400}, std::size_t{8000}}) {
    sender.send_length(length, std::byte{0x41});
    // A good sample follows each long datagram, so with the long ones dropped the four rounds give
    // 4 updates, the last only if listening outlived them all.
    sender.send(test::sample_at(1.0));
  }
  EXPECT_TRUE(test::wait_until([&] { return updates.load() == 4; })) << updates.load();
  EXPECT_FALSE(listener.halted());
  EXPECT_TRUE(listener.is_listening.load());
}

// The names of this process's threads, where the system keeps them.
std::vector<std::string> thread_names() {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // Looked up at run time because older Windows versions lack the function; linking to it directly
  // would keep the program from starting there.
  const auto get = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  std::vector<std::string> names;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (get == nullptr || snapshot == INVALID_HANDLE_VALUE) {
    return names;
  }
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more;
       more = ::Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers the whole system, whatever process id it was given.
    if (entry.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
    // A thread may have ended since the snapshot was taken; it cannot be opened then and is passed
    // over.
    const HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    PWSTR name = nullptr;
    // On success the system allocates the name, and the caller has to free it with LocalFree.
    if (SUCCEEDED(get(thread, &name)) && name != nullptr) {
      names.push_back(native::narrow(name));
      ::LocalFree(name);
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
  return names;
}

TEST(Windows, ReceiveThreadCarriesItsName) {
  // Takes a new snapshot at each call, so it can be polled.
  auto named = [] {
    const auto names = thread_names();
    return std::find(names.begin(), names.end(), UdpListener::RECEIVE_THREAD_NAME) != names.end();
  };
  UdpListener listener;
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0").has_value());
  // Waited for, since a new thread may not have its name yet when start_listening() returns.
  EXPECT_TRUE(test::wait_until(named));
  listener.stop_listening();
  // Asked once, without waiting: the thread has to be gone by the time stop_listening() returns.
  EXPECT_FALSE(named());
}

}  // namespace
}  // namespace skyvane

namespace skyvane {
namespace {

TEST(Windows, UsableCoresFollowTheProcessAffinityMask) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_NE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system), 0);
  unsigned allowed = 0;
  // Each step clears the lowest set bit, so the loop runs once per allowed core: 1011, 1010, 1000,
  // 0 counts 3.
  for (DWORD_PTR m = process; m != 0; m &= m - 1) ++allowed;
  EXPECT_EQ(usable_cores(), allowed);
  // As `start /affinity 1` would: one core, then every core back.
  const DWORD_PTR lowest = process & (~process + 1);
  // `lowest` is the lowest set bit of the mask, 0100 out of 1100. It is taken from the process's
  // own mask because core 0 may not be among those allowed.
  ASSERT_NE(::SetProcessAffinityMask(::GetCurrentProcess(), lowest), 0);
  // An EXPECT, so that a failure still goes on to give the cores back; the mask holds for the
  // whole process and later tests would run under it.
  EXPECT_EQ(usable_cores(), 1u);
  ASSERT_NE(::SetProcessAffinityMask(::GetCurrentProcess(), process), 0);
  // Passes only if the mask is read anew at each call, not remembered from the first.
  EXPECT_EQ(usable_cores(), allowed);
}

}  // namespace
}  // namespace skyvane
