#include "qsoinfo/FieldKeys.h"

#include "qsoinfo/KeyFilters.h"

#include <QChar>

namespace qsoinfo {

namespace {

constexpr qint16 kCtrl = 2;
constexpr qint16 kBackspace = 8;

using D = KeyDownRule;
using P = KeyPressRule;
using A = FieldAction;

} // namespace

const std::array<FieldKeys, 28> kFieldKeys = {{
    {"GridSquare", D::FA, P::Plain, true, A::Grid},
    // Their key-downs reach the key map too, so function keys and Ctrl+A
    // work there as in the other grid fields.
    {"GridSquare2", D::FA, P::Plain, true, A::None},
    {"GridSquare3", D::FA, P::Plain, true, A::None},
    {"GridSquare4", D::FA, P::Plain, true, A::GridShift},
    {"OperatorName", D::FA, P::Plain, true, A::Capitalized},
    {"QTH", D::FA, P::Plain, true, A::Capitalized},
    {"RSTsent", D::FA, P::UpperForm, true, A::ReportSent},
    {"RSTreceived", D::FA, P::UpperForm, true, A::ReportReceived},
    {"Notes", D::FA, P::Plain, true, A::None},
    {"QSLMsg", D::FA, P::Plain, true, A::None},
    {"Via", D::FA, P::UpperLetters, true, A::None},
    {"LookupDXCCPrefix", D::F, P::Plain, true, A::None},
    {"LookupCont", D::F, P::Plain, true, A::None},
    {"LookupState", D::F, P::Plain, true, A::None},
    {"StateReplica", D::FA, P::Plain, true, A::None},
    {"LookupProvince", D::F, P::Plain, true, A::None},
    {"LookupCounty", D::FA, P::Plain, true, A::None},
    {"LookupIOTA", D::FA, P::Plain, true, A::None},
    {"SOTA", D::FA, P::Plain, true, A::None},
    {"LookupCQ", D::FA, P::DigitsOnly, true, A::None},
    {"LookupITU", D::FA, P::DigitsOnly, true, A::None},
    {"Award", D::FA, P::UpperAll, true, A::None},
    {"TransmitPower", D::FA, P::DigitsOnly, true, A::None},
    {"RXSerialNumber", D::FA, P::ControlFilter, true, A::ReceivedSerial},
    {"TXSerialNumber", D::FA, P::ControlFilter, true, A::None},
    {"ContestName", D::FA, P::Plain, true, A::None},
    {"AntPathCombo", D::F, P::Plain, true, A::None},
    {"BandCombo", D::F, P::Plain, false, A::Band},
}};

qint16 filterFieldKey(KeyPressRule rule, qint16 KeyAscii)
{
    const qint16 c = KeyAscii;
    switch (rule) {
    case P::Plain:
        return c;
    case P::DigitsOnly:
        return (c >= '0' && c <= '9') || c == kBackspace ? c : qint16(0);
    case P::ControlFilter:
        return c >= 32 || c == 3 || c == kBackspace || c == 22 || c == 24 ? c : qint16(0);
    case P::UpperAll:
        return CleanUpperAscii(c);
    case P::UpperLetters:
        return c >= 'a' && c <= 'z' ? CleanUpperAscii(c) : c;
    case P::UpperForm: {
        const qint16 upper = CleanUpperAscii(c);
        return upper != 0 ? upper : c;
    }
    }
    return c;
}

qint16 reportDigit(qint16 KeyCode, qint16 Shift)
{
    return Shift == kCtrl && KeyCode >= '1' && KeyCode <= '9' ? qint16(KeyCode - '0') : qint16(0);
}

bool startsQSO(qint16 KeyCode, qint16 Shift)
{
    if (Shift == kCtrl)
        return KeyCode == 'V' || reportDigit(KeyCode, Shift) != 0;
    return KeyCode >= 32;
}

} // namespace qsoinfo
