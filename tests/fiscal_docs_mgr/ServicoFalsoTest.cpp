/*
 * Drives the real web client against a fake document manager over HTTP and checks that both sides
 * agree on paths, form fields and reply format. A test scripts or fills the store, sends requests
 * through the client and then looks at the reply text, at the stored document or at the request
 * log. Query rows are passed on to lerRetornoConsulta, so the fake's rows are also proved readable
 * by the production parser.
 */
#include "fakes/docmanager/FakeDocManagerDfe.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"

#include <gtest/gtest.h>

namespace {

const QString CnpjServico = QStringLiteral("12345678000199");

// Builds a 44 character key: 25 fixed characters ending in model 55 and series 001, the number
// padded to nine, the form of issue and nine more. The last digit is a constant 0, not a computed
// check digit.
QString chaveServico(int numero, int forma = 1)
{
    return QStringLiteral("3125121234567800019955001") + QString::number(numero).rightJustified(9, u'0') +
           QString::number(forma) + QStringLiteral("000000010");
}

// Two header lines, then three lines per document, so two keys give eight lines.
QStringList tx2Servico(const QString& lote, const QStringList& chaves)
{
    QStringList linhas{QStringLiteral("NumLote=") + lote, QStringLiteral("Formato=tx2")};
    for (const QString& chave : chaves)
        linhas << QStringLiteral("INCLUIR") << QStringLiteral("ID_A03=NFe") + chave
               << QStringLiteral("SALVAR");
    return linhas;
}

// The order must match the positions lerRetornoConsulta reads, since the rows carry values without
// names.
const QString CamposLote = QStringLiteral(
    "nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,"
    "xmldestinatario");

class ServicoFalsoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A password as users pick them: the replies pass through its masking.
        cliente.configure({servico.host(), servico.portText(), QStringLiteral("G"), QStringLiteral("u"),
                           QStringLiteral("Senha-Teste-9"), CnpjServico, QStringLiteral("|")});
    }
    TRetornoManager Le(const QString& linha)
    {
        TContextoRetorno c;
        c.delimitador = QStringLiteral("|");
        return lerRetornoConsulta(linha, 1, c);
    }

    // The order of declaration matters: store is built on servico, and members are destroyed in
    // reverse, so servico outlives both store and cliente.
    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    TEdocClienteWeb cliente;
};

TEST_F(ServicoFalsoTest, LoteEnviadoEConsultadoComOsDesfechosDoRoteiro)
{
    // Has to be scripted before the batch is sent. The outcome is tied to the key, so number 1,
    // which has no script, is authorised in the same batch.
    store.script(chaveServico(2), {fakes::DocumentOutcome::Reject, QStringLiteral("539"),
                                   QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave")});
    const QString envio =
        cliente.postTx2(QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                        tx2Servico(QStringLiteral("41"), {chaveServico(1), chaveServico(2)}));
    EXPECT_FALSE(envio.contains(u"EXCEPTION"));
    const QStringList linhas = cliente
                                   .get(QStringLiteral("/ManagerAPIWeb/nfe/consulta?Campos=") + CamposLote +
                                        QStringLiteral("&Visao=TspdNFe&Filtro=lote=41"))
                                   .split(QStringLiteral("\r\n"));
    // One row per document and no CRLF after the last one, which would show up here as a third
    // element.
    ASSERT_EQ(linhas.size(), 2);
    const TRetornoManager a = Le(linhas[0]);
    EXPECT_EQ(a.chaveAcesso, chaveServico(1));
    EXPECT_EQ(a.situacao, u"A");
    EXPECT_TRUE(a.xmlDestinatario.startsWith(u"<nfeProc"));
    EXPECT_TRUE(a.xmlDestinatario.endsWith(u"</nfeProc>"));
    const TRetornoManager b = Le(linhas[1]);
    EXPECT_EQ(b.codigoRetorno, u"539");
    EXPECT_EQ(b.situacao, u"P") << "duplicity is at the authority";
    ASSERT_FALSE(store.log().isEmpty());
    EXPECT_EQ(store.log()[0].cnpj, CnpjServico);
    EXPECT_EQ(store.log()[0].fields.value(0).first, u"arquivo");
    EXPECT_TRUE(store.log()[0].fields.value(0).second.contains(u"ID_A03=NFe" + chaveServico(1)));
}

TEST_F(ServicoFalsoTest, ExcecaoRoteirizadaDaChave)
{
    store.script(chaveServico(3), {fakes::DocumentOutcome::Exception,
                                   {},
                                   QStringLiteral("Certificado vencido"),
                                   QStringLiteral("EspdManNFeCertificadoException")});
    // The scripted exception takes the place of the normal reply to the batch, as the marker, the
    // type and the message.
    const QString envio = cliente.postTx2(QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                                          tx2Servico(QStringLiteral("1"), {chaveServico(3)}));
    EXPECT_EQ(envio, u"EXCEPTION|EspdManNFeCertificadoException|Certificado vencido");
}

TEST_F(ServicoFalsoTest, CancelaResolveEDescarta)
{
    cliente.postTx2(QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                    tx2Servico(QStringLiteral("5"), {chaveServico(1)}));
    const QString cancela =
        cliente.postForm(QStringLiteral("/ManagerAPIWeb/nfe/cancela"),
                         {{QStringLiteral("ChaveNota"), chaveServico(1)},
                          {QStringLiteral("Justificativa"), QStringLiteral("Erro de digitação")},
                          {QStringLiteral("CNPJ"), CnpjServico},
                          {QStringLiteral("Grupo"), QStringLiteral("G")}});
    EXPECT_TRUE(cancela.contains(u"|135|")) << cancela.toStdString();
    // The pointer is kept and read again after descarta, so the test relies on the store changing
    // the record in place. Discarding empties the situation but leaves the record.
    const fakes::StoredDocument* d = store.find(CnpjServico, QStringLiteral("nfe"), chaveServico(1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->situation, u"CANCELADA");
    EXPECT_TRUE(d->cancelXml.contains(u"Erro de digitação"));
    // Number 9 was not sent in this test, so the service has no handle for it.
    EXPECT_TRUE(cliente
                    .postForm(QStringLiteral("/ManagerAPIWeb/nfe/resolve"),
                              {{QStringLiteral("chaveNota"), chaveServico(9)}})
                    .contains(u"EspdManNFeHandleNotFoundException"));
    cliente.postForm(QStringLiteral("/ManagerAPIWeb/nfe/descarta"),
                     {{QStringLiteral("chaveNota"), chaveServico(1)}});
    EXPECT_TRUE(d->situation.isEmpty());
}

TEST_F(ServicoFalsoTest, PaginasEOrdemDescendente)
{
    for (int i = 1; i <= 3; ++i) {
        fakes::StoredDocument d;
        d.kind = QStringLiteral("nfe");
        d.key = chaveServico(i);
        d.batch = QStringLiteral("9");
        d.situation = QStringLiteral("AUTORIZADA");
        store.add(CnpjServico, d);
    }
    // The documents go in as 1, 2, 3, so descending order is 3, 2, 1. Inicio counts from zero and
    // Limite=1 keeps one row, which leaves number 2.
    EXPECT_EQ(
        cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/consulta?&Campos=chave&Filtro=lote=9&Limite=1&Inicio=1"
                                   "&Ordem=handle desc")),
        chaveServico(2));
    EXPECT_EQ(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/consulta?&Campos=chave,situacao&Filtro=chave=") +
                          chaveServico(3) + QStringLiteral("+and+situacao=AUTORIZADA")),
              chaveServico(3) + QStringLiteral("|AUTORIZADA"));
}

TEST_F(ServicoFalsoTest, LoginDiferenteRecusado)
{
    // Another password for the same user is refused. Putting back the one from SetUp shows that
    // the refusal follows the credentials and does not outlast them.
    store.setLogin(CnpjServico, QStringLiteral("G"), QStringLiteral("u"), QStringLiteral("outra"));
    EXPECT_TRUE(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/status")).startsWith(u"EXCEPTION|"));
    store.setLogin(CnpjServico, QStringLiteral("G"), QStringLiteral("u"), QStringLiteral("Senha-Teste-9"));
    EXPECT_TRUE(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/status")).contains(u"MODOATUAL=NORMAL"));
}

TEST_F(ServicoFalsoTest, ModoConfiguracaoECertificado)
{
    // The mode stays set in the service: the GetConfig reply below must still say EPEC.
    EXPECT_EQ(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?Modo=EPEC")), u"OK|Modo de operação: EPEC");
    store.setAutomaticNumbering(QStringLiteral("nfe"), true);
    EXPECT_EQ(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?GetConfig=1")),
              u"ModoOperacao=EPEC\r\nNumeroAutomatico=1");
    store.setCertificateExpiry(QStringLiteral("nfe"), QStringLiteral("31/12/2027 23:59:59"));
    EXPECT_EQ(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G&CNPJ=") +
                          CnpjServico),
              u"31/12/2027 23:59:59");
}

TEST_F(ServicoFalsoTest, DistribuicaoDFeSeparadaDoEnvio)
{
    // The distribution request uses the same envia path as a batch and is told apart by
    // Documento=dfe. The count of zero proves that it was not stored as a document.
    store.setDfeReply(fakes::dfeReply(QStringLiteral("137"), QStringLiteral("|")));
    EXPECT_EQ(cliente.postForm(QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                               {{QStringLiteral("Documento"), QStringLiteral("dfe")}}),
              u"137|Nenhum documento localizado|");
    EXPECT_EQ(store.count(CnpjServico), 0);
}

} // namespace
