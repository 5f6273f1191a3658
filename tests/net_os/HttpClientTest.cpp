#include "platform/net/HttpClient.h"
#include "fakes/docmanager/FakeHttpServer.h"
#include "platform/net/NetError.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fakes::FakeHttpServer;
using fakes::HttpAnswer;

namespace {

QUrl at(const FakeHttpServer& peer, const QString& target)
{
    return QUrl(peer.baseUrl() + target);
}

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const net::Error& e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

} // namespace

TEST(HttpClientTest, GetSendsHttp10WithTheCookieAndReturnsTheBody)
{
    FakeHttpServer peer;
    peer.route("GET", "/ManagerAPIWeb/nfce/consultaoffline",
               HttpAnswer::text(QStringLiteral("chave|x|06000")));
    net::HttpClient http;
    http.setManagerCookie(QStringLiteral("04252011000110"), QStringLiteral("1"), QStringLiteral("admin"),
                          QStringLiteral("s&gredo"));
    http.headers.append(net::Header("X-Extra", "1"));

    const net::HttpResponse response = http.get(
        at(peer, QStringLiteral("/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=77")));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.text(), u"chave|x|06000");
    ASSERT_EQ(peer.requests().size(), 1);
    const fakes::HttpRequest& r = peer.requests()[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.version, "HTTP/1.0");
    EXPECT_EQ(r.target, "/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=77");
    EXPECT_EQ(r.query(QStringLiteral("filtro")), u"idintegracao=77");
    EXPECT_EQ(r.header("Cookie"), "ManagerAPIWeb=cnpj=04252011000110&grupo=1&usuario=admin&senha=s&gredo;");
    EXPECT_EQ(r.header("X-Extra"), "1");
    EXPECT_TRUE(r.header("Authorization").isEmpty());
}

TEST(HttpClientTest, FormAndRawBodiesGoAsGivenWithTheirContentType)
{
    FakeHttpServer peer;
    peer.route("POST", "/f", HttpAnswer::text(QStringLiteral("ok")));
    net::HttpClient http;
    http.setBasicAuth(QStringLiteral("user"), QStringLiteral("pw"));

    http.postForm(at(peer, QStringLiteral("/f")),
                  {{QStringLiteral("Justificativa"), QStringLiteral("Ação 1&2=3")},
                   {QStringLiteral("Ano"), QStringLiteral("24")}});
    http.post(at(peer, QStringLiteral("/f")), net::urlEncode(QStringLiteral("A=1\r\nB=é")));

    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[0].body, "Justificativa=A%C3%A7%C3%A3o%201%262%3D3&Ano=24");
    EXPECT_EQ(peer.requests()[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(peer.requests()[0].header("Authorization"), "Basic dXNlcjpwdw==");
    const QList<QPair<QString, QString>> fields = peer.requests()[0].form();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].second, u"Ação 1&2=3");
    EXPECT_EQ(peer.requests()[1].body, "A%3D1%0D%0AB%3D%C3%A9");
}

TEST(HttpClientTest, AStatusOutside2xxIsAnErrorThatShowsNoSecret)
{
    FakeHttpServer peer;
    peer.route("POST", "/e", HttpAnswer::text(QStringLiteral("falhou"), 500));
    net::HttpClient http;
    http.setManagerCookie(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("u"),
                          QStringLiteral("segredo"));
    http.setBasicAuth(QStringLiteral("u"), QStringLiteral("segredo"));

    int status = 0;
    QString message;
    try {
        http.post(QUrl(QStringLiteral("http://u:segredo@127.0.0.1:%1/e?senha=segredo").arg(peer.port())),
                  "x");
    } catch (const net::Error& e) {
        status = e.status();
        message = e.message();
    }
    EXPECT_EQ(status, 500);
    EXPECT_EQ(message, QStringLiteral("O serviço http://127.0.0.1:%1/e respondeu com o erro HTTP 500: falhou")
                           .arg(peer.port()));
    EXPECT_FALSE(message.contains(u"segredo"));
}

TEST(HttpClientTest, SilenceEndsInTheTimeOutAndAClosedPortInAFailure)
{
    FakeHttpServer peer;
    peer.route("GET", "/s", HttpAnswer::silence());
    net::HttpClient http;
    http.timeoutMs = 300;
    EXPECT_EQ(
        errorOf([&] { http.get(at(peer, QStringLiteral("/s"))); }),
        QStringLiteral("O serviço http://127.0.0.1:%1/s não respondeu em 0.3 segundos.").arg(peer.port()));

    const quint16 port = peer.port();
    peer.stop();
    EXPECT_TRUE(errorOf([&] {
                    http.get(QUrl(QStringLiteral("http://127.0.0.1:%1/s").arg(port)));
                }).startsWith(QStringLiteral("Falha de comunicação com http://127.0.0.1:%1/s: ").arg(port)));
}

TEST(HttpClientTest, UnknownRouteAndBadAddressAreErrors)
{
    FakeHttpServer peer;
    net::HttpClient http;
    EXPECT_TRUE(errorOf([&] { http.get(at(peer, QStringLiteral("/nada"))); }).contains(u"erro HTTP 404"));
    EXPECT_EQ(errorOf([&] { http.get(QUrl(QStringLiteral("ftp://127.0.0.1/x"))); }),
              u"Endereço de serviço inválido: ftp://127.0.0.1/x");
}

TEST(HttpClientTest, AnHttpsAddressIsSpokenOverTlsNeverInClear)
{
    FakeHttpServer peer;
    peer.route("GET", "/x", HttpAnswer::text(QStringLiteral("claro")));
    net::HttpClient http;
    http.timeoutMs = 1000;
    const QString error =
        errorOf([&] { http.get(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(peer.port()))); });
    EXPECT_NE(error, u"<sem erro>");
    // The plain peer never saw a readable request: the bytes were a TLS hello.
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST(HttpClientTest, DownloadWritesTheBodyAndAFailureLeavesNoFile)
{
    FakeHttpServer peer;
    peer.route("GET", "/a.pdf", HttpAnswer::bytes("%PDF-1.4 dados", "application/pdf"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.pdf"));
    net::HttpClient http;

    http.download(at(peer, QStringLiteral("/a.pdf")), file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "%PDF-1.4 dados");
    in.close();

    EXPECT_TRUE(errorOf([&] { http.download(at(peer, QStringLiteral("/b.pdf")), file); }).contains(u"404"));
    EXPECT_TRUE(QFile::exists(file)); // a failed GET leaves the earlier file alone
    EXPECT_TRUE(errorOf([&] {
                    http.download(at(peer, QStringLiteral("/a.pdf")),
                                  dir.filePath(QStringLiteral("no/x.pdf")));
                }).startsWith(u"Não foi possível gravar o arquivo"));
}

// A 401 that echoes the request: its password, plain or in any form a peer
// writes it, and the Basic credentials never reach the message.
TEST(HttpClientTest, AReplyEchoingTheRequestShowsNoFormOfItsSecrets)
{
    FakeHttpServer peer;
    const QString senha = QStringLiteral("p/ss-w0rd é");
    // Built by parts: the percent signs of the encoded forms are no arg() markers.
    const QString eco = QStringLiteral("negado: senha=") + senha +
                        QStringLiteral(" json=\"p\\/ss\\u002dw0rd \\u00e9\" url=p%2Fss-w0rd%20%C3%A9 "
                                       "form=p%2Fss-w0rd+%C3%A9 Authorization: Basic ") +
                        QString::fromLatin1(QStringLiteral("admin:%1").arg(senha).toUtf8().toBase64());
    peer.route("GET", "/x", HttpAnswer::text(eco, 401));
    net::HttpClient http;
    http.setBasicAuth(QStringLiteral("admin"), senha);
    const QString message = errorOf([&] { http.get(at(peer, QStringLiteral("/x"))); });
    EXPECT_EQ(message,
              QStringLiteral("O serviço http://127.0.0.1:%1/x respondeu com o erro HTTP 401: negado: "
                             "senha=****** json=\"******\" url=****** form=****** Authorization: "
                             "Basic ******")
                  .arg(peer.port()))
        << message.toStdString();
}

TEST(HttpClientTest, AReplyBeyondTheOperationsCapIsRefused)
{
    FakeHttpServer peer;
    peer.route("GET", "/grande", HttpAnswer::bytes(QByteArray(10 * 1024 * 1024, 'x'), "text/plain"));
    net::HttpClient http;
    http.maxResponseBytes = 64 * 1024;
    EXPECT_EQ(
        errorOf([&] { http.get(at(peer, QStringLiteral("/grande"))); }),
        QStringLiteral("A resposta do serviço http://127.0.0.1:%1/grande excede o limite de 65536 bytes.")
            .arg(peer.port()));
    // Within the cap it is read whole.
    peer.route("GET", "/pequena", HttpAnswer::text(QStringLiteral("ok")));
    EXPECT_EQ(http.get(at(peer, QStringLiteral("/pequena"))).text(), u"ok");
}

namespace {

// A peer that answers each request with the next raw reply given (a
// redirect with its Location, which the scripted server does not write),
// recording each request's text.
class RawPeer {
public:
    explicit RawPeer(QList<QByteArray> replies)
        : m_replies(std::move(replies))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_buffer[s] += s->readAll();
                const QByteArray& b = m_buffer[s];
                const qsizetype end = b.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const qsizetype length = b.toLower().indexOf("content-length:") < 0
                                             ? 0
                                             : b.mid(b.toLower().indexOf("content-length:") + 15)
                                                   .split('\r')[0]
                                                   .trimmed()
                                                   .toLongLong();
                if (b.size() < end + 4 + length)
                    return;
                requests << b;
                s->write(m_replies.isEmpty() ? QByteArray("HTTP/1.0 404 Not Found\r\n\r\n")
                                             : m_replies.takeFirst());
                s->disconnectFromHost();
            });
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QList<QByteArray> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffer;
};

QByteArray redirect(int status, const QString& location)
{
    return "HTTP/1.0 " + QByteArray::number(status) + " Moved\r\nLocation: " + location.toLatin1() +
           "\r\nContent-Length: 0\r\n\r\n";
}

} // namespace

TEST(HttpClientTest, RedirectsFollowedOnlyWhenAskedAndCredentialsStayWithTheirOrigin)
{
    FakeHttpServer outro;
    outro.route("GET", "/final", HttpAnswer::text(QStringLiteral("chegou")));
    RawPeer peer({redirect(302, QStringLiteral("/segundo")),
                  redirect(301, outro.baseUrl() + QStringLiteral("/final"))});
    net::HttpClient http;
    http.maxRedirects = 5;
    http.setBasicAuth(QStringLiteral("u"), QStringLiteral("segredo"));
    http.headers.append(net::Header("Cookie", "sessao=1"));

    const net::HttpResponse r = http.get(QUrl(peer.url(QStringLiteral("/primeiro"))));

    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.text(), u"chegou");
    ASSERT_EQ(peer.requests.size(), 2);
    EXPECT_TRUE(peer.requests[0].startsWith("GET /primeiro "));
    EXPECT_TRUE(peer.requests[1].startsWith("GET /segundo ")) << "a relative Location is resolved";
    EXPECT_TRUE(peer.requests[1].contains("Authorization: Basic"));
    EXPECT_TRUE(peer.requests[1].contains("Cookie: sessao=1"));
    ASSERT_EQ(outro.requests().size(), 1);
    EXPECT_TRUE(outro.requests()[0].header("Authorization").isEmpty()) << "no credentials to another host";
    EXPECT_TRUE(outro.requests()[0].header("Cookie").isEmpty());
}

TEST(HttpClientTest, RedirectOfAPostBySeeOtherGetsAndByTemporaryPostsAgain)
{
    struct Caso {
        int status;
        const char* segundo;
        bool corpo;
    };
    for (const Caso c : {Caso{303, "GET /depois ", false}, Caso{302, "GET /depois ", false},
                         Caso{307, "POST /depois ", true}, Caso{308, "POST /depois ", true}}) {
        SCOPED_TRACE(c.status);
        RawPeer peer({redirect(c.status, QStringLiteral("/depois")),
                      "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"});
        net::HttpClient http;
        http.maxRedirects = 1;
        EXPECT_EQ(http.post(QUrl(peer.url(QStringLiteral("/antes"))), "campo=1").body, "ok");
        ASSERT_EQ(peer.requests.size(), 2);
        EXPECT_TRUE(peer.requests[1].startsWith(c.segundo)) << peer.requests[1].constData();
        EXPECT_EQ(peer.requests[1].endsWith("campo=1"), c.corpo);
        EXPECT_EQ(peer.requests[1].contains("Content-Type"), c.corpo);
    }
}

TEST(HttpClientTest, ARedirectNotFollowedIsAnError)
{
    // None asked for, or more in a row than allowed.
    for (int maximo : {0, 1}) {
        SCOPED_TRACE(maximo);
        RawPeer peer({redirect(302, QStringLiteral("/b")), redirect(302, QStringLiteral("/c"))});
        net::HttpClient http;
        http.maxRedirects = maximo;
        int status = 0;
        try {
            http.get(QUrl(peer.url(QStringLiteral("/a"))));
        } catch (const net::Error& e) {
            status = e.status();
        }
        EXPECT_EQ(status, 302);
        EXPECT_EQ(peer.requests.size(), maximo + 1);
    }
}
