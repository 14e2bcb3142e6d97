#pragma once

#include "config/MorvaneSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QObject>
#include <QRadioButton>

#include <array>
#include <initializer_list>

namespace config {

// What every tab of the configuration window shares: the window, whose
// controls it parents and whose guards and dialogs its handlers use. A tab
// owns its controls and handlers; the window owns the tab strip, the Help
// buttons and the tabs.
class TabBase : public QObject
{
public:
    explicit TabBase(MorvaneSetup &setup) : QObject(&setup), m_setup(setup) {}

protected:
    MorvaneSetup &setup() const { return m_setup; }
    // The parent of the tab's controls until the tab strip takes them.
    QWidget *window() const { return &m_setup; }

    bool ignoringChanges() const { return m_setup.ignoringChanges(); }
    static bool ownerIgnores(bool ownerFlag) { return MorvaneSetup::ownerIgnores(ownerFlag); }
    template <typename Refresh, typename Apply> void refreshThenApply(Refresh &&refresh, Apply &&apply)
    {
        m_setup.refreshThenApply(std::forward<Refresh>(refresh), std::forward<Apply>(apply));
    }
    template <typename Later> void unlessIgnoringChanges(Later &&later)
    {
        m_setup.unlessIgnoringChanges(std::forward<Later>(later));
    }
    template <typename Body> bool withDialog(Body &&body)
    {
        return m_setup.withDialog(std::forward<Body>(body));
    }
    void runFontDialog(const QString &handler, const platform::FontChoice &preset,
                       const std::function<void(const platform::FontChoice &)> &apply)
    {
        m_setup.runFontDialog(handler, preset, apply);
    }
    void runFileDialog(const QString &handler, const platform::FileDialogRequest &request,
                       const std::function<void(const QString &)> &apply)
    {
        m_setup.runFileDialog(handler, request, apply);
    }

    QCheckBox *check(const char *caption) const
    {
        return new QCheckBox(QString::fromLatin1(caption), window());
    }
    // An option array in one exclusive group, its buttons numbered by index;
    // the group starts with none checked.
    template <std::size_t N>
    QButtonGroup *optionGroup(std::array<QRadioButton *, N> &buttons,
                              std::initializer_list<const char *> captions)
    {
        auto *group = new QButtonGroup(this);
        int i = 0;
        for (const char *caption : captions) {
            if (caption) {
                buttons[std::size_t(i)] = new QRadioButton(QString::fromLatin1(caption), window());
                group->addButton(buttons[std::size_t(i)], i);
            }
            ++i;
        }
        return group;
    }

private:
    MorvaneSetup &m_setup;
};

} // namespace config
