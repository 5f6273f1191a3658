#pragma once

#include "platform/net/ResponseCap.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace net {

using Header = QPair<QByteArray, QByteArray>;
using FormFields = QList<QPair<QString, QString>>;

// The percent-encoding of the text's UTF-8 bytes; only letters, digits and
// "-._~" stay as they are (a line break becomes "%0D%0A" or "%0A").
QByteArray urlEncode(const QString& text);
// name=value pairs joined by "&", each name and value URL-encoded, in order.
QByteArray formEncode(const FormFields& fields);

// The document manager's form encoding: letters, digits and "!$'()*-.@_"
// stay, a blank becomes "+", every other character "%XX" (upper-case hex)
// for each byte of its UTF-8 form.
QByteArray managerEncode(const QString& text);
// A value for the query string of a manager GET: what a URL cannot carry raw
// (blanks, non-ASCII, "&", "#", "%", "+", "?", quotes) as "%XX" of its UTF-8
// bytes; "=", "," and the rest of the printable ASCII stay.
QByteArray managerQueryValue(const QString& text);
// A whole manager address (path and query) written by hand: blanks,
// non-ASCII and "#" as "%XX"; the separators "?", "&", "=" and "%" of
// values already encoded stay.
QByteArray managerTarget(const QString& text);

// One answer: its status, headers (names as sent) and body.
struct HttpResponse {
    int status = 0;
    QList<Header> headers;
    QByteArray body;
    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The body as text, in the charset the Content-Type names (UTF-8 unless
    // it names ISO-8859-1).
    QString text() const;
};

// A blocking HTTP/1.0 client (one connection per request, closed by the
// peer after the answer) on Qt Network; it spins a local event loop while
// it waits, so a peer on the same thread keeps answering. "https" addresses
// go over TLS. A status outside 2xx (a redirect not followed among them), a
// transport failure and the time-out are net::Error. Passwords and cookies travel in headers only: no message
// of the client shows a header or the address's user information.
class HttpClient {
public:
    int timeoutMs = 30000;
    // The largest answer taken (headers and body), net::kMaxResponseBytes
    // unless an operation sets its own; a longer one is refused as soon as it
    // passes the cap, with a message naming the limit.
    qsizetype maxResponseBytes = kMaxResponseBytes;
    // Redirects (301, 302, 303, 307, 308 with a Location) followed, at most
    // this many in a row; none by default. 303, and 301 or 302 of a method
    // other than GET, go on as a GET without body. The Authorization and
    // Cookie headers go only to the first address's scheme, host and port,
    // and an https address is never redirected to plain http.
    int maxRedirects = 0;
    // Headers sent with every request (Cookie among them), in order.
    QList<Header> headers;

    // Basic authentication for the next requests; an empty user sends none.
    void setBasicAuth(const QString& user, const QString& password);
    // The document manager's login cookie,
    // "ManagerAPIWeb=cnpj=<cnpj>&grupo=<grupo>&usuario=<usuario>&senha=<senha>;",
    // the values as given.
    void setManagerCookie(const QString& cnpj, const QString& grupo, const QString& usuario,
                          const QString& senha);

    HttpResponse get(const QUrl& url) const;
    // Sends the body as it is, with that content type.
    HttpResponse post(const QUrl& url, const QByteArray& body,
                      const QByteArray& contentType = "application/x-www-form-urlencoded") const;
    HttpResponse postForm(const QUrl& url, const FormFields& fields) const;
    // GETs the address into the file (created or replaced); on any failure
    // the file is removed and net::Error raised.
    void download(const QUrl& url, const QString& path) const;

    // A secret of the requests (a password, a token) that the peer may echo:
    // no message of the client shows it in any of its forms. The Basic
    // credentials and the manager cookie's password are added by their setters.
    void addSecret(const QString& secret);
    const QStringList& secrets() const { return m_secrets; }
    // A peer's text with the client's secrets masked (net::maskSecrets).
    QString masked(const QString& text) const;

    // Any method; the extra headers follow the client's own.
    HttpResponse send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                      const QList<Header>& extraHeaders = {}) const;

private:
    // One request and its answer, whatever its status.
    HttpResponse exchange(const QByteArray& method, const QUrl& url, const QByteArray& body,
                          const QList<Header>& all) const;

    QByteArray m_authorization;
    QStringList m_secrets;
};

} // namespace net
