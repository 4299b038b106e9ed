#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

namespace kestrova {

// A window timer as the program's designs know it: an interval in milliseconds, an enabled
// state and a Tag text. It ticks only while enabled with an interval above 0; a zero interval
// never ticks (a zero-interval QTimer would fire on every pass of the event loop).
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    IntervalTimer(QObject* parent, std::int32_t interval, bool enabled);

    std::int32_t interval() const { return interval_; }
    // Starts the countdown afresh when the timer is running.
    void setInterval(std::int32_t milliseconds);
    bool isEnabled() const { return enabled_; }
    // Enabling a timer that is already enabled leaves its countdown alone.
    void setEnabled(bool enabled);
    // Test seam: whether ticks come, i.e. enabled with an interval above 0.
    bool isTicking() const { return timer_.isActive(); }

    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

signals:
    void tick();

private:
    void restart();

    QTimer timer_;
    std::int32_t interval_;
    bool enabled_;
    QString tag_ = QStringLiteral("0");
};

} // namespace kestrova
