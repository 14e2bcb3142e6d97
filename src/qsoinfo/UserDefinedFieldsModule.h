#pragma once

#include <QString>

namespace qsoinfo {

// The eight user-defined items of the QSO info panel. Until their own work
// fills them, the operations record their calls.
namespace UserDefinedFieldsModule {

void Initialize();
void UpdateParameter(const QString &name, const QString &value);
void ClearNewUDFCombos();
void ProcessNewUDFCombos();

// Item 0 to 7 is shown as a list (style 10), and is filled from previous
// QSOs; another index is reported and answers false. Until the items' own
// work keeps their styles, the setters decide.
bool ListStyle(qint16 index);
bool HarvestFromPrevQSOs(qint16 index);
void SetListStyle(qint16 index, bool listStyle);
void SetHarvestFromPrevQSOs(qint16 index, bool harvest);

// --- What the suite links' spot directives reach; until the items' own work
// fills them, the first is recorded and the others find no such item --------------
void InitializeUserDefinedFields();
// The index of the item captioned NPOTA, POTA or WWFF; -1 for none.
qint16 GetNpotaField();
qint16 GetPOTAField();
qint16 GetWWFFField();

} // namespace UserDefinedFieldsModule
} // namespace qsoinfo
