/*
 * Builds the conference copy of the DANFE from three queries: the documents of key list 5, and the
 * items and installments of the current document. The constructor lays the sheet out over them and
 * hooks the events, abre opens the document query, and gera, imprime or visualiza then runs the
 * report. During the run the group header and detail events reopen the dependent queries with the
 * current ID_NOTA_FISCAL. So abre has to come before any output, and a text set through marcas
 * counts for the runs that follow it.
 */
#include "module/edoc_manager/prints/U_eDoc_DanfeConferencia.h"

#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioAuxiliares.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/DanfeLayout.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"

using namespace Qt::StringLiterals;

namespace {

// The documents of key list 5. Amounts are stored with "." as decimal sign
// and the ICMS is printed without its poverty-fund part.
constexpr char16_t SqlDanfeConferencia[] =
    u"SELECT V.ID_NOTA_FISCAL, V.FANTASIA_EMIT,\n"
    u"       V.ENDERECO_EMIT || ' ' || V.NUMERO_EMIT || ' ' || V.BAIRRO_EMIT ENDERECO_REMETENTE,\n"
    u"       V.MUNICIPIO_EMIT || ' - ' || V.CEP_EMIT MUNICIPIO_EMIT, 'FONE: ' || V.TELEFONE_EMIT "
    u"FONE_EMITENTE,\n"
    u"       V.NUMERO_DOCUMENTO, V.SERIE, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA,\n"
    u"       V.NOME_DEST, V.INSCRICAO_ESTADUAL_DEST, V.IEST,\n"
    u"       KORDA.FORMATA_CNPJ(V.CNPJ_CPF_DEST) CNPJ_CPF_DESTINATARIO,\n"
    u"       V.LOGRADOURO_DEST || ',' || V.NUMERO_DEST ENDERECO_DESTINATARIO, V.BAIRRO_DEST, V.CEP_DEST,\n"
    u"       V.MUNICIPIO_DEST, V.TELEFONE_DEST, V.UF_DEST,\n"
    u"       TO_CHAR(TO_DATE(V.DATA_EMISSAO, 'YYYY-MM-DD'), 'DD/MM/YYYY') DATA_EMISSAO_NOTA,\n"
    u"       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') DATA_SAIDA_ENTRADA_NOTA,\n"
    u"       NVL(TO_CHAR(R.HORARIO_SAIDA, 'HH24:MI:SS'), TO_CHAR(SYSDATE, 'HH24:MI:SS')) HORA_SAIDA,\n"
    u"       TO_CHAR(R.HORARIO_SAIDA, 'HH24:MI:SS') HORARIO_SAIDA_ROMANEIO,\n"
    u"       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') "
    u"DESCRICAO_FATURAMENTO,\n"
    u"       TO_NUMBER(NVL(V.BASE_CALCULO_ICMS, 0)) BASE_CALCULO_ICMS,\n"
    u"       TO_NUMBER(NVL(V.VALOR_ICMS, 0)) - TO_NUMBER(NVL(V.VALOR_FCP, 0)) VALOR_ICMS,\n"
    u"       TO_NUMBER(NVL(V.BASE_CALCULO_ICMS_ST, 0)) BASE_CALCULO_ICMS_ST,\n"
    u"       TO_NUMBER(NVL(V.VALOR_ICMS_ST, 0)) - TO_NUMBER(NVL(V.VALOR_FCPST, 0)) VALOR_ICMS_ST,\n"
    u"       TO_NUMBER(NVL(V.TOTAL_PRODUTOS, 0)) TOTAL_PRODUTOS, TO_NUMBER(NVL(V.VALOR_FRETE, 0)) "
    u"VALOR_FRETE,\n"
    u"       TO_NUMBER(NVL(V.VALOR_SEGURO, 0)) VALOR_SEGURO, TO_NUMBER(NVL(V.VALOR_DESCONTO, 0)) "
    u"VALOR_DESCONTO,\n"
    u"       TO_NUMBER(NVL(V.DESPESAS_ACESSORIAS, 0)) DESPESAS_ACESSORIAS, TO_NUMBER(NVL(V.VALOR_IPI, 0)) "
    u"VALOR_IPI,\n"
    u"       TO_NUMBER(NVL(V.VALOR_TOTAL, 0)) VALOR_TOTAL, TO_NUMBER(NVL(V.PESO_LIQUIDO, 0)) PESO_LIQUIDO,\n"
    u"       TO_NUMBER(NVL(V.PESO_BRUTO, 0)) PESO_BRUTO,\n"
    u"       V.XNOME_TRANS, DECODE(V.MODALIDADE_FRETE, 0, '0-Emitente', 1, '1-Dest/Rem', 2, '2-Terceiros',\n"
    u"                             9, '9-Sem Frete') MODALIDADE_FRETES,\n"
    u"       V.PLACA, V.UF_PLACA, KORDA.FORMATA_CNPJ(V.CPF_CNPJ_TRANS) CPF_CNPJ_TRANSPORTADORA,\n"
    u"       V.XENDER_TRANS, V.XMUN_TRANS, V.UF, V.IE_TRANS, NVL(V.QUANTIDADE_VOLUMES, 0) "
    u"QUANTIDADE_VOLUMES,\n"
    u"       V.ESPECIE_VOLUMES, V.MARCA, V.INFORMACOES_COMPLEMENTARES, V.INFORMACOES_ADICIONAIS_FISCO\n"
    u"  FROM KORDA_NFE.VW_NFE2 V\n"
    u"  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
    u" WHERE V.ID_NOTA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5)\n"
    u" ORDER BY V.ID_NOTA_FISCAL";

// A returned item of kind 'V' prints no quantity. Unit, quantity and unit
// value are the commercial ones, else the item's own: what the TX2 sends.
constexpr char16_t TextoSqlItem[] =
    u"SELECT I.CODIGO_PRODUTO, TRIM(I.DESCRICAO || ' ' || I.INFORMACOES_ADICIONAIS) DESCRICAO, I.NCM, "
    u"I.CST_ICMS,\n"
    u"       I.CFOP, NVL(I.UNIDADE_COMERCIAL, I.UNIDADE_MEDIDA) UNIDADE_MEDIDA,\n"
    u"       DECODE(I.TIPO_DEVOLUCAO, 'V', 0, TO_NUMBER(NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE))) "
    u"QUANTIDADE,\n"
    u"       TO_NUMBER(NVL(I.VALOR_UNITARIO_COMERCIAL, I.VALOR_UNITARIO)) VALOR_UNITARIO,\n"
    u"       NVL(IT.QUANTIDADE_VOLUMES, 0) QUANTIDADE_VOLUMES, TO_NUMBER(NVL(I.TOTAL_ITEM, 0)) TOTAL_ITEM,\n"
    u"       TO_NUMBER(NVL(I.BASE_CALCULO_ICMS, 0)) BASE_CALCULO_ICMS,\n"
    u"       TO_NUMBER(NVL(I.VALOR_ICMS, 0)) - NVL(IT.VALOR_FCP, 0) VALOR_ICMS,\n"
    u"       TO_NUMBER(NVL(I.VALOR_IPI, 0)) VALOR_IPI,\n"
    u"       TO_NUMBER(NVL(I.ALIQUOTA_ICMS, 0)) - NVL(IT.ALIQUOTA_FCP, 0) ALIQUOTA_ICMS,\n"
    u"       TO_NUMBER(NVL(I.ALIQUOTA_IPI, 0)) ALIQUOTA_IPI,\n"
    u"       NVL(PN.CASA_DECIMAL_QUANTIDADE_NFE, 4) CASA_DECIMAL_QUANTIDADE_NFE, I.ORIGEM,\n"
    u"       NF.CODIGO_EMPRESA EMITENTE, NF.TIPO_DOCUMENTO, NVL(NF.FINALIDADE_EMISSAO, 0) "
    u"FINALIDADE_EMISSAO\n"
    u"  FROM KORDA_NFE.VW_ITEM_NFE2 I\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_NFE.ITEM_NOTA IT ON IT.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"  LEFT JOIN KORDA_NFE.PARAMETROS PN ON PN.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
    u" WHERE I.ID_NOTA_FISCAL = :id_nota_fiscal\n"
    u" ORDER BY I.NUMERO_ITEM";

// The due date as its text: read back from the stored text, the date has no
// date type a mask could print.
constexpr char16_t TextoSqlFatura[] =
    u"SELECT F.NDUP, F.VDUP, TO_CHAR(TO_DATE(F.DVENC, 'YYYY-MM-DD'), 'DD/MM/YYYY') DATA_VENCIMENTO\n"
    u"  FROM KORDA_NFE.VW_FATURA2 F\n"
    u" WHERE F.ID_NOTA_FISCAL = :id_nota_fiscal\n"
    u"   AND TO_NUMBER(TO_CHAR(F.VDUP, 'FM999999999999990.00')) > 0\n"
    u" ORDER BY F.NDUP";

} // namespace

// Gives the item query, which expects the parameter id_nota_fiscal. The poverty-fund part is taken
// off both value and rate: an ICMS of 200 at 20 with a fund part of 20 at 2 gives 180 at 18.
// Without a company setting the quantity gets 4 decimals.
QString SqlDanfeConferenciaItem()
{
    return QString::fromUtf16(TextoSqlItem);
}

// Gives the installment query, which takes the same parameter as the item query. Installments with
// a value of zero or less, or with no value, are left out, and the rest are sorted by NDUP.
QString SqlDanfeConferenciaFatura()
{
    return QString::fromUtf16(TextoSqlFatura);
}

// The order matters: the row sources need their queries, the layout needs the row sources, and the
// controls and bands can be looked up once the layout has created them. No query is opened here.
TDanfeConferencia::TDanfeConferencia(db::Database* banco)
    : Q_DanfeConferencia(std::make_unique<db::Query>(banco))
    , Q_DanfeConferenciaItem(std::make_unique<db::Query>(banco))
    , Q_DanfeConferenciaFatura(std::make_unique<db::Query>(banco))
    , Relatorio(std::make_unique<report::Report>())
{
    // A few columns have fallbacks worth knowing. HORA_SAIDA takes the database's current time
    // when there is no HORARIO_SAIDA, while HORARIO_SAIDA_ROMANEIO stays null in that case.
    // TIPO_NOTA turns a TIPO_DOCUMENTO of 0 into 2 and anything else into 1. Amounts that are null
    // become 0, so the subtractions do not turn null.
    Q_DanfeConferencia->SQL.SetText(QString::fromUtf16(SqlDanfeConferencia));
    Q_DanfeConferenciaItem->SQL.SetText(SqlDanfeConferenciaItem());
    Q_DanfeConferenciaFatura->SQL.SetText(SqlDanfeConferenciaFatura());
    m_ppDanfe = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferencia);
    m_ppItem = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaItem);
    m_ppFatura = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaFatura);

    // The date of exit or entry is a date, whatever the query gives.
    m_ppDanfe->setDateFields({u"DATA_SAIDA_ENTRADA_NOTA"_s});

    // The component's DANFE sheet, marked as a conference copy.
    Relatorio->name = u"Relatorio"_s;
    Relatorio->title = u"DANFE de Conferência"_s;
    // The sources are matched by position, with the installments before the items, unlike the
    // order in which they are created above.
    edoc::buildDanfe(*Relatorio, {m_ppDanfe.get(), m_ppFatura.get(), m_ppItem.get()},
                     edoc::AuxiliaryCopy::Conference);
    // The handlers set from here on capture this object, which cannot be left behind by them
    // because it owns the report that holds them.
    Relatorio->beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };
    m_logo = Relatorio->find<report::ImageControl>(u"ppImage1"_s);
    // These pointers do not own the labels; they belong to the report's layout. marcas writes
    // through them without a null test, so the layout must keep these three names.
    m_marcas[0] = Relatorio->find<report::Label>(u"ppLabelDocumento"_s);
    m_marcas[1] = Relatorio->find<report::Label>(u"ppLabelPara"_s);
    m_marcas[2] = Relatorio->find<report::Label>(u"ppLabelConferencia"_s);
    Relatorio->findBand(u"ppGroupHeaderBand2"_s)->beforePrint = [this](report::BandEvent&) {
        ppGroupHeaderBand2BeforePrint();
    };
    Relatorio->findBand(u"ppDetailBand2"_s)->beforePrint = [this](report::BandEvent&) {
        ppDetailBand2BeforePrint();
    };
}

// Defined here because deleting the unique_ptr members needs the full types, which the includes of
// this file provide.
TDanfeConferencia::~TDanfeConferencia() = default;

// Key list 5 has to be filled beforehand, and it is matched against ID_NOTA, while the items and
// installments are found by ID_NOTA_FISCAL. Closing first makes a second call read the list again.
// False means that no document matched.
bool TDanfeConferencia::abre()
{
    Q_DanfeConferencia->Close();
    Q_DanfeConferencia->Open();
    return !Q_DanfeConferencia->IsEmpty();
}

// Replaces the three texts of the mark across the sheet. They are kept in the labels, so they stay
// for each later run until the next call, and a change made after gera does not alter a document
// already generated.
void TDanfeConferencia::marcas(const QString& primeira, const QString& segunda, const QString& terceira)
{
    m_marcas[0]->text = primeira;
    m_marcas[1]->text = segunda;
    m_marcas[2]->text = terceira;
}

// Running the report fires the events below, which move the item and installment queries on; the
// document query must already be open.
report::Document TDanfeConferencia::gera()
{
    return report::generate(*Relatorio);
}

// Generates the document and sends it to the printer without a preview.
void TDanfeConferencia::imprime()
{
    ImprimeDocumentoDireto(gera());
}

// The preview receives the report itself and not a generated document, so the report and its
// queries have to outlive it; both are members, and the preview ends with this method.
void TDanfeConferencia::visualiza(QWidget* dono)
{
    TF_Preview preview(dono);
    preview.Execute(*Relatorio);
}

void TDanfeConferencia::RelatorioBeforePrint()
{
    CarregaLogotipoUmaVez(m_logo);
}

// Loads the installments of the current document before the group header prints. For a document
// with ID_NOTA_FISCAL 70 the parameter becomes 70; without the reopening, the next document would
// show the installments of 70 again.
void TDanfeConferencia::ppGroupHeaderBand2BeforePrint()
{
    Q_DanfeConferenciaFatura->Close();
    Q_DanfeConferenciaFatura->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_DanfeConferencia->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_DanfeConferenciaFatura->Open();
}

// Does for the items what the group header does for the installments. It reads the key from the
// document query's current row, so that query must not be moved by code running in between.
void TDanfeConferencia::ppDetailBand2BeforePrint()
{
    Q_DanfeConferenciaItem->Close();
    // The parameter is set between closing and opening, because an open query keeps the rows it
    // was opened with.
    Q_DanfeConferenciaItem->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_DanfeConferencia->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_DanfeConferenciaItem->Open();
}
