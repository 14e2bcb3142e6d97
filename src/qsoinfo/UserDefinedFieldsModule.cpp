#include "qsoinfo/UserDefinedFieldsModule.h"

#include "common/Common.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"

#include <array>

namespace qsoinfo::UserDefinedFieldsModule {

using platform::CallJournal::Quote;
using platform::CallJournal::Record;

void Initialize()
{
    Record("UserDefinedFieldsModule.Initialize", {});
}

void UpdateParameter(const QString &name, const QString &value)
{
    Record("UserDefinedFieldsModule.UpdateParameter", {Quote(name), Quote(value)});
}

void ClearNewUDFCombos()
{
    Record("UserDefinedFieldsModule.ClearNewUDFCombos", {});
}

void ProcessNewUDFCombos()
{
    Record("UserDefinedFieldsModule.ProcessNewUDFCombos", {});
}

// --- Styles that the partners' answers ask about ----------------------------------------

namespace {

constexpr int kItemCount = 8;

struct Styles
{
    std::array<bool, kItemCount> list{};
    std::array<bool, kItemCount> harvest{};
};

Styles &styles()
{
    static Styles s;
    return s;
}

bool validItem(qint16 index, const char *procedure)
{
    if (index >= 0 && index < kItemCount)
        return true;
    common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                       QLatin1String(procedure));
    return false;
}

} // namespace

bool ListStyle(qint16 index)
{
    return validItem(index, "UserDefinedFieldsModule.ListStyle") &&
           styles().list[std::size_t(index)];
}

bool HarvestFromPrevQSOs(qint16 index)
{
    return validItem(index, "UserDefinedFieldsModule.HarvestFromPrevQSOs") &&
           styles().harvest[std::size_t(index)];
}

void SetListStyle(qint16 index, bool listStyle)
{
    if (index >= 0 && index < kItemCount)
        styles().list[std::size_t(index)] = listStyle;
}

void SetHarvestFromPrevQSOs(qint16 index, bool harvest)
{
    if (index >= 0 && index < kItemCount)
        styles().harvest[std::size_t(index)] = harvest;
}

// --- What the suite links' spot directives reach --------------------------------------

void InitializeUserDefinedFields()
{
    Record("UserDefinedFieldsModule.InitializeUserDefinedFields", {});
}

qint16 GetNpotaField()
{
    return -1;
}

qint16 GetPOTAField()
{
    return -1;
}

qint16 GetWWFFField()
{
    return -1;
}

} // namespace qsoinfo::UserDefinedFieldsModule
