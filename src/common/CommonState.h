#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace common::detail {

// Module state of Common, reset by Common::Initialize. One instance per process.
struct CommonState
{
    // Log
    QString ErrorLogPathname;
    double RunStartTime = 0;
    bool Debug = false;
    bool LogHeaderWritten = false;
    bool ErrorLogExists = false;
    bool LogFileOpen = false;            // a line is being written into LogFile
    std::unique_ptr<QFile> LogFile;      // open between lines, on LogFileName
    QString LogFileName;
    QByteArray LogFileEncodedName;
    quint64 LogFileDevice = 0;           // the open file's identity on disk
    quint64 LogFileInode = 0;
    bool CommonUILoaded = false;
    bool writingLine = false;            // re-entrancy guard of WriteLogLine
    QStringList nestedLines;             // lines reported while one is being written
    bool stampFailureReported = false;   // a broken clock is reported once per run

    // Operating system
    qint32 OSPlatform = 0;
    qint32 OSBuild = 0;
    QString OSName = QStringLiteral("Unknown");
    QString OSShortName;
    qint16 OSWordLength = 0;

    // Window placement and shell
    bool DualMonitor = false;
    qint16 WindowCascadeLeft = 0;
    qint16 WindowCascadeTop = 0;
    QString BrowserPathname;

    // Data folder
    QString DataFolderPathname;
    QString DataFolderParentPathname;
};

CommonState &state();

// Whether a key's value must not appear in the log.
bool IsSecretKey(const QString &key);

} // namespace common::detail
