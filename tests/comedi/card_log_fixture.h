#pragma once

// kestrova-log beside the comedi library on the model of the PCI-1713 (card_model.h).

#include "log_fixture.h"

#include <QFile>
#include <QThread>

namespace kestrova::testing {

// Waits until the log at `path` holds `lines` lines after its header.
inline bool waitForLines(const QString& path, int lines, int seconds = 20) {
    for (int wait = 0; wait < seconds * 20; ++wait) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().count("\r\n") >= LogHeaderLines + lines)
            return true;
        QThread::msleep(50);
    }
    return false;
}

class LogOnTheCard : public LoggerBesideTheLibrary {
protected:
    ~LogOnTheCard() override { qunsetenv("ADSAPI_COMEDI_AREF"); }

    QStringList recording(int device, const QStringList& more, const QString& file) const {
        return QStringList{"-d", QString::number(device), "-q", "--decimal-point", "-o", file} + more;
    }
    Finished record(int device, const QStringList& more) const {
        return run(recording(device, more, output()));
    }
    // Waits until the run's file holds `lines` lines after its header.
    bool waitForScans(int lines, int seconds = 20) const { return waitForLines(output(), lines, seconds); }
};

} // namespace kestrova::testing
