#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace monitor {

// A test window of the stations heard; nothing opens it, the shutdown
// unloads it.
class TestHeard : public QWidget, public common::SingleForm<TestHeard>
{
private:
    friend class common::SingleForm<TestHeard>;
    static constexpr auto kUnloadRank = common::UnloadRank::TestHeard;
    TestHeard()
    {
        setObjectName(QStringLiteral("TestHeard"));
        setWindowTitle(QStringLiteral("Test Heard"));
    }
};

} // namespace monitor
