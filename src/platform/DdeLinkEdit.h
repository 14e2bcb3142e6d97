#pragma once

class QLineEdit;

namespace platform {

class DdeLink;

// Makes a line edit the link's text store: its text is the link's text and
// its textChanged raises the link's Change.
void attachLineEdit(DdeLink &link, QLineEdit *edit);

} // namespace platform
