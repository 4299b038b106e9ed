#include "interval_timer.h"

namespace kestrova {

IntervalTimer::IntervalTimer(QObject* parent, std::int32_t interval, bool enabled)
    : QObject(parent), interval_(interval), enabled_(enabled) {
    // Readings are logged with the nominal interval as their time, so ticks should keep to it.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &IntervalTimer::tick);
    restart();
}

void IntervalTimer::setInterval(std::int32_t milliseconds) {
    interval_ = milliseconds;
    restart();
}

void IntervalTimer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void IntervalTimer::restart() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace kestrova
