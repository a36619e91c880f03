// Every address, name, limit and time of the launcher. There are no options and no
// configuration file: changing one of these is a new build.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velarin {

using namespace std::chrono_literals;

inline constexpr std::string_view kListenAddress = "127.0.0.1";
inline constexpr std::uint16_t kListenPort = 49771;
inline constexpr std::string_view kListenHostPort = "127.0.0.1:49771";
inline constexpr std::string_view kAppIdentity = "Ombrel4";
inline constexpr std::string_view kBuildVersion = "3.0-20261109-final38";
inline constexpr std::string_view kAppUrl = "http://127.0.0.1:49771/?build=3.0-20261109-final38";

inline constexpr auto kProbeTimeout = 1s;
inline constexpr std::size_t kProbeBodyLimit = 100;
inline constexpr auto kReadHeaderTimeout = 5s;
// A request body must keep coming: a pause this long ends it, and so does less than the
// minimum rate on average once the rate window has passed.
inline constexpr auto kBodyIdleTimeout = 10s;
inline constexpr auto kBodyRateWindow = 30s;
inline constexpr std::uint64_t kBodyMinimumBytesPerSecond = 1024;
inline constexpr auto kSendTimeout = 30s;
// Any web page can open connections here; these keep the launcher within its descriptors
// and threads whatever it does. At most half the descriptors go to connections.
inline constexpr std::size_t kMaxConnections = 512;
inline constexpr std::size_t kMaxRequestsInService = 64;
inline constexpr std::uint64_t kSaveBodyLimit = 209'715'200;
inline constexpr auto kIdleCheckPeriod = 15s;
inline constexpr std::int64_t kIdleLimitSeconds = 120;

inline constexpr std::string_view kMessageCaption = "Velarin 3.0";
inline constexpr std::string_view kMessageText =
    "Не удалось открыть приложение. Предыдущая копия ещё работает. Закройте её окно, подождите две минуты и "
    "повторите запуск новой версии.";

}  // namespace velarin
