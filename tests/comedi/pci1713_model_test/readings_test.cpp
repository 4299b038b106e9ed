// What the model shows of itself and its single readings: the card's subdevice and its nine
// ranges, each channel's known signal on every range, and the card without an interrupt,
// which reads but takes no command.

#include "model_device.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kestrova::testing::model {
namespace {

lsampl_t readOne(comedi_t* device, unsigned int channel, unsigned int range,
                 unsigned int aref = AREF_GROUND) {
    lsampl_t code = 0;
    EXPECT_EQ(comedi_data_read(device, 0, channel, range, aref, &code), 1) << comedi_strerror(comedi_errno());
    return code;
}

// The channel's voltage, from its code on the ±5 V range.
double voltsOf(unsigned int channel) {
    return -5.0 + 10.0 * levelOf(channel) / MaxData;
}

class EveryDevice : public ::testing::TestWithParam<Device> {};

TEST_P(EveryDevice, IsTheCardsAnalogInput) {
    OpenDevice device(GetParam());
    ASSERT_NE(device.get(), nullptr);
    EXPECT_STREQ(comedi_get_driver_name(device.get()), "adv_pci1710");
    EXPECT_STREQ(comedi_get_board_name(device.get()), "pci1713");
    EXPECT_EQ(comedi_get_n_subdevices(device.get()), 1);
    EXPECT_EQ(comedi_get_subdevice_type(device.get(), 0), COMEDI_SUBD_AI);
    EXPECT_EQ(comedi_get_n_channels(device.get(), 0), static_cast<int>(Channels));
    EXPECT_EQ(comedi_get_maxdata(device.get(), 0, 0), MaxData);
    const int flags = comedi_get_subdevice_flags(device.get(), 0);
    EXPECT_EQ(flags & (SDF_READABLE | SDF_GROUND | SDF_DIFF | SDF_COMMON | SDF_LSAMPL),
              SDF_READABLE | SDF_GROUND | SDF_DIFF);

    const double ends[][2] = {{-5, 5}, {-2.5, 2.5}, {-1.25, 1.25}, {-0.625, 0.625}, {-10, 10},
                              {0, 10}, {0, 5},      {0, 2.5},      {0, 1.25}};
    ASSERT_EQ(comedi_get_n_ranges(device.get(), 0, 0), 9);
    for (unsigned int range = 0; range < 9; ++range) {
        comedi_range* limits = comedi_get_range(device.get(), 0, 0, range);
        ASSERT_NE(limits, nullptr);
        EXPECT_DOUBLE_EQ(limits->min, ends[range][0]) << "range " << range;
        EXPECT_DOUBLE_EQ(limits->max, ends[range][1]) << "range " << range;
        EXPECT_EQ(limits->unit, UNIT_volt);
    }
}

// On ±5 V each constant channel reads its own code exactly, single-ended or as a pair.
TEST_P(EveryDevice, EachChannelReadsItsLevel) {
    OpenDevice device(GetParam());
    ASSERT_NE(device.get(), nullptr);
    for (unsigned int channel = 0; channel < SquareChannel; ++channel)
        EXPECT_EQ(readOne(device.get(), channel, 0), levelOf(channel)) << "channel " << channel;
    EXPECT_EQ(readOne(device.get(), 4, 0, AREF_DIFF), levelOf(4));
    const lsampl_t square = readOne(device.get(), SquareChannel, 0);
    EXPECT_TRUE(square == 1000 || square == 3000) << square;
    EXPECT_LE(readOne(device.get(), SawtoothChannel, 0), MaxData);
}

// On every range a channel reads its voltage to the nearest code, or the end it lies beyond:
// channels at -3.78, -0.11, +0.13, +0.37 and +3.30 V.
TEST_P(EveryDevice, EachRangeReadsTheVoltageOrItsEnd) {
    OpenDevice device(GetParam());
    ASSERT_NE(device.get(), nullptr);
    for (const unsigned int channel : {0U, 15U, 16U, 17U, 29U}) {
        const double volts = voltsOf(channel);
        for (unsigned int range = 0; range < 9; ++range) {
            comedi_range* limits = comedi_get_range(device.get(), 0, channel, range);
            ASSERT_NE(limits, nullptr);
            const lsampl_t code = readOne(device.get(), channel, range);
            const double step = (limits->max - limits->min) / MaxData;
            if (volts < limits->min) {
                EXPECT_EQ(code, 0U) << "channel " << channel << " range " << range;
            } else if (volts > limits->max) {
                EXPECT_EQ(code, MaxData) << "channel " << channel << " range " << range;
            } else {
                EXPECT_LE(std::abs(comedi_to_phys(code, limits, MaxData) - volts), step / 2 + 1e-9)
                    << "channel " << channel << " range " << range << " code " << code;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Model, EveryDevice, ::testing::Values(Shipped, Mended, NoInterrupt),
                         [](const auto& info) {
                             return info.param == Shipped  ? "Shipped"
                                    : info.param == Mended ? "Mended"
                                                           : "NoInterrupt";
                         });

// As adv_pci1710 without its interrupt: neither the read subdevice nor any command.
TEST(NoInterrupt, TakesNoCommand) {
    OpenDevice device(NoInterrupt);
    ASSERT_NE(device.get(), nullptr);
    EXPECT_EQ(comedi_get_subdevice_flags(device.get(), 0) & SDF_CMD_READ, 0);
    EXPECT_EQ(comedi_get_read_subdevice(device.get()), -1);
    unsigned int channel = CR_PACK(0, 0, AREF_GROUND);
    comedi_cmd cmd{};
    cmd.chanlist = &channel;
    cmd.chanlist_len = 1;
    EXPECT_LT(comedi_get_cmd_src_mask(device.get(), 0, &cmd), 0);
    Command command({{0}}, 10000, 1);
    EXPECT_EQ(comedi_command_test(device.get(), &command.cmd), -1);
    EXPECT_EQ(comedi_command(device.get(), &command.cmd), -1);
}

TEST(WithInterrupt, TakesCommands) {
    for (const Device number : {Shipped, Mended}) {
        OpenDevice device(number);
        ASSERT_NE(device.get(), nullptr);
        EXPECT_NE(comedi_get_subdevice_flags(device.get(), 0) & SDF_CMD_READ, 0);
        EXPECT_EQ(comedi_get_read_subdevice(device.get()), 0);
    }
}

} // namespace
} // namespace kestrova::testing::model
