// The title editor's payments: the payment history query and the two sums
// the modality rows use.
#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Valor.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldText.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Payments, invoice payments, pending invoice payments, reversed payments
// and their reversals of the title :sequencial.
QString SQLMovimentos()
{
    return QStringLiteral(
        "SELECT 0 ESTORNO, 'Aprovado' SITUACAO, pagamento_titulo.DATA_PAGAMENTO DATA,\n"
        "       pagamento_titulo.CODIGO_TIPO_BAIXA, pagamento_titulo.USUARIO, "
        "pagamento_titulo.DATA_CRIACAO,\n"
        "       NVL(AG.CODIGO_BANCO, 0) CODIGO_BANCO, AG.CODIGO_AGENCIA, NVL(CO.NUMERO_CONTA, '0') "
        "NUMERO_CONTA,\n"
        "       '(' || NVL(MB.TIPO_MOVIMENTO, '0') || ') ' || NVL(MB.DOCUMENTO, '0') DOCUMENTO,\n"
        "       NVL(pagamento_titulo.JUROS, 0) + NVL(pagamento_titulo.MULTA, 0) ACRESCIMOS,\n"
        "       NVL(pagamento_titulo.DESCONTO, 0) + NVL(pagamento_titulo.ABATIMENTO, 0) DESCONTOS,\n"
        "       pagamento_titulo.VALOR_LIQUIDO, pagamento_titulo.VALOR_BRUTO, T.DESCONTO_DIARIO,\n"
        "       DECODE(MB.SITUACAO, 'C', '*', NULL) CONCILIADO, I.CIFRA, pagamento_titulo.VALOR_COTACAO,\n"
        "       pagamento_titulo.OBSERVACAO, NULL ORIGEM_LANCAMENTO, NULL DESCRICAO_ORIGEM_LANCAMENTO\n"
        "  FROM KORDA_FIN.PAGAMENTO_TITULO pagamento_titulo\n"
        "  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
        "pagamento_titulo.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORDA_FIN.MOVIMENTO_BANCARIO MB\n"
        "    ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = pagamento_titulo.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "  LEFT JOIN KORDA_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = "
        "MB.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KORDA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = pagamento_titulo.MOEDA_PAGAMENTO\n"
        " WHERE pagamento_titulo.SEQUENCIAL_TITULO_PAGAR = :sequencial /*FILTRO*/\n"
        "UNION ALL\n"
        "SELECT 0, 'Aprovado', PF.DATA_PAGAMENTO, PF.CODIGO_TIPO_BAIXA, PF.USUARIO, PF.DATA_CRIACAO, 0, "
        "NULL, '0',\n"
        "       '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO, NVL(PF.ACRESCIMOS, 0), NVL(PF.DESCONTOS, "
        "0),\n"
        "       PF.VALOR_LIQUIDO, PF.VALOR_BRUTO, T.DESCONTO_DIARIO, NULL, I.CIFRA, NULL, PF.OBSERVACAO,\n"
        "       PF.ORIGEM_LANCAMENTO, DECODE(PF.ORIGEM_LANCAMENTO, 'LTR', 'Receber', 'Pagar')\n"
        "  FROM KORDA_FIN.PAGAMENTO_FATURA PF\n"
        "  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
        "T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = DECODE(T.CODIGO_INDICE,\n"
        "       (SELECT MAX(MOEDA_ESTRANGEIRA1) FROM KORDA.CONFIG_KORDA), T.CODIGO_INDICE,\n"
        "       (SELECT TO_NUMBER(MAX(MOEDA_NACIONAL)) FROM KORDA.CONFIG_KORDA))\n"
        " WHERE PF.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        "UNION ALL\n"
        "SELECT 0, 'Aguardando Aprovação', PW.DATA_PAGAMENTO, PW.CODIGO_TIPO_BAIXA, PW.USUARIO, "
        "PW.DATA_CRIACAO, 0,\n"
        "       NULL, '0', '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO, NVL(PW.ACRESCIMOS, 0),\n"
        "       NVL(PW.DESCONTOS, 0), PW.VALOR_LIQUIDO, PW.VALOR_BRUTO, T.DESCONTO_DIARIO, NULL, I.CIFRA, "
        "NULL,\n"
        "       PW.OBSERVACAO, PW.ORIGEM_LANCAMENTO, DECODE(PW.ORIGEM_LANCAMENTO, 'LTR', 'Receber', "
        "'Pagar')\n"
        "  FROM KORDA_GER.Pagamento_Fatura_Wf PW\n"
        "  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PW.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
        "T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        " WHERE PW.SEQUENCIAL_TITULO_PAGAR = :sequencial AND PW.SITUACAO = 'P'\n"
        "UNION ALL\n"
        "SELECT 0, 'Aprovado', MB.DATA, EPT.CODIGO_TIPO_BAIXA, MB.USUARIO, MB.DATA_CRIACAO,\n"
        "       NVL(AG.CODIGO_BANCO, 0), AG.CODIGO_AGENCIA, NVL(CO.NUMERO_CONTA, '0'),\n"
        "       '(' || NVL(MB.TIPO_MOVIMENTO, '0') || ') ' || NVL(MB.DOCUMENTO, '0'), NVL(EPT.ACRESCIMOS, "
        "0),\n"
        "       NVL(EPT.DESCONTOS, 0), EPT.VALOR_LIQUIDO, EPT.VALOR_BRUTO, T.DESCONTO_DIARIO,\n"
        "       DECODE(MB.SITUACAO, 'C', '*', NULL), I.CIFRA, NULL, NULL, NULL, NULL\n"
        "  FROM KORDA_FIN.estorno_pagamento EP\n"
        "  JOIN KORDA_FIN.estorno_pagamento_Titulo EPT ON EPT.ID_ESTORNO_PAGAMENTO = "
        "EP.ID_ESTORNO_PAGAMENTO\n"
        "  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORDA_FIN.MOVIMENTO_BANCARIO MB\n"
        "    ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.SEQUENCIAL_MOVIMENTO_ESTORNADO\n"
        "  LEFT JOIN KORDA_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = "
        "MB.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KORDA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = EPT.MOEDA_PAGAMENTO\n"
        " WHERE EPT.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        "UNION ALL\n"
        "SELECT 1, 'Aprovado', EP.DATA, EPT.CODIGO_TIPO_BAIXA, EP.USUARIO, EP.DATA_CRIACAO,\n"
        "       NVL(AG.CODIGO_BANCO, 0), AG.CODIGO_AGENCIA, NVL(CO.NUMERO_CONTA, '0'),\n"
        "       '(' || NVL(MB.TIPO_MOVIMENTO, '0') || ') ' || NVL(MB.DOCUMENTO, '0'), NVL(EPT.ACRESCIMOS, "
        "0),\n"
        "       NVL(EPT.DESCONTOS, 0), EPT.VALOR_LIQUIDO, EPT.VALOR_BRUTO, T.DESCONTO_DIARIO,\n"
        "       DECODE(MB.SITUACAO, 'C', '*', NULL), I.CIFRA, NULL, NULL, NULL, NULL\n"
        "  FROM KORDA_FIN.estorno_pagamento EP\n"
        "  JOIN KORDA_FIN.estorno_pagamento_Titulo EPT ON EPT.ID_ESTORNO_PAGAMENTO = "
        "EP.ID_ESTORNO_PAGAMENTO\n"
        "  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORDA_FIN.MOVIMENTO_BANCARIO MB\n"
        "    ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "  LEFT JOIN KORDA_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = "
        "MB.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KORDA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = EPT.MOEDA_PAGAMENTO\n"
        " WHERE EPT.SEQUENCIAL_TITULO_PAGAR = :sequencial\n");
}

// Wraps the movements with two totals of the title that are repeated on each row. VALOR_ABERTO
// comes straight from the package for a title in national currency; otherwise it is the value less
// the amount paid, rounded to 2 places, times today's index. A title of 1,000 with 400 paid and an
// index of 5 gives 3,000. With no movements there is no row, and so no totals either.
QString SQLBaixa()
{
    // The text goes in twice, as Y for the total paid and as X for the rows, so the marker and the
    // parameters repeat too. The total takes only 'Aprovado' rows, which leaves pending invoice
    // payments out although they are listed.
    const QString movimentos = SQLMovimentos();
    return QStringLiteral(
               "SELECT /*PRG #4044*/ X.*,\n"
               "       (SELECT DECODE(TO_CHAR(TA.CODIGO_INDICE), C.MOEDA_NACIONAL,\n"
               "               KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TA.SEQUENCIAL_TITULO_PAGAR),\n"
               "               (TA.VALOR - ROUND(KORDA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(\n"
               "                   TA.SEQUENCIAL_TITULO_PAGAR, :HOJE, TA.CODIGO_INDICE), 2)) *\n"
               "               KORDA_FIN.VALOR_INDICE(TA.CODIGO_INDICE, :HOJE))\n"
               "          FROM KORDA_FIN.TITULO_PAGAR TA,\n"
               "               (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL FROM KORDA.CONFIG_KORDA) C\n"
               "         WHERE TA.SEQUENCIAL_TITULO_PAGAR = :sequencial) VALOR_ABERTO,\n"
               "       (SELECT SUM(Y.VALOR_LIQUIDO) FROM (\n") +
           movimentos +
           QStringLiteral(") Y WHERE Y.SITUACAO = 'Aprovado') VALOR_LIQUIDADO\n"
                          "  FROM (\n") +
           movimentos + QStringLiteral(") X\n ORDER BY X.DATA, X.DATA_CRIACAO");
}

} // namespace

// Prepares the query without opening it; whoever opens it must first set the parameters sequencial
// and HOJE.
void TF_Titulo_Pagar_Detalhe::CriaConsultaBaixa()
{
    Q_Baixa.Name = u"Q_Baixa"_s;
    Q_Baixa.SetDatabase(&DataModule_Library->Database1);
    Q_Baixa.SQL.SetText(SQLBaixa());
    sql_baixa = Q_Baixa.SQL.Text();
    // Runs on every opening, including the one made by SomaBaixasSemModalidade, so the formats and
    // the label are set again after each change of the text.
    Q_Baixa.AfterOpen = [this](db::Dataset& d) {
        for (const char* campo : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO",
                                  "DESCONTO_DIARIO", "VALOR_ABERTO", "VALOR_COTACAO", "VALOR_LIQUIDADO"})
            d.FieldByName(QString::fromUtf8(campo)).DisplayFormat = u"##,###,##0.00"_s;
        // The grid drew its texts during the open, before their format.
        d.DisableControls();
        // Enabling the controls again makes them redraw, now with the formats in place.
        d.EnableControls();
        // The formats above apply in any case; only the label needs the widget and an open title
        // query.
        if (!lblEmAberto || !m_lista.Q_TituloPagar.Active())
            return;
        // Without movements there is no row to carry VALOR_ABERTO, so the label falls back to the
        // title's own VALOR_ATUALIZADO.
        const db::Field& aberto = d.IsEmpty() ? Campo("VALOR_ATUALIZADO") : d.FieldByName(u"VALOR_ABERTO"_s);
        lblEmAberto->setText(ui::displayText(aberto, aberto.Value()));
    };
}

// Uses DBGrid1 at once, so the grid must have been created before this call.
void TF_Titulo_Pagar_Detalhe::LigaGradeBaixa()
{
    // Reversals in red, everything else in black; the selected cell keeps
    // the view's highlighted text.
    DBGrid1->model()->OnCellStyle = [this](int row, int, ui::CellStyle& estilo) {
        // ESTORNO is 1 only in the last SELECT of the movements. The colour depends on the row
        // alone, so a reversal is red across all its columns, while the payment it reverses stays
        // black.
        estilo.FontColor =
            DBGrid1->model()->valueAt(row, u"ESTORNO"_s).toInt() == 1 ? ui::clRed : ui::clBlack;
    };
    MenuItem6 = AdicionaItemGrade(DBGrid1, u"MenuItem6"_s, u"Imprime"_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    LigaClique(MenuItem6, [this](QObject*) { MenuItem6Click(); });
}

void TF_Titulo_Pagar_Detalhe::MenuItem6Click()
{
    // The shortcut can arrive while printing is disabled, so the button's state decides. The
    // button is also passed as the sender, as if it had been clicked.
    if (b_imprimir->isEnabled())
        b_imprimirClick(b_imprimir);
}

// Each panel is set explicitly for both cases, so going from a foreign title back to a national
// one hides the two extra panels again.
void TF_Titulo_Pagar_Detalhe::AjustaPaineisMoeda(bool Estrangeira)
{
    // Side by side: national, quotation, foreign; alone, the national panel
    // takes the width the others leave.
    pMoedaNacional->setVisible(true);
    pLegenda->setVisible(true);
    pCotacao->setVisible(Estrangeira);
    pnlMoedaEstrangeira->setVisible(Estrangeira);
}

// Copies the current title record into a plain structure and leaves the arithmetic to
// ValorAtualizadoHoje. Nothing is written back to the record; the caller gets the result.
double TF_Titulo_Pagar_Detalhe::CalculaValorAtualizadoHoje()
{
    TValorTitulo t;
    // A title counts as settled as soon as it has a DATA_BAIXA, whatever the amounts say.
    t.Liquidado = !Campo("DATA_BAIXA").IsNull();
    t.Valor = Campo("VALOR").AsFloat();
    t.Abatimento = Campo("ABATIMENTO").AsFloat();
    // An empty date is passed as 0, here and for the discount date below.
    t.VencimentoOriginal =
        Campo("DATA_VENCIMENTO_ORIGINAL").IsNull() ? 0 : Campo("DATA_VENCIMENTO_ORIGINAL").AsDateTime();
    t.Multa = Campo("MULTA").AsFloat();
    t.MoraDiaria = Campo("MORA_DIARIA").AsFloat();
    t.ValorJuros = Campo("VALOR_JUROS").AsFloat();
    t.DataDesconto = Campo("DATA_DESCONTO").IsNull() ? 0 : Campo("DATA_DESCONTO").AsDateTime();
    // Says outright whether there is a discount date, so the 0 given for an empty one need not be
    // read as a date.
    t.TemDataDesconto = !Campo("DATA_DESCONTO").IsNull();
    t.Desconto = Campo("DESCONTO").AsFloat();
    // Only an exact "%" makes the discount a percentage; an empty or different type does not. With
    // DESCONTO at 5, this flag is what tells 5 percent from an amount of 5.
    t.DescontoPercentual = Campo("DESC_TIPO_DESCONTO").AsString() == u"%";
    t.DescontoDiario = Campo("DESCONTO_DIARIO").AsFloat();
    t.TaxaBoleto = Campo("TAXA_BOLETO").AsFloat();
    // The day comes from rtl::Date(), while the payment query gets its day from
    // DataHoraServidor().
    return ValorAtualizadoHoje(t, rtl::Date());
}

// Adds up the gross amounts of the title's movements, leaving out direct payments tied to a
// modality. It works on Q_Baixa itself, which stays open with the filter in place, so code that
// needs the full history afterwards must set sql_baixa again and reopen.
double TF_Titulo_Pagar_Detalhe::SomaBaixasSemModalidade()
{
    Q_Baixa.Close();
    // Starts from the kept text because a replacement uses up the marker; a second call would
    // otherwise find nothing to replace.
    Q_Baixa.SQL.SetText(sql_baixa);
    // The condition reaches only direct payments. Invoice payments, pending ones and reversals
    // have no such test and stay in the rows added below.
    SubstituiTextoSQL(Q_Baixa, u"/*FILTRO*/"_s, u"AND pagamento_titulo.id_titulo_pagar_modalidade is null"_s);
    Q_Baixa.ParamByName(u"sequencial"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    // The whole part of the date value is the day and the fraction is the time, so 45000.75
    // becomes 45000, midnight of the same day.
    Q_Baixa.ParamByName(u"HOJE"_s).SetAsDateTime(std::floor(DataHoraServidor()));
    Q_Baixa.Open();
    // Leaves before a bookmark is taken, as there is no row to return to.
    if (Q_Baixa.IsEmpty())
        return 0;
    double soma = 0;
    // The loop runs to the end of the rows, so the position is kept to be restored afterwards.
    const db::Bookmark posicao = Q_Baixa.GetBookmark();
    // Keeps bound controls from following the cursor through each row. Each call must be matched
    // by EnableControls.
    Q_Baixa.DisableControls();
    for (Q_Baixa.First(); !Q_Baixa.Eof(); Q_Baixa.Next()) {
        const double bruto = Q_Baixa.FieldByName(u"VALOR_BRUTO"_s).AsFloat();
        // A reversal is subtracted and so cancels the payment listed with it: 100 and 250 paid,
        // then the 100 reversed, give 100 + 250 - 100 = 250. SITUACAO is not looked at, so pending
        // rows count as well.
        soma += Q_Baixa.FieldByName(u"ESTORNO"_s).AsInteger() != 0 ? -bruto : bruto;
    }
    // The position is restored while the controls are still disabled, so they redraw once, already
    // on the right row.
    Q_Baixa.GotoBookmark(posicao);
    Q_Baixa.EnableControls();
    return soma;
}
