#pragma once

#include "common/SingleForm.h"
#include "common/Version.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace rtty {

// The notice shown while Phone waits for the RTTY engine to let go of
// the sound card and the PTT port.
class PhoneDelayedStart : public QWidget, public common::SingleForm<PhoneDelayedStart>
{
public:
    QLabel *Message = nullptr;

private:
    friend class common::SingleForm<PhoneDelayedStart>;
    static constexpr auto kUnloadRank = common::UnloadRank::PhoneDelayedStart;
    PhoneDelayedStart()
    {
        setObjectName(QStringLiteral("PhoneDelayedStart"));
        setWindowTitle(QString::fromLatin1(common::kProductName));
        Message = new QLabel(QStringLiteral("Phone operation will commence as soon as the "
                                            "Soundcard RTTY engine completes its shutdown"),
                             this);
        Message->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(Message);
    }
};

} // namespace rtty
