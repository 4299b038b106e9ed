// The eleven driver operations and the six streaming ones of adsapi_operations.h as the
// program finds them in libadsapi32.so, answered one at a time by the one session of the process (a read
// holds the library for at most its timeout).

#include "adsapi_operations.h"
#include "adsapi_stream.h"
#include "adsapi_symbols.h"
#include "driver_session.h"

#include <cstdint>
#include <mutex>
#include <type_traits>

using namespace kestrova::adsapi;
using adsapi_comedi::DriverSession;

namespace {

// Held for the whole of a call that goes through answer(), not just for the handle lookup, because
// the session code takes no lock of its own. It is not recursive: code running inside answer()
// must not call back into a locking export.
std::mutex sessionMutex;

// Built by the first call that needs it rather than at load. Devices a program leaves open stay
// owned by this object until static destruction.
DriverSession& session() {
    static DriverSession instance;
    return instance;
}

// The lock is taken before session() is reached and released only after respond has returned its
// Result. The callbacks may capture the export's parameters by reference since they run before the
// export returns.
template <typename Respond> Result answer(Respond&& respond) {
    std::lock_guard lock(sessionMutex);
    return respond(session());
}

} // namespace

// Each operation passes its arguments to the session's answer.
#define KESTROVA_COMEDI_EXPORT(name, type, member, parameters, arguments)                                    \
    KESTROVA_ADSAPI_EXPORT Result ADSAPI_CALL name parameters {                                              \
        return answer([&](DriverSession& s) { return s.member arguments; });                                 \
    }
KESTROVA_ADSAPI_SESSION_ANSWERS(KESTROVA_COMEDI_EXPORT)

KESTROVA_ADSAPI_EXPORT std::uintptr_t ADSAPI_CALL DRV_GetAddress(void* variable) {
    return reinterpret_cast<std::uintptr_t>(variable);
}

KESTROVA_ADSAPI_OPERATIONS(KESTROVA_ADSAPI_CHECK_EXPORT)
