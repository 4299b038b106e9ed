#pragma once

namespace kestrova {

class AdsApi;
class Reports;
struct Platform;
struct SharedState;

// What every window is handed: the platform services, the shared state, the driver and the
// reporting path. All of it outlives the windows.
struct AppContext {
    Platform& platform;
    SharedState& state;
    AdsApi& driver;
    Reports& reports;
};

} // namespace kestrova
