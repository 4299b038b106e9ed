#pragma once

#include <functional>

class QPrinter;

namespace kestrova {

// The main window's print dialog (its `CommonDialog`), Qt's own. A test answers it in place of
// the user, without entering the dialog's modal loop.
class PrintDialog {
public:
    // Receives the printer the dialog would set up; true stands for a confirmed dialog.
    using Answer = std::function<bool(QPrinter&)>;

    // Modal. True when the user confirmed; `printer` then prints on the chosen printer.
    bool show(QPrinter& printer);

    // Test seam: the answer given instead of showing the dialog.
    void answerWith(Answer answer) { answer_ = std::move(answer); }

private:
    Answer answer_;
};

} // namespace kestrova
