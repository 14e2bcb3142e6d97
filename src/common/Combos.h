#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace common::Common {

// Entries are matched by their upper-cased texts.

// True when the box already shows the text, or the first matching entry has
// been selected; false, box unchanged, when no entry matches.
bool SetCombo(QComboBox *box, const QString &text);
// The same, but a match sets the box's text to the text as given (an editable
// box) or selects the entry (a drop-down list).
bool SetComboText(QComboBox *box, const QString &text);
// Index of the first matching entry, or -1.
int SearchCombo(const QComboBox *box, const QString &text);
// The one order of the self-sorting lists: ascending, ignoring case.
bool SortsBefore(const QString &a, const QString &b);
// Inserts the entry where that order puts it, after any equal entries;
// returns its index.
int AddSorted(QComboBox *box, const QString &text);
// Sets the text of entry index, adding empty entries first when the list is
// shorter; the selection stays where it was.
void SetComboEntry(QComboBox *box, int index, const QString &text);

// Keeps the window above all windows that are not top-most, in place and size.
void MakeTopMostZOrder(QWidget *window);

} // namespace common::Common
