/*
 * Keeps the state behind the e-Doc manager window: the query of each tab, which tabs show, which
 * buttons are enabled, the log lines and the operations registered per tab. Opening an NF-e or a
 * load list also loads the parameters of its company, and setarParametrosEDoc turns such
 * parameters into the transport's login, which must be done before a request is sent. Choices
 * travel through the numbered key lists of KORDA.CLAUSULA_IN: they are filled first, then a query
 * that reads them is opened. Replies are read by free functions that get their surroundings from
 * contextoRetorno. The window is told of changes through optional callbacks.
 */
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"

#include "module/edoc_manager/core/U_eDoc_LoginExigido.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/cte/U_eDoc_ListasCTe.h"
#include "module/edoc_manager/mdfe/U_eDoc_ListasMDFe.h"
#include "module/edoc_manager/nfse/U_eDoc_NFSe_SQL.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Dialogs.h"

#include <exception>

// One record for the whole program. dadosCancelamento replaces all of it at once, so it holds the
// answers of the latest cancellation.
TDadosCancelamentoEdoc DadosCancelamentoEdoc;

namespace {

// SVC picks the virtual contingency by the company's state: SP is in the list and gives SVC-AN,
// while BA, like every state not listed, gives SVC-RS. The (+) keeps the row of a company without
// finance parameters, and ENVIAR_EMAIL_BOLETO is then 0. A company missing from PARAMETROS or
// EMPRESA gives no row at all.
const char16_t SqlParametrosEdoc[] =
    u"SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.EDOC_SERIE_SCAN,\n"
    u"       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, KORDA.SO_NUMERO(E.CGC) CNPJ, "
    u"P.IMPRESSORAS_EDOC,\n"
    u"       P.VERSAO_CTE_MODAL,\n"
    u"       CASE WHEN E.UF IN ('AC', 'AL', 'AP', 'DF', 'ES', 'MG', 'PB', 'RJ', 'RN', 'RO', 'RR', 'RS', "
    u"'SC',\n"
    u"                          'SE', 'SP', 'TO') THEN 'SVC-AN' ELSE 'SVC-RS' END SVC,\n"
    u"       NVL(P.QTD_DIAS_NOTIFICACAO, 50) QTD_DIAS_NOTIFICACAO, E.CIDADE,\n"
    u"       NVL(PF.ENVIAR_EMAIL_BOLETO, 0) ENVIAR_EMAIL_BOLETO, P.CODIGO_EMPRESA,\n"
    u"       NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2) IDENTIFICACAO_AMBIENTE_NFE, P.ID_CSRT_RESP_TECNICO,\n"
    u"       NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH_RESP_TECNICO,\n"
    u"       NVL(P.ATIVA_CONTROLE_EPEC, 0) ATIVA_CONTROLE_EPEC,\n"
    u"       NVL(P.CONTROLE_EPEC_INTERVALO, 0) CONTROLE_EPEC_INTERVALO\n"
    u"  FROM KORDA_NFE.PARAMETROS P, KORDA_FIS.EMPRESA E, KORDA_FIN.PARAMETROS PF\n"
    u" WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
    u"   AND E.CODIGO_EMPRESA = PF.CODIGO_EMPRESA(+)\n"
    u"   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// One NF-e with its view row, which must be marked visible unless VAT is
// included in the price (country 5860).
const char16_t SqlNFeEdoc[] =
    u"SELECT 1 SEL, NF.ID_NOTA_FISCAL, NF.CODIGO_EMPRESA, KORDA.SO_NUMERO(NVL(V.CNPJ_EMIT, EMP.CGC)) "
    u"CNPJ_EMITENTE,\n"
    u"       DECODE(NF.TIPO_DOCUMENTO, 1, 'Saída', 'Entrada') TIPO, NF.ESPECIE, NF.SERIE, "
    u"NF.NUMERO_DOCUMENTO,\n"
    u"       NF.ID_ENTIDADE_DEST, ENT.CODIGO_ENTIDADE, ENT.NOME RAZAO_SOCIAL, NF.DATA_EMISSAO,\n"
    u"       NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL, NF.CHAVE_ACESSO, NF.SITUACAO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) DESCRICAO_SITUACAO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,\n"
    u"       NF.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(NF.DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') "
    u"PROTOCOLO,\n"
    u"       NF.USUARIO_CRIACAO, NF.USUARIO_TRANSMISSAO,\n"
    u"       NF.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' ||\n"
    u"         TO_CHAR(NF.DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS') PROTOCOLO_CANCELAMENTO,\n"
    u"       NF.USUARIO_CANCELAMENTO, NF.ORIGEM, NF.SEQUENCIAL_NOTA, NF.FORMA_EMISSAO, NF.TIPO_DOCUMENTO,\n"
    u"       KORDA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.SEQUENCIAL_NOTA) LINHA_DIGITAVEL,\n"
    u"       DECODE(V.MODELO_DOCUMENTO, '65', 1, 0) IS_NFCE\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL NF\n"
    u"  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_NFE.VW_NFE2 V ON V.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
    u" WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
    u"   AND (V.VISUALIZAR = 1 OR :IVA_INCLUSO = 1)";

// The outgoing invoices of the load lists of key list 14; an order for
// redelivery only once its delivery control on that load list is closed.
#define ROMANEIO_REENTREGA_LIBERADA(pedido, romaneio)                                                        \
    "(NVL(" pedido ".REENTREGA, 0) <> 1 OR EXISTS (SELECT 1 FROM KORDA_VEN.CONTROLE_ENTREGA CE\n"            \
    "                WHERE CE.SEQUENCIAL_PEDIDO = " pedido ".SEQUENCIAL_PEDIDO\n"                            \
    "                  AND CE.SEQUENCIAL_ROMANEIO = " romaneio "\n"                                          \
    "                  AND CE.SITUACAO = 'F'))"
// SEL comes already ticked for situations P and D. BANCO takes the MIN because an invoice can have
// several titles and a subselect in the column list may give one value at most. QTDE_REENTREGA
// counts distinct orders with the same redelivery condition as the WHERE, so a redelivery that is
// still held back is neither listed nor counted.
const char16_t SqlRomaneioEdoc[] =
    u"SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, NVL(MD.CODIGO, '55') MODELO, NF.ESPECIE, NF.SERIE,\n"
    u"       NF.NUMERO_DOCUMENTO, NS.SEQUENCIAL_ROMANEIO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) DESCRICAO_SITUACAO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO, "
    u"NS.SEQUENCIAL_PEDIDO,\n"
    u"       DECODE(NVL(P.REENTREGA, 0), 1, 'Sim', 'Não') REENTREGA, ENT.CODIGO_ENTIDADE,\n"
    u"       ENT.NOME RAZAO_SOCIAL, NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,\n"
    u"       EC.DESCRICAO ESPECIE_COBRANCA,\n"
    u"       (SELECT MIN(TR.CODIGO_BANCO || ' - ' || B.NOME)\n"
    u"          FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
    u"          JOIN KORDA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = "
    u"RT.SEQUENCIAL_TITULO_RECEBER\n"
    u"          LEFT JOIN KORDA_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO\n"
    u"         WHERE RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND TR.CODIGO_BANCO IS NOT NULL) "
    u"BANCO,\n"
    u"       NF.CATEGORIA, NF.USUARIO_CRIACAO CRIACAO, NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO,\n"
    u"       NVL(NS.PESO_BRUTO, NF.PESO_BRUTO) PESO_BRUTO, T.RAZAO_SOCIAL NOME_TRANSPORTADORA,\n"
    u"       NF.CODIGO_EMPRESA, NF.SITUACAO, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO, NS.SEQUENCIAL_NOTA_SAIDA,\n"
    u"       P.NUMERO_PEDIDO,\n"
    u"       (SELECT COUNT(DISTINCT PR.SEQUENCIAL_PEDIDO) FROM KORDA_MAT.NOTA_SAIDA S, KORDA_VEN.PEDIDO PR\n"
    u"         WHERE S.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO AND PR.SEQUENCIAL_PEDIDO = "
    u"S.SEQUENCIAL_PEDIDO\n"
    u"           AND PR.REENTREGA = 1\n"
    u"           AND " ROMANEIO_REENTREGA_LIBERADA(
        "PR",
        "S.SEQUENCIAL_ROMANEIO") ") QTDE_REENTREGA\n"
                                 u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
                                 u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
                                 u"  LEFT JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = "
                                 u"NS.SEQUENCIAL_PEDIDO\n"
                                 u"  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = "
                                 u"NF.ID_ENTIDADE_DEST\n"
                                 u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MD ON "
                                 u"MD.ID_MODELO_DOCUMENTO_EFD = "
                                 u"NF.ID_MODELO_DOCUMENTO_EFD\n"
                                 u"  LEFT JOIN KORDA_FIN.ESPECIE_COBRANCA EC\n"
                                 u"         ON EC.ID_ESPECIE_COBRANCA = NVL(P.ID_ESPECIE_COBRANCA, "
                                 u"NS.ID_ESPECIE_COBRANCA)\n"
                                 u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = "
                                 u"NS.SEQUENCIAL_ROMANEIO\n"
                                 u"  LEFT JOIN KORDA_VEN.TRANSPORTADORA T\n"
                                 u"         ON T.SEQUENCIAL_TRANSPORTADORA = "
                                 u"NVL(NS.SEQUENCIAL_TRANSPORTADORA, "
                                 u"R.SEQUENCIAL_TRANSPORTADORA)\n"
                                 u" WHERE NS.SEQUENCIAL_ROMANEIO IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN "
                                 u"WHERE CHAVE = 14)\n"
                                 u"   AND " ROMANEIO_REENTREGA_LIBERADA(
                                     "P", "NS.SEQUENCIAL_ROMANEIO") "\n"
                                                                    u" ORDER BY NF.NUMERO_DOCUMENTO, "
                                                                    u"NF.SERIE, NF.ID_NOTA_FISCAL";
#undef ROMANEIO_REENTREGA_LIBERADA

// The entry note that belongs to an NF-e. abreNFe opens it for the entry-invoice form alone, and a
// null IMPORTADA reads as 0, that is, not imported.
const char16_t SqlNotasDestinadasEdoc[] =
    u"SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.ID_NOTA_FISCAL, NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE,\n"
    u"       NE.CHAVE_ACESSO_NFE CHAVE_ACESSO, NE.DATA_EMISSAO, NE.VALOR_TOTAL, NE.CODIGO_EMPRESA,\n"
    u"       NVL(NE.IMPORTADA, 0) IMPORTADA\n"
    u"  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
    u" WHERE NE.ID_NOTA_FISCAL = :ID_NOTA_FISCAL";

// The documents of key list 1, which has to be filled before this is opened. The outgoing note,
// order, sales parameters and addressee are outer joined, so an invoice without them still
// appears, with nulls or the NVL defaults in their columns.
const char16_t SqlNFeSelecionadaEdoc[] =
    u"SELECT N.ID_NOTA_FISCAL, N.SERIE, N.ESPECIE, N.NUMERO_DOCUMENTO, N.SITUACAO, N.CHAVE_ACESSO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NF'), 1, 100) SITUACAO_NOTA,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(N.FORMA_EMISSAO), 1, 100) MODO, N.ID_ENTIDADE_DEST,\n"
    u"       D.NOME NOME_DEST, N.SEQUENCIAL_NOTA, N.TIPO_DOCUMENTO, N.FORMA_EMISSAO,\n"
    u"       E.RAZAO_SOCIAL NOME_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE, N.CODIGO_EMPRESA, N.ORIGEM,\n"
    u"       KORDA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(N.SEQUENCIAL_NOTA) LINHA_DIGITAVEL,\n"
    u"       NVL(P.NFE_TARJA_CANCELADA, 0) NFE_TARJA_CANCELADA, P.IMPRIME_DOCUMENTO_PDF,\n"
    // What the cancellation dialog reads and answers per document; the
    // redelivery order that the undo of the invoicing lets through.
    u"       NS.SEQUENCIAL_PEDIDO, DECODE(NVL(PD.REENTREGA, 0), 1, 'Sim', 'Não') REENTREGA,\n"
    u"       0 CTE_IMPORTADO_TERCEIRO,\n"
    u"       (SELECT COUNT(DISTINCT IP.SEQUENCIAL_PEDIDO) FROM KORDA_VEN.ITEM_PEDIDO IP\n"
    u"         WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"           AND IP.MODO_EMBARQUE = 'L') QTD_ITENS_LEITOR,\n"
    u"       0 ID_RECEPCAO_PRODUTO, 0 SEQUENCIAL_PEDIDO_DESTINO, 0 FINALIZADA_TRANFERENCIA_PEDIDO,\n"
    u"       0 BOTAO_TRANFERENCIA_PEDIDO\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL N\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  LEFT JOIN KORDA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE D ON D.ID_ENTIDADE = N.ID_ENTIDADE_DEST\n"
    u" WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
    u" ORDER BY N.DATA_CRIACAO, N.SERIE, N.ESPECIE, N.NUMERO_DOCUMENTO";

// All columns are fetched because the readers pick theirs by name: abreParametros takes the
// monitoring and Safe Trace settings, empresaUtilizaNFe takes UTILIZA_NFE.
const char16_t SqlParametrosVendasEdoc[] =
    u"SELECT P.* FROM KORDA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

QString campoTexto(db::Query& q, const char16_t* nome)
{
    return q.FieldByName(QString::fromUtf16(nome)).AsString();
}

// Accepts null and closed queries, so the result of queryDaAba can be passed straight in. Active
// is tested before IsEmpty, which is therefore asked of open queries alone.
bool temLinha(db::Query* q)
{
    return q && q->Active() && !q->IsEmpty();
}

// Runs the query again with the parameters it already has. The rows are read anew, which is why
// remarcarSelecionados has to set SEL again afterwards.
void reabre(db::Query& q)
{
    q.Close();
    q.Open();
}

} // namespace

// The database pointer is borrowed and must outlive this object, since the queries and the later
// lookups use it. The transport is taken over and released together with the object.
EdocManagerCore::EdocManagerCore(db::Database* banco, std::unique_ptr<DocumentTransport> transporte)
    : m_banco(banco)
    , m_transporte(std::move(transporte))
    , m_Q_NFe(std::make_unique<db::Query>(banco))
    , m_Q_Romaneio(std::make_unique<db::Query>(banco))
    , m_Q_NotasDestinadas(std::make_unique<db::Query>(banco))
    , m_Q_Parametros(std::make_unique<db::Query>(banco))
    , m_Q_ParametrosVendas(std::make_unique<db::Query>(banco))
    , m_Q_NFeSelecionada(std::make_unique<db::Query>(banco))
    , m_Q_Cte(std::make_unique<db::Query>(banco))
    , m_Q_Viagem(std::make_unique<db::Query>(banco))
    , m_Q_CTeSelecionado(std::make_unique<db::Query>(banco))
    , m_Q_MDFe(std::make_unique<db::Query>(banco))
    , m_Q_MDFeSelecionado(std::make_unique<db::Query>(banco))
    , m_Q_NFSe(std::make_unique<db::Query>(banco))
{
    m_Q_NFSe->SQL.SetText(nfse_sql::NFSe());
    // SEL is the user's selection: edited in memory, never written back.
    m_Q_NFSe->SetCachedUpdates(true);
    m_Q_MDFe->SQL.SetText(lista_mdfe_sql::MDFe());
    m_Q_MDFe->SetCachedUpdates(true);
    m_Q_MDFeSelecionado->SQL.SetText(lista_mdfe_sql::MDFeSelecionado());
    m_Q_Cte->SQL.SetText(lista_cte_sql::Cte());
    m_Q_Viagem->SQL.SetText(lista_cte_sql::Viagem());
    m_Q_CTeSelecionado->SQL.SetText(lista_cte_sql::CTeSelecionado());
    // SEL is the user's selection: edited in memory, never written back.
    m_Q_Cte->SetCachedUpdates(true);
    m_Q_Viagem->SetCachedUpdates(true);
    m_Q_NFeSelecionada->SQL.SetText(QString::fromUtf16(SqlNFeSelecionadaEdoc));
    // Several columns of this select are constants without a table column behind them, so a value
    // set on them can live in memory only.
    m_Q_NFeSelecionada->SetCachedUpdates(true);
    m_Q_Parametros->SQL.SetText(QString::fromUtf16(SqlParametrosEdoc));
    m_Q_NFe->SQL.SetText(QString::fromUtf16(SqlNFeEdoc));
    m_Q_Romaneio->SQL.SetText(QString::fromUtf16(SqlRomaneioEdoc));
    // SEL is the user's selection: edited in memory, never written back.
    m_Q_Romaneio->SetCachedUpdates(true);
    m_Q_NotasDestinadas->SQL.SetText(QString::fromUtf16(SqlNotasDestinadasEdoc));
    m_Q_ParametrosVendas->SQL.SetText(QString::fromUtf16(SqlParametrosVendasEdoc));
    criaOrdemCompra();
    // Filled directly and not through mostraAba or habilitarBotoes, so no callback is called here.
    // A window has to start from the same state: all tabs visible, all buttons enabled.
    m_abas.fill(true);
    m_botoes.fill(true);
}

EdocManagerCore::~EdocManagerCore() = default;

// The query stays owned by this object. A tab without a query gives null, so a caller that takes
// an arbitrary tab must test the result, as marcar and temLinha do.
db::Query* EdocManagerCore::queryDaAba(TAbaEdoc aba) const
{
    switch (aba) {
    case TAbaEdoc::NFe:
        return m_Q_NFe.get();
    case TAbaEdoc::Romaneio:
        return m_Q_Romaneio.get();
    case TAbaEdoc::DFe:
        return m_Q_NotasDestinadas.get();
    case TAbaEdoc::CTe:
        return m_Q_Cte.get();
    case TAbaEdoc::Viagem:
        return m_Q_Viagem.get();
    case TAbaEdoc::MDFe:
        return m_Q_MDFe.get();
    case TAbaEdoc::NFSe:
        return m_Q_NFSe.get();
    case TAbaEdoc::OrdemCompra:
        return m_Q_OrdemCompra.get();
    default:
        return nullptr;
    }
}

// SQL texts and parameters stay, so the queries can be opened again later. Until then
// queryDocumentoAtual finds no row and empresaDoDocumentoAtual gives 0.
void EdocManagerCore::fechaConsultas()
{
    for (db::Query* q : {m_Q_NFe.get(), m_Q_Romaneio.get(), m_Q_NotasDestinadas.get(), m_Q_Parametros.get(),
                         m_Q_ParametrosVendas.get(), m_Q_NFeSelecionada.get(), m_Q_Cte.get(),
                         m_Q_Viagem.get(), m_Q_CTeSelecionado.get(), m_Q_MDFe.get(),
                         m_Q_MDFeSelecionado.get(), m_Q_NFSe.get(), m_Q_OrdemCompra.get()})
        if (q && q->Active())
            q->Close();
}

// The new state is stored before the callback runs, so code called from there already sees it. The
// callback also runs when the state did not change. The tab's number is the array index and must
// lie below QuantidadeAbasEdoc.
void EdocManagerCore::mostraAba(TAbaEdoc aba, bool visivel)
{
    m_abas[std::size_t(aba)] = visivel;
    if (OnAbaVisivel)
        OnAbaVisivel(aba, visivel);
}

// Calls mostraAba for each tab in order, so the window gets a callback per tab. In between, the
// visible set is incomplete: when going from tab 0 to tab 2, no tab is visible after the first
// step and tab 2 appears two steps later.
void EdocManagerCore::mostraSomente(TAbaEdoc aba)
{
    for (int i = 0; i < QuantidadeAbasEdoc; ++i)
        mostraAba(TAbaEdoc(i), TAbaEdoc(i) == aba);
}

// The third member of the line is true for any colour other than black. The line is stored before
// OnLog gets it, so the stored log and the window receive the same lines in the same order.
void EdocManagerCore::exibirLog(const QString& texto, const QColor& cor)
{
    TLinhaLogEdoc linha{texto, cor, cor != QColor(Qt::black)};
    m_log.push_back(linha);
    if (OnLog)
        OnLog(linha);
    // In the country with VAT included in the price, a text is also shown in a message box,
    // whatever its colour. An empty text, as used for a blank line, opens none.
    if (!texto.isEmpty() &&
        ConfiguracaoRotinas(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == CodigoPaisIvaIncluso)
        ui::MessageDlg(
            QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro "
                           "retornado.") +
                u'\n' + texto,
            ui::mtWarning, ui::mbOK);
}

void EdocManagerCore::limpaLog()
{
    m_log.clear();
    if (OnLogLimpo)
        OnLogLimpo();
}

// keepExtras matters only when `on` is false: the five buttons named below then end up enabled,
// even if they were disabled before, and the others are disabled. With `on` true every button is
// enabled. The callback runs for each button, changed or not.
void EdocManagerCore::habilitarBotoes(bool on, bool keepExtras)
{
    for (int i = 0; i < QuantidadeBotoesEdoc; ++i) {
        const auto botao = TBotaoEdoc(i);
        const bool extra = botao == TBotaoEdoc::ObservacoesRomaneio ||
                           botao == TBotaoEdoc::ObservacoesCompraGado || botao == TBotaoEdoc::Documentos ||
                           botao == TBotaoEdoc::TermoCompromisso || botao == TBotaoEdoc::Comprovante;
        m_botoes[std::size_t(i)] = on || (keepExtras && extra);
        if (OnBotao)
            OnBotao(botao, m_botoes[std::size_t(i)]);
    }
}

// The key is the pair of tab and operation. Registering a pair again replaces the earlier
// function, and registering an empty function switches the pair off: possuiOperacao then answers
// false and executaOperacao does nothing.
void EdocManagerCore::defineOperacao(TAbaEdoc aba, TOperacaoEdoc operacao, std::function<void()> executa)
{
    m_operacoes[{int(aba), int(operacao)}] = std::move(executa);
}

bool EdocManagerCore::possuiOperacao(TAbaEdoc aba, TOperacaoEdoc operacao) const
{
    const auto it = m_operacoes.find({int(aba), int(operacao)});
    return it != m_operacoes.end() && bool(it->second);
}

// A pair without a function is passed over silently, so a caller that must know asks
// possuiOperacao first. The stored function itself runs, not a copy of it, so it must not replace
// its own entry while it is running.
void EdocManagerCore::executaOperacao(TAbaEdoc aba, TOperacaoEdoc operacao)
{
    const auto it = m_operacoes.find({int(aba), int(operacao)});
    if (it != m_operacoes.end() && it->second)
        it->second();
}

// Gives 0 when no document is open. setarParametrosEDoc passes that on as the company, and its
// check for an empty result then deals with the missing row.
double EdocManagerCore::empresaDoDocumentoAtual() const
{
    db::Query* q = queryDocumentoAtual();
    return q ? q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0;
}

// Reads the parameters of the current document's company and hands the login to the transport. A
// cnpj that is not null takes the place of the company's own. Errors derived from std::exception
// are shown in a box and not passed on, so returning from here does not tell the caller that the
// transport is configured.
void EdocManagerCore::setarParametrosEDoc(const rtl::Variant& cnpj)
{
    try {
        db::Query& q = *m_Q_Parametros;
        q.Close();
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresaDoDocumentoAtual());
        q.Open();
        // With no parameter row, the first entry of the table already throws and its message is
        // the one shown. With a row, the first null column in the table's order decides the
        // message, so the order of ExigidosEdoc is the order in which the user is asked for
        // missing settings.
        for (const ExigidoEdoc& e : ExigidosEdoc)
            if (q.IsEmpty() || q.FieldByName(QString::fromUtf16(e.coluna)).IsNull())
                throw Excecao(QString::fromUtf16(e.mensagem));
        TLoginEdoc login;
        login.host = campoTexto(q, u"EDOC_HOST");
        login.porta = campoTexto(q, u"EDOC_PORTA");
        login.grupo = campoTexto(q, u"EDOC_GRUPO");
        login.usuario = campoTexto(q, u"EDOC_USUARIO");
        login.senha = campoTexto(q, u"EDOC_SENHA");
        login.delimitador = campoTexto(q, u"EDOC_DELIMITADOR");
        login.cnpj = cnpj.isNull() ? campoTexto(q, u"CNPJ") : cnpj.toString();
        m_transporte->configure(login);
    } catch (const std::exception& e) {
        // The previous company's address and login must not serve this one.
        m_transporte->clear();
        ui::MessageBox(
            QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro "
                           "retornado.") +
                u'\n' + MensagemDe(e),
            QStringLiteral("Gerenciador e-Doc"), ui::MB_OK | ui::MB_ICONERROR);
    }
}

// Describes the visible tabs to the functions that read replies. A visible NF-e or load-list tab
// turns all three flags off. With every tab visible, as after construction, the three are false;
// with CT-e alone visible, abaCTe is the true one. The flags are worked out separately, so more
// than one can be true.
TContextoRetorno EdocManagerCore::contextoRetorno() const
{
    TContextoRetorno c;
    c.delimitador = delimitador();
    c.abaMDFe = abaVisivel(TAbaEdoc::MDFe) && !abaVisivel(TAbaEdoc::NFe) && !abaVisivel(TAbaEdoc::Romaneio);
    c.abaCTe = (abaVisivel(TAbaEdoc::CTe) || abaVisivel(TAbaEdoc::Viagem)) && !abaVisivel(TAbaEdoc::NFe) &&
               !abaVisivel(TAbaEdoc::Romaneio);
    c.abaNFSe = abaVisivel(TAbaEdoc::NFSe) && !abaVisivel(TAbaEdoc::NFe) && !abaVisivel(TAbaEdoc::Romaneio);
    // The lambda captures this pointer and not the object, so a copy of the context depends on the
    // connection alone. Each call of it runs one query for the description of a situation.
    db::Database* banco = m_banco;
    c.descricaoSituacao = [banco](const QString& situacao) {
        db::Query q(banco);
        q.SQL.SetText(QStringLiteral(
            "SELECT SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(:SITUACAO, 'NF'), 1, 100) D FROM DUAL"));
        q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(situacao);
        q.Open();
        return q.Fields(0).AsString();
    };
    return c;
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no context.
TRetornoManager EdocManagerCore::lerRetornoConsulta(const QString& linha, double id) const
{
    return ::lerRetornoConsulta(linha, id, contextoRetorno());
}

// Asks the service for one NF-e by its access key, limited to one row, and reads the reply with
// the context of the tabs visible now. The key becomes part of the address, so it goes through
// managerQueryValue first. The id is not sent: it is handed on to the reader of the reply.
TRetornoManager EdocManagerCore::consultarNFePorChave(const QString& chave, double id)
{
    const QString retorno = m_transporte->get(
        QStringLiteral(
            "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,"
            "email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=") +
        QString::fromLatin1(net::managerQueryValue(chave)));
    return lerRetornoConsulta(retorno, id);
}

TRetornoManager EdocManagerCore::interpretarRetornoManager(int id, const QString& chave,
                                                           const QString& retorno, const QString& modo,
                                                           bool consultarPorChave)
{
    return ::interpretarRetornoManager(
        id, chave, retorno, modo, consultarPorChave, contextoRetorno(), [this](const QString& c, double i) {
            // A function set in consultarDocumentoPorChave takes over the lookup; otherwise the
            // document is looked up as an NF-e. The choice is made when the lookup is called, so
            // the function can be set or changed between replies.
            return consultarDocumentoPorChave ? consultarDocumentoPorChave(c, i) : consultarNFePorChave(c, i);
        });
}

void EdocManagerCore::validaException(const QString& retorno) const
{
    ::validaException(retorno, delimitador());
}

bool EdocManagerCore::validaExceptionSemRetornarExcecao(const QString& retorno) const
{
    return ::validaExceptionSemRetornarExcecao(retorno);
}

void EdocManagerCore::validarModo(const QString& retorno)
{
    exibirLog(textoValidarModo(retorno, delimitador()), Qt::black);
}

// The cancellation reply supplies just the message. The rest of the result comes from a new lookup
// by access key, whose own retorno_completo is then replaced by that message. The text is made
// first, so if making it throws, no second request is sent.
TRetornoManager EdocManagerCore::validaRetornoCancelamento(const QString& retorno,
                                                           const QString& chave_acesso, double id_nota)
{
    const QString mensagem = textoRetornoCancelamento(retorno, delimitador());
    TRetornoManager r = consultarNFePorChave(chave_acesso, id_nota);
    r.retorno_completo = mensagem;
    return r;
}

void EdocManagerCore::dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                                        int id_recepcao_produto, int sequencial_pedido_destino,
                                        bool cancelamento_nota)
{
    // The values are matched by position, so their order must stay that of the members of the
    // record. The two ids are both int and could be swapped without a compile error.
    DadosCancelamentoEdoc = {
        justificativa, motivo, reimprime, id_recepcao_produto, sequencial_pedido_destino, cancelamento_nota};
}

// The first tab in this order whose query is open and has a row decides, whether or not that tab
// is visible. If an NF-e and a CT-e are both open, the NF-e is the current document. The destined
// notes come last and count for the entry-invoice form alone. The result is null when nothing is
// open.
db::Query* EdocManagerCore::queryDocumentoAtual() const
{
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio, TAbaEdoc::OrdemCompra, TAbaEdoc::CTe,
                         TAbaEdoc::Viagem, TAbaEdoc::NFSe, TAbaEdoc::MDFe})
        if (temLinha(queryDaAba(aba)))
            return queryDaAba(aba);
    if (temLinha(m_Q_NotasDestinadas.get()) && vIdentificador == u"Ex_F_Nota_Entrada_Novo")
        return m_Q_NotasDestinadas.get();
    return nullptr;
}

// Puts the chosen documents in key list 1 and opens the query that reads it. A tab without rows,
// or one not handled here such as CT-e, leaves the list empty and so gives a query without rows.
// The result is the member query itself, so the next call replaces its rows.
db::Query& EdocManagerCore::selecionarNFe(TAbaEdoc aba)
{
    // Both lists are emptied before the tab is looked at, so ids of an earlier selection cannot
    // join this one.
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    if (aba == TAbaEdoc::NFe) {
        if (temLinha(m_Q_NFe.get()))
            InsereClausulaIn(1, m_Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
    } else if (aba == TAbaEdoc::Romaneio && m_Q_Romaneio->Active()) {
        db::Query& q = *m_Q_Romaneio;
        // The scan for ticked rows moves the cursor to the end, so the user's row is remembered
        // and restored. Record numbers start at 1; a lower one means there is no row to return to.
        const int atual = q.RecNo();
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                InsereClausulaIn(1, q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
        if (atual > 0)
            q.SetRecNo(atual);
    } else if (aba == TAbaEdoc::NFSe && temLinha(m_Q_NFSe.get())) {
        InsereClausulaIn(1, m_Q_NFSe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
        const db::Field& titulo = m_Q_NFSe->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        // An NFS-e may have no receivable title; list 10 then stays empty instead of getting a
        // null.
        if (!titulo.IsNull())
            InsereClausulaIn(10, titulo.Value());
    } else if (aba == TAbaEdoc::OrdemCompra) {
        selecionarNotasOrdemCompra();
    }
    // This has to follow the filling of the lists, because the query reads list 1 at the moment it
    // opens.
    reabre(*m_Q_NFeSelecionada);
    m_Q_NFeSelecionada->First();
    return *m_Q_NFeSelecionada;
}

// Reads the current list again, so that changed situations show, and ticks the documents of
// `selecao` once more. It adds ticks and clears none: a load-list row that its SQL already
// delivers ticked stays so. A document no longer in the list is passed over. Errors go to the log
// and do not reach the caller.
void EdocManagerCore::remarcarSelecionados(db::Dataset& selecao)
{
    try {
        db::Query* lista = queryDocumentoAtual();
        if (!lista)
            return;
        // The ids are copied before the list is reopened, so the ticking below does not depend on
        // the cursor of `selecao`, which this loop leaves at its end.
        std::vector<rtl::Variant> ids;
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            ids.push_back(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
        reabre(*lista);
        // The NF-e tab shows one document, always ticked.
        if (lista != m_Q_NFe.get() && lista->FindField(QStringLiteral("SEL")))
            for (const rtl::Variant& id : ids)
                if (lista->Locate(QStringLiteral("ID_NOTA_FISCAL"), {id})) {
                    lista->Edit();
                    lista->FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
                    lista->Post();
                }
        lista->First();
        // The situation is read from the reopened row, so a cancellation stored just before is
        // already seen here.
        if (lista == m_Q_NFe.get() && abaVisivel(TAbaEdoc::NFe) && OnNFeCanceladaRemarcada &&
            lista->FieldByName(QStringLiteral("SITUACAO")).AsString() == u"C")
            OnNFeCanceladaRemarcada();
    } catch (const std::exception& e) {
        exibirLog(MensagemDe(e), Qt::black);
    }
}

// The selection buttons work on one tab, the first visible one in this order; with all tabs
// visible that is OrdemCompra. The NF-e, NFS-e and destined-note tabs are not in the list, so when
// no other tab shows, the buttons do nothing.
std::optional<TAbaEdoc> EdocManagerCore::abaSelecao() const
{
    for (TAbaEdoc aba :
         {TAbaEdoc::OrdemCompra, TAbaEdoc::Romaneio, TAbaEdoc::Viagem, TAbaEdoc::CTe, TAbaEdoc::MDFe})
        if (abaVisivel(aba))
            return aba;
    return std::nullopt;
}

void EdocManagerCore::b_SelecionarTodosClick()
{
    if (const std::optional<TAbaEdoc> aba = abaSelecao())
        marcar(*aba, 1);
}

void EdocManagerCore::b_DesmarcarTodosClick()
{
    if (const std::optional<TAbaEdoc> aba = abaSelecao())
        marcar(*aba, 0);
}

void EdocManagerCore::b_InverterSelecaoClick()
{
    if (const std::optional<TAbaEdoc> aba = abaSelecao())
        marcar(*aba, -1);
}

// modo 1 ticks, 0 unticks and -1 inverts each row. Rows are written in the order the user sees
// them, which matters when just the first 50 are to be ticked. A tab without an open query is left
// alone.
void EdocManagerCore::marcar(TAbaEdoc aba, int modo)
{
    db::Query* q = queryDaAba(aba);
    if (!q || !q->Active())
        return;
    // Inverting must work on the ticks made in memory, so the list is read again for the other two
    // modes only.
    if (modo >= 0)
        reabre(*q);
    const bool romaneio = aba == TAbaEdoc::Romaneio;
    // The load list's controls are switched off while many rows change. They are switched on again
    // on both ways out, normal and by exception.
    if (romaneio)
        q->DisableControls();
    try {
        // OrdemVisao gives the record numbers in the order shown on screen. Without it the query's
        // own order counts, from 1 to RecordCount.
        std::vector<int> registros;
        if (OrdemVisao)
            registros = OrdemVisao(aba);
        else
            for (int r = 1; r <= q->RecordCount(); ++r)
                registros.push_back(r);
        // The rows are found again by their document, never by their number:
        // two series may share a number.
        std::vector<rtl::Variant> ids;
        ids.reserve(registros.size());
        for (int r : registros) {
            q->SetRecNo(r);
            ids.push_back(q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
        }
        // The reference is taken once and its value follows the current row, so grava can use it
        // after each Locate.
        db::Field& sel = q->FieldByName(QStringLiteral("SEL"));
        auto grava = [&](const rtl::Variant& id, int valor) {
            if (!q->Locate(QStringLiteral("ID_NOTA_FISCAL"), {id}))
                return;
            q->Edit();
            // A negative value flips the tick: 1 becomes 0 and anything else becomes 1. A value of
            // 0 or 1 is stored as it is.
            sel.SetValue(rtl::Variant(valor < 0 ? (sel.AsInteger() == 1 ? 0 : 1) : valor));
            q->Post();
        };
        std::size_t limite = ids.size();
        // With 80 rows, Yes first clears all 80 and then ticks the first 50 in view order; No
        // ticks all 80. With exactly 50 rows the question is not asked. The clearing is needed
        // because the SQL itself delivers some rows ticked, and those after the 50th would stay
        // so.
        if (romaneio && modo == 1 && ids.size() > 50 &&
            ui::MessageBox(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"),
                           QStringLiteral("Atenção"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
            // These ids come from the query and not from `ids`, which holds just the rows
            // OrdemVisao returned. They are collected before the first write because grava moves
            // the cursor that this loop walks.
            std::vector<rtl::Variant> todos;
            for (q->First(); !q->Eof(); q->Next())
                todos.push_back(q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
            for (const rtl::Variant& id : todos)
                grava(id, 0);
            limite = 50;
        }
        for (std::size_t i = 0; i < limite; ++i)
            grava(ids[i], modo);
        q->First();
    } catch (...) {
        // Without this, an error on the way would leave the list's controls switched off. The
        // exception then goes on to the caller unchanged.
        if (romaneio)
            q->EnableControls();
        throw;
    }
    if (romaneio)
        q->EnableControls();
}

// Loads both parameter sets for one company and derives the two integration flags from the sales
// set. A company without a sales row gets both flags as false, so values from the company before
// do not linger.
void EdocManagerCore::abreParametros(double codigoEmpresa)
{
    db::Query& p = *m_Q_Parametros;
    p.Close();
    p.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    p.Open();
    db::Query& v = *m_Q_ParametrosVendas;
    v.Close();
    v.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    v.Open();
    // Ravex (layout R) trips go out from this window; the other providers
    // through the trip-monitoring form.
    utilizaSistemaMonitoramento =
        !v.IsEmpty() && v.FieldByName(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM")).AsInteger() == 1 &&
        v.FieldByName(QStringLiteral("LAYOUT_INTEGRACAO")).AsString() == u"R";
    utilizaIntegracaoSafeTrace =
        !v.IsEmpty() && v.FieldByName(QStringLiteral("INTEGRA_SAFE_TRACE")).AsInteger() == 1;
}

// Depends on abreParametros having run for the company in question. Before that the query is
// closed and the answer is false.
bool EdocManagerCore::empresaUtilizaNFe() const
{
    return m_Q_ParametrosVendas->Active() && !m_Q_ParametrosVendas->IsEmpty() &&
           m_Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() == 1;
}

// Lets abreNFe succeed for an imported entry note even when the NF-e query itself gives no row.
bool EdocManagerCore::nfeImportada() const
{
    return vIdentificador == u"Ex_F_Nota_Entrada_Novo" && temLinha(m_Q_NotasDestinadas.get()) &&
           m_Q_NotasDestinadas->FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1;
}

// Opens one NF-e and everything that depends on it. The order matters: the parameters come last
// because their company is taken from the rows just opened. Returns false when neither an NF-e row
// nor an imported entry note was found.
bool EdocManagerCore::abreNFe(int id_nota_fiscal)
{
    db::Query& q = *m_Q_NFe;
    q.Close();
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsInteger(id_nota_fiscal);
    // The comparison is passed as 1 or 0. With 1 the query drops its condition on VISUALIZAR; with
    // 0 the view row must exist and be marked visible.
    q.ParamByName(QStringLiteral("IVA_INCLUSO"))
        .SetAsInteger(ConfiguracaoRotinas(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() ==
                      CodigoPaisIvaIncluso);
    q.Open();
    // Closed for every form, so that the note of an NF-e opened earlier cannot be taken for the
    // current document. It is then opened again for the entry-invoice form alone.
    m_Q_NotasDestinadas->Close();
    if (vIdentificador == u"Ex_F_Nota_Entrada_Novo") {
        m_Q_NotasDestinadas->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsInteger(id_nota_fiscal);
        m_Q_NotasDestinadas->Open();
    }
    db::Query* atual = queryDocumentoAtual();
    abreParametros(atual ? atual->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0);
    return !q.IsEmpty() || nfeImportada();
}

// Key list 14 must already hold the load lists. The company comes from queryDocumentoAtual, where
// an NF-e row still open ranks before the load list, so close the other queries first if the
// parameters are to follow the load list.
bool EdocManagerCore::abreRomaneio()
{
    reabre(*m_Q_Romaneio);
    abreParametros(empresaDoDocumentoAtual());
    return !m_Q_Romaneio->IsEmpty();
}

// True when an occurrence item exists for the order of this invoice. The link is the order and not
// the invoice: an invoice without an order finds nothing, because null equals no value in SQL.
bool EdocManagerCore::VerificaBO(int AID_NFe) const
{
    db::Query q(m_banco);
    q.SQL.SetText(
        QStringLiteral("SELECT 1 FROM KORDA_MAT.NOTA_SAIDA N, KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B\n"
                       " WHERE N.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND N.ID_NOTA_FISCAL = :ID_NFE"));
    q.ParamByName(QStringLiteral("ID_NFE")).SetAsInteger(AID_NFe);
    q.Open();
    return !q.IsEmpty();
}

// Searches for titles that have no DATA_BAIXA yet and answers true when there are none. With two
// titles, one settled and one open, the open one is found and the answer is false. Notes without
// titles, or an empty key list 9, also give true, so the list has to be filled beforehand.
bool EdocManagerCore::titulosReceberBaixados() const
{
    db::Query q(m_banco);
    q.SQL.SetText(QStringLiteral(
        "SELECT RR.SEQUENCIAL_TITULO_RECEBER, RR.DATA_BAIXA\n"
        "  FROM KORDA_FIN.TITULO_RECEBER RR, KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
        " WHERE RR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "   AND RR.DATA_BAIXA IS NULL\n"
        "   AND R.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 9)"));
    q.Open();
    return q.IsEmpty();
}

// Both outputs are written in either case. A missing MDF-e gives company 0, an empty model and
// false; an existing one without a model code gives '58'.
bool EdocManagerCore::empresaModeloMDFe(int id_mdfe, double& empresa, QString& modelo) const
{
    db::Query q(m_banco);
    q.SQL.SetText(QStringLiteral("SELECT CODIGO_EMPRESA, NVL(MODELO_CODIGO_DOCUMENTO, '58') MODELO\n"
                                 "  FROM KORDA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"));
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsInteger(id_mdfe);
    q.Open();
    empresa = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    modelo = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("MODELO")).AsString();
    return !q.IsEmpty();
}

// Checks the load-list rows with emission form 1 (Normal), ticked or not, against the billing date
// chosen in the program. The first refused row ends the run through the abort in
// validarDataFaturamento, with the cursor still on that row. Unless the date parameter is 1,
// nothing is checked.
void EdocManagerCore::validarDataFaturamentoRomaneio()
{
    if (vParametroDataFaturamento != 1)
        return;
    db::Query& q = *m_Q_Romaneio;
    if (!q.Active())
        return;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1)
            validarDataFaturamento(
                vDataFaturamento,
                rtl::DateToStr(q.FieldByName(QStringLiteral("DATA_SAIDA_ENTRADA")).AsDateTime()),
                vCodigoEmpresa);
}

// The company's setting is asked first, and when it does not call for the guide the answer is
// false without a look at the guides. False therefore has two meanings: not required, or none
// entered. COUNT(NUMERO_GUIA) passes over nulls, so a guide row without a number does not count.
bool EdocManagerCore::existeGuiaRecolhimentoOrdemCompra(double idOrdemCompra, double codigoEmpresa) const
{
    db::Query p(m_banco);
    p.SQL.SetText(
        QStringLiteral("SELECT NVL(INFORMAR_GUIA_RECOLHIMENTO, 0) INFORMAR\n"
                       "  FROM KORDA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :EMPRESA"));
    p.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(codigoEmpresa);
    p.Open();
    if (p.IsEmpty() || p.Fields(0).AsInteger() != 1)
        return false;
    db::Query g(m_banco);
    g.SQL.SetText(QStringLiteral("SELECT COUNT(NUMERO_GUIA) FROM KORDA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS\n"
                                 " WHERE ID_ORDEM_COMPRA_GADO = :ORDEM"));
    g.ParamByName(QStringLiteral("ORDEM")).SetAsFloat(idOrdemCompra);
    g.Open();
    return g.Fields(0).AsInteger() > 0;
}

// Shared by the one-value lookups below. The SQL must have a parameter called ID, and the first
// column of the first row is the result. No row gives a null value, so a caller cannot tell a
// missing row from a null column.
rtl::Variant EdocManagerCore::valorConsulta(const QString& sql, double id) const
{
    db::Query q(m_banco);
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
    q.Open();
    return q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value();
}

double EdocManagerCore::empresaNotaFiscal(double idNotaFiscal) const
{
    return valorConsulta(
               QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
               idNotaFiscal)
        .toFloat();
}

// A column name cannot be bound as a parameter, so it is joined into the SQL text. It must
// therefore be a name fixed in the code, as in the two callers below, and not come from input. An
// invoice without a category matches no row.
QString EdocManagerCore::colunaCategoriaNFe(double idNotaFiscal, const QString& coluna) const
{
    return valorConsulta(QStringLiteral("SELECT C.") + coluna +
                             QStringLiteral(" FROM KORDA_NFE.NOTA_FISCAL N, KORDA_VEN.CATEGORIA_PEDIDO C\n"
                                            " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = N.CATEGORIA\n"
                                            "   AND N.ID_NOTA_FISCAL = :ID"),
                         idNotaFiscal)
        .toString();
}

QString EdocManagerCore::cnpjIntermediadorNFe(double idNotaFiscal) const
{
    return colunaCategoriaNFe(idNotaFiscal, QStringLiteral("CNPJ_INTERMEDIADOR"));
}

QString EdocManagerCore::perfilCategoriaNFe(double idNotaFiscal) const
{
    return colunaCategoriaNFe(idNotaFiscal, QStringLiteral("IDENTIFICACAO_PERFIL"));
}

// Permission is the default: a null column reads as 1, and a company without a parameter row is
// allowed as well. A stored value other than 1 is what forbids it.
bool EdocManagerCore::permiteContingenciaFSDA(double codigoEmpresa) const
{
    const rtl::Variant v = valorConsulta(
        QStringLiteral(
            "SELECT NVL(PERMITE_CONTIGENCIA_FSDA, 1) FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :ID"),
        codigoEmpresa);
    return v.isNull() || v.toInt() == 1;
}

// Counts the company's model 55 documents issued in EPEC (form 4) that are still in situation P.
// In the 44-digit access key the model stands at positions 21 and 22, after state (2), year and
// month (4) and CNPJ (14): 2 + 4 + 14 = 20.
int EdocManagerCore::pendentesEpec(double codigoEmpresa) const
{
    return int(valorConsulta(QStringLiteral("SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL\n"
                                            " WHERE CODIGO_EMPRESA = :ID AND CHAVE_ACESSO IS NOT NULL\n"
                                            "   AND SUBSTR(CHAVE_ACESSO, 21, 2) = '55' AND SITUACAO = 'P'\n"
                                            "   AND FORMA_EMISSAO = 4"),
                             codigoEmpresa)
                   .toInt());
}

// Both the word and the code must occur, since 108 or 109 alone could be part of some other number
// in the reply. The word is found in any case. 108 is tested first, so a reply holding both codes
// is reported as a momentary stop. True means the red line is already in the log.
bool EdocManagerCore::verificarServicoParalisado(const QString& retorno)
{
    const bool paralisado = retorno.toUpper().contains(u"PARALISADO");
    if (paralisado && retorno.contains(u"108")) {
        exibirLog(QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente"), Qt::red);
        return true;
    }
    if (paralisado && retorno.contains(u"109")) {
        exibirLog(QStringLiteral("SEFAZ: Serviço paralizado sem Previsão"), Qt::red);
        return true;
    }
    return false;
}

// There are two ways to reach 55. An invoice without a model keeps its row through the (+) and
// gets it from NVL; an invoice that is not found gives an empty text and gets it from the last
// line.
QString EdocManagerCore::modeloDocumentoNFe(double idNotaFiscal) const
{
    const QString modelo =
        valorConsulta(QStringLiteral("SELECT NVL(M.CODIGO, '55') FROM KORDA_FIS.MODELO_DOCUMENTO_EFD M, "
                                     "KORDA_NFE.NOTA_FISCAL N\n"
                                     " WHERE N.ID_MODELO_DOCUMENTO_EFD = M.ID_MODELO_DOCUMENTO_EFD(+)\n"
                                     "   AND N.ID_NOTA_FISCAL = :ID"),
                      idNotaFiscal)
            .toString();
    return modelo.isEmpty() ? QStringLiteral("55") : modelo;
}

QString EdocManagerCore::buscarXMLCancelamentoNFe(const QString& chave)
{
    try {
        const QString retorno = m_transporte->get(
            QStringLiteral("/ManagerAPIWeb/nfe/"
                           "consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=") +
            QString::fromLatin1(net::managerQueryValue(chave)));
        // An error reply is turned into an exception here, so it ends in the same empty result as
        // a request that failed.
        validaException(retorno);
        return extrairXMLProc(retorno, u"</procCancNFe>");
    } catch (const std::exception&) {
        // No cancellation XML is stored then; the cancellation itself stands.
        return {};
    }
}

// Compares a note's exit date with the chosen billing date and with the control record of that
// day. To pass, the day must have a record whose situation is neither empty, P nor F, and the two
// dates must be equal. Each refusal shows its message and then aborts, so the caller's work stops
// too.
void validarDataFaturamento(const QString& dataFaturamento, const QString& dataSaida, double codigoEmpresa)
{
    // Does not return: rtl::Abort leaves by exception. The checks below rely on it, for instance
    // when they read Fields(0) after an empty result has been refused.
    auto recusa = [](const QString& texto) {
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        rtl::Abort();
    };
    rtl::TDateTime faturamento = 0;
    rtl::TDateTime saida = 0;
    // The second date is not parsed when the first one fails. The query still runs then, but its
    // result does not count, because datasValidas is tested before it.
    const bool datasValidas =
        rtl::TryStrToDate(dataFaturamento, faturamento) && rtl::TryStrToDate(dataSaida, saida);
    // This is a free function without a core object, so it uses the shared connection of the
    // global routines. TRUNC drops the time of day from the stored date, so a record saved at
    // 14:30 still matches its day.
    db::Query q(&BancoDadosRotinas());
    q.SQL.SetText(QStringLiteral("SELECT SITUACAO FROM KORDA_FIS.CONTROLE_DATA_FATURAMENTO\n"
                                 " WHERE CODIGO_EMPRESA = :EMPRESA AND TRUNC(DATA_FATURAMENTO) = :DATA"));
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(codigoEmpresa);
    q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(faturamento);
    q.Open();
    const QString naoAberta =
        QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
    if (!datasValidas || q.IsEmpty())
        recusa(naoAberta);
    const QString situacao = q.Fields(0).AsString();
    if (situacao.isEmpty() || situacao == u"P")
        recusa(naoAberta);
    if (situacao == u"F")
        recusa(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! "));
    // With billing date 10/05, a note of 09/05 is refused here and one of 11/05 by the next test;
    // 10/05 passes both.
    if (saida < faturamento)
        recusa(QStringLiteral(
                   "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento "
                   "escolhida na tela principal! (Data Saída Nota: ") +
               dataSaida + QStringLiteral(" Data de Faturamento: ") + dataFaturamento + u')');
    if (saida > faturamento)
        recusa(QStringLiteral("A Data Movimento ") + dataSaida +
               QStringLiteral(" maior que a Data do Faturamento ") + dataFaturamento);
}
