#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace rtty {

// The notice that the RTTY engine's PTT port could not be opened.
class SoundcardRTTYPTTErrorForm : public QWidget,
                                  public common::SingleForm<SoundcardRTTYPTTErrorForm>
{
private:
    friend class common::SingleForm<SoundcardRTTYPTTErrorForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::SoundcardRTTYPTTErrorForm;
    SoundcardRTTYPTTErrorForm() { setObjectName(QStringLiteral("SoundcardRTTYPTTErrorForm")); }
};

} // namespace rtty
