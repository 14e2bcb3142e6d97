/*
 * Checks the rules by which a folder's files become entries of the decoder selector, using a
 * temporary folder with one file or link for each rule.
 */
#include "rtty/engine/MMTTYModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rtty {
namespace {

TEST(SorrelinModule, TheSelectorListsExecutableDecodersOnly)
{
    QTemporaryDir folder;
    // An empty file is enough, because the listing looks at the name and the rights and does not
    // read the contents.
    const auto make = [&folder](const char *name, bool executable) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            rights |= QFile::ExeOwner;
        file.setPermissions(rights);
    };
    make("Sorrelin", true);
    make("sorrelin-test", true);
    make("sorrelin_host", true);      // the decoder's test host, no decoder
    make("SorrelinNotes.txt", false); // not a program
    make("Decoder", true);            // another name
    // A folder usually has execute rights too, so the name and the rights alone would not keep it
    // out.
    ASSERT_TRUE(QDir(folder.path()).mkdir("SorrelinFolder"));
    ASSERT_TRUE(QFile::link(QDir(folder.path()).filePath("Sorrelin"),
                            QDir(folder.path()).filePath("SorrelinLink")));
    EXPECT_EQ(SorrelinModule::FindSorrelinPrograms(folder.path()),
              (QStringList{"Sorrelin", "sorrelin-test"}));
}

} // namespace
} // namespace rtty
