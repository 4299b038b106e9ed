#pragma once

#include <QString>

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

    void Label_Advantech_Click();
    void Label_tovrin_Click();
    void Label_driver_Click();
    void Label_manager_Click();
    void Label_daq_Click();
    void Label_code_Click();
    void Label_manual_Click();
    void Label_other_Click();

private:
    AppContext& context_;
};

} // namespace kestrova
