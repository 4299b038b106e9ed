// The channel lists the card scans: a continuous run wrapping from 31 to 0, a segment that
// repeats exactly, differential pairs on even channels stepping by two. As Debian 12 ships the
// driver, its check never moves on after a single-ended channel, so three single-ended
// channels are refused; the mended check takes them. Each refusal is the driver's own message.

#include "model_device.h"

#include <gtest/gtest.h>

namespace kestrova::testing::model {
namespace {

constexpr unsigned int Diff = AREF_DIFF;
constexpr const char* Accepted = "";

struct ListCase {
    const char* name;
    std::vector<Entry> list;
    const char* shipped; // the kernel's message on the shipped driver, Accepted if none
    const char* mended;
};

const ListCase ListCases[] = {
    {"one channel", {{5}}, Accepted, Accepted},
    {"two channels", {{0}, {1}}, Accepted, Accepted},
    {"three channels: the shipped check never moves on",
     {{0}, {1}, {2}},
     "channel list must be continuous! chanlist[2]=2 but must be 1 or 0!",
     Accepted},
    {"eight channels",
     {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}},
     "chanlist[2]=2 but must be 1 or 0!",
     Accepted},
    {"all 32",
     {{16}, {17}, {18}, {19}, {20}, {21}, {22}, {23}, {24}, {25}, {26}, {27}, {28}, {29}, {30}, {31},
      {0},  {1},  {2},  {3},  {4},  {5},  {6},  {7},  {8},  {9},  {10}, {11}, {12}, {13}, {14}, {15}},
     "chanlist[2]=18 but must be 17 or 16!",
     Accepted},
    {"a gap", {{0}, {2}}, "chanlist[1]=2 but must be 1 or 0!", "chanlist[1]=2 but must be 1 or 0!"},
    {"backwards", {{4}, {0}}, "chanlist[1]=0 but must be 5 or 4!", "chanlist[1]=0 but must be 5 or 4!"},
    // The run wraps from 31 to 0.
    {"31 then 0", {{31}, {0}}, Accepted, Accepted},
    {"30 to 1 over the wrap", {{30}, {31}, {0}, {1}}, "chanlist[2]=0 but must be 31 or 30!", Accepted},
    // A segment may repeat, exactly, channel, range and reference alike, and end short.
    {"a pair repeated", {{0}, {1}, {0}, {1}}, Accepted, Accepted},
    {"one channel repeated", {{3}, {3}, {3}}, Accepted, Accepted},
    {"a run repeated", {{0}, {1}, {2}, {0}, {1}, {2}}, "chanlist[2]=2 but must be 1 or 0!", Accepted},
    {"a run repeated in part", {{0}, {1}, {2}, {0}, {1}}, "chanlist[2]=2 but must be 1 or 0!", Accepted},
    {"a repeat that differs",
     {{0}, {1}, {0}, {2}},
     "bad channel, reference or range number! chanlist[3]=2,0,0 and not 1,0,0!",
     "bad channel, reference or range number! chanlist[3]=2,0,0 and not 1,0,0!"},
    {"a repeat on another range is no repeat",
     {{0}, {1}, {0, 1}},
     "chanlist[2]=0 but must be 1 or 0!",
     "chanlist[2]=0 but must be 2 or 0!"},
    {"ranges may differ along the run",
     {{0, 0}, {1, 8}, {2, 4}},
     "chanlist[2]=2 but must be 1 or 0!",
     Accepted},
    // Differential pairs: even channels only, stepping by two.
    {"an odd differential channel",
     {{0, 0, Diff}, {1, 0, Diff}},
     "Odd channel cannot be differential input!",
     "Odd channel cannot be differential input!"},
    {"two pairs", {{0, 0, Diff}, {2, 0, Diff}}, Accepted, Accepted},
    {"three pairs: the shipped check moves on by one",
     {{0, 0, Diff}, {2, 0, Diff}, {4, 0, Diff}},
     "chanlist[2]=4 but must be 3 or 0!",
     Accepted},
    {"pairs wrapping from 30 to 0", {{30, 0, Diff}, {0, 0, Diff}}, Accepted, Accepted},
    {"a pair needs a step of two",
     {{0, 0, Diff}, {1}},
     "chanlist[1]=1 but must be 2 or 0!",
     "chanlist[1]=1 but must be 2 or 0!"},
    // adv_pci1710 never looks at the first entry's reference: an odd first pair passes.
    {"an odd first pair alone", {{1, 0, Diff}}, Accepted, Accepted},
};

class ChannelList : public ::testing::TestWithParam<ListCase> {
protected:
    // What the device's command test says of the list, and what the kernel logs for it.
    static void expectAnswer(Device number, const std::vector<Entry>& list, const std::string& message) {
        OpenDevice device(number);
        ASSERT_NE(device.get(), nullptr);
        KernelLog log;
        Command command(list, 10000, 1);
        const int step = comedi_command_test(device.get(), &command.cmd);
        const std::string logged = log.since();
        if (message.empty()) {
            EXPECT_EQ(step, 0) << logged;
        } else {
            EXPECT_EQ(step, 5);
            EXPECT_NE(logged.find(message), std::string::npos) << "logged: " << logged;
        }
    }
};

TEST_P(ChannelList, AsShipped) {
    expectAnswer(Shipped, GetParam().list, GetParam().shipped);
}

TEST_P(ChannelList, Mended) {
    expectAnswer(Mended, GetParam().list, GetParam().mended);
}

INSTANTIATE_TEST_SUITE_P(Model, ChannelList, ::testing::ValuesIn(ListCases),
                         [](const auto& info) { return caseName(info.param.name); });

} // namespace
} // namespace kestrova::testing::model
