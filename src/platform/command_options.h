#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <span>

namespace kestrova::command_options {

// One option of a program's table: its key, its short name (0: none), its long name, and
// whether it takes a value.
template <typename Key> struct Option {
    Key key;
    char shortName;
    const char* longName;
    bool takesValue;
};

// An argument as read: an option with its value (empty for one that takes none), or, with no
// option, an operand and its bytes.
template <typename Key> struct Argument {
    const Option<Key>* option = nullptr;
    QByteArray value;
};

// "--" and the long name: how messages name an option, however it was given.
QString shown(const char* longName);

// What is wrong with an argument's form, in one line.
QString unknownLongOption(QByteArrayView name);
QString unknownShortOption(char name);
QString valueRefused(const char* longName);
QString valueMissing(const char* longName);

// Reads a command line in the GNU form, one argument at a time: short options alone or bundled
// (-q, -c0,1, -qc 0,1), long ones as --option=value or --option value, "--" ending the options.
// Whatever is not an option, a lone "-" too, is an operand. The first argument of a wrong form
// ends the reading, and wrong() says what is wrong.
template <typename Key> class ArgumentReader {
public:
    ArgumentReader(int argc, const char* const* argv, std::span<const Option<Key>> options)
        : argc_(argc), argv_(argv), options_(options) {}

    // The next argument; none at the end of the line or after a wrong one.
    std::optional<Argument<Key>> next() {
        if (!wrong_.isEmpty())
            return std::nullopt;
        if (!bundle_.isEmpty())
            return fromBundle();
        if (at_ >= argc_)
            return std::nullopt;
        const QByteArrayView arg(argv_[at_++]);
        if (ended_ || arg.size() < 2 || arg[0] != '-')
            return Argument<Key>{nullptr, arg.toByteArray()};
        if (arg == "--") {
            ended_ = true;
            return next();
        }
        if (arg.startsWith("--"))
            return longOption(arg.sliced(2));
        bundle_ = arg.sliced(1);
        return fromBundle();
    }
    // Empty while every argument read had its form.
    const QString& wrong() const { return wrong_; }

private:
    std::optional<Argument<Key>> longOption(QByteArrayView body) {
        const qsizetype equals = body.indexOf('=');
        const QByteArrayView name = equals < 0 ? body : body.first(equals);
        const Option<Key>* option = find([name](const Option<Key>& o) { return name == o.longName; });
        if (!option)
            return refuse(unknownLongOption(name));
        if (!option->takesValue)
            return equals < 0 ? std::optional(Argument<Key>{option, {}})
                              : refuse(valueRefused(option->longName));
        if (equals >= 0)
            return Argument<Key>{option, body.sliced(equals + 1).toByteArray()};
        return valueAfter(option);
    }
    // The next letter of "-qc0,1": an option alone, or one that takes the rest as its value.
    std::optional<Argument<Key>> fromBundle() {
        const char name = bundle_.front();
        bundle_ = bundle_.sliced(1);
        const Option<Key>* option =
            find([name](const Option<Key>& o) { return o.shortName != 0 && o.shortName == name; });
        if (!option)
            return refuse(unknownShortOption(name));
        if (!option->takesValue)
            return Argument<Key>{option, {}};
        if (bundle_.isEmpty())
            return valueAfter(option);
        const QByteArray value = bundle_.toByteArray();
        bundle_ = {};
        return Argument<Key>{option, value};
    }
    std::optional<Argument<Key>> valueAfter(const Option<Key>* option) {
        if (at_ >= argc_)
            return refuse(valueMissing(option->longName));
        return Argument<Key>{option, QByteArray(argv_[at_++])};
    }
    template <typename Matches> const Option<Key>* find(Matches matches) const {
        for (const Option<Key>& option : options_)
            if (matches(option))
                return &option;
        return nullptr;
    }
    std::optional<Argument<Key>> refuse(const QString& why) {
        wrong_ = why;
        return std::nullopt;
    }

    int argc_;
    const char* const* argv_;
    std::span<const Option<Key>> options_;
    int at_ = 1;
    bool ended_ = false;
    QByteArrayView bundle_; // the letters of a bundle still to read
    QString wrong_;
};

} // namespace kestrova::command_options
