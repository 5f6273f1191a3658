/*
 * Builds the conference copy of the CT-e sheet and shows it on the screen. One master query lists
 * a row per CT-e and driver, and three further queries, tied to it by ID_CTE, give the documents,
 * the charges and the vehicles. Two reports, the DACTE and its manual twin, are laid out over
 * these same four queries, so the last call to abre decides both the data and which report
 * relatorio returns. While a report runs, the band events count the sheets and reopen the three
 * dependent queries for the current CT-e.
 */
#include "module/edoc_manager/prints/U_eDoc_DacteConferencia.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioAuxiliares.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/DacteLayout.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"

using namespace Qt::StringLiterals;

namespace {

// One row per CT-e and driver; the insurer and the cargo quantity are the
// first found among the CT-e of key list 5.
constexpr char16_t SqlDacte[] =
    u"SELECT C.*, C.CFOP || ' - ' || NO.DESCRICAO CFOP_NATUREZA,\n"
    u"       DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_RAZAO_SOCIAL, 1, C.DESTINATARIO_RAZAO_SOCIAL, 3, "
    u"C.DESTINATARIO_RAZAO_SOCIAL, C.TOMADOR_RAZAO_SOCIAL) TOMADOR_NOME,\n"
    u"       DECODE(C.TOMADOR_PAPEL, 0, NVL(C.REMETENTE_CNPJ, C.REMETENTE_CPF), 1, NVL(C.DESTINATARIO_CNPJ, "
    u"C.DESTINATARIO_CPF), C.TOMADOR_CNPJ) TOMADOR_DOCUMENTO,\n"
    u"       NVL(C.REMETENTE_CNPJ, C.REMETENTE_CPF) REM_CNPJ_CPF, NVL(C.DESTINATARIO_CNPJ, "
    u"C.DESTINATARIO_CPF) "
    u"DEST_CNPJ_CPF,\n"
    u"       DECODE(C.MRODO_LOTACAO, 0, 'NÃO', 'SIM') MRODO_LOTACAO_TEXTO,\n"
    u"       DECODE(C.TIPO_CTE, 0, 'CT-e Normal', 1, 'Complemento de Valores', 2, 'Anulação de Valores', 3, "
    u"'Substitutivo') DESCRICAO_TIPO_CTE,\n"
    u"       DECODE(C.TIPO_SERVICO, 0, 'Normal', 1, 'Subcontratação', 2, 'Redespacho', 3, 'Redespacho "
    u"Intermediário', 4, 'Vinculado ao Multimodal') DESCRICAO_TIPO_SERVICO,\n"
    u"       DECODE(C.TOMADOR_PAPEL, 0, 'Remetente', 1, 'Destinatário', 2, 'Outros') DESCRICAO_TOMADOR,\n"
    u"       DECODE(C.FORMA_PAGAMENTO, 0, 'PAGO', 1, 'A PAGAR', 'OUTROS') DESCRICAO_PAGAMENTO,\n"
    u"       C.CIDADE_INI_XMUN || ' - ' || C.CIDADE_INI_UF ORIGEM_PRESTACAO,\n"
    u"       C.CIDADE_FIM_XMUN || ' - ' || C.CIDADE_FIM_UF DESTINO_PRESTACAO,\n"
    u"       '(' || C.ICMS_CST || ') ' || ST.DESCRICAO DESCRICAO_CST_ICMS,\n"
    u"       E.RAZAO_SOCIAL NOME_EMPRESA, E.ENDERECO || ',' || E.BAIRRO || ', ' || E.CIDADE || '-' || E.UF "
    u"LOGRADOURO_EMPRESA,\n"
    u"       E.TELEFONE FONE_EMPRESA, E.CEP CEP_EMPRESA, 0 VALOR_ICMS_ST,\n"
    u"%SEGURO%"
    u"       (SELECT REPLACE(TO_CHAR(MIN(G.QUANTIDADE), 'FM9999999990.0000'), '.', ',') FROM "
    u"KORDA_FIS.CTE_CARGA G\n"
    u"         WHERE G.ID_CTE = C.ID_CTE AND NVL(C.TIPO_CTE, 0) IN (0, 3)\n"
    u"           AND G.ID_CTE_CARGA = (SELECT MIN(G2.ID_CTE_CARGA) FROM KORDA_FIS.CTE_CARGA G2\n"
    u"                                  JOIN KORDA_FIS.CTE C2 ON C2.ID_CTE = G2.ID_CTE AND NVL(C2.TIPO_CTE, "
    u"0) IN "
    u"(0, 3)\n"
    u"                                 WHERE G2.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE "
    u"= 5))) "
    u"Q_CARGA,\n"
    u"       VP.CNPJ_FORNECEDOR, VP.NUMERO_COMPROVANTE, VP.CNPJ_PAGAMENTO CNPJ_RESPONSAVEL,\n"
    u"       M.NOME NOME_MOTORISTA, M.CPF CPF_MOTORISTA, M.ID_CTE_MOTORISTA\n"
    u"  FROM KORDA_FIS.CTE C\n"
    u"  JOIN KORDA_FIS.CTE_MOTORISTA M ON M.ID_CTE = C.ID_CTE\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.NATUREZA_OPERACAO NO ON NO.CODIGO_NATUREZA_OPERACAO = C.CFOP\n"
    u"  LEFT JOIN KORDA_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = C.ICMS_CST\n"
    u"  LEFT JOIN KORDA_FIS.CTE_VALE_PEDAGIO VP ON VP.ID_CTE = C.ID_CTE\n"
    u" WHERE C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN\n"
    u"                     WHERE CHAVE = DECODE(:manual, 1, 25, 5))\n"
    u" ORDER BY C.SERIE, C.NUMERO_DOCUMENTO, C.ID_CTE, M.ID_CTE_MOTORISTA";

// The insurer's columns, from the first insurance row of the CT-e of key list 5.
QString colunasSeguro()
{
    // Each pair below is an SQL expression and the column name it gets, and becomes one scalar
    // subquery. MIN keeps each subquery to a single value, as a column of the select list
    // requires. The text replaces a placeholder in the middle of that list, so the last column
    // also has to end with a comma.
    QString r;
    for (const auto& [expressao, nome] :
         {std::pair{u"MIN(S.NOME_SEGURADORA)", u"NOME_SEGURADORA"},
          std::pair{u"DECODE(MIN(S.RESPONSAVEL_SEGURO), 0, 'Remetente', 1, 'Expedidor', 2, 'Recebedor', 3, "
                    u"'Destinatário', 4, 'Emitente do CT-e', 5, 'Tomador de Serviço')",
                    u"RESPONSAVEL"},
          std::pair{u"MIN(S.NUMERO_APOLICE)", u"NUMERO_APOLICE"},
          std::pair{u"MIN(S.NUMERO_AVERBACAO)", u"NUMERO_AVERBACAO"}})
        r += u"       (SELECT "_s + QString::fromUtf16(expressao) +
             u" FROM KORDA_FIS.CTE_SEGURO S WHERE S.ID_CTE = C.ID_CTE\n"
             u"           AND S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM KORDA_FIS.CTE_SEGURO S2\n"
             u"                                   WHERE S2.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN "
             u"WHERE CHAVE = 5))) "_s +
             QString::fromUtf16(nome) + u",\n"_s;
    return r;
}

// DESC_DOC_NFE stays null for a document without an access key, and TP_DOC then says 'NF'. With a
// key, characters 26 to 34 are the nine digits of the invoice number within the 44-digit NF-e key,
// so the number is cut from the key and not read from D.NUMERO.
constexpr char16_t SqlDocumentos[] =
    u"SELECT D.ID_CTE_DOCUMENTO,\n"
    u"       DECODE(D.NFE_CHAVE_ACESSO, NULL, NULL, 'CHAVE: ' || D.NFE_CHAVE_ACESSO || ' NF ' || "
    u"SUBSTR(D.NFE_CHAVE_ACESSO, 26, 9)) DESC_DOC_NFE,\n"
    u"       DECODE(D.NFE_CHAVE_ACESSO, NULL, 'NF', 'NFe') TP_DOC, D.RETIRADA_CNPJ,\n"
    u"       D.SERIE || '/' || D.NUMERO DESC_NF, D.NFE_CHAVE_ACESSO\n"
    u"  FROM KORDA_FIS.CTE_DOCUMENTO D\n"
    u" WHERE D.ID_CTE = :id_cte\n"
    u" ORDER BY D.ID_CTE_DOCUMENTO";

// The components, then the tariff: the total of the components over the
// cargo quantity of units '01' (in tonnes) and '02'.
constexpr char16_t SqlServicos[] =
    u"SELECT M.NOME DESCRICAO_TIPO_DESPESA, S.VALOR, 1 ORDEM\n"
    u"  FROM KORDA_FIS.CTE_SERVICO_COMPONENTE S\n"
    u"  LEFT JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL\n"
    u" WHERE S.ID_CTE = :id_cte\n"
    u"UNION ALL\n"
    u"SELECT 'TARIFA', NVL(SUM(DECODE(G.QUANTIDADE, 0, 0, NULL, 0,\n"
    u"           (SELECT SUM(S.VALOR) FROM KORDA_FIS.CTE_SERVICO_COMPONENTE S WHERE S.ID_CTE = :id_cte)\n"
    u"           / DECODE(G.CODIGO_UNIDADE_MEDIDA, '01', G.QUANTIDADE / 1000, G.QUANTIDADE))), 0), 2\n"
    u"  FROM (SELECT CODIGO_UNIDADE_MEDIDA, SUM(QUANTIDADE) QUANTIDADE FROM KORDA_FIS.CTE_CARGA\n"
    u"         WHERE ID_CTE = :id_cte AND CODIGO_UNIDADE_MEDIDA IN ('01', '02')\n"
    u"         GROUP BY CODIGO_UNIDADE_MEDIDA) G\n"
    u" ORDER BY 3";

// Type '00' is named a trailer and any other value, null included, a tractor. The descending sort
// puts '00' after the higher codes, so the tractors come before their trailers; the remaining sort
// columns keep the order stable between runs.
constexpr char16_t SqlTransportador[] =
    u"SELECT DECODE(V.TIPO_RODADO, '00', 'Reboque', 'Tração') TIPO_VEICULO, V.PLACA_VEICULO, V.UF,\n"
    u"       V.PROPRIETARIO_RNTRC RNTRC_PROPRIETARIO\n"
    u"  FROM KORDA_FIS.CTE_VEICULO V\n"
    u" WHERE V.ID_CTE = :id_cte\n"
    u" ORDER BY V.TIPO_RODADO DESC, V.PLACA_VEICULO, V.UF, V.PROPRIETARIO_RNTRC";

} // namespace

// An empty setting falls back to the built-in portal, so the hint on the sheet is not left without
// an address.
QString PortalConsultaCTe()
{
    const QString portal = Configuracao("KORDA_PORTAL_CTE", u"eDoc/PortalConsultaCTe"_s);
    return portal.isEmpty() ? u"www.cte.fazenda.gov.br/portal"_s : portal;
}

// The row sources are made before cria runs, because the layout receives plain pointers to them.
// Both reports share them, so the two cannot show different lists at the same time. Members are
// destroyed in reverse order of declaration, which removes the row sources and the reports before
// the queries.
TDacteConferencia::TDacteConferencia(db::Database* banco)
    : Q_DacteConferencia(std::make_unique<db::Query>(banco))
    , Q_DocDacte(std::make_unique<db::Query>(banco))
    , Q_ServicoDacte(std::make_unique<db::Query>(banco))
    , Q_DacteTransportador(std::make_unique<db::Query>(banco))
    , DacteConferencia(std::make_unique<report::Report>())
    , ppRCT(std::make_unique<report::Report>())
{
    Q_DacteConferencia->SQL.SetText(QString::fromUtf16(SqlDacte).replace(u"%SEGURO%"_s, colunasSeguro()));
    // The handler keeps a pointer to this object; the class cannot be copied or moved, so the
    // pointer stays valid as long as the query exists.
    Q_DacteConferencia->AfterOpen = [this](db::Dataset&) { Q_DacteConferenciaAfterOpen(); };
    Q_DocDacte->SQL.SetText(QString::fromUtf16(SqlDocumentos));
    // The tariff row is a sum over the two cargo units. With components of 500, a cargo of 20000
    // in unit '01' gives 500 / 20 = 25, and 50 in unit '02' adds 500 / 50 = 10, so the row shows
    // 35. A zero or null quantity counts as 0 and avoids a division by zero, and the ORDEM column
    // keeps the row last.
    Q_ServicoDacte->SQL.SetText(QString::fromUtf16(SqlServicos));
    Q_DacteTransportador->SQL.SetText(QString::fromUtf16(SqlTransportador));
    m_dacte = std::make_unique<report::DatasetRowSource>(*Q_DacteConferencia);
    m_dacte->setDateFields({u"DATA_EMISSAO"_s, u"MRODO_DATA_PREVISAO_ENTREGA"_s});
    m_documentos = std::make_unique<report::DatasetRowSource>(*Q_DocDacte);
    m_servicos = std::make_unique<report::DatasetRowSource>(*Q_ServicoDacte);
    m_transportador = std::make_unique<report::DatasetRowSource>(*Q_DacteTransportador);
    cria(*DacteConferencia, u"DacteConferencia"_s);
    cria(*ppRCT, u"ppRCT"_s);
}

// Defined here because the header only declares the query, report and row source classes, and
// unique_ptr needs the full types to delete them.
TDacteConferencia::~TDacteConferencia() = default;

// Remembers the choice for relatorio and passes it to the query, where 1 selects key list 25 and 0
// list 5. The drivers are joined with an inner join, so a CT-e without one gives no row and may
// leave the result empty. The query is closed first so that it runs again with the new parameter.
bool TDacteConferencia::abre(bool manual)
{
    m_manual = manual;
    Q_DacteConferencia->Close();
    Q_DacteConferencia->ParamByName(u"manual"_s).SetAsInteger(manual ? 1 : 0);
    Q_DacteConferencia->Open();
    return !Q_DacteConferencia->IsEmpty();
}

// Follows the flag of the last abre, even one that returned false; before the first call it gives
// the DACTE.
report::Report& TDacteConferencia::relatorio()
{
    return m_manual ? *ppRCT : *DacteConferencia;
}

// Needs a successful abre first. Each header printed during the run raises contadorPaginas, and it
// is not reset here, so a caller who wants the count to start at 1 sets it to 0.
report::Document TDacteConferencia::gera()
{
    return report::generate(relatorio());
}

void TDacteConferencia::visualiza(QWidget* dono)
{
    TF_Preview preview(dono);
    preview.Execute(relatorio());
}

void VisualizaConferenciaCTe(EdocManagerCore& nucleo, bool conferencia, bool manual, QWidget* dono)
{
    TDacteConferencia dacte(nucleo.banco());
    dacte.contadorPaginas = 0;
    for (const bool lista25 : {false, true}) {
        // The test on the request comes first, so a list nobody asked for is not opened. With
        // conferencia false and manual true, the first pass ends here without a query and the
        // second opens list 25.
        if (!(lista25 ? manual : conferencia) || !dacte.abre(lista25))
            continue;
        // The guard is created before the buttons go off and lives until the end of this pass, so
        // its destructor runs even when the preview throws.
        const TReabilitaBotoesEdoc reabilita{nucleo};
        nucleo.habilitarBotoes(false);
        dacte.visualiza(dono);
    }
}

void TDacteConferencia::Q_DacteConferenciaAfterOpen()
{
    // Runs after each opening, when the fields exist, and gives the amounts two decimals and a
    // thousands separator. A column the query does not return is skipped by the null test.
    for (const char16_t* campo : {u"ICMS_BASE_CALCULO", u"ICMS_ALIQUOTA", u"ICMS_ALIQUOTA_REDUCAO",
                                  u"ICMS_VALOR", u"VALOR_TOTAL_CARGA", u"CTESUB_VALOR_DOCUMENTO",
                                  u"VALOR_PRESTACAO_SERV_RECEBER", u"VALOR_PRESTACAO_SERVICO_TOTAL"})
        if (db::Field* f = Q_DacteConferencia->FindField(QString::fromUtf16(campo)))
            f->DisplayFormat = u"#,0.00"_s;
}

// The name does more than label the report: "ppRCT" selects the manual variant, so renaming it
// means changing the comparison below and the constructor together.
void TDacteConferencia::cria(report::Report& r, const QString& nome)
{
    r.name = nome;
    const bool manual = nome == u"ppRCT";
    r.title = manual ? u"RCT de Conferência"_s : u"DACTE de Conferência"_s;
    // The same sheet as the component's DACTE, marked as a conference copy;
    // the manual documents' twin titled as a freight document.
    edoc::DacteOptions opcoes;
    opcoes.copy = edoc::AuxiliaryCopy::Conference;
    opcoes.portal = PortalConsultaCTe();
    if (manual) {
        opcoes.title = u"CT"_s;
        opcoes.subtitle = u"Conhecimento Transporte"_s;
    }
    // The sources are matched by position: CT-e, documents, charges, vehicles. This call has to
    // precede the findBand lines, since it creates the bands they look up, and those results are
    // used without a null test.
    edoc::buildDacte(r, {m_dacte.get(), m_documentos.get(), m_servicos.get(), m_transportador.get()}, opcoes);
    r.findBand(u"ppHeaderBand1"_s)->beforePrint = [this, &r](report::BandEvent&) {
        ppHeaderBand1BeforePrint(r);
    };
    r.findBand(u"ppDetailBand4"_s)->beforePrint = [this](report::BandEvent&) { ppDetailBand4BeforePrint(); };
    // Groups break when the value changes from one row to the next, so they depend on the query's
    // sort ending in ID_CTE and ID_CTE_MOTORISTA. Rows (10, 1), (10, 2) and (11, 3) give three
    // sheets.
    r.addGroup(u"ppGroupCTe"_s, u"ID_CTE"_s).newPage = true;
    // Each driver of a CT-e gets its own sheet.
    r.addGroup(u"ppGroupMotorista"_s, u"ID_CTE_MOTORISTA"_s).newPage = true;
}

// Counts before writing the label, so the first header printed shows "1/1" and the third "1/3".
// Anything that prints this band once more also raises the number.
void TDacteConferencia::ppHeaderBand1BeforePrint(report::Report& relatorio)
{
    CarregaLogotipoUmaVez(relatorio.find<report::ImageControl>(u"ppImageDacte"_s));
    ++contadorPaginas;
    if (auto* folha = relatorio.find<report::Label>(u"ppLabelPagina"_s))
        folha->text = u"1/"_s + QString::number(contadorPaginas);
}

void TDacteConferencia::ppDetailBand4BeforePrint()
{
    // The documents and components of the CT-e on this sheet, then its vehicles.
    const rtl::Variant id = Q_DacteConferencia->FieldByName(u"ID_CTE"_s).Value();
    // Closing before the parameter changes makes each query run again; without it the sheet would
    // show the rows of the CT-e before. The queries are shared, so this serves both reports.
    for (db::Query* q : {Q_DocDacte.get(), Q_ServicoDacte.get(), Q_DacteTransportador.get()}) {
        q->Close();
        q->ParamByName(u"id_cte"_s).SetValue(id);
        q->Open();
    }
}
