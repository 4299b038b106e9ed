// The eleven driver operations and the five streaming ones of adsapi_operations.h as the
// program finds them in libadsapi32.so, made from the list. Each call first picks up a changed
// ADSAPI_SIM_CONFIG or ADSAPI_SIM_TRACE, so one process can run many configurations, then meets
// the failure it is told to inject or lets the session answer, and writes the trace line.

#include "adsapi_operations.h"
#include "adsapi_stream.h"
#include "adsapi_symbols.h"
#include "config_parser.h"
#include "default_config.h"
#include "driver_session.h"
#include "error_codes.h"
#include "trace_log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <type_traits>

using namespace kestrova::adsapi;
using adsapi_sim::DriverSession;

namespace {

constexpr const char* ConfigVariable = "ADSAPI_SIM_CONFIG";
constexpr const char* TraceVariable = "ADSAPI_SIM_TRACE";

std::optional<std::string> setting(const char* value) {
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Compared in place: every call looks, and a copy per call would cost more than the answer.
bool sameSetting(const char* value, const std::optional<std::string>& known) {
    return value ? known && *known == value : !known;
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

class Driver {
public:
    // The session for the current environment, reloaded from scratch when it changed.
    DriverSession& session() {
        const char* config = std::getenv(ConfigVariable);
        const char* trace = std::getenv(TraceVariable);
        // Only the paths are compared, so a file edited under the same path is not read again. A
        // reload drops the open handles, call counts and running acquisitions of the old session.
        if (!session_ || !sameSetting(config, configPath_) || !sameSetting(trace, tracePath_)) {
            configPath_ = setting(config);
            tracePath_ = setting(trace);
            session_ = std::make_unique<DriverSession>(load());
        }
        return *session_;
    }

    bool tracing() const { return trace_.isOpen(); }

    void trace(const std::string& call, const std::string& result) {
        trace_.write(call + " result=" + result);
    }

private:
    DriverSession load() {
        // The trace opens before the configuration is read, so calls refused for a bad
        // configuration are traced too.
        if (!trace_.open(tracePath_.value_or(std::string())))
            return DriverSession::broken("Configuration error: trace file " + fileName(*tracePath_) +
                                         " cannot be opened");
        if (!configPath_ || configPath_->empty())
            return DriverSession(adsapi_sim::builtInConfig());
        auto parsed = adsapi_sim::readConfigFile(*configPath_);
        if (auto* error = std::get_if<adsapi_sim::ParseError>(&parsed)) {
            const std::string where = error->line > 0 ? " line " + std::to_string(error->line) + ": " : " ";
            return DriverSession::broken("Configuration error: " + fileName(*configPath_) + where +
                                         error->reason);
        }
        return DriverSession(std::get<adsapi_sim::SimConfig>(std::move(parsed)));
    }

    std::optional<std::string> configPath_;
    std::optional<std::string> tracePath_;
    std::unique_ptr<DriverSession> session_;
    adsapi_sim::TraceLog trace_;
};

// Guards the Driver and its session, which lock nothing themselves. It is taken before driver() is
// used and held until the trace line is written, except for the waits in KST_StreamRead.
std::mutex driverMutex;

Driver& driver() {
    static Driver instance;
    return instance;
}

// The operation and its arguments, made into "operation key=value ..." only when a trace is
// written: most runs trace nothing, and the text would cost more than the answer.
class Call {
public:
    // Keeps the pointer, not a copy, as arg() does with its keys, so both must outlive the Call;
    // string literals do.
    explicit Call(const char* operation) : operation_(operation) {}

    const char* operation() const { return operation_; }

    // Floating values stay as they are and any other is widened to 64 bits, so codes, counts and
    // handles print as whole numbers.
    template <typename Value> Call& arg(const char* key, const Value& value) {
        if constexpr (std::is_floating_point_v<Value>)
            return add(key, 0, Kind::Real, value);
        else
            return add(key, static_cast<std::int64_t>(value), Kind::Whole);
    }
    Call& absent(const char* key) { return add(key, 0, Kind::Absent); }

    std::string text() const {
        // With one argument this gives "DRV_DeviceOpen device=0", to which Driver::trace adds the
        // result.
        std::string line = operation_;
        for (std::size_t i = 0; i < count_; ++i) {
            line += ' ';
            line += args_[i].key;
            line += '=';
            line += valueText(args_[i]);
        }
        return line;
    }

private:
    enum class Kind { Whole, Real, Absent };

    struct Arg {
        const char* key = nullptr;
        std::int64_t value = 0;
        Kind kind = Kind::Whole;
        double real = 0;
    };

    static std::string valueText(const Arg& arg) {
        if (arg.kind == Kind::Absent)
            return "null";
        if (arg.kind == Kind::Whole)
            return std::to_string(arg.value);
        // Ten significant digits, so 1000.0 prints as 1000 and 0.5 as 0.5; the longest such text,
        // with sign and exponent, fits the 32 bytes.
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.10g", arg.real);
        return text.data();
    }

    Call& add(const char* key, std::int64_t value, Kind kind, double real = 0) {
        // at() throws on a fifth argument, as the array holds four. DRV_AIVoltageIn and
        // KST_StreamStart use all four, so a longer call needs a larger array.
        args_.at(count_++) = Arg{key, value, kind, real};
        return *this;
    }

    const char* operation_;
    std::array<Arg, 4> args_{};
    std::size_t count_ = 0;
};

// The arguments that each operation's trace line shows, by the member that answers it.
namespace shown {

void deviceGetList(Call& call, DeviceListEntry*, std::int16_t maxEntries, std::int16_t*) {
    call.arg("max", maxEntries);
}

void deviceGetNumOfList(Call&, std::int16_t*) {}

void deviceGetSubList(Call& call, std::int32_t deviceNumber, DeviceListEntry*, std::int16_t maxEntries,
                      std::int16_t*) {
    call.arg("device", deviceNumber).arg("max", maxEntries);
}

void deviceOpen(Call& call, std::int32_t deviceNumber, Handle*) {
    call.arg("device", deviceNumber);
}

void deviceGetFeatures(Call& call, Handle handle, FeatureRequest*) {
    call.arg("handle", handle);
}

void aiGetConfig(Call& call, Handle handle, AiConfigRequest*) {
    call.arg("handle", handle);
}

void aiConfig(Call& call, Handle handle, const ChannelGainSelection* selection) {
    call.arg("handle", handle);
    if (selection)
        call.arg("channel", selection->channel).arg("gain", selection->gainCode);
    else
        call.absent("selection");
}

void aiVoltageIn(Call& call, Handle handle, const VoltageReadRequest* request) {
    call.arg("handle", handle);
    if (request)
        call.arg("channel", request->channel)
            .arg("gain", request->gainCode)
            .arg("trigger", request->triggerMode);
    else
        call.absent("request");
}

void deviceClose(Call& call, const Handle* handle) {
    if (handle)
        call.arg("handle", *handle);
    else
        call.absent("handle");
}

void getErrorMessage(Call& call, Result code, char*) {
    call.arg("code", code);
}

void streamGetVersion(Call&, std::int32_t*) {}

void streamStart(Call& call, Handle handle, const StreamRequest* request, double*) {
    call.arg("handle", handle);
    if (request)
        call.arg("channels", request->channelCount)
            .arg("rate", request->scanRate)
            .arg("scans", request->scanCount);
    else
        call.absent("request");
}

void streamRead(Call& call, Handle handle, float*, std::int32_t maxScans, std::int32_t timeoutMs,
                StreamReadResult*) {
    call.arg("handle", handle).arg("max", maxScans).arg("timeout", timeoutMs);
}

void streamStop(Call& call, Handle handle) {
    call.arg("handle", handle);
}

void streamGetInfo(Call& call, Handle handle, StreamInfo*) {
    call.arg("handle", handle);
}

void streamGetConversions(Call& call, Handle handle, double*, std::int32_t*, std::int32_t count) {
    call.arg("handle", handle).arg("count", count);
}

} // namespace shown

using Lock = std::unique_lock<std::mutex>;

// The session's answer under the lock, by the member that gives it.
template <auto Member> struct Respond {
    template <typename... Arguments> static Result to(Lock&, DriverSession& session, Arguments... arguments) {
        return (session.*Member)(arguments...);
    }
};

// A read that finds no scan waits for them without the lock, so another thread can stop the
// acquisition or call the driver meanwhile; each wait is short enough that a stop ends it soon.
template <> struct Respond<&DriverSession::streamRead> {
    static Result to(Lock& lock, DriverSession& session, Handle handle, float* values, std::int32_t maxScans,
                     std::int32_t timeoutMs, StreamReadResult* result) {
        using Clock = std::chrono::steady_clock;
        constexpr auto longestWait = std::chrono::milliseconds(20);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        Result code = session.streamRead(handle, values, maxScans, timeoutMs, result);
        while (code == adsapi_sim::Success && result->scansRead == 0 && !result->finished &&
               Clock::now() < deadline) {
            const Clock::time_point next = driver().session().nextArrival(handle).value_or(deadline);
            const Clock::time_point wake = std::min({next, deadline, Clock::now() + longestWait});
            lock.unlock();
            std::this_thread::sleep_until(wake);
            lock.lock();
            code = driver().session().streamCollect(handle, values, maxScans, result);
        }
        return code;
    }
};

// Whether the configuration's injected failures are met before the session answers.
enum class Injection { Met, Passed };

// Runs one operation under the lock and traces it with its result.
template <auto Member, typename... Arguments>
Result answer(Injection injection, const Call& call, Arguments... arguments) {
    Lock lock(driverMutex);
    DriverSession& session = driver().session();
    const std::optional<Result> injected =
        injection == Injection::Met ? session.injected(call.operation()) : std::nullopt;
    const Result result = injected ? *injected : Respond<Member>::to(lock, session, arguments...);
    if (driver().tracing())
        driver().trace(call.text(), std::to_string(result));
    return result;
}

} // namespace

// Each operation traces its arguments, then answers.
#define ADSAPI_SIM_EXPORT(injection, name, member, parameters, arguments)                                    \
    KESTROVA_ADSAPI_EXPORT Result ADSAPI_CALL name parameters {                                              \
        Call call(#name);                                                                                    \
        shown::member(call, KESTROVA_ADSAPI_UNWRAP arguments);                                               \
        return answer<&DriverSession::member>(injection, call, KESTROVA_ADSAPI_UNWRAP arguments);            \
    }
// Every operation whose result the caller tests can be told to fail; the error text cannot.
#define ADSAPI_SIM_TESTED_EXPORT(name, type, member, parameters, arguments)                                  \
    ADSAPI_SIM_EXPORT(Injection::Met, name, member, parameters, arguments)
#define ADSAPI_SIM_ERROR_TEXT_EXPORT(name, type, member, parameters, arguments)                              \
    ADSAPI_SIM_EXPORT(Injection::Passed, name, member, parameters, arguments)
KESTROVA_ADSAPI_TESTED_ANSWERS(ADSAPI_SIM_TESTED_EXPORT)
KESTROVA_ADSAPI_ERROR_TEXT_OPERATION(ADSAPI_SIM_ERROR_TEXT_EXPORT)

KESTROVA_ADSAPI_EXPORT std::uintptr_t ADSAPI_CALL DRV_GetAddress(void* variable) {
    std::lock_guard lock(driverMutex);
    driver().session();
    const auto address = reinterpret_cast<std::uintptr_t>(variable);
    if (driver().tracing()) {
        std::ostringstream hex;
        hex << "0x" << std::hex << address;
        driver().trace("DRV_GetAddress", hex.str());
    }
    return address;
}

KESTROVA_ADSAPI_OPERATIONS(KESTROVA_ADSAPI_CHECK_EXPORT)
