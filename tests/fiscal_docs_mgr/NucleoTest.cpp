/*
 * Runs EdocManagerCore without a window, against the fixture's database and a fake document
 * service. Tests insert rows with the fixture helpers, open a query on the core and compare its
 * answers, its log or the HTTP requests that the service recorded. A test that talks to the
 * service first opens an invoice with abreNFe and then calls setarParametrosEDoc, which supplies
 * the URL and the login cookie. Error boxes are queued in a DialogScript before the call that
 * raises them, and key lists such as 14 and 9 are filled through InsereClausulaIn before the query
 * that reads them.
 */
#include "GerenciadorFixture.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/rtl/Abort.h"

namespace {

using Script = ui::testing::DialogScript;

class NucleoGerenciadorTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the core is built on the raw pointer taken
        // from banco.
        GerenciadorTest::SetUp();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<TEdocClienteWeb>());
    }
    void TearDown() override
    {
        // The core borrows the connection and does not own it, so it is destroyed before the base
        // class tears its own state down.
        nucleo.reset();
        GerenciadorTest::TearDown();
    }
    std::unique_ptr<EdocManagerCore> nucleo;
};

// Opening the invoice and loading the parameters send nothing by themselves: the single recorded
// request is the query by key. Its cookie and target are compared whole, so a change in the order
// of the cookie parts or of the requested fields breaks this test.
TEST_F(NucleoGerenciadorTest, ParametrosLevamOLoginDaEmpresaDoDocumento)
{
    Nota(10, QStringLiteral("A"), 123);
    fakes::StoredDocument d;
    d.kind = QStringLiteral("nfe");
    d.key = Chave(123);
    d.situation = QStringLiteral("AUTORIZADA");
    d.reason = QStringLiteral("Autorizado o uso da NF-e");
    d.number = QStringLiteral("123");
    // The document is filed under the same CNPJ that the cookie is expected to carry further down.
    store.add(QStringLiteral("12345678000199"), d);

    ASSERT_TRUE(nucleo->abreNFe(10));
    nucleo->setarParametrosEDoc();
    EXPECT_EQ(nucleo->ServerURL(), servico.baseUrl());
    const TRetornoManager r = nucleo->consultarNFePorChave(Chave(123), 10);
    // The service's word AUTORIZADA comes back as the one-letter situation A.
    EXPECT_EQ(r.situacao, u"A");
    EXPECT_EQ(r.numero_documento, u"123");
    // ASSERT rather than EXPECT, since the lines below index the first request and would read past
    // an empty list.
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].header("Cookie"),
              "ManagerAPIWeb=cnpj=12345678000199&grupo=G&usuario=u&senha=Senha-Teste-9;");
    EXPECT_EQ(
        servico.requests()[0].target,
        "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
        "dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=" +
            Chave(123).toLatin1());
}

// Invoice 10 is opened as before, but the CNPJ passed to setarParametrosEDoc takes the place of
// the company's in the cookie. Group, user and password still come from the company's parameters.
TEST_F(NucleoGerenciadorTest, CnpjDadoSubstituiODaEmpresa)
{
    Nota(10, QStringLiteral("A"), 123);
    // The body does not matter here; the route exists so that the request completes and its cookie
    // can be read.
    servico.route("GET", "/ManagerAPIWeb/cte/status", fakes::HttpAnswer::text(QStringLiteral("ok")));
    ASSERT_TRUE(nucleo->abreNFe(10));
    nucleo->setarParametrosEDoc(rtl::Variant(QStringLiteral("99888777000166")));
    nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/cte/status"));
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].header("Cookie"),
              "ManagerAPIWeb=cnpj=99888777000166&grupo=G&usuario=u&senha=Senha-Teste-9;");
}

// One row per mandatory column. The value of coluna is pasted into the UPDATE text, so it must be
// a real column of KORDA_NFE.PARAMETROS. The message is UTF-16 because it has accented letters and
// is read back with fromUtf16.
struct CasoParametroFaltando {
    const char* nome;
    const char* coluna;
    const char16_t* mensagem;
};

class ParametroFaltando : public NucleoGerenciadorTest,
                          public ::testing::WithParamInterface<CasoParametroFaltando> {};

// Loads a complete configuration, clears one column and loads again. The second load has to report
// the missing value and also drop what the first one had set; otherwise requests would keep going
// out with the earlier login.
TEST_P(ParametroFaltando, CaixaDeErroEServicoAnteriorEsquecido)
{
    Nota(10, QStringLiteral("A"), 123);
    ASSERT_TRUE(nucleo->abreNFe(10));
    nucleo->setarParametrosEDoc();
    // Proves that a service was configured, so the empty URL checked later means it was reset and
    // not that it was never set.
    ASSERT_FALSE(nucleo->ServerURL().isEmpty());
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET %1 = NULL")
             .arg(QString::fromUtf8(GetParam().coluna)));
    Script script;
    script
        .expect(QStringLiteral(
                    "Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\n") +
                QString::fromUtf16(GetParam().mensagem))
        .withTitle(QStringLiteral("Gerenciador e-Doc"));
    nucleo->setarParametrosEDoc();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(nucleo->ServerURL().isEmpty()) << "the previous company's service is not used";
    EXPECT_TRUE(nucleo->delimitador().isEmpty());
    // Without a configured service the transport throws before anything is sent, which the empty
    // request list confirms.
    EXPECT_ANY_THROW(nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/nfe/status")));
    EXPECT_TRUE(servico.requests().isEmpty());
}

// The last argument names each case after its nome field. GoogleTest accepts only ASCII letters,
// digits and underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParametroFaltando,
    ::testing::Values(CasoParametroFaltando{"host", "EDOC_HOST", u"Atenção! Host não configurado!"},
                      CasoParametroFaltando{"porta", "EDOC_PORTA", u"Atenção! Porta não configurada!"},
                      CasoParametroFaltando{"grupo", "EDOC_GRUPO", u"Atenção! Grupo não configurado!"},
                      CasoParametroFaltando{"usuario", "EDOC_USUARIO", u"Atenção! Usuario não configurado!"},
                      CasoParametroFaltando{"senha", "EDOC_SENHA", u"Atenção! Senha não configurada!"},
                      CasoParametroFaltando{"delimitador", "EDOC_DELIMITADOR",
                                            u"Atenção! Delimitador não configurado!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The same company is opened three times with different data underneath. Values are taken from the
// database when abreParametros runs, so each UPDATE needs a new call before its effect can be
// seen.
TEST_F(NucleoGerenciadorTest, ParametrosDaEmpresaComPadroes)
{
    nucleo->abreParametros(1);
    db::Query& p = nucleo->Q_Parametros();
    ASSERT_FALSE(p.IsEmpty());
    EXPECT_EQ(p.FieldByName(QStringLiteral("CNPJ")).AsString(), u"12345678000199");
    EXPECT_EQ(p.FieldByName(QStringLiteral("SVC")).AsString(), u"SVC-AN");
    EXPECT_EQ(p.FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO")).AsInteger(), 50);
    EXPECT_EQ(p.FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).AsInteger(), 2);
    EXPECT_EQ(p.FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO")).AsInteger(), 0);
    EXPECT_EQ(p.FieldByName(QStringLiteral("CIDADE")).AsString(), u"Uberlândia");
    // Changing the state to BA is what turns SVC from SVC-AN into SVC-RS.
    exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET UF = 'BA'"));
    // The monitoring flag is not enough alone: with layout T utilizaSistemaMonitoramento stays
    // false, and with layout R it becomes true while utilizaIntegracaoSafeTrace remains false.
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
                        "LAYOUT_INTEGRACAO = 'T'"));
    nucleo->abreParametros(1);
    EXPECT_FALSE(nucleo->utilizaSistemaMonitoramento);
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'R'"));
    nucleo->abreParametros(1);
    EXPECT_EQ(nucleo->Q_Parametros().FieldByName(QStringLiteral("SVC")).AsString(), u"SVC-RS");
    EXPECT_TRUE(nucleo->utilizaSistemaMonitoramento);
    EXPECT_FALSE(nucleo->utilizaIntegracaoSafeTrace);
}

// The local invoice is still P while the service already holds the key as CANCELADA, and the
// result must say C. From the reply prot|135|Evento registrado, the part after the last bar
// becomes retorno_completo.
TEST_F(NucleoGerenciadorTest, RetornoDeCancelamentoConsultaAChave)
{
    Nota(10, QStringLiteral("P"), 123);
    fakes::StoredDocument d;
    d.kind = QStringLiteral("nfe");
    d.key = Chave(123);
    d.situation = QStringLiteral("CANCELADA");
    store.add(QStringLiteral("12345678000199"), d);
    ASSERT_TRUE(nucleo->abreNFe(10));
    nucleo->setarParametrosEDoc();
    const TRetornoManager r =
        nucleo->validaRetornoCancelamento(QStringLiteral("prot|135|Evento registrado"), Chave(123), 10);
    EXPECT_EQ(r.situacao, u"C");
    EXPECT_EQ(r.retorno_completo, u"Evento registrado");
}

// Two invoices share load 77 and the selection query returns just number 2. After
// remarcarSelecionados row 2 has SEL 1 and row 1 has SEL 0, so both the marked and the unmarked
// case are checked.
TEST_F(NucleoGerenciadorTest, RemarcaSelecionadosAposAOperacao)
{
    Nota(1, QStringLiteral("A"), 1);
    Nota(2, QStringLiteral("A"), 2);
    NotaRomaneio(1, 1, 77);
    NotaRomaneio(2, 2, 77);
    // List 14 holds the load numbers that abreRomaneio filters by, so it must be filled before the
    // query opens.
    InsereClausulaIn(14, rtl::Variant(77));
    ASSERT_TRUE(nucleo->abreRomaneio());
    db::Query selecao(banco.get());
    // Stands in for the rows ticked before an operation; ID_NOTA_FISCAL is the one column it
    // offers.
    selecao.SQL.SetText(QStringLiteral("SELECT 2 ID_NOTA_FISCAL FROM DUAL"));
    selecao.Open();
    nucleo->remarcarSelecionados(selecao);
    db::Query& q = nucleo->Q_Romaneio();
    ASSERT_TRUE(q.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(2)}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
    ASSERT_TRUE(q.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(1)}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEL")).AsInteger(), 0);
}

// With false and true, the ordinary buttons Envia and Atualiza go off while Documentos and
// ObservacoesCompraGado stay on. Called with false alone, Comprovante goes off too.
TEST_F(NucleoGerenciadorTest, HabilitarBotoesMantemOsExtras)
{
    nucleo->habilitarBotoes(false, true);
    EXPECT_FALSE(nucleo->botaoHabilitado(TBotaoEdoc::Envia));
    EXPECT_FALSE(nucleo->botaoHabilitado(TBotaoEdoc::Atualiza));
    EXPECT_TRUE(nucleo->botaoHabilitado(TBotaoEdoc::Documentos));
    EXPECT_TRUE(nucleo->botaoHabilitado(TBotaoEdoc::ObservacoesCompraGado));
    nucleo->habilitarBotoes(false);
    EXPECT_FALSE(nucleo->botaoHabilitado(TBotaoEdoc::Comprovante));
    nucleo->habilitarBotoes(true);
    EXPECT_TRUE(nucleo->botaoHabilitado(TBotaoEdoc::Encerra));
}

// A null situacao leaves the control table without a row for the date. An empty mensagem states
// that no dialog and no abort are expected, so the one field drives both checks.
struct CasoDataFaturamento {
    const char* nome;
    const char* situacao; // nullptr: no row
    QString saida;
    QString mensagem; // empty: passes
};

class DataFaturamento : public NucleoGerenciadorTest,
                        public ::testing::WithParamInterface<CasoDataFaturamento> {};

// Billing date 10/12/2026 is fixed and the case varies its situation and the invoice's exit date.
// A refusal has two parts, an error box and then rtl::AbortException, and the test demands both or
// neither.
TEST_P(DataFaturamento, ConfereSituacaoEDatas)
{
    if (GetParam().situacao)
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO, "
                 "SITUACAO) VALUES (1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), '%1')")
                 .arg(QString::fromUtf8(GetParam().situacao)));
    Script script;
    if (!GetParam().mensagem.isEmpty())
        script.expect(GetParam().mensagem).ofType(ui::mtError);
    bool abortou = false;
    try {
        validarDataFaturamento(QStringLiteral("10/12/2026"), GetParam().saida, 1);
    } catch (const rtl::AbortException&) {
        abortou = true;
    }
    EXPECT_EQ(abortou, !GetParam().mensagem.isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

// A missing row and situation P give the same text, while F has its own. With situation A the exit
// date is compared with 10/12/2026: 09/12 is reported as another billing date, 11/12 as later than
// it, and 10/12 passes silently. Trailing spaces belong to the expected messages.
INSTANTIATE_TEST_SUITE_P(
    Casos, DataFaturamento,
    ::testing::Values(
        CasoDataFaturamento{
            "sem_data", nullptr, QStringLiteral("10/12/2026"),
            QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ")},
        CasoDataFaturamento{
            "nao_aberta", "P", QStringLiteral("10/12/2026"),
            QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ")},
        CasoDataFaturamento{
            "fechada", "F", QStringLiteral("10/12/2026"),
            QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! ")},
        CasoDataFaturamento{
            "saida_anterior", "A", QStringLiteral("09/12/2026"),
            QStringLiteral("Operação não permitida! A nota selecionada não pertence a mesma data de "
                           "faturamento escolhida na tela principal! (Data Saída Nota: 09/12/2026 "
                           "Data de Faturamento: 10/12/2026)")},
        CasoDataFaturamento{
            "saida_posterior", "A", QStringLiteral("11/12/2026"),
            QStringLiteral("A Data Movimento 11/12/2026 maior que a Data do Faturamento 10/12/2026")},
        CasoDataFaturamento{"mesma_data", "A", QStringLiteral("10/12/2026"), QString()}),
    [](const auto& info) { return std::string(info.param.nome); });

// No control row is inserted, the same state that makes the sem_data case above abort. Here the
// load is checked through the core with date control off, so it must neither throw nor show a
// dialog.
TEST_F(NucleoGerenciadorTest, ControleDeDataDesligadoNaoConfereNada)
{
    Nota(1, QStringLiteral("P"), 1);
    NotaRomaneio(1, 1, 77);
    InsereClausulaIn(14, rtl::Variant(77));
    ASSERT_TRUE(nucleo->abreRomaneio());
    Script script;
    EXPECT_NO_THROW(nucleo->validarDataFaturamentoRomaneio());
    EXPECT_TRUE(script.dialogs().empty());
}

// Runs the small lookups one after another, usually asking before and after the row that changes
// the answer. The order matters, since later checks build on rows inserted earlier.
TEST_F(NucleoGerenciadorTest, ConsultasDosDocumentosSelecionados)
{
    EXPECT_FALSE(nucleo->VerificaBO(10)) << "an invoice without a sales order";
    // VerificaBO reaches the report through the sales order: invoice 10 belongs to order 300, and
    // the report item inserted next names order 300 as well.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
        "VALUES (1, 10, 300)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
                        "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 1, 300)"));
    EXPECT_TRUE(nucleo->VerificaBO(10));

    // With no keys in the list there is no open title to find, so the answer is true.
    EXPECT_TRUE(nucleo->titulosReceberBaixados()) << "an empty key list";

    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA) VALUES (4, 1)"));
    // Starts at a value the lookup does not return here, so both the 1 on success and the 0 on
    // failure show that it was written.
    double empresa = -1;
    QString modelo;
    EXPECT_TRUE(nucleo->empresaModeloMDFe(4, empresa, modelo));
    EXPECT_EQ(empresa, 1);
    EXPECT_EQ(modelo, u"58");
    // When the MDF-e does not exist the outputs are cleared to 0 and empty, so the 1 and 58 of the
    // earlier call do not linger.
    EXPECT_FALSE(nucleo->empresaModeloMDFe(5, empresa, modelo));
    EXPECT_EQ(empresa, 0);
    EXPECT_TRUE(modelo.isEmpty());

    EXPECT_FALSE(nucleo->existeGuiaRecolhimentoOrdemCompra(8, 1));
    // The company parameter alone is not enough; the answer turns true once order 8 also has a
    // guide.
    exec(QStringLiteral("INSERT INTO KORDA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, "
                        "INFORMAR_GUIA_RECOLHIMENTO) VALUES (1, 1)"));
    EXPECT_FALSE(nucleo->existeGuiaRecolhimentoOrdemCompra(8, 1));
    exec(QStringLiteral("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                        "ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) VALUES (1, 8, 'G-1')"));
    EXPECT_TRUE(nucleo->existeGuiaRecolhimentoOrdemCompra(8, 1));

    Nota(10, QStringLiteral("A"), 1);
    EXPECT_EQ(nucleo->empresaNotaFiscal(10), 1);
    EXPECT_EQ(nucleo->empresaNotaFiscal(11), 0);
    EXPECT_TRUE(nucleo->cnpjIntermediadorNFe(10).isEmpty());
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
        "CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) VALUES (3, 'MARKETPLACE', '99888777000166', 'LOJA')"));
    // The intermediary CNPJ and the profile are found through the invoice's category, which is why
    // the first call returned nothing.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CATEGORIA = 3 WHERE ID_NOTA_FISCAL = 10"));
    EXPECT_EQ(nucleo->cnpjIntermediadorNFe(10), u"99888777000166");
    EXPECT_EQ(nucleo->perfilCategoriaNFe(10), u"LOJA");
}

// A stoppage needs the code and the word together: 108 with another reason returns false and logs
// nothing. The code need not stand between bars, as 109 paralisado shows. The log line is the
// core's own wording for each code, not the text of the reply.
TEST_F(NucleoGerenciadorTest, ServicoParalisadoNoLogEmVermelho)
{
    EXPECT_TRUE(
        nucleo->verificarServicoParalisado(QStringLiteral("x|108|Servico Paralisado Momentaneamente")));
    ASSERT_EQ(nucleo->log().size(), 1u);
    EXPECT_EQ(nucleo->log()[0].texto, u"SEFAZ: Serviço paralizado Momentaneamente");
    EXPECT_EQ(nucleo->log()[0].cor, QColor(Qt::red));
    EXPECT_TRUE(nucleo->verificarServicoParalisado(QStringLiteral("109 paralisado")));
    EXPECT_EQ(nucleo->log()[1].texto, u"SEFAZ: Serviço paralizado sem Previsão");
    EXPECT_FALSE(nucleo->verificarServicoParalisado(QStringLiteral("x|108|Outro motivo")));
    EXPECT_EQ(nucleo->log().size(), 2u);
}

// The cancellation XML is already in the store when first requested, yet the result is empty
// because setarParametrosEDoc has not run. After it runs the XML arrives unchanged, and the
// unknown key 124 gives an empty text, not an exception.
TEST_F(NucleoGerenciadorTest, ModeloEXmlDeCancelamento)
{
    Nota(10, QStringLiteral("C"), 123);
    // Answered from the database, before a service is configured.
    EXPECT_EQ(nucleo->modeloDocumentoNFe(10), u"55");
    fakes::StoredDocument d;
    d.kind = QStringLiteral("nfe");
    d.key = Chave(123);
    d.cancelXml = QStringLiteral("<procCancNFe><x/></procCancNFe>");
    store.add(QStringLiteral("12345678000199"), d);
    EXPECT_TRUE(nucleo->buscarXMLCancelamentoNFe(Chave(123)).isEmpty()) << "no service configured: nothing";
    ASSERT_TRUE(nucleo->abreNFe(10));
    nucleo->setarParametrosEDoc();
    EXPECT_EQ(nucleo->buscarXMLCancelamentoNFe(Chave(123)), u"<procCancNFe><x/></procCancNFe>");
    EXPECT_TRUE(nucleo->buscarXMLCancelamentoNFe(Chave(124)).isEmpty());
}

// List 9 holds outgoing invoice 40, which the relation table links to title 1. While DATA_BAIXA is
// null the title counts as open and the answer is false; filling the date makes it true.
TEST_F(NucleoGerenciadorTest, TitulosEmAbertoDaListaNove)
{
    exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                        "SEQUENCIAL_NOTA_SAIDA) VALUES (1, 40)"));
    InsereClausulaIn(9, rtl::Variant(40));
    EXPECT_FALSE(nucleo->titulosReceberBaixados());
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE"));
    EXPECT_TRUE(nucleo->titulosReceberBaixados());
    // Empties the list again, because ConsultasDosDocumentosSelecionados relies on finding no keys
    // in it.
    LimpaClausulaIn(9);
}

} // namespace
