#pragma once

#include <QString>

namespace qsoinfo {

// The eight user-defined items of the QSO info panel, as the logging
// application defines them: caption, default, style, list, alignment and
// whether previous QSOs fill them. Nothing of it is saved.
namespace UserDefinedFieldsModule {

// Start-up: every item Alphanumeric, no reference items, and the locale's
// decimal separator kept for the Number styles. Touches no control.
void Initialize();
// One parameter, "<kind>-<item>" with its value; anything else changes nothing.
void UpdateParameter(const QString &name, const QString &value);
// Before and after a whole set: the lists received, emptied; then loaded.
void ClearNewUDFCombos();
void ProcessNewUDFCombos();

// Item 0 to 7 is shown as a list (style 10), and is filled from previous
// QSOs; another index is reported and answers false.
bool ListStyle(qint16 index);
bool HarvestFromPrevQSOs(qint16 index);
// Item 0 to 7's style code 0 to 10 (4 Alphanumeric, 10 List); -1 for another.
qint16 ItemStyle(qint16 index);

// A new contact: every item takes its default.
void InitializeUserDefinedFields();
// The index of the item captioned NPOTA, POTA or WWFF; -1 for none.
qint16 GetNpotaField();
qint16 GetPOTAField();
qint16 GetWWFFField();

// The typed character code to insert into item 0 to 7 holding `text`, 0 to
// swallow it; another item is reported and the key passes unchanged.
qint16 ProcessUDFKeystroke(qint16 index, qint16 key, const QString &text);

} // namespace UserDefinedFieldsModule
} // namespace qsoinfo
