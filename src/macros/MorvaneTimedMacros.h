/*
 * Defines a plain QWidget window that sets only its object name and title; the private constructor
 * leaves creation to the befriended SingleForm base, which keeps one instance.
 */
#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace macros {

// The timed-macro window; the configuration window shows it.
class MorvaneTimedMacros : public QWidget, public common::SingleForm<MorvaneTimedMacros>
{
private:
    friend class common::SingleForm<MorvaneTimedMacros>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneTimedMacros;
    MorvaneTimedMacros()
    {
        setObjectName(QStringLiteral("MorvaneTimedMacros"));
        setWindowTitle(QStringLiteral("Morvane Timed Macros"));
    }
};

} // namespace macros
