// The client of the online-ordering service's web API. Every request goes
// through these routines: they build the URL from the service host, add the
// shop's credentials and API key, and wait for the answer in a local event
// loop for a bounded time, so the screen keeps running meanwhile. A failed,
// refused or late request gives an empty document.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace Utility {

QJsonDocument apiNetworkGet(const QString &path);
QJsonDocument apiNetworkPut(const QJsonObject &obj, const QString &path);
QJsonDocument apiNetworkPost(const QJsonObject &obj, const QString &path);
// The older PUT: same request, but it answers with the body even on an HTTP
// error. It is bounded by the same time-out as the others.
QJsonDocument apiNetworkPut_org(const QJsonObject &obj, const QString &path);

} // namespace Utility

// The settings behind the client. Host and API key are the program-wide
// database_servername and apikey; the rest comes from the installation's
// settings (gestao.ini), keys "moxaro/...".
namespace ServiceApi {

enum class Method { Get, Put, Post };

// The full URL of a request, credentials included as user information.
QUrl requestUrl(Method method, const QString &path);

// The basic-authentication user and password of the installation. The
// password setting is kept scrambled; without one the shipped password is
// used.
QString authUser();
QString authPassword();
// Stores the installation's own password, scrambled (empty: the shipped one).
void setAuthPassword(const QString &password);
// Host used by GET while no service host is known (empty: none).
QString publicHost();
// Plain-HTTP bases used while the service host is "localhost".
QString developmentBase();     // GET and POST
QString developmentPutBase();  // PUT
// The service's web address that the shop's staff open to check their menu
// and orders ("moxaro/merchantSite").
QString merchantSite();

// How long a request may take before it is given up, in milliseconds.
int timeoutMs();
// Tests shorten the wait; 0 or less restores the default of 10 s.
void setTimeoutMs(int ms);

// The path as it may be written to the debug output: secrets that some paths
// carry (a password hash, a maps key) are left out.
QString tracePath(const QString &path);

} // namespace ServiceApi
