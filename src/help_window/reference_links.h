#pragma once

#include <QString>
#include <functional>

namespace kestrova {

struct AppContext;

// The link column of the main window: each label opens its fixed page through the shell.
class ReferenceLinks {
public:
    explicit ReferenceLinks(AppContext& context) : context_(context) {}

    static inline const QString AdvantechCaption =
        QStringLiteral("Спасибо компании Advantech за модуль объявлений драйвера");
    static inline const QString AuthorCaption =
        QStringLiteral("Автор переработал и оптимизировал пример программы Advantech, перевёл её интерфейс и "
                       "код на русский язык");

    // The program's own page, installed next to the executable.
    static inline const QString AuthorPageFile = QStringLiteral("Kestrova.html");

    void Label_Advantech_Click();
    void Label_tovrin_Click();
    void Label_driver_Click();
    void Label_manager_Click();
    void Label_daq_Click();
    void Label_code_Click();
    void Label_manual_Click();
    void Label_other_Click();

private:
    void open(const char* procedure, const std::function<QString()>& address);

    AppContext& context_;
};

} // namespace kestrova
