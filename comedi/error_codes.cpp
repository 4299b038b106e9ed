#include "error_codes.h"

#include "error_text.h"
#include "software_scans.h"

#include <clocale>
#include <comedilib.h>
#include <string_view>

namespace adsapi_comedi {
namespace {

// comedi_strerror hands out strerror's text for system errors, which follows the thread's
// locale: a Russian UTF-8 text would reach the program as broken Windows-1251.
std::string comediText(int error) {
    // uselocale switches only the calling thread, so other threads keep their locale. If newlocale
    // fails, the text comes in the current locale.
    const locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t before = plain ? uselocale(plain) : static_cast<locale_t>(nullptr);
    std::string text = comedi_strerror(error);
    if (plain) {
        // The new locale must be out of use before it is freed; the text has been copied by then.
        uselocale(before);
        freelocale(plain);
    }
    return text;
}

// The program's words in the Windows-1251 bytes that it reads driver texts in: ASCII, А to я,
// Ё and ё.
std::string windows1251(std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if (c >= u'А' && c <= u'я')
            bytes += static_cast<char>(0xC0 + (c - u'А'));
        else
            bytes += c == u'ё' ? '\xB8' : c == u'Ё' ? '\xA8' : '?';
    }
    return bytes;
}

} // namespace

std::int32_t lastComediFailure() {
    return ComediError + comedi_errno();
}

std::string messageOf(std::int32_t code) {
    switch (code) {
    case InvalidDeviceNumber:
        return "Invalid device number (comedi devices are 0 to 15)";
    case InvalidGainCode:
        return "Invalid gain code: not a range of this channel";
    case NoModules:
        return "Comedi devices have no modules";
    case NoAnalogInput:
        return "The device has no analog input";
    case NoAccess:
        return "No access to /dev/comedi*: join the group iocard or run as root";
    case UnknownReference:
        return "ADSAPI_COMEDI_AREF must be ground, common, differential or other";
    case UnsupportedReference:
        return "The analog input cannot use the reference set in ADSAPI_COMEDI_AREF";
    case NoDeviceFile:
        return "No /dev/comedi* device file: check the card and its module adv_pci1710";
    case NoBoardAttached:
        return "No board attached to /dev/comedi*: see lspci, modprobe adv_pci1710, dmesg";
    case UnsupportedChannelList:
        return "The board cannot scan this channel list";
    case NoTimedStreaming:
        return "The analog input cannot run timed acquisitions";
    case NoCommands:
        return "No timed recording on this card: no interrupt (see dmesg, /proc/interrupts)";
    case OddDifferentialChannel:
        return "An odd channel cannot be a differential input: give the even one of its pair";
    case CardBusy:
        // Said in the window program's own language: its single readings are refused meanwhile.
        return windows1251(u"Плата занята: с неё идёт запись другой программы");
    case SoftwarePacedTooFast:
        return "Paced by computer: max " + std::to_string(static_cast<int>(MostSoftwareScansPerSecond)) +
               " scans/s; install the mended adv_pci1710 (README)";
    default:
        if (code > ComediError)
            return comediText(code - ComediError);
        return adsapi_kit::sharedText(code).value_or(adsapi_kit::unknownCodeText(code));
    }
}

} // namespace adsapi_comedi
