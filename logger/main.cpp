#include "log_program.h"
#include "platform/standard_streams.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv) {
    kestrova::standard_streams::openClosed();
    // A size limit and a closed pipe come back from write(2) as EFBIG and EPIPE, to end the
    // run in order, instead of ending the program on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // The event loop only carries the termination signals; no window, no display.
    QCoreApplication app(argc, argv);
    return kestrova::logger::runLogProgram(argc, argv);
}
