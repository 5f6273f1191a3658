/*
 * Builds the SQL for electronic invoices of incoming cattle purchases: a header query for the
 * invoices of key list 1, an item query for one invoice, and two text queries on producer invoices
 * and payments. The header is put together from column runs for recipient, totals, transport,
 * volumes and additional information, which all rely on the aliases joined in
 * notaFaturamentoEntrada. The item query is a UNION ALL of three selects shaped by linhaItem, so
 * their columns must stay in the same order. Settlement, cattle order and transport summary are
 * each reduced to one row per invoice before they are joined, which keeps the header at one row
 * per invoice.
 */
#include "module/invoice_entry/U_NFe_SQL_Gado.h"

#include "module/invoice_entry/U_NFe_SQL_Comum.h"

using namespace Qt::StringLiterals;

namespace nfe_sql {

namespace {

// The numbers must be in CLAUSULA_IN under key 1 before a query that uses this text runs; with
// none there it returns no rows. The text begins with IN and so follows directly after a column.
const QString listaNotas = u"IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)"_s;

// The settlement of an incoming invoice (its first, when there are several).
QString acertoDaNota(const QString& nota)
{
    // MIN without grouping returns exactly one row, null for an unsettled invoice. A join on it
    // therefore can't multiply the invoice, and a left join leaves the settlement's columns null.
    return u"(SELECT MIN(AN.ID_ACERTO) FROM KORDA_PEC.ACERTO_NOTA_FISCAL AN\n"
           "                                WHERE AN.SEQUENCIAL_NOTA_ENTRADA = "_s +
           nota + u')';
}

// A column of the first weighing with a truck plate of a cattle order.
QString primeiraPesagem(const QString& ordem, const QString& coluna)
{
    // The weighing is chosen by its plate whatever column is asked for, so separate calls for the
    // plate and its state read the same weighing. The state may still be null there. An order with
    // no plated weighing gives null.
    return u"(SELECT P."_s + coluna +
           u" FROM KORDA_PEC.PESAGEM_GADO P\n"
           "          WHERE P.ID_PESAGEM_GADO = (SELECT MIN(P2.ID_PESAGEM_GADO) FROM KORDA_PEC.PESAGEM_GADO "
           "P2\n"
           "                                      WHERE P2.ID_ORDEM_COMPRA_GADO = "_s +
           ordem + u" AND P2.PLACA_CAMINHAO IS NOT NULL))"_s;
}

// 0 for cash (every day count 0), 1 for term, 2 when there is nothing to
// tell by.
QString indicadorPagamento(const QString& tabelaDias, const QString& dias, const QString& condicao)
{
    // The caller's table text must define the alias D, which holds the day count. Instalments of 0
    // and 30 days sum to 30 and give 1; a single one of 0 days gives 0. A null day count is taken
    // as 0.
    return u"(SELECT CASE WHEN COUNT(*) = 0 THEN 2 WHEN SUM(NVL(D."_s + dias +
           u", 0)) = 0 THEN 0 ELSE 1 END\n"
           "           FROM "_s +
           tabelaDias + u"\n          WHERE "_s + condicao + u')';
}

// Per invoice of key list 1: carrier, truck plate and payment indicator of
// each of its cattle receptions (settled invoices) or of the invoice itself
// (unsettled ones), with N the count of different rows; when they differ
// nothing of them is used.
QString resumoTransporte()
{
    // This text refers to N2, so it is valid only inside the select for unsettled invoices below.
    const QString ordemNota =
        u"(SELECT MIN(NO.ID_ORDEM_COMPRA_GADO) FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NO\n"
        "                WHERE NO.SEQUENCIAL_NOTA_ENTRADA = N2.SEQUENCIAL_NOTA_ENTRADA)"_s;
    const QString placaOrdem = primeiraPesagem(ordemNota, u"PLACA_CAMINHAO"_s);
    // Yields one row for each reception of each settlement's order, so an invoice can appear
    // several times. The joins are inner: a settled invoice whose order has no reception gets no
    // row here, and the next select excludes it too. The header's left join then leaves R.N null
    // for it.
    const QString comAcerto =
        u"SELECT AN.SEQUENCIAL_NOTA_ENTRADA, RG.SEQUENCIAL_TRANSPORTADORA SEQ_TRANSP,\n"
        "       "_s +
        primeiraPesagem(u"A.ID_ORDEM_COMPRA_GADO"_s, u"PLACA_CAMINHAO"_s) + u" PLACA,\n       "_s +
        primeiraPesagem(u"A.ID_ORDEM_COMPRA_GADO"_s, u"UF_PLACA"_s) + u" UF_PLACA,\n       "_s +
        indicadorPagamento(u"KORDA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
                           "           LEFT JOIN KORDA_MAT.FORMA_PAGAMENTO D ON D.CODIGO_FORMA_PAGAMENTO = "
                           "AF.CODIGO_FORMA_PAGAMENTO"_s,
                           u"DIAS"_s, u"AF.ID_ACERTO = A.ID_ACERTO"_s) +
        u" INDPAG\n"
        "  FROM KORDA_PEC.ACERTO_NOTA_FISCAL AN\n"
        "  JOIN KORDA_PEC.ACERTO A ON A.ID_ACERTO = AN.ID_ACERTO\n"
        "  JOIN KORDA_PEC.RECEBIMENTO_GADO RG ON RG.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO\n"
        " WHERE AN.SEQUENCIAL_NOTA_ENTRADA "_s +
        listaNotas;
    // The plate comes from the order's first plated weighing, else from the invoice. NVL2 tests
    // that same plate to choose the state, so both come from one source: a weighing with a plate
    // but no state gives a null state, not the invoice's. NOT EXISTS keeps settled invoices out,
    // so no invoice is in both halves of the union.
    const QString semAcerto =
        u"SELECT N2.SEQUENCIAL_NOTA_ENTRADA, N2.SEQUENCIAL_TRANSPORTADORA SEQ_TRANSP,\n"
        "       NVL("_s +
        placaOrdem + u", N2.PLACA_VEICULO) PLACA,\n       NVL2("_s + placaOrdem + u", "_s +
        primeiraPesagem(ordemNota, u"UF_PLACA"_s) + u", N2.UF_PLACA) UF_PLACA,\n       "_s +
        indicadorPagamento(u"KORDA_VEN.PARCELA_CONDICAO D"_s, u"QUANTIDADE_DIAS"_s,
                           u"D.SEQUENCIAL_CONDICAO_PAGAMENTO = N2.SEQUENCIAL_CONDICAO_PAGAMENTO"_s) +
        u" INDPAG\n"
        "  FROM KORDA_MAT.NOTA_ENTRADA N2\n"
        " WHERE N2.SEQUENCIAL_NOTA_ENTRADA "_s +
        listaNotas +
        u"\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORDA_PEC.ACERTO_NOTA_FISCAL AN2\n"
        "                    WHERE AN2.SEQUENCIAL_NOTA_ENTRADA = N2.SEQUENCIAL_NOTA_ENTRADA)"_s;
    // Each row is condensed into a text such as 1#55#ABC1234#SP, with a dash for a null so that a
    // missing value counts as a difference. Receptions with carriers 55 and 60 give N = 2. The MAX
    // columns are taken independently and may then come from different rows, so they are to be
    // used only when N is 1, where they equal the common value.
    return u"(SELECT S.SEQUENCIAL_NOTA_ENTRADA, COUNT(DISTINCT S.ASSINATURA) N, MAX(S.INDPAG) INDPAG,\n"
           "        MAX(S.SEQ_TRANSP) SEQ_TRANSP, MAX(S.PLACA) PLACA, MAX(S.UF_PLACA) UF_PLACA\n"
           "   FROM (SELECT T.*, NVL(TO_CHAR(T.INDPAG), '-') || '#' || NVL(TO_CHAR(T.SEQ_TRANSP), '-') || "
           "'#' "
           "||\n"
           "                NVL(T.PLACA, '-') || '#' || NVL(T.UF_PLACA, '-') ASSINATURA\n"
           "           FROM ("_s +
           comAcerto + u"\nUNION ALL\n"_s + semAcerto +
           u") T) S\n"
           "  GROUP BY S.SEQUENCIAL_NOTA_ENTRADA)"_s;
}

QString quandoPositivo(const QString& valor, const QString& rotulo)
{
    // A CASE without ELSE gives null, and Oracle's concatenation ignores null, so an absent amount
    // leaves no trace in the sentence. A discount of 12.5 gives "Desconto: 12.50. ". The label is
    // placed between quotes in the SQL and must not contain an apostrophe.
    return u"(CASE WHEN NVL("_s + valor + u", 0) > 0 THEN '"_s + rotulo + u"' || "_s + m2(valor) +
           u" || '. ' END)"_s;
}

QString retencao(int tipo, const QString& rotulo)
{
    // SUM over no tax lines is null, the comparison with zero then fails and the part vanishes,
    // just as with a zero total. The subquery refers to NE of the header query.
    const QString soma = u"SUM(T.IMPOSTO_CREDITADO)"_s;
    return u"(SELECT CASE WHEN "_s + soma + u" > 0 THEN '"_s + rotulo + u"' || "_s + m2(soma) +
           u" || '. ' END\n"
           "           FROM KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
           "          WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = "_s +
           QString::number(tipo) + u')';
}

// "NFP n. 10 a 12 de 05/03/2024; " over the producer invoices of the settled
// order, the invoice's property and the supplier.
QString notasProdutor()
{
    // The conversion makes MIN and MAX compare numerically, so 9 comes before 10; as text it would
    // come after. It also requires that the stored numbers are numeric, since Oracle raises an
    // error otherwise.
    const QString numero = u"TO_NUMBER(NF.NUMERO_NOTA_FISCAL_PRODUTOR)"_s;
    // One invoice prints its number, two print "10 e 12", three or more print "10 a 12", which
    // gives only the lowest and highest number. The date is the latest issue date of the group.
    // The partial-entry text needs exactly one lot in the settlement, with INTEGRAL 0; null counts
    // as 1. Replacing a null property by -1 on both sides lets an invoice without a property match
    // producer invoices without one. For an unsettled invoice AC is null, nothing matches and the
    // part is null.
    return u"(SELECT CASE WHEN COUNT(*) > 0 THEN 'NFP n. ' || MIN("_s + numero +
           u") ||\n"
           "                (CASE WHEN COUNT(*) = 2 THEN ' e ' || MAX("_s +
           numero + u") WHEN COUNT(*) > 2 THEN ' a ' || MAX("_s + numero +
           u") END) ||\n"
           "                ' de ' || TO_CHAR(MAX(NF.DATA_EMISSAO), 'DD/MM/YYYY') ||\n"
           "                (CASE WHEN (SELECT COUNT(*) FROM KORDA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = "
           "AC.ID_ACERTO) = 1\n"
           "                       AND (SELECT MIN(NVL(LA.INTEGRAL, 1)) FROM KORDA_PEC.ACERTO_LOTE AL\n"
           "                              JOIN KORDA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = "
           "AL.ID_LOTE_ABATE\n"
           "                             WHERE AL.ID_ACERTO = AC.ID_ACERTO) = 0\n"
           "                      THEN ' ENTRADA PARCIAL' END) || '; ' END\n"
           "           FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR NF\n"
           "          WHERE NF.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO\n"
           "            AND NVL(NF.ID_PROPRIEDADE_RURAL, -1) = NVL(NE.ID_PROPRIEDADE_RURAL, -1)\n"
           "            AND NF.ID_ENTIDADE = ENT.ID_ENTIDADE)"_s;
}

QString informacoesComplementares()
{
    // The parts are concatenated inside one NVL, so the column is a blank only when all of them
    // are null. Those based on AC vanish for an unsettled invoice. The Funrural part needs both
    // the breeder's flag and an amount above zero, and takes its rate from the company's cattle
    // parameters. This is the last column of the header and therefore ends without a comma.
    return u"NVL("_s + quandoPositivo(u"NE.DESCONTOS"_s, u"Desconto: "_s) +
           u" ||\n"
           "           (CASE WHEN PC.DESTACA_FUNRURAL = 1 AND NVL(AC.VALOR_FUNRURAL, 0) > 0\n"
           "                 THEN TRIM(PPEC.DESCRICAO_FUNRURAL) || ' ' || "_s +
           m2(u"PPEC.FUNRURAL_PESSOA_FISICA"_s) + u" || '% : ' || "_s + m2(u"AC.VALOR_FUNRURAL"_s) +
           u" || '. ' END) ||\n           "_s +
           quandoPositivo(u"AC.ICMS_REC_ORIGEM"_s, u"ICMS rec. na origem: "_s) + u" ||\n           "_s +
           quandoPositivo(u"AC.VALOR_ADIANTAMENTO"_s, u"Adiantamento: "_s) + u" ||\n           "_s +
           retencao(5, u"IRRF: "_s) + u" ||\n           "_s + retencao(6, u"INSS: "_s) +
           u" ||\n           "_s + retencao(11, u"CSLL: "_s) + u" ||\n           "_s + notasProdutor() +
           u" ||\n"
           "           (CASE WHEN TRIM(NE.OBSERVACOES_ADICIONAIS) IS NOT NULL THEN "_s +
           semQuebras(u"NE.OBSERVACOES_ADICIONAIS"_s) + u" || '. ' END), ' ') infCpl"_s;
}

// The recipient: the supplier's entity, as the breeder registers it; a
// foreign supplier has the exterior's municipality, else the livestock
// property's address when there is one.
QString destinatario()
{
    const QString exterior = u"FO.UF = 'EX'"_s;
    // Every address column goes through this one test, so a recipient is foreign or national as a
    // whole. A null supplier state fails the comparison and counts as national.
    auto porOrigem = [&](const QString& ex, const QString& nacional) -> QString {
        return u"CASE WHEN "_s + exterior + u" THEN "_s + ex + u" ELSE "_s + nacional + u" END"_s;
    };
    const QString temCnpj = u"NVL(PC.POSSUI_CNPJ, 0) = 1"_s;
    // The test for a CNPJ appears twice and must stay the same in both places: it chooses the
    // record, 02 or 03, and the padding, 14 or 11 digits. The number is the breeder's CNPJ when
    // flagged, else the breeder's general number, else the entity's. With a property on the
    // invoice, the registration is the producer's, completed for the property's state. Street and
    // number are read from the property alone, while district, city, state and postal code fall
    // back to the entity.
    return u"       TRIM(SUBSTR(ENT.NOME, 1, 60)) xNomedest,\n"
           "       NVL(DECODE(NE.ID_PROPRIEDADE_RURAL, NULL,\n"
           "                  KORDA.COMPLETAR_IE(ENT.RG_INSCRICAO, ENT.UF, ENT.TIPO_ENTIDADE),\n"
           "                  KORDA.COMPLETAR_IE(PR.INSCRICAO_PRODUTOR, NVL(CIP.UF, ENT.UF), 'P')), ' ') "
           "IEdest,\n"
           "       ' ' ISUF,\n"
           "       CASE WHEN "_s +
           temCnpj +
           u" OR ENT.TIPO_ENTIDADE = 'J' THEN '02' ELSE '03' END TAG_E02_03,\n"
           "       NVL(LPAD(KORDA.SO_NUMERO(NVL(CASE WHEN "_s +
           temCnpj +
           u" THEN PC.CNPJ END, NVL(PC.CPF_CNPJ, ENT.CPF_CNPJ))),\n"
           "                CASE WHEN "_s +
           temCnpj +
           u" OR ENT.TIPO_ENTIDADE = 'J' THEN 14 ELSE 11 END, '0'), ' ') CNPJdest,\n"
           "       NVL("_s +
           porOrigem(u"FO.ENDERECO"_s, u"PR.ENDERECO"_s) + u", ' ') xLgrdest,\n       "_s +
           porOrigem(u"NVL(FO.NUMERO, 'SN')"_s, u"NVL(PR.NUMERO, 'SN')"_s) +
           u" nrodest,\n"
           "       ' ' xCpldest,\n       NVL("_s +
           porOrigem(u"FO.BAIRRO"_s, u"NVL(PR.BAIRRO, ENT.BAIRRO)"_s) + u", ' ') xBairrodest,\n       "_s +
           porOrigem(u"'9999999'"_s, u"NVL(TO_CHAR(NVL(CIP.CODIGO_IBGE, CID.CODIGO_IBGE)), ' ')"_s) +
           u" cMundest,\n       "_s +
           porOrigem(u"'EXTERIOR'"_s, u"INITCAP(NVL(NVL(CIP.DESCRICAO, CID.DESCRICAO), ENT.CIDADE))"_s) +
           u" xMundest,\n       NVL("_s + porOrigem(u"FO.UF"_s, u"NVL(NVL(CIP.UF, CID.UF), ENT.UF)"_s) +
           u", ' ') UFdest,\n       NVL(REPLACE("_s + porOrigem(u"FO.CEP"_s, u"NVL(PR.CEP, ENT.CEP)"_s) +
           u", '-', ''), ' ') CEPdest,\n       "_s +
           porOrigem(u"NVL(TO_CHAR(PAI.CODIGO_PAIS), ' ')"_s, u"'1058'"_s) + u" cPaisdest,\n       "_s +
           porOrigem(u"NVL(PAI.NOME, ' ')"_s, u"'BRASIL'"_s) + u" xPaisdest,\n       "_s +
           fone(u"NVL(ENT.TELEFONE, PR.TELEFONE)"_s) + u" fonedest,\n"_s;
}

QString totais()
{
    // ICMS and ST totals are computed by database functions from the invoice number, while
    // products, freight, discounts, IPI and the grand total are read from the invoice row. The
    // freight is blank when its display parameter is 0; a missing parameter shows it.
    QString s =
        u"       "_s + nvlBranco(m2(u"KORDA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
        u" vBC_ICMS,\n       "_s + nvlBranco(m2(u"KORDA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
        u" vICMS,\n       "_s +
        nvlBranco(m2(u"KORDA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
        u" vBCST_ICMS,\n       "_s +
        nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
        u" vST,\n       "_s + nvlBranco(m2(u"NE.TOTAL_PRODUTOS"_s)) +
        u" vProd,\n"
        "       DECODE(NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1), 0, ' ', "_s +
        nvlBranco(m2(u"NE.FRETE"_s)) + u") vFrete,\n       ' ' vSeg, "_s + nvlBranco(m2(u"NE.DESCONTOS"_s)) +
        u" vDesc, ' ' vII,\n       "_s + nvlBranco(m2(u"NE.VALOR_IPI"_s)) + u" vIPI,\n"_s;
    const char16_t* nomes[] = {u"vPIS", u"vCOFINS"};
    // The tax type doubles as the index into the names: type 3 is vPIS at position 0, type 4 is
    // vCOFINS at position 1. An invoice without tax lines of a type gets a blank, because SUM is
    // then null.
    for (int tipo = 3; tipo <= 4; ++tipo)
        s += u"       "_s +
             nvlBranco(m2(u"(SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
                          "                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
                          "                   AND T.CODIGO_TIPO_IMPOSTO = "_s +
                          QString::number(tipo) + u')')) +
             u' ' + QString::fromUtf16(nomes[tipo - 3]) + u",\n"_s;
    return s + u"       "_s + nvlBranco(m2(u"NE.DESPESAS_ACESSORIAS"_s)) + u" vOutro, "_s +
           nvlBranco(m2(u"NE.VALOR_TOTAL"_s)) + u" vNF,\n"_s;
}

QString transporte()
{
    const QString concorda = u"R.N = 1"_s;
    // The header joins TR only when R.N is 1, so differing receptions leave all the carrier's
    // columns blank without a test here; the plate and its state come from R itself and need the
    // test. An invoice with no summary row gets X05 with a blank, and one with a row but no
    // carrier gets X05 with nothing after it, since a null number concatenates as empty.
    return transportadora(u"NE.TIPO_FRETE"_s) +
           u"       NVL(TR.RAZAO_SOCIAL, ' ') xNome_TRANS,\n"
           "       DECODE(TR.INSCRICAO_ESTADUAL, 'ISENTO', ' ', NVL(TR.INSCRICAO_ESTADUAL, ' ')) IE_TRANS,\n"
           "       NVL(TRIM(TR.ENDERECO || ' ' || TR.NUMERO), ' ') xEnder_TRANS,\n"
           "       NVL(TR.UF, ' ') UF_TRANS, NVL(TR.CIDADE, ' ') xMun_TRANS,\n"
           "       CASE WHEN R.N IS NULL THEN 'X05| '\n"
           "            WHEN TENT.TIPO_ENTIDADE = 'J' THEN 'X04|' || LPAD(KORDA.SO_NUMERO(TR.CGC), 14, '0')\n"
           "            ELSE 'X05|' || LPAD(KORDA.SO_NUMERO(TR.CGC), 11, '0') END CPF_CNPJ_TRANS,\n"
           "       "_s +
           placa(u"CASE WHEN "_s + concorda + u" THEN R.PLACA END"_s) +
           u" placa,\n"
           "       NVL(CASE WHEN "_s +
           concorda + u" THEN R.UF_PLACA END, ' ') UF_placa, ' ' RNTC,\n"_s;
}

QString volumes()
{
    // Items by description count only when the invoice has no quantity by species. Species items
    // of 10 with description items of 5 give 10, not 15, and a species total of 0 is kept as 0.
    const QString soma = []() -> QString {
        auto de = [](const QString& tabela) -> QString {
            return u"(SELECT SUM(Q.QUANTIDADE) FROM "_s + tabela +
                   u" Q WHERE Q.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA)"_s;
        };
        return u"NVL("_s + de(u"KORDA_PEC.ITEM_ESPECIE_NOTA"_s) + u", "_s +
               de(u"KORDA_PEC.ITEM_DESCRICAO_NOTA"_s) + u')';
    }();
    // Weights are summed over all weighings of the cattle order. Without an order or weighings the
    // sum is null and the invoice's own column of the same name is used, so coluna must exist in
    // both tables.
    auto pesagens = [](const QString& coluna) -> QString {
        return u"NVL((SELECT SUM(P."_s + coluna +
               u") FROM KORDA_PEC.PESAGEM_GADO P\n"
               "                  WHERE P.ID_ORDEM_COMPRA_GADO = OG.ID_ORDEM_COMPRA_GADO), NE."_s +
               coluna + u')';
    };
    // An invoice with species of several groups shows just one description, the last in
    // alphabetical order, because MAX reduces them to a single value.
    return u"       NVL(TO_CHAR("_s + soma +
           u", 'FM999999999990'), ' ') qVol,\n"
           "       NVL((SELECT MAX(G.DESCRICAO) FROM KORDA_PEC.ITEM_ESPECIE_NOTA IE\n"
           "              JOIN KORDA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = IE.ID_ESPECIE_GADO\n"
           "              JOIN KORDA_PEC.GRUPO_ESPECIE G ON G.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE\n"
           "             WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), ' ') esp,\n"
           "       ' ' marca, ' ' nVol,\n       "_s +
           peso(pesagens(u"PESO_LIQUIDO"_s), u"PAR.EXIBE_PESO_NFE_ENTRADA"_s) + u" pesoL,\n       "_s +
           peso(pesagens(u"PESO_BRUTO"_s), u"PAR.EXIBE_PESO_NFE_ENTRADA"_s) + u" pesoB,\n"_s;
}

// The highest operation code of the invoice's tax lines, as four digits.
QString cfopNota(const QString& nota)
{
    // The code's decimals are cut off, so 1101.02 gives 1101. The result belongs to the invoice,
    // so all items of one invoice carry the same code.
    return u"NVL((SELECT TO_CHAR(TRUNC(MAX(T.CODIGO_NATUREZA_OPERACAO)), 'FM0000')\n"
           "              FROM KORDA_MAT.TRIBUTACAO_ENTRADA T WHERE T.SEQUENCIAL_NOTA_ENTRADA = "_s +
           nota + u"), ' ')"_s;
}

// One source of the item rows, in the columns every item query has.
struct TLinhaItem {
    // The fields hold SQL expressions, not values, and are filled by position in the calls to
    // linhaItem. As they are all strings, two swapped entries still compile, so new fields and
    // callers must keep this order.
    QString Ordem, Id, cProd, xProd, Ncm, Cfop, Unidade, Quantidade, ValorUnitario, Valor;
    QString Icms;     // CST to vICMSST
    QString Tributos; // IPI, PIS and COFINS
    QString Origem;   // FROM and WHERE
};

QString linhaItem(const TLinhaItem& l)
{
    // Quantity and unit value are formatted once and used for both the commercial and the taxable
    // columns, which are therefore equal.
    const QString qtd = nvlBranco(q4(l.Quantidade));
    const QString vun = nvlBranco(q4(l.ValorUnitario));
    // This fixes the column order for the three branches of the union. Icms and Tributos are
    // inserted as they are: Icms must bring its own trailing comma and Tributos must end without
    // one, as FROM follows. ORDEM and ID_ITEM serve the final sort.
    return u"SELECT "_s + l.Ordem + u" ORDEM, "_s + l.Id + u" ID_ITEM, "_s + l.cProd +
           u" cProd, ' ' cEAN,\n       "_s + l.xProd + u" xProd, "_s + l.Ncm +
           u" NCM, ' ' EX_TIPI, ' ' genero,\n       "_s + l.Cfop + u" CFOP, "_s + l.Unidade + u" uCom, "_s +
           qtd + u" qCom, "_s + vun + u" vUnCom,\n       "_s + nvlBranco(m2(l.Valor)) +
           u" vProd, ' ' cEANtrib, "_s + l.Unidade + u" uTrib, "_s + qtd + u" qTrib, "_s + vun +
           u" vUnTrib,\n       ' ' vFrete, ' ' vSeg, ' ' vDesc, ' ' infAdProd,\n"_s + l.Icms + l.Tributos +
           l.Origem;
}

QString icmsItem(const QString& reducao, const QString& st)
{
    // The invoice's total ICMS base decides first: when it is zero or null, each item shows a base
    // of 0.00 even if it has one of its own. Otherwise the item's base is used, blank when null. A
    // zero reduction gives a blank, not 0.00. The ST columns come last, from the caller.
    return u"       "_s + cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) +
           u" CST, '0' orig, NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,\n"
           "       DECODE(NVL(KORDA_MAT.F_BASE_ICMS(I.SEQUENCIAL_NOTA_ENTRADA), 0), 0, '0.00', "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS"_s)) + u") vBC,\n       DECODE(NVL("_s + reducao +
           u", 0), 0, ' ', "_s + m2(reducao) + u") pRedBC,\n       "_s +
           nvlBranco(m2(u"I.ALIQUOTA_ICMS_NFE"_s)) + u" pICMS, "_s + nvlBranco(m2(u"I.VALOR_ICMS_NFE"_s)) +
           u" vICMS,\n"_s + st;
}

// Six blanks in the order of the ST columns that itensEspecie delivers, for the branches without
// ST. Leaving one out would break the union.
const QString semSt =
    u"       ' ' modBCST, ' ' pMVast, ' ' pRedBCST, ' ' vBCST, ' ' pICMSST, ' ' vICMSST,\n"_s;

QString ncm(const QString& classificacao)
{
    // Dots are removed before padding to eight digits, so 102.29.90 gives 01022990. An item
    // without a classification finds no row and gets a blank.
    return u"NVL((SELECT LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0') FROM KORDA_FIS.CLASSIFICACAO_FISCAL "
           u"CF\n"
           "              WHERE CF.ID_CLASSIFICACAO_FISCAL = "_s +
           classificacao + u"), ' ')"_s;
}

QString itensEspecie()
{
    // The product code is the species, not the item, so two items of the same species share it;
    // ID_ITEM still tells them apart in the sort. A missing unit becomes CB. ST amounts come from
    // camposSt, after the three ST columns written here.
    return linhaItem(
        {u"1"_s, u"I.ID_ITEM_ESPECIE_NOTA"_s, u"TO_CHAR(E.ID_ESPECIE_GADO)"_s,
         u"NVL(SUBSTR(E.DESCRICAO, 1, 120), ' ')"_s, ncm(u"G.ID_CLASSIFICACAO_FISCAL"_s),
         cfopNota(u"I.SEQUENCIAL_NOTA_ENTRADA"_s), u"NVL(I.CODIGO_UNIDADE_MEDIDA, 'CB')"_s, u"I.QUANTIDADE"_s,
         u"I.VALOR_UNITARIO"_s, u"I.VALOR_TOTAL"_s,
         icmsItem(u"I.REDUCAO_BASE_ICMS"_s,
                  u"       NVL(TO_CHAR(I.MODALIDADE_ICMS_ST), ' ') modBCST, ' ' pMVast, ' ' pRedBCST,\n"_s +
                      camposSt()),
         ipiPisCofins(u"I.QUANTIDADE"_s),
         u"  FROM KORDA_PEC.ITEM_ESPECIE_NOTA I\n"
         "  JOIN KORDA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
         "  LEFT JOIN KORDA_PEC.GRUPO_ESPECIE G ON G.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE\n"
         " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"_s});
}

QString itensDescricao()
{
    // A null or zero quantity is replaced by the weight: quantity 0 with weight 350.5 gives
    // 350.5000. The same expression goes to ipiPisCofins, so the tax per unit is divided by the
    // quantity that the item shows.
    const QString quantidade = u"CASE WHEN NVL(I.QUANTIDADE, 0) = 0 THEN I.PESO ELSE I.QUANTIDADE END"_s;
    // Line breaks are taken out before the cut to 120 characters, so they don't use up any of that
    // length. The product code is the item's own number, as there is no species to name.
    return linhaItem({u"2"_s, u"I.ID_ITEM_DESCRICAO_NOTA"_s, u"TO_CHAR(I.ID_ITEM_DESCRICAO_NOTA)"_s,
                      u"NVL(SUBSTR("_s + semQuebras(u"I.DESCRICAO"_s) + u", 1, 120), ' ')"_s,
                      ncm(u"I.ID_CLASSIFICACAO_FISCAL"_s), cfopNota(u"I.SEQUENCIAL_NOTA_ENTRADA"_s),
                      u"NVL(I.CODIGO_UNIDADE_MEDIDA, ' ')"_s, quantidade, u"I.VALOR_UNITARIO"_s,
                      u"I.VALOR_TOTAL_ITEM"_s, icmsItem(u"I.REDUCAO_ICMS"_s, semSt), ipiPisCofins(quantidade),
                      u"  FROM KORDA_PEC.ITEM_DESCRICAO_NOTA I\n"
                      " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"_s});
}

// The settlement's ICMS paid at origin, as an accessory expense at the
// highest ICMS rate of the order's producer invoices.
QString itemIcmsOrigem()
{
    const QString base = u"AC.ICMS_ORIGEM"_s;
    // The rate is null when the order has no producer invoices, which leaves both the rate and the
    // ICMS amount blank while the base is still shown.
    const QString aliquota = u"(SELECT MAX(NF.ALIQUOTA_ICMS) FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR NF\n"
                             "                  WHERE NF.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO)"_s;
    // The row has quantity 1, so unit value, total and ICMS base are all the origin amount: 1000
    // at a rate of 12 gives an ICMS of 120.00. No item table stands behind it, so the one-row
    // select from DUAL supplies, under the alias I, the columns that ipiPisCofins reads; its fixed
    // codes become 02 and 07 and its nulls become blanks. The inner join and the final condition
    // drop the row for unsettled invoices and for those without an origin amount.
    return linhaItem(
        {u"3"_s, u"0"_s,
         u"'CFOP' || TO_CHAR(TRUNC(KORDA_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA)), 'FM0000')"_s,
         u"'DESPESAS ACESSORIAS-ADICIONAL DE CUSTO'"_s, u"' '"_s, cfopNota(u"NE.SEQUENCIAL_NOTA_ENTRADA"_s),
         u"'UN'"_s, u"1"_s, base, base,
         u"       '00' CST, '0' orig, '3' modBC, "_s + m2(base) + u" vBC, ' ' pRedBC,\n       "_s +
             nvlBranco(m2(aliquota)) + u" pICMS,\n       "_s +
             nvlBranco(m2(u"ROUND("_s + base + u" * "_s + aliquota + u" / 100, 2)"_s)) + u" vICMS,\n"_s +
             semSt,
         ipiPisCofins(u"NULL"_s),
         u"  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
         "  JOIN KORDA_PEC.ACERTO AC ON AC.ID_ACERTO = "_s +
             acertoDaNota(u"NE.SEQUENCIAL_NOTA_ENTRADA"_s) +
             u"\n"
             "  CROSS JOIN (SELECT '002' SITUACAO_TRIBUTARIA_IPI, '007' SITUACAO_TRIBUTARIA_PIS,\n"
             "                     '007' SITUACAO_TRIBUTARIA_COFINS, NULL VALOR_IPI_NFE, NULL "
             "BASE_CALCULO_IPI,\n"
             "                     NULL ALIQUOTA_IPI_NFE, NULL BASE_CALCULO_PIS, NULL "
             "ALIQUOTA_PERCENTUAL_PIS,\n"
             "                     NULL VALOR_PIS_NFE, NULL BASE_CALCULO_COFINS, NULL "
             "ALIQUOTA_PERCENTUAL_COFINS,\n"
             "                     NULL VALOR_COFINS_NFE FROM DUAL) I\n"
             " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA AND NVL(AC.ICMS_ORIGEM, 0) > 0\n"_s});
}

} // namespace

QString notaFaturamentoEntrada()
{
    // The access key is computed with the same arguments for id and cDV, so the check digit, its
    // 44th character, agrees with the key. The order comes from the settlement, else from the
    // invoice's own link, and the breeder is the entity's lowest number, so neither repeats the
    // invoice. Supplier and entity are inner joins and must exist. R has to be joined before TR,
    // whose condition reads R.N. The settlement, property and order numbers match the parameters
    // of SQL_NPR and SQL_TotalNFP.
    return u"SELECT NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, NE.ID_NOTA_FISCAL, NE.CODIGO_EMPRESA,\n"
           "       AC.ID_ACERTO, NE.ID_PROPRIEDADE_RURAL, OG.ID_ORDEM_COMPRA_GADO,\n"
           "       'NFe' || KORDA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'EG') id,\n"
           "       LPAD(NE.SEQUENCIAL_NOTA_ENTRADA, 9, '0') cNF,\n"
           "       NVL((SELECT MAX(TO_CHAR(TRUNC(T.CODIGO_NATUREZA_OPERACAO)) || ' ' ||\n"
           "                       (SELECT MAX(N.DESCRICAO) FROM KORDA_MAT.NATUREZA_OPERACAO N\n"
           "                         WHERE N.CODIGO_NATUREZA_OPERACAO = TRUNC(T.CODIGO_NATUREZA_OPERACAO)))\n"
           "              FROM KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
           "             WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), ' ') natOp,\n"
           "       CASE WHEN R.N = 1 THEN TO_CHAR(R.INDPAG) ELSE '2' END indPag,\n"
           "       '55' mod, NVL(KORDA.SO_NUMERO(NE.SERIE), '1') serie, NE.NOTA_ENTRADA nNF,\n"
           "       TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD') dEmi, TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD') "
           "dSaiEnt,\n"
           "       '0' tpNF,\n"
           "       SUBSTR(KORDA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'EG'), 44, 1) cDV,\n"
           "       '1' finNFe,\n"_s +
           emitente(true) + destinatario() + totais() + transporte() + volumes() +
           u"       NVL(TRIM(NE.OBSERVACOES), ' ') infAdFisco,\n       "_s + informacoesComplementares() +
           u"\n  FROM KORDA_MAT.NOTA_ENTRADA NE\n"_s + juncaoEmitente(u"NE"_s) +
           u"  JOIN KORDA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
           "  JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = FO.ID_ENTIDADE\n"
           "  LEFT JOIN KORDA_PEC.ACERTO AC ON AC.ID_ACERTO = "_s +
           acertoDaNota(u"NE.SEQUENCIAL_NOTA_ENTRADA"_s) +
           u"\n"
           "  LEFT JOIN KORDA_PEC.ORDEM_COMPRA_GADO OG ON OG.ID_ORDEM_COMPRA_GADO = "
           "NVL(AC.ID_ORDEM_COMPRA_GADO,\n"
           "         (SELECT MIN(NO.ID_ORDEM_COMPRA_GADO) FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NO\n"
           "           WHERE NO.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA))\n"
           "  LEFT JOIN KORDA_PEC.PARAMETROS PPEC ON PPEC.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
           "  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN KORDA_FIN.CEP CPP ON CPP.CEP = PR.CEP\n"
           "  LEFT JOIN KORDA_FIN.CIDADE CIP ON CIP.ID_CIDADE = CPP.CODIGO_CIDADE\n"
           "  LEFT JOIN KORDA_FIN.CEP CPD ON CPD.CEP = ENT.CEP\n"
           "  LEFT JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = CPD.CODIGO_CIDADE\n"
           "  LEFT JOIN KORDA_PEC.PECUARISTA PC ON PC.ID_PECUARISTA =\n"
           "         (SELECT MIN(P2.ID_PECUARISTA) FROM KORDA_PEC.PECUARISTA P2 WHERE P2.ID_ENTIDADE = "
           "ENT.ID_ENTIDADE)\n"
           "  LEFT JOIN KORDA_FIS.PAIS PAI ON PAI.ID_PAIS = ENT.ID_PAIS\n"
           "  LEFT JOIN "_s +
           resumoTransporte() +
           u" R ON R.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "  LEFT JOIN KORDA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA =\n"
           "         CASE WHEN R.N = 1 THEN R.SEQ_TRANSP END\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE TENT ON TENT.ID_ENTIDADE = TR.ID_ENTIDADE\n"
           " WHERE NE.SEQUENCIAL_NOTA_ENTRADA "_s +
           listaNotas + u"\n ORDER BY NE.NOTA_ENTRADA"_s;
}

QString itemFaturamentoEntrada()
{
    // The closing parenthesis and X complete the select that tributosItem opened. ORDEM puts
    // species items first, then described items, then the origin ICMS row; ID_ITEM orders the
    // items within each group. SEQUENCIAL_NOTA occurs in all three branches.
    return tributosItem() + itensEspecie() + u"UNION ALL\n"_s + itensDescricao() + u"UNION ALL\n"_s +
           itemIcmsOrigem() + u") X\n ORDER BY X.ORDEM, X.ID_ITEM"_s;
}

QString SQL_TotalNFP()
{
    // The nested REPLACE swaps the separators through a placeholder: 1,234.50 becomes 1#234.50,
    // then 1#234,50, then 1.234,50. DISTINCT undoes the repetition caused by the item join, so an
    // invoice with three matching items counts once, and its number in the select keeps two
    // invoices of equal value apart. HAVING suppresses the row that an aggregate would return over
    // no invoices. A null property matches nothing here, unlike in notasProdutor.
    return u"SELECT 'Total NFP.: ' ||\n"
           "       REPLACE(REPLACE(REPLACE(TO_CHAR(SUM(X.VALOR_TOTAL), 'FM999,999,999,990.00'), ',', '#'), "
           "'.', "
           "','), '#', '.')\n"
           "       || ';' NFP_VALOR_TOTAL\n"
           "  FROM (SELECT DISTINCT NF.ID_NOTA_FISCAL_PRODUTOR, NF.VALOR_TOTAL\n"
           "          FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR NF\n"
           "          JOIN KORDA_PEC.ITEM_NOTA_FISCAL_PRODUTOR INP ON INP.ID_NOTA_FISCAL_PRODUTOR = "
           "NF.ID_NOTA_FISCAL_PRODUTOR\n"
           "         WHERE NF.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
           "           AND NF.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL\n"
           "           AND INP.ID_ESPECIE_GADO IN (SELECT IE.ID_ESPECIE_GADO FROM "
           "KORDA_PEC.ITEM_ESPECIE_NOTA IE\n"
           "                                        WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA)) X\n"
           "HAVING COUNT(*) > 0"_s;
}

QString SQL_NPR()
{
    // Returns one text per payment of the settlement, such as " Vlr.: 1500.00 Venc.: " followed by
    // the due date and a semicolon. The amount keeps the decimal point, unlike the total above.
    // The payment's number in the sort gives a fixed order to payments due on the same day.
    return u"SELECT ' Vlr.: ' || TO_CHAR(AF.VALOR, 'FM999999999990.00') || ' Venc.: ' ||\n"
           "       TO_CHAR(AF.DATA_VENCIMENTO, 'DD/MM/YYYY') || ';' NPR\n"
           "  FROM KORDA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
           " WHERE AF.ID_ACERTO = :ID_ACERTO\n"
           " ORDER BY AF.DATA_VENCIMENTO, AF.ID_ACERTO_FORMA_PAGAMENTO"_s;
}

} // namespace nfe_sql
