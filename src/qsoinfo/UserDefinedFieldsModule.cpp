#include "qsoinfo/UserDefinedFieldsModule.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/LocaleInfo.h"
#include "mainwindow/QSOFields.h"
#include "platform/ErrorNumbers.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "qsoinfo/UDFRules.h"
#include "suitelinks/DDECommon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <array>

namespace qsoinfo::UserDefinedFieldsModule {

namespace {

struct Items
{
    std::array<qint16, kUDFItemCount> style{};
    std::array<QString, kUDFItemCount> defaults;
    std::array<bool, kUDFItemCount> harvest{};
    std::array<QString, kUDFItemCount> pending;
    QChar separator = QLatin1Char('.');
    qint16 npota = -1;
    qint16 pota = -1;
    qint16 wwff = -1;

    Items() { style.fill(kUDFAlphanumeric); }
};

Items &items()
{
    static Items s;
    return s;
}

bool validItem(qint16 index, const char *procedure)
{
    if (index >= 0 && index < kUDFItemCount)
        return true;
    common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                       QLatin1String(procedure));
    return false;
}

// The items' controls; a step that needs them while the main window is not
// loaded is skipped as one that fails.
struct NoWindow
{
};

mainwindow::QSOFields &fields()
{
    if (!shellLinks().windowLoaded())
        throw NoWindow{};
    return *shellLinks().qsoFields();
}

// Its box or its list, as the style and the item's row say.
void showItem(qint16 i)
{
    mainwindow::QSOFields &f = fields();
    const std::size_t at = std::size_t(i);
    const bool rowShown = QSOInfoLayout::instance()
                              .QSOInfoRowEnable[std::size_t(QSOInfoLayout::QSOInfoUserRow(i))]
                              ->isChecked();
    const bool list = items().style[at] == kUDFList;
    f.CaptureUDFCombo[at]->setVisible(rowShown && list);
    f.CaptureUDFBox[at]->setVisible(rowShown && !list);
}

void applyCaption(qint16 i, const QString &value)
{
    QLabel *label = fields().CaptureUDFLabel[std::size_t(i)];
    Items &s = items();
    const QString current = label->text();
    s.npota = captionIndex(s.npota, i, current, value, QStringLiteral("NPOTA"));
    s.pota = captionIndex(s.pota, i, current, value, QStringLiteral("POTA"));
    s.wwff = captionIndex(s.wwff, i, current, value, QStringLiteral("WWFF"));
    // The logging application's text, shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
}

void applyAlign(qint16 i, const QString &value)
{
    const QString code = value.toUpper();
    Qt::Alignment align;
    if (code == QLatin1String("L"))
        align = Qt::AlignLeft;
    else if (code == QLatin1String("C"))
        align = Qt::AlignHCenter;
    else if (code == QLatin1String("R"))
        align = Qt::AlignRight;
    else
        return;
    fields().CaptureUDFBox[std::size_t(i)]->setAlignment(align | Qt::AlignVCenter);
}

} // namespace

void Initialize()
{
    Items &s = items();
    const QString separator = common::LocaleInfo::GetLocaleDecimalSeparator();
    s.separator = separator.isEmpty() ? QLatin1Char('.') : separator.at(0);
    s.style.fill(kUDFAlphanumeric);
    s.npota = s.pota = s.wwff = -1;
}

void UpdateParameter(const QString &name, const QString &value)
{
    std::optional<UDFParameterName> parsed;
    try {
        common::Common::DebugLog(
            QStringLiteral("UserDefinedFieldsModule.UpdateParameter, ParamNameIndex = ") + name +
            QStringLiteral(", ParamValue = ") + value);
        parsed = parseUDFParameterName(name);
    } catch (...) {
        common::Common::ReportProgramError(
            platform::Err::InvalidProcedureCall,
            QStringLiteral("UserDefinedFieldsModule.UpdateParameter"));
        return;
    }
    if (!parsed)
        return;
    const qint16 i = parsed->item;
    const std::size_t at = std::size_t(i);
    Items &s = items();
    // From here a step that fails is skipped without a word.
    try {
        const QString &kind = parsed->kind;
        if (kind == QLatin1String("UDFCaption")) {
            applyCaption(i, value);
        } else if (kind == QLatin1String("UDFDefault")) {
            s.defaults[at] = value;
        } else if (kind == QLatin1String("UDFStyle")) {
            if (const std::optional<qint16> code = udfStyleCode(value))
                s.style[at] = *code;
            showItem(i);
        } else if (kind == QLatin1String("UDFPathname")) {
            s.pending[at] = value;
        } else if (kind == QLatin1String("UDFAlign")) {
            applyAlign(i, value);
        } else if (kind == QLatin1String("UDFInitialize")) {
            s.harvest[at] = value == QLatin1String("1");
        }
    } catch (...) {
    }
}

void ClearNewUDFCombos()
{
    for (QString &list : items().pending)
        list.clear();
}

void ProcessNewUDFCombos()
{
    if (!shellLinks().windowLoaded())
        return;
    common::trapErrors(QStringLiteral("UserDefinedFieldsModule.ProcessNewUDFCombos"), [] {
        Items &s = items();
        for (std::size_t i = 0; i < s.pending.size(); ++i) {
            if (s.pending[i].isEmpty())
                continue;
            QComboBox *list = fields().CaptureUDFCombo[i];
            list->clear();
            for (const suitelinks::DDEToken &entry :
                 suitelinks::DDECommon::readRecord(s.pending[i]).tokens)
                list->addItem(entry.value);
            list->setCurrentIndex(-1);
        }
    });
}

bool ListStyle(qint16 index)
{
    return validItem(index, "UserDefinedFieldsModule.ListStyle") &&
           items().style[std::size_t(index)] == kUDFList;
}

bool HarvestFromPrevQSOs(qint16 index)
{
    return validItem(index, "UserDefinedFieldsModule.HarvestFromPrevQSOs") &&
           items().harvest[std::size_t(index)];
}

qint16 ItemStyle(qint16 index)
{
    return index >= 0 && index < kUDFItemCount ? items().style[std::size_t(index)] : qint16(-1);
}

void InitializeUserDefinedFields()
{
    if (!shellLinks().windowLoaded())
        return;
    common::trapErrors(
        QStringLiteral("UserDefinedFieldsModule.InitializeUserDefinedFields"), [] {
            Items &s = items();
            mainwindow::QSOFields &f = fields();
            for (std::size_t i = 0; i < s.style.size(); ++i) {
                if (s.style[i] == kUDFList)
                    common::Common::SetCombo(f.CaptureUDFCombo[i], s.defaults[i]);
                else
                    f.CaptureUDFBox[i]->setText(s.defaults[i]);
            }
        });
}

qint16 GetNpotaField()
{
    return items().npota;
}

qint16 GetPOTAField()
{
    return items().pota;
}

qint16 GetWWFFField()
{
    return items().wwff;
}

qint16 ProcessUDFKeystroke(qint16 index, qint16 key, const QString &text)
{
    if (!validItem(index, "UserDefinedFieldsModule.ProcessUDFKeystroke"))
        return key;
    const Items &s = items();
    return filterUDFKey(s.style[std::size_t(index)], key, text, s.separator);
}

} // namespace qsoinfo::UserDefinedFieldsModule
