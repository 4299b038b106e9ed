#include "ini_functions.h"

#include "core/app_context.h"
#include "core/shared_state.h"
#include "core/trap.h"
#include "main_form.h"
#include "platform/failure.h"
#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "platform/private_profile.h"

#include <QLineEdit>
#include <QWidget>
#include <cmath>

namespace kestrova {
namespace {

const QString SettingsSection = QStringLiteral("Program_Settings");
const QString AmountKey = QStringLiteral("Text_amount");
const QString CommaKey = QStringLiteral("Text_comma");
const QString FrequencyKey = QStringLiteral("Text_frequency");
const QString LeftKey = QStringLiteral("Form_Left");
const QString TopKey = QStringLiteral("Form_Top");

constexpr int ValueBufferSize = 255;
constexpr std::int16_t Load = 0;
constexpr std::int16_t Save = 1;

// A stored place in twips as a window coordinate. One beyond what any window can have is an
// overflow, like any number too large for its target, rather than a coordinate cut at random.
int pixelsOf(float twips, const Twips& scale) {
    const double pixels = twips / scale.fromPixels(1);
    if (!(std::abs(pixels) <= QWIDGETSIZE_MAX))
        throw Failure::overflow();
    return scale.toPixels(twips);
}

// A save replaces the file, so a link in its place is refused rather than written through or
// left behind on the old content. Said once here, not by each of the five writes.
void refuseLinks(const FileSystem& files, const QString& path) {
    switch (files.linking(path)) {
    case FileSystem::Linking::None:
        return;
    case FileSystem::Linking::SymbolicLink:
        throw Failure::pathFileAccessError(file_names::readable(path) +
                                           QStringLiteral(" is a symbolic link; it is not written through"));
    case FileSystem::Linking::HardLinks:
        throw Failure::pathFileAccessError(file_names::readable(path) +
                                           QStringLiteral(" has other hard links; it is not replaced"));
    }
}

QString twipsTextOf(int pixels, const Twips& scale, const RegionalFormat& regional) {
    return numbers::generalFormatSingle(static_cast<float>(scale.fromPixels(pixels)), regional);
}

} // namespace

// Here and below, the line numbers skip the lines without a step of their own (see Trap::at).
QString ReadIni(AppContext& context, const QString& fileName, const QString& section, const QString& key) {
    return trapped<QString>(context.reports, "ReadIni", [&](Trap& t, QString& result) {
        t.at(3);
        const QString buffer =
            context.platform.profiles.getString(section, key, QString(), fileName, ValueBufferSize);
        t.at(4);
        result = buffer;
    });
}

void WriteIni(AppContext& context, const QString& fileName, const QString& section, const QString& key,
              const QString& value) {
    trapped(context.reports, "WriteIni", [&](Trap& t) {
        t.at(2);
        context.platform.profiles.writeString(section, key, value, fileName);
    });
}

void Settings(AppContext& context, std::int16_t direction, MainForm& form) {
    const QString& path = context.state.settingsFilePath;
    const RegionalFormat& regional = context.platform.regional;
    const MainForm::Controls& fields = form.controls();
    const Twips& scale = form.twips();

    trapped(context.reports, "Settings", [&](Trap& t) {
        t.at(3);
        if (direction == Load && context.platform.files.fileExists(path)) {
            // Each text is normalised by its field's change handling before the next is read.
            t.at(4);
            fields.Text_amount->setText(ReadIni(context, path, SettingsSection, AmountKey));
            t.at(5);
            fields.Text_comma->setText(ReadIni(context, path, SettingsSection, CommaKey));
            t.at(6);
            fields.Text_frequency->setText(ReadIni(context, path, SettingsSection, FrequencyKey));
            t.at(8);
            const float left = numbers::toSingle(ReadIni(context, path, SettingsSection, LeftKey), regional);
            form.move(pixelsOf(left, scale), form.pos().y());
            t.at(9);
            const float top = numbers::toSingle(ReadIni(context, path, SettingsSection, TopKey), regional);
            form.move(form.pos().x(), pixelsOf(top, scale));
        }

        t.at(11);
        // A load stopped before it named the file leaves no name, and the save guesses none.
        if (direction == Save && !path.isEmpty()) {
            refuseLinks(context.platform.files, path);
            t.at(12);
            WriteIni(context, path, SettingsSection, AmountKey, fields.Text_amount->text());
            t.at(13);
            WriteIni(context, path, SettingsSection, CommaKey, fields.Text_comma->text());
            t.at(14);
            WriteIni(context, path, SettingsSection, FrequencyKey, fields.Text_frequency->text());
            t.at(16);
            WriteIni(context, path, SettingsSection, LeftKey, twipsTextOf(form.pos().x(), scale, regional));
            t.at(17);
            WriteIni(context, path, SettingsSection, TopKey, twipsTextOf(form.pos().y(), scale, regional));
        }
    });
}

} // namespace kestrova
