#pragma once

#include <QString>

namespace platform {

// The DDE error numbers the suite links test; each has one fixed text
// (ErrorText). 287 is never produced here: nothing can press Escape during
// a bus call, but callers keep testing for it.
namespace DdeErr {
constexpr int NoApplication = 282; // no such application or topic
constexpr int Refused = 285;       // NACK, missing item, refused link, poke
constexpr int Timeout = 286;
constexpr int Cancelled = 287;
constexpr int PartnerQuit = 291; // the partner went away during the call
constexpr int NoChannel = 293;   // request or execute on a link that is not open
} // namespace DdeErr

// A link timeout counts tenths of a second.
constexpr int kDefaultLinkTimeoutTenths = 50;
constexpr int kMillisecondsPerTimeoutTenth = 100;

// How a served topic answers one execute. Silent never answers (the caller
// times out); Close answers nothing because the server quits on the spot.
enum class DdeExecuteOutcome { Ack, Nack, Silent, Close };

// A conversation once application and topic were found: the partner's
// connection (a unique bus name), and the names as the partner spells them.
struct DdeChannel
{
    QString owner;       // unique id of the partner's connection
    QString service;     // the application's bus name as found
    QString path;        // the topic's object path as found
    QString application; // as given
    QString topic;       // as given
};

// "CI-V Tunewright" -> "CI_V_Tunewright": characters other than ASCII letters,
// digits and "_" become "_"; an element may not start with a digit, so one
// gets a leading "_"; the empty name becomes "_".
QString ddeEscapeName(const QString &name);

// The suite's bus names: application A owns "<prefix>.<A escaped>".
constexpr char kDdeBusPrefix[] = "org.quorrel";
constexpr qsizetype kMaxBusNameChars = 255; // the bus refuses longer names

// The bus name of an application under a prefix; empty when it would be
// longer than the bus allows, so that nobody can own it and no open finds it.
QString ddeBusName(const QString &prefix, const QString &application);

// "App|Topic" split at the first "|"; false when there is no "|" or either
// side is empty.
bool ddeSplitTopic(const QString &linkTopic, QString &application, QString &topic);

} // namespace platform
