#pragma once

#include <QString>

namespace kestrova {

// The help window's text, fixed at build time: paragraphs one to a line, CR LF after every
// line including the last.
QString helpText();

} // namespace kestrova
