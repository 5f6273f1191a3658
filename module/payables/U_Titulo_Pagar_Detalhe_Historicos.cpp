// The title editor's read-only histories and summaries: the payment summary
// per currency, cancelled electronic payments and settlements, approvals,
// the conversion the title belongs to, the advance titles that paid it and,
// for an advance, what it paid and its compensation totals.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

// The currencies of the title's payments other than the national one, in
// the order of their first bank movement.
const char16_t SQLConfigKorda[] =
    u"SELECT /*PRG #4044*/ C.CONTA_MOEDA_INTERNACIONAL, P.MOEDA_PAGAMENTO\n"
    u"  FROM KORDA.CONFIG_KORDA C\n"
    u"  LEFT JOIN (SELECT MOEDA_PAGAMENTO, MIN(SEQUENCIAL_MOVIMENTO_BANCARIO) ORDEM\n"
    u"               FROM KORDA_FIN.PAGAMENTO_TITULO\n"
    u"              WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    u"              GROUP BY MOEDA_PAGAMENTO) P\n"
    u"    ON NVL(TO_CHAR(P.MOEDA_PAGAMENTO), '-') <> NVL(C.MOEDA_NACIONAL, '-')\n"
    u" ORDER BY P.ORDEM";

// Net payments and invoice payments of the title summed per currency: the
// national one, the configuration's two foreign ones and the two currencies
// the title was paid in.
const char16_t SQLResumo[] =
    u"SELECT /*PRG #4044*/ X.N VALOR_LIQUIDADO_N,\n"
    u"       CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND X.E1 <> 0 THEN X.E1 ELSE X.I1 END\n"
    u"           VALOR_LIQUIDADO1_E,\n"
    u"       CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND X.E2 <> 0 THEN X.E2 ELSE X.I2 END\n"
    u"           VALOR_LIQUIDADO2_E\n"
    u"  FROM KORDA.CONFIG_KORDA C,\n"
    u"       (SELECT NVL(SUM(CASE WHEN (P.FATURA = 0 AND TO_CHAR(P.MOEDA) = NVL(CF.MOEDA_NACIONAL, '0'))\n"
    u"                              OR (P.FATURA = 1 AND P.MOEDA <> CF.E1) THEN P.VALOR ELSE 0 END), 0) N,\n"
    u"               NVL(SUM(CASE WHEN P.MOEDA = CF.E1 THEN P.VALOR ELSE 0 END), 0) E1,\n"
    u"               NVL(SUM(CASE WHEN P.MOEDA = CF.E2 THEN P.VALOR ELSE 0 END), 0) E2,\n"
    u"               NVL(SUM(CASE WHEN P.MOEDA = NVL(:moeda_internacional1, 0) THEN P.VALOR ELSE 0 END), 0) "
    u"I1,\n"
    u"               NVL(SUM(CASE WHEN P.MOEDA = NVL(:moeda_internacional2, 0) THEN P.VALOR ELSE 0 END), 0) "
    u"I2,\n"
    u"               COUNT(*) QTDE\n"
    u"          FROM (SELECT 0 FATURA, NVL(PT.MOEDA_PAGAMENTO, 0) MOEDA, NVL(PT.VALOR_LIQUIDO, 0) VALOR\n"
    u"                  FROM KORDA_FIN.PAGAMENTO_TITULO PT WHERE PT.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    u"                UNION ALL\n"
    u"                SELECT 1, NVL(T.CODIGO_INDICE, 0), NVL(PF.VALOR_LIQUIDO, 0)\n"
    u"                  FROM KORDA_FIN.PAGAMENTO_FATURA PF\n"
    u"                  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
    u"PF.SEQUENCIAL_TITULO_PAGAR\n"
    u"                 WHERE PF.SEQUENCIAL_TITULO_PAGAR = :sequencial) P,\n"
    u"               (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL, NVL(MAX(MOEDA_ESTRANGEIRA1), 0) E1,\n"
    u"                       NVL(MAX(MOEDA_ESTRANGEIRA2), 0) E2\n"
    u"                  FROM KORDA.CONFIG_KORDA) CF) X\n"
    u" WHERE X.QTDE > 0";

const char16_t SQLHistoricoCancelamentoPagFor[] =
    u"SELECT /*PRG #4044*/ H.SEQUENCIAL_PAGAMENTO, PE.NUMERO_PAGAMENTO, PE.DATA_PAGAMENTO,\n"
    u"       M.DESCRICAO_MODALIDADE,\n"
    u"       DECODE(H.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO,\n"
    u"       CASE WHEN TO_NUMBER(TO_CHAR(H.DATA_BAIXA, 'YYYY')) < 1900 THEN NULL ELSE H.DATA_BAIXA END "
    u"DATA_BAIXA,\n"
    u"       H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO\n"
    u"  FROM KORDA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H\n"
    u"  LEFT JOIN KORDA_FIN.PAGAMENTO_ELETRONICO PE ON PE.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO\n"
    u"  LEFT JOIN KORDA_FIN.TITULO_PAGAR_MODALIDADE M\n"
    u"    ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE\n"
    u" WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    u" ORDER BY H.DATA_CANCELAMENTO DESC";

const char16_t SQLHistoricoCancelamento[] = u"SELECT /*PRG #4044*/ DATA_CRIACAO, USUARIO, DATA, VALOR\n"
                                            u"  FROM KORDA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA\n"
                                            u" WHERE TIPO = 'P' AND ID_DOCUMENTO = :sequencial_titulo\n"
                                            u" ORDER BY DATA_CRIACAO DESC";

// The creation of the title, then its visas, approvals and refusals.
const char16_t SQLHistoricoAprovacao[] =
    u"SELECT /*PRG #4044*/ X.TIPO, X.USUARIO, X.DATA\n"
    u"  FROM (SELECT 1 ORDEM, 'Criação' TIPO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    u"        UNION ALL\n"
    u"        SELECT NVL(A.ID_TITULO_PAGAR_APROVACAO, 1),\n"
    u"               DECODE(A.TIPO, 'V', 'Visto', 'A', 'Aprovação', 'R', 'Redirecionada', 'N', 'Não "
    u"Aprovado',\n"
    u"                      'Pendente'),\n"
    u"               A.USUARIO, A.DATA\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR_APROVACAO A\n"
    u"         WHERE A.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) X\n"
    u" ORDER BY X.ORDEM, X.DATA";

const char16_t SQLParametros[] =
    u"SELECT /*PRG #4044*/ MAX(NVL(P.QTDE_APROVACAO_FINANCEIRA, 1)) QTDE_APROVACAO_FINANCEIRA\n"
    u"  FROM KORDA_FIN.PARAMETROS P\n"
    u" WHERE NVL(:CODIGO_EMPRESA, 0) = 0 OR P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The titles of one conversion, on the side `lado` (ORIGEM or DESTINO);
// `valor` is what each contributes.
QString SQLConversao(const QString& lado, const QString& valor, bool agrupa)
{
    QString sql =
        u"SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR \"Chave\", F.RAZAO_SOCIAL \"Fornecedor\",\n"
        u"       A.DATA_EMISSAO \"Emissão\", A.DATA_VENCIMENTO \"Vencimento\", "_s +
        valor +
        u" \"Valor\",\n"
        u"       A.CODIGO_EMPRESA_LOCAL \"Local\", A.CODIGO_EMPRESA \"Empresa\", A.NUMERO_TITULO \"Número "
        u"Título\",\n"
        u"       C.SEQUENCIAL_CONVERSAO \"Conversão\", C.DATA \"Data\", E.CODIGO_ESPECIE \"Esp\"\n"
        u"  FROM KORDA_FIN.ITEM_CONVERSAO_PAGAR I\n"
        u"  JOIN KORDA_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_"_s +
        lado +
        u"\n"
        u"  JOIN KORDA_FIN.CONVERSAO_TITULO_PAGAR C\n"
        u"    ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO AND C.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
        u"  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
        u"A.SEQUENCIAL_ESPECIE_TITULO\n"
        u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
        u" WHERE C.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO"_s;
    if (agrupa)
        sql += u"\n GROUP BY A.SEQUENCIAL_TITULO_PAGAR, F.RAZAO_SOCIAL, A.DATA_EMISSAO, A.DATA_VENCIMENTO, "
               u"A.VALOR,\n"
               u"          A.CODIGO_EMPRESA_LOCAL, A.CODIGO_EMPRESA, A.NUMERO_TITULO, "
               u"C.SEQUENCIAL_CONVERSAO, C.DATA,\n"
               u"          E.CODIGO_ESPECIE"_s;
    return sql + u"\n ORDER BY 1"_s;
}

const char16_t SQLTitulosAdiantamento[] =
    u"SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR, A.NUMERO_TITULO, A.VALOR, A.DATA_BAIXA,\n"
    u"       F.RAZAO_SOCIAL, PA.VALOR_PAGO,\n"
    u"       (SELECT SUM(P2.VALOR_PAGO) FROM KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P2\n"
    u"         WHERE P2.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_PAGAR) TOTAL_PAGO\n"
    u"  FROM KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA\n"
    u"  JOIN KORDA_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
    u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
    u" WHERE PA.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
    u" ORDER BY A.SEQUENCIAL_TITULO_PAGAR";

const char16_t SQLTipoBaixa[] =
    u"SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_BAIXA,\n"
    u"       PA.VALOR_PAGO\n"
    u"  FROM KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA\n"
    u"  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_PAGAR\n"
    u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    u" WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
    u" ORDER BY T.SEQUENCIAL_TITULO_PAGAR";

// Settlement groups of the title by compensation against receivables of
// its own supplier as a client: one per transaction and currency.
const char16_t SQLTitulosCompensados[] =
    u"SELECT COUNT(*) FROM (\n"
    u"SELECT /*PRG #4044*/ TTP.SEQUENCIAL_TITULO_PAGAR, TTP.ID_TRANSACAO, I.CODIGO_INDICE\n"
    u"  FROM KORDA_FIN.TRANSACAO_TITULO_PAGAR TTP\n"
    u"  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TTP.SEQUENCIAL_TITULO_PAGAR\n"
    u"  JOIN KORDA_FIN.TRANSACAO_RECEBER_PAGAR TRP ON TRP.ID_TRANSACAO = TTP.ID_TRANSACAO\n"
    u"  JOIN KORDA_FIN.TRANSACAO_BAIXAS_EFETUADAS TBE ON TBE.ID_TRANSACAO = TRP.ID_TRANSACAO\n"
    u"  JOIN KORDA_FIN.RECEBIMENTO_FATURA RF ON RF.ID_RECEBIMENTO_FATURA = TBE.ID_RECEBIMENTO_FATURA\n"
    u"  JOIN KORDA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER\n"
    u"  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
    u"  JOIN KORDA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO = TTP.ID_TRANSACAO\n"
    u"  JOIN KORDA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
    u"  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = TTP.CODIGO_INDICE\n"
    u" WHERE TTP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    u"   AND TB.TIPO = 'CD' AND CL.CODIGO_CLIENTE = T.CODIGO_FORNECEDOR\n"
    u" GROUP BY TTP.SEQUENCIAL_TITULO_PAGAR, TTP.ID_TRANSACAO, I.CODIGO_INDICE) X";

struct ColunaGrade {
    const char16_t* campo;
    const char16_t* caption;
};

void Prepara(db::Query& q, const char* nome, const QString& sql)
{
    q.Name = QString::fromUtf8(nome);
    q.SetDatabase(&DataModule_Library->Database1);
    q.SQL.SetText(sql);
}

// The formats are set after the open has shown the values: the texts bound
// to the query are drawn again with them.
void Formata(db::Dataset& d, std::initializer_list<const char*> campos, const QString& formato)
{
    for (const char* c : campos)
        if (db::Field* f = d.FindField(QString::fromUtf8(c)))
            f->DisplayFormat = formato;
    d.DisableControls();
    d.EnableControls();
}

ui::DataGrid* Grade(QWidget* dono, const char* nome, db::DataSource* ds,
                    std::initializer_list<ColunaGrade> colunas)
{
    auto* g = new ui::DataGrid(dono);
    g->setObjectName(QString::fromUtf8(nome));
    g->setDataSource(ds);
    for (const ColunaGrade& c : colunas)
        g->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.caption));
    return g;
}

// A read-only text of one field.
ui::DataEdit* Texto(QWidget* dono, const char* nome, db::DataSource* ds, const char* campo)
{
    auto* e = new ui::DataEdit(dono);
    e->setObjectName(QString::fromUtf8(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromUtf8(campo));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QWidget* NovaPagina(ui::PageControl* dono, const char* nome, const QString& caption)
{
    auto* p = new QWidget(dono);
    p->setObjectName(QString::fromUtf8(nome));
    dono->addPage(p, caption);
    return p;
}

} // namespace

void TF_Titulo_Pagar_Detalhe::CriaConsultasHistorico()
{
    Prepara(Q_ConfigKorda, "Q_ConfigKorda", QString::fromUtf16(SQLConfigKorda));
    Prepara(Q_Resumo, "Q_Resumo", QString::fromUtf16(SQLResumo));
    Q_Resumo.AfterOpen = [](db::Dataset& d) {
        Formata(d, {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"}, u",0.00"_s);
    };
    Prepara(Q_HistoricoCancelamentoPagFor, "Q_HistoricoCancelamentoPagFor",
            QString::fromUtf16(SQLHistoricoCancelamentoPagFor));
    Prepara(Q_HistoricoCancelamento, "Q_HistoricoCancelamento", QString::fromUtf16(SQLHistoricoCancelamento));
    Q_HistoricoCancelamento.AfterOpen = [](db::Dataset& d) { Formata(d, {"VALOR"}, u"##,###,##0.00"_s); };
    Prepara(Q_HistoricoAprovacao, "Q_HistoricoAprovacao", QString::fromUtf16(SQLHistoricoAprovacao));
    Prepara(Q_Parametros, "Q_Parametros", QString::fromUtf16(SQLParametros));
    Prepara(Q_ConversaoOrigem, "Q_ConversaoOrigem", SQLConversao(u"ORIGEM"_s, u"I.VALOR"_s, false));
    Prepara(Q_ConversaoDestino, "Q_ConversaoDestino", SQLConversao(u"DESTINO"_s, u"A.VALOR"_s, true));
    for (db::Query* q : {&Q_ConversaoOrigem, &Q_ConversaoDestino})
        q->AfterOpen = [](db::Dataset& d) { Formata(d, {"Valor"}, u",0.00;-,0.00"_s); };
    Prepara(Q_TitulosAdiantamento, "Q_TitulosAdiantamento", QString::fromUtf16(SQLTitulosAdiantamento));
    Q_TitulosAdiantamento.AfterOpen = [](db::Dataset& d) {
        Formata(d, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, u",0.00;-,0.00"_s);
    };
    Prepara(Q_TipoBaixa, "Q_TipoBaixa", QString::fromUtf16(SQLTipoBaixa));
    Q_TipoBaixa.AfterOpen = [](db::Dataset& d) { Formata(d, {"VALOR_PAGO"}, u",0.00"_s); };
    DS_Resumo.SetDataSet(&Q_Resumo);
    DS_HistoricoCancelamentoPagFor.SetDataSet(&Q_HistoricoCancelamentoPagFor);
    DS_HistoricoCancelamento.SetDataSet(&Q_HistoricoCancelamento);
    DS_HistoricoAprovacao.SetDataSet(&Q_HistoricoAprovacao);
    DS_ConversaoOrigem.SetDataSet(&Q_ConversaoOrigem);
    DS_ConversaoDestino.SetDataSet(&Q_ConversaoDestino);
    DS_TitulosAdiantamento.SetDataSet(&Q_TitulosAdiantamento);
    DS_TipoBaixa.SetDataSet(&Q_TipoBaixa);
    DS_Total.SetDataSet(&Q_Total);
}

void TF_Titulo_Pagar_Detalhe::CriaPaginasHistorico()
{
    TabSheet7 = NovaPagina(PageControl1, "TabSheet7", u"Histórico Cancelamento PagFor"_s);
    (new QVBoxLayout(TabSheet7))
        ->addWidget(Grade(TabSheet7, "dbgHistoricoCancelamentoPagFor", &DS_HistoricoCancelamentoPagFor,
                          {{u"SEQUENCIAL_PAGAMENTO", u"Chave"},
                           {u"NUMERO_PAGAMENTO", u"Número Pagamento"},
                           {u"DATA_PAGAMENTO", u"Data Pagamento"},
                           {u"DESCRICAO_MODALIDADE", u"Modalidade"},
                           {u"RETORNO", u"Retorno"},
                           {u"DATA_BAIXA", u"Data Baixa"},
                           {u"USUARIO_CANCELAMENTO", u"Usuário"},
                           {u"DATA_CANCELAMENTO", u"Data"}}));
    tbHistoricoCancelamentoBaixa =
        NovaPagina(PageControl1, "tbHistoricoCancelamentoBaixa", u"Hist. Cancelamento Baixa"_s);
    (new QVBoxLayout(tbHistoricoCancelamentoBaixa))
        ->addWidget(Grade(tbHistoricoCancelamentoBaixa, "dbgHistoricoCancelamento", &DS_HistoricoCancelamento,
                          {{u"DATA_CRIACAO", u"Cancelamento"},
                           {u"USUARIO", u"Usuário"},
                           {u"DATA", u"Baixa"},
                           {u"VALOR", u"Valor"}}));
    tbsHistoricoAprovacao = NovaPagina(PageControl1, "tbsHistoricoAprovacao", u"Histórico Aprovação"_s);
    (new QVBoxLayout(tbsHistoricoAprovacao))
        ->addWidget(Grade(tbsHistoricoAprovacao, "dbgHistoricoAprovacao", &DS_HistoricoAprovacao,
                          {{u"TIPO", u"Tipo"}, {u"USUARIO", u"Usuário"}, {u"DATA", u"Data"}}));
    CriaPaginaConversao();
    tabTitulosAdiantamento = NovaPagina(PageControl1, "tabTitulosAdiantamento", u"Títulos de Adiantamento"_s);
    auto* adiantamentos = new QVBoxLayout(tabTitulosAdiantamento);
    adiantamentos->addWidget(Grade(tabTitulosAdiantamento, "dbgTitulosAdiantamento", &DS_TitulosAdiantamento,
                                   {{u"SEQUENCIAL_TITULO_PAGAR", u"Chave"},
                                    {u"NUMERO_TITULO", u"Número Título"},
                                    {u"VALOR", u"Valor Título"},
                                    {u"DATA_BAIXA", u"Data Baixa"},
                                    {u"RAZAO_SOCIAL", u"Fornecedor"},
                                    {u"VALOR_PAGO", u"Valor Pago"}}));
    auto* total = new QWidget(tabTitulosAdiantamento);
    auto* linha = new QHBoxLayout(total);
    linha->addStretch(1);
    linha->addWidget(new QLabel(u"Total Pago"_s, total));
    linha->addWidget(Texto(total, "edtTotalPago", &DS_TitulosAdiantamento, "TOTAL_PAGO"));
    adiantamentos->addWidget(total);

    (new QVBoxLayout(gbTipoBaixa))
        ->addWidget(Grade(gbTipoBaixa, "dbgTipoBaixa", &DS_TipoBaixa,
                          {{u"SEQUENCIAL_TITULO_PAGAR", u"Chave"},
                           {u"NUMERO_TITULO", u"Número"},
                           {u"RAZAO_SOCIAL", u"Fornecedor"},
                           {u"DATA_BAIXA", u"Data Baixa"},
                           {u"VALOR_PAGO", u"Valor Pago"}}));
    auto* totais = new QGridLayout(p_Total);
    const struct {
        const char16_t* caption;
        const char* nome;
        const char* campo;
    } campos[] = {{u"Valor Adiantamento", "edtValorAdiantamento", "VALOR_ADIANTAMENTO"},
                  {u"Compensado", "edtCompensado", "T_COMPENSADO"},
                  {u"Ressarcido", "edtRessarcido", "T_RESARCIDO"},
                  {u"Saldo", "edtSaldo", "SALDO"}};
    int coluna = 0;
    for (const auto& c : campos) {
        totais->addWidget(new QLabel(QString::fromUtf16(c.caption), p_Total), 0, coluna);
        totais->addWidget(Texto(p_Total, c.nome, &DS_Total, c.campo), 1, coluna++);
    }
}

void TF_Titulo_Pagar_Detalhe::CriaPaginaConversao()
{
    tbs_Conversao = NovaPagina(PageControl1, "tbs_Conversao", u"Conversão"_s);
    auto* coluna = new QVBoxLayout(tbs_Conversao);
    auto* painel = new QWidget(tbs_Conversao);
    auto* linha = new QHBoxLayout(painel);
    const struct {
        const char16_t* caption;
        const char* nome;
        const char* campo;
    } campos[] = {{u"Conversão", "edtConversao", "Conversão"},
                  {u"Data", "edtDataConversao", "Data"},
                  {u"Valor", "edtValorConversao", "Valor"}};
    for (const auto& c : campos) {
        linha->addWidget(new QLabel(QString::fromUtf16(c.caption), painel));
        linha->addWidget(Texto(painel, c.nome, &DS_ConversaoDestino, c.campo));
    }
    coluna->addWidget(painel);
    const std::initializer_list<ColunaGrade> colunas{
        {u"Chave", u"Chave"},           {u"Esp", u"Esp"},         {u"Número Título", u"Número Título"},
        {u"Fornecedor", u"Fornecedor"}, {u"Emissão", u"Emissão"}, {u"Vencimento", u"Vencimento"},
        {u"Valor", u"Valor"},           {u"Local", u"Local"},     {u"Empresa", u"Empresa"}};
    auto* origem = new QGroupBox(u"Origem"_s, tbs_Conversao);
    dbg_Origem = Grade(origem, "dbg_Origem", &DS_ConversaoOrigem, colunas);
    (new QVBoxLayout(origem))->addWidget(dbg_Origem);
    auto* destino = new QGroupBox(u"Destino"_s, tbs_Conversao);
    dbg_Destino = Grade(destino, "dbg_Destino", &DS_ConversaoDestino, colunas);
    (new QVBoxLayout(destino))->addWidget(dbg_Destino);
    coluna->addWidget(origem, 1);
    coluna->addWidget(destino, 1);
    // The edited title stands out in both lists.
    for (ui::DataGrid* g : {dbg_Origem, dbg_Destino})
        g->model()->OnCellStyle = [this, g](int row, int, ui::CellStyle& estilo) {
            const bool proprio =
                g->model()->valueAt(row, u"Chave"_s).toFloat() == Campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();
            estilo.FontColor = proprio ? ui::clNavy : ui::clBlack;
            estilo.Bold = proprio;
        };
}

// The summary under the payment grid: the national currency, the
// quotation, the foreign currency and the legend of the grid's colours.
void TF_Titulo_Pagar_Detalhe::CriaResumo(QWidget* Pagina, QBoxLayout* Coluna)
{
    auto* resumo = new QWidget(Pagina);
    resumo->setObjectName(u"pnlResumo"_s);
    auto* paineis = new QHBoxLayout(resumo);
    paineis->setContentsMargins(0, 0, 0, 0);
    const auto painel = [&](const char* nome, int largura) {
        auto* p = new QFrame(resumo);
        p->setObjectName(QString::fromUtf8(nome));
        p->setFrameShape(QFrame::StyledPanel);
        new QGridLayout(p);
        paineis->addWidget(p, largura);
        return p;
    };
    const auto linha = [](QWidget* p, const char* nome, const QString& texto, QWidget* valor) {
        auto* grade = qobject_cast<QGridLayout*>(p->layout());
        const int r = grade->rowCount();
        auto* l = new QLabel(texto, p);
        if (nome)
            l->setObjectName(QString::fromUtf8(nome));
        grade->addWidget(l, r, 0);
        if (valor)
            grade->addWidget(valor, r, 1);
        return l;
    };
    const auto titulo = [&](QWidget* p, const char* nome, const QString& texto) {
        QLabel* l = linha(p, nome, texto, nullptr);
        QFont negrito = l->font();
        negrito.setBold(true);
        l->setFont(negrito);
        return l;
    };
    db::DataSource* t = &m_lista.DS_TituloPagar;

    pMoedaNacional = painel("pMoedaNacional", 2);
    lbMoedaNacional = titulo(pMoedaNacional, "lbMoedaNacional", u"Moeda Nacional"_s);
    linha(pMoedaNacional, nullptr, u"Original"_s,
          Texto(pMoedaNacional, "DBText_Original", t, "VALOR_TITULO"));
    linha(pMoedaNacional, nullptr, u"Atualizado"_s,
          Texto(pMoedaNacional, "DBText_AtualizadoResumo", t, "VALOR_ATUALIZADO"));
    DBText10 = Texto(pMoedaNacional, "DBText10", &DS_Resumo, "VALOR_LIQUIDADO_N");
    LbNacional = linha(pMoedaNacional, "LbNacional", u"Liquidado"_s, DBText10);
    DBText27 = Texto(pMoedaNacional, "DBText27", &DS_Resumo, "VALOR_LIQUIDADO1_E");
    LbEstrangeira1 = linha(pMoedaNacional, "LbEstrangeira1", u"Liquidado"_s, DBText27);
    DBText28 = Texto(pMoedaNacional, "DBText28", &DS_Resumo, "VALOR_LIQUIDADO2_E");
    LbEstrangeira2 = linha(pMoedaNacional, "LbEstrangeira2", u"Liquidado"_s, DBText28);
    lblEmAberto = new QLabel(pMoedaNacional);
    lblEmAberto->setObjectName(u"lblEmAberto"_s);
    lblEmAberto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linha(pMoedaNacional, nullptr, u"Em Aberto"_s, lblEmAberto);

    pCotacao = painel("pCotacao", 1);
    titulo(pCotacao, nullptr, u"Cotação"_s);
    linha(pCotacao, nullptr, u"Câmbio"_s, Texto(pCotacao, "DBText_ValorCambio", t, "VALOR_CAMBIO"));
    linha(pCotacao, nullptr, u"Hoje"_s, Texto(pCotacao, "DBText_CotacaoHoje", t, "COTACAO_HOJE"));

    pnlMoedaEstrangeira = painel("pMoedaEstrangeira", 2);
    lbMoedaEstrangeira = titulo(pnlMoedaEstrangeira, "lbMoedaEstrangeira", QString());
    linha(pnlMoedaEstrangeira, nullptr, u"Original"_s,
          Texto(pnlMoedaEstrangeira, "DBText_ValorTotal", t, "VALOR_TOTAL"));
    linha(pnlMoedaEstrangeira, nullptr, u"Atualizado"_s,
          Texto(pnlMoedaEstrangeira, "DBText_AtualizadoDolar", t, "VALOR_ATUALIZADO_DOLAR"));
    linha(pnlMoedaEstrangeira, nullptr, u"Liquidado"_s,
          Texto(pnlMoedaEstrangeira, "DBText_LiquidoDolar", t, "VALOR_LIQUIDO_DOLAR"));

    // The colours of the payment grid's rows.
    pLegenda = painel("pLegenda", 0);
    titulo(pLegenda, nullptr, u"Legenda"_s);
    ui::setFontColor(linha(pLegenda, "lblLiquidacao", u"Liquidação"_s, nullptr), ui::clBlack);
    ui::setFontColor(linha(pLegenda, "lblEstorno", u"Estorno"_s, nullptr), ui::clRed);
    for (QFrame* p : {pMoedaNacional, pCotacao, pnlMoedaEstrangeira, pLegenda})
        qobject_cast<QGridLayout*>(p->layout())
            ->setRowStretch(qobject_cast<QGridLayout*>(p->layout())->rowCount(), 1);
    Coluna->addWidget(resumo);
}

void TF_Titulo_Pagar_Detalhe::ReabreResumo()
{
    Reabre(Q_ConfigKorda, "sequencial", Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    rtl::Variant moedas[2];
    int i = 0;
    for (Q_ConfigKorda.First(); !Q_ConfigKorda.Eof() && i < 2; Q_ConfigKorda.Next())
        if (const rtl::Variant m = Q_ConfigKorda.FieldByName(u"MOEDA_PAGAMENTO"_s).Value(); !m.isNull())
            moedas[i++] = m;
    Q_Resumo.Close();
    Q_Resumo.ParamByName(u"sequencial"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Resumo.ParamByName(u"moeda_internacional1"_s).SetValue(moedas[0]);
    Q_Resumo.ParamByName(u"moeda_internacional2"_s).SetValue(moedas[1]);
    Q_Resumo.Open();
}

void TF_Titulo_Pagar_Detalhe::ReabreHistoricos()
{
    const rtl::Variant chave = Campo("SEQUENCIAL_TITULO_PAGAR").Value();
    Reabre(Q_HistoricoCancelamentoPagFor, "SEQUENCIAL_TITULO_PAGAR", chave);
    PageControl1->setTabVisible(u"TabSheet7"_s, !Q_HistoricoCancelamentoPagFor.IsEmpty());
    Reabre(Q_Parametros, "CODIGO_EMPRESA", Campo("CODIGO_EMPRESA").Value());
    Reabre(Q_HistoricoAprovacao, "SEQUENCIAL_TITULO_PAGAR", chave);
    PageControl1->setTabVisible(u"tbsHistoricoAprovacao"_s,
                                !Q_Parametros.IsEmpty() && Q_Parametros.Fields(0).AsFloat() > 1);
    Reabre(Q_TipoBaixa, "CHAVE", chave);
}

void TF_Titulo_Pagar_Detalhe::ExibeConversao()
{
    const auto c =
        Consulta(u"SELECT SEQUENCIAL_CONVERSAO FROM KORDA_FIN.ITEM_CONVERSAO_PAGAR\n"
                 u" WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE\n"
                 u" ORDER BY SEQUENCIAL_CONVERSAO"_s,
                 {{"CHAVE", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    const rtl::Variant conversao = c->IsEmpty() ? rtl::Variant(0) : c->Fields(0).Value();
    Reabre(Q_ConversaoOrigem, "SEQUENCIAL_CONVERSAO", conversao);
    Reabre(Q_ConversaoDestino, "SEQUENCIAL_CONVERSAO", conversao);
    PageControl1->setTabVisible(u"tbs_Conversao"_s, !Q_ConversaoDestino.IsEmpty());
}

void TF_Titulo_Pagar_Detalhe::ExibeTitulosAdiantamento()
{
    Reabre(Q_TitulosAdiantamento, "sequencial_titulo_pagar", Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    PageControl1->setTabVisible(u"tabTitulosAdiantamento"_s, !Q_TitulosAdiantamento.IsEmpty());
}

void TF_Titulo_Pagar_Detalhe::VerificaTitulosCompensados()
{
    const auto q = Consulta(QString::fromUtf16(SQLTitulosCompensados),
                            {{"SEQUENCIAL_TITULO_PAGAR", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    pnlOrdemVenda->setVisible(!q->IsEmpty() && q->Fields(0).AsFloat() > 0);
}
