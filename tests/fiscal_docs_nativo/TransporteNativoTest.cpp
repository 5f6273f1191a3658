/*
 * Checks that the transport runs its antesDaRequisicao hook ahead of both a get and a form post,
 * and that reading the server or delimiter does not trigger it. A recording client is handed to
 * the transport, and the hook writes to the same event list, so a single comparison covers the
 * calls and their order.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo_Transporte.h"

#include <gtest/gtest.h>

namespace {

// A client that records what reached it.
class Gravador : public DocumentTransport {
public:
    explicit Gravador(QStringList& eventos)
        : m_eventos(eventos)
    {
    }
    void configure(const TLoginEdoc& login) override
    {
        m_eventos << QStringLiteral("configure ") + login.host;
        m_servidor = QStringLiteral("http://") + login.host;
    }
    void clear() override { m_servidor.clear(); }
    QString servidor() const override { return m_servidor; }
    QString delimitador() const override { return m_servidor.isEmpty() ? QString() : QStringLiteral("|"); }
    QString get(const QString& caminho) override
    {
        m_eventos << QStringLiteral("get ") + caminho;
        return QStringLiteral("OK");
    }
    QString postForm(const QString& caminho, const TCamposEdoc&) override
    {
        m_eventos << QStringLiteral("postForm ") + caminho;
        return {};
    }
    QString postTx2(const QString& caminho, const QStringList&, const TCamposEdoc&) override
    {
        m_eventos << QStringLiteral("postTx2 ") + caminho;
        return {};
    }
    QString postTextoCodificado(const QString& caminho, const TCamposEdoc&) override
    {
        m_eventos << QStringLiteral("postTextoCodificado ") + caminho;
        return {};
    }

private:
    // Held by reference because the test goes on reading the list after the recorder has been
    // moved into the transport. The list must outlive the recorder.
    QStringList& m_eventos;
    QString m_servidor;
};

TEST(TransporteNativo, VinculaSoAntesDeCadaRequisicao)
{
    QStringList eventos;
    TTransporteEdocNativo t(std::make_unique<Gravador>(eventos));
    t.antesDaRequisicao = [&] {
        eventos << QStringLiteral("vincula");
        if (t.servidor().isEmpty())
            t.configure({QStringLiteral("servico"), {}, {}, {}, {}, {}, {}});
    };
    EXPECT_TRUE(t.servidor().isEmpty());
    EXPECT_TRUE(t.delimitador().isEmpty());
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_EQ(t.get(QStringLiteral("/ManagerAPIWeb/cte/modo?getconfig")), u"OK");
    t.postForm(QStringLiteral("/ManagerAPIWeb/nfse/envia"), {});
    EXPECT_EQ(eventos,
              (QStringList{QStringLiteral("vincula"), QStringLiteral("configure servico"),
                           QStringLiteral("get /ManagerAPIWeb/cte/modo?getconfig"), QStringLiteral("vincula"),
                           QStringLiteral("postForm /ManagerAPIWeb/nfse/envia")}));
    EXPECT_EQ(t.delimitador(), u"|");
}

} // namespace
