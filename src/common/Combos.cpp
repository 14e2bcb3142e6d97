/*
 * Selects, searches and fills combo boxes, and keeps a window on top. SetCombo and SetComboText
 * share one helper that differs only in how a match is applied, and it finds the match through
 * SearchCombo. Those functions and MakeTopMostZOrder report a null pointer to the log and give up,
 * while AddSorted and SetComboEntry need a box that exists.
 */
#include "common/Combos.h"

#include "common/Common.h"
#include "platform/ErrorNumbers.h"

#include <QComboBox>
#include <QWidget>

namespace common::Common {

namespace {

bool setComboEntry(QComboBox *box, const QString &text, bool setText)
{
    if (!box) {
        ReportProgramError(platform::Err::ObjectVariableNotSet, QStringLiteral("Common.SetCombo"));
        return false;
    }
    // A box that already shows the text in another case is left as it is, so no change signal is
    // sent.
    if (box->currentText().toUpper() == text.toUpper())
        return true;
    const int index = SearchCombo(box, text);
    if (index < 0)
        return false;
    if (setText && box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(index);
    return true;
}

} // namespace

bool SortsBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

int AddSorted(QComboBox *box, const QString &text)
{
    // Entries arrive one by one at start-up; a binary search keeps it cheap.
    int low = 0;
    int high = box->count();
    // The list must already be in SortsBefore order. Equal entries move low past them: adding "B"
    // to A, B, b, C tries index 2, then 3, and inserts at 3.
    while (low < high) {
        const int mid = (low + high) / 2;
        if (SortsBefore(text, box->itemText(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    box->insertItem(low, text);
    return low;
}

void SetComboEntry(QComboBox *box, int index, const QString &text)
{
    // For index 2 and an empty list this adds three entries.
    while (box->count() <= index)
        box->addItem(QString());
    box->setItemText(index, text);
}

bool SetCombo(QComboBox *box, const QString &text)
{
    return setComboEntry(box, text, false);
}

bool SetComboText(QComboBox *box, const QString &text)
{
    return setComboEntry(box, text, true);
}

int SearchCombo(const QComboBox *box, const QString &text)
{
    if (!box) {
        ReportProgramError(platform::Err::ObjectVariableNotSet,
                           QStringLiteral("Common.SearchCombo"));
        return -1;
    }
    const QString wanted = text.toUpper();
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).toUpper() == wanted)
            return i;
    }
    return -1;
}

void MakeTopMostZOrder(QWidget *window)
{
    if (!window) {
        ReportProgramError(platform::Err::ObjectVariableNotSet,
                           QStringLiteral("Common.MakeTopMostZOrder"));
        return;
    }
    // Changing a window's flags hides it and may move it: put both back.
    const QRect place = window->geometry();
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setGeometry(place);
    // A window that was hidden before the call stays hidden.
    if (visible)
        window->show();
}

} // namespace common::Common
