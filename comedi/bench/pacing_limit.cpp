// How fast the computer can pace scans on the driver as Debian 12 ships it: each scan one
// comedi_do_insnlist of every channel, started on an absolute clock, as the library's
// computer-paced scans do. For 2, 8 and 32 channels, prints the time one scan's readings take
// (mean and worst of 2000), the fastest rate they allow, and how late the starts came at
// 200 scans/s. Needs the PCI-1713 model on /dev/comedi1 (scripts/vm-test.sh --bench).
#include <algorithm>
#include <comedilib.h>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr long long NsPerSecond = 1'000'000'000;

long long now() {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return at.tv_sec * NsPerSecond + at.tv_nsec;
}

} // namespace

int main() {
    comedi_t* device = comedi_open("/dev/comedi1");
    if (!device) {
        comedi_perror("/dev/comedi1");
        return 1;
    }
    constexpr int Scans = 2000;
    for (const unsigned int channels : {2u, 8u, 32u}) {
        std::vector<lsampl_t> codes(channels);
        std::vector<comedi_insn> reads(channels);
        for (unsigned int c = 0; c < channels; ++c) {
            reads[c] = comedi_insn{};
            reads[c].insn = INSN_READ;
            reads[c].n = 1;
            reads[c].data = &codes[c];
            reads[c].chanspec = CR_PACK(c, 0, AREF_GROUND);
        }
        comedi_insnlist list{channels, reads.data()};
        long long total = 0;
        long long worst = 0;
        for (int i = 0; i < Scans; ++i) {
            const long long before = now();
            if (comedi_do_insnlist(device, &list) != static_cast<int>(channels)) {
                comedi_perror("comedi_do_insnlist");
                return 1;
            }
            const long long took = now() - before;
            total += took;
            worst = std::max(worst, took);
        }
        // Paced at 200 scans/s for a second: how late each start came.
        constexpr long long Period = NsPerSecond / 200;
        const long long start = now() + Period;
        long long latest = 0;
        for (int i = 0; i < 200; ++i) {
            const long long due = start + i * Period;
            const timespec until{static_cast<time_t>(due / NsPerSecond),
                                 static_cast<long>(due % NsPerSecond)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
            latest = std::max(latest, now() - due);
            comedi_do_insnlist(device, &list);
        }
        const double mean = static_cast<double>(total) / Scans;
        std::printf("%2u channels: one scan's readings %.1f us (worst %.1f us), at most %.0f scans/s; "
                    "at 200 scans/s the latest start %.1f us late\n",
                    channels, mean / 1e3, static_cast<double>(worst) / 1e3, 1e9 / mean,
                    static_cast<double>(latest) / 1e3);
    }
    comedi_close(device);
    return 0;
}
