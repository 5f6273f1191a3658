/*
 * Builds fragments of Oracle SQL as strings and runs none of them: the callers join the pieces
 * into a full query. The small formatters wrap a column expression and nest in each other, while
 * the larger functions return runs of select columns or joins that rely on fixed aliases such as
 * EMP, CIE, PAR, TR, TENT and I. A fragment works only in a query that joins those aliases. Most
 * column runs end with a comma, so another column must follow them.
 */
#include "module/invoice_entry/U_NFe_SQL_Comum.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace nfe_sql {

// Value formats of the layout: money and rates with 2 decimals, quantities
// and unit values with 4, weights with 3, counts without decimals.
QString m2(const QString& x)
{
    // FM drops the padding and the final 0 of the integer part keeps a leading zero, so 0.5 gives
    // 0.50. A null stays null, which is why callers wrap the result in nvlBranco or apply NVL to
    // the value first.
    return u"TO_CHAR("_s + x + u", 'FM999999999990.00')"_s;
}
QString q4(const QString& x)
{
    return u"TO_CHAR("_s + x + u", 'FM999999999990.0000')"_s;
}
QString nvlBranco(const QString& x)
{
    // The substitute is one space because Oracle treats an empty string as null.
    return u"NVL("_s + x + u", ' ')"_s;
}
// The stored telephone's digits; from 11 digits on the first is dropped and
// the next 10 kept.
QString fone(const QString& x)
{
    const QString d = u"KORDA.SO_NUMERO("_s + x + u')';
    // DECODE picks the start position: 11 digits give SIGN 1 and start at 2, 10 or fewer start at
    // 1. A null telephone falls through to the outer NVL and becomes a blank.
    return u"NVL(SUBSTR("_s + d + u", DECODE(SIGN(LENGTH("_s + d + u") - 10), 1, 2, 1), 10), ' ')"_s;
}
QString semQuebras(const QString& x)
{
    // Breaks are removed, not replaced by a space, so words parted only by a line break are
    // joined.
    return u"REPLACE(REPLACE("_s + x + u", CHR(13), ''), CHR(10), '')"_s;
}
QString peso(const QString& x, const QString& exibe)
{
    // The value is rounded to the company's decimals but still printed with three: 12.3456 with
    // one decimal gives 12.300. A null display parameter counts as 1, so the weight shows. The
    // text names PAR, so the query must join it.
    return u"DECODE(NVL("_s + exibe + u", 1), 0, ' ', NVL(TO_CHAR(ROUND("_s + x +
           u", NVL(PAR.CASA_DECIMAL_PESO_NFE, 3)), 'FM999999999990.000'), ' '))"_s;
}
QString placa(const QString& x)
{
    return u"NVL(REPLACE(REPLACE(REPLACE("_s + x + u", '-', ''), ' ', ''), '.', ''), ' ')"_s;
}

// The issuer's records (C, C02, C05) and the parameter fields of A and B
// that every header query shares; EMP, CPE/CIE (its postal code and city)
// and PAR are joined by the caller.
QString emitente(bool faturamentoEntrada)
{
    // The municipal registration governs CNAE: without it both are blank, and for incoming billing
    // both are blank in any case. Missing parameters fall back to the defaults inside NVL, which
    // also covers a company with no PAR row.
    return u"       NVL(TRIM(PAR.VERSAO_XML_NFE), ' ') versao,\n"
           "       NVL(TO_CHAR(KORDA.CODIGO_UF_IBGE(EMP.UF)), ' ') cUF,\n"
           "       TO_CHAR(NVL(PAR.FORMATO_IMPRESSAO_DANFE, 1)) tpImp,\n"
           "       '1' tpEmis,\n"
           "       TO_CHAR(NVL(PAR.IDENTIFICACAO_AMBIENTE_NFE, 2)) tpAmb,\n"
           "       '3' procEmi,\n"
           "       NVL(TRIM(PAR.VERSAO_PROCESSO_EMISSAO_NFE), ' ') verProc,\n"
           "       TO_CHAR(CIE.CODIGO_IBGE) cMunFG,\n"
           "       TRIM(EMP.RAZAO_SOCIAL) xNome,\n"
           "       NVL(TRIM(EMP.NOME_FANTASIA), ' ') xFant,\n"
           "       NVL(KORDA.COMPLETAR_IE(EMP.INSCRICAO_ESTADUAL, EMP.UF, 'J'), ' ') IE,\n"
           "       ' ' IEST,\n"_s +
           (faturamentoEntrada ? u"       ' ' IM, ' ' CNAE,\n"_s
                               : u"       NVL(EMP.INSCRICAO_MUNICIPAL, ' ') IM,\n"
                                 "       NVL2(EMP.INSCRICAO_MUNICIPAL, NVL(EMP.CNAE, ' '), ' ') CNAE,\n"_s) +
           u"       LPAD(KORDA.SO_NUMERO(EMP.CGC), 14, '0') CNPJ,\n"
           "       NVL(EMP.ENDERECO, ' ') xLgr, NVL(EMP.NUMERO, 'SN') nro, ' ' xCpl,\n"
           "       NVL(EMP.BAIRRO, ' ') xBairro, TO_CHAR(CIE.CODIGO_IBGE) cMun, INITCAP(CIE.DESCRICAO) "
           "xMun,\n"
           "       NVL(EMP.UF, ' ') UF, REPLACE(EMP.CEP, '-', '') CEP, '1058' cPais, 'BRASIL' xPais,\n"
           "       "_s +
           fone(u"EMP.TELEFONE"_s) + u" fone,\n"_s;
}

QString juncaoEmitente(const QString& notaAlias)
{
    // The company, its postal code and its city are inner joins, so an invoice whose company has
    // no match there drops out of the result. PAR is a left join and keeps the invoice.
    return u"  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = "_s + notaAlias +
           u".CODIGO_EMPRESA\n"
           "  JOIN KORDA_FIN.CEP CPE ON CPE.CEP = EMP.CEP\n"
           "  JOIN KORDA_FIN.CIDADE CIE ON CIE.ID_CIDADE = CPE.CODIGO_CIDADE\n"
           "  LEFT JOIN KORDA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = "_s +
           notaAlias + u".CODIGO_EMPRESA\n"_s;
}

// The tax columns every item query shares, over an inner select X that
// delivers the item's raw columns under the names below.
QString tributosItem()
{
    // The parenthesis stays open: the caller appends the inner select and closes it with the alias
    // X. The TAG columns are derived from the two-digit situations, with the last DECODE value for
    // codes not listed; CST 41, for instance, gives TAG_N 06.
    return u"SELECT X.*,\n"
           "       DECODE(X.CST, '00', '02', '10', '03', '20', '04', '30', '05', '40', '06', '51', '07',\n"
           "              '60', '08', '70', '09', '90', '10', '06') TAG_N,\n"
           "       DECODE(X.CST_IPI, '00', '07', '49', '07', '50', '07', '99', '07', '08') TAG_O07_O08,\n"
           "       DECODE(X.CST_PIS, '01', '02', '02', '02', '03', '03', '99', '05', '04') TAG_Q,\n"
           "       DECODE(X.CST_CONFINS, '01', '02', '02', '02', '03', '03', '99', '05', '04') TAG_S\n"
           "  FROM (\n"_s;
}

QString cst(const QString& coluna, const QString& padrao)
{
    // Padding to three digits first makes short and long codes agree: 2 and 002 both give 02, and
    // 110 gives 10.
    return u"NVL(SUBSTR(LPAD("_s + coluna + u", 3, '0'), 2, 2), '"_s + padrao + u"')"_s;
}

// IPI, PIS and COFINS fields of an item row of alias I with quantity base
// `base`. For CST 03 the layout wants the rate per unit: the value over the
// quantity base.
QString ipiPisCofins(const QString& base, QString baseCofins)
{
    if (baseCofins.isEmpty())
        baseCofins = base;
    // A value of 12.50 over a base of 5 gives 2.5000. With a null or zero base the division is
    // skipped and the value itself is shown with 4 decimals, or a blank when it is null.
    auto porUnidade = [&](const QString& valor, const QString& b) -> QString {
        return u"CASE WHEN NVL("_s + b + u", 0) > 0 THEN "_s +
               q4(u"ROUND(NVL("_s + valor + u", 0) / "_s + b + u", 4)"_s) + u" ELSE NVL("_s + q4(valor) +
               u", ' ') END"_s;
    };
    // The run ends without a comma, so FROM must follow directly. CRIA_TAG_O is read from the
    // general configuration, not from the item, and is the same on every row.
    return u"       (SELECT DECODE(MAX(RECUPERA_IPI), 1, 'SIM', 'NAO') FROM KORDA.CONFIG_KORDA) CRIA_TAG_O,\n"
           "       ' ' clEnq, ' ' CNPJProd, ' ' cSelo, ' ' qSelo, '999' cEnq,\n"
           "       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_IPI"_s, u"52"_s) + u" CST_IPI,\n       "_s +
           nvlBranco(m2(u"I.VALOR_IPI_NFE"_s)) + u" vIPI, "_s + nvlBranco(m2(u"I.BASE_CALCULO_IPI"_s)) +
           u" vBCIPI, "_s + nvlBranco(m2(u"I.ALIQUOTA_IPI_NFE"_s)) + u" pIPI,\n       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_PIS"_s, u"07"_s) + u" CST_PIS,\n       "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_PIS"_s)) + u" vBC_PIS, "_s +
           nvlBranco(m2(u"I.ALIQUOTA_PERCENTUAL_PIS"_s)) + u" pPIS, "_s +
           nvlBranco(m2(u"I.VALOR_PIS_NFE"_s)) + u" vPIS,\n       "_s + nvlBranco(q4(base)) +
           u" qBCProd, "_s + porUnidade(u"I.VALOR_PIS_NFE"_s, base) + u" vAliqProd,\n       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_COFINS"_s, u"07"_s) + u" CST_CONFINS,\n       "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_COFINS"_s)) + u" vBC_COFINS, "_s +
           nvlBranco(m2(u"I.ALIQUOTA_PERCENTUAL_COFINS"_s)) + u" pCOFINS, "_s +
           nvlBranco(m2(u"I.VALOR_COFINS_NFE"_s)) + u" vCOFINS,\n       "_s + nvlBranco(q4(baseCofins)) +
           u" qBCProd_COFINS, "_s + porUnidade(u"I.VALOR_COFINS_NFE"_s, baseCofins) +
           u" vAliqProd_COFINS\n"_s;
}

QString transportadora(const QString& tipoFrete)
{
    // Any freight type other than C, null included, gives 1.
    return u"       DECODE("_s + tipoFrete + u", 'C', '0', '1') modFrete,\n"_s;
}
} // namespace nfe_sql

namespace nfe_sql {

QString camposSt()
{
    QString s;
    // This order must match the last three ST columns of the other branches when the item selects
    // are joined by UNION ALL, which pairs columns by position.
    const std::pair<const char16_t*, const char16_t*> st[] = {{u"BASE_CALCULO_ICMS_ST", u"vBCST"},
                                                              {u"ALIQUOTA_ICMS_ST", u"pICMSST"},
                                                              {u"VALOR_ICMS_ST", u"vICMSST"}};
    for (const auto& [coluna, nome] : st)
        s += u"       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' ' ELSE "_s +
             m2(u"NVL(I."_s + QString::fromUtf16(coluna) + u", 0)"_s) + u" END "_s +
             QString::fromUtf16(nome) + u",\n"_s;
    return s;
}

QString reducaoSaida(const QString& reducao)
{
    // A zero reduction still prints 0.00 when the environment parameter is 1 and the situation is
    // not 90. A missing parameter counts as 2 and so gives the blank. A reduction above zero is
    // printed in either case.
    return u"CASE WHEN NVL("_s + reducao +
           u", 0) = 0 AND (NVL(PAR.IDENTIFICACAO_AMBIENTE_NFE, 2) <> 1 OR "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) + u" = '90') THEN ' ' ELSE "_s +
           m2(u"NVL("_s + reducao + u", 0)"_s) + u" END"_s;
}

QString transporteComReserva(const QString& tipoFrete, const TDestinatarioTransporte& d)
{
    auto porFrete = [&](const QString& transp, const QString& destinatario,
                        const QString& empresa) -> QString {
        // The choice of party depends only on the carrier's tax number, not on the field asked
        // for, so the carrier columns don't mix data of two parties. A carrier with a number but
        // no city leaves the city blank instead of borrowing one. Without a carrier, or with
        // another freight type, the CASE yields null.
        return u"CASE WHEN KORDA.SO_NUMERO(TR.CGC) IS NOT NULL THEN "_s + transp +
               u" WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NOT NULL AND "_s + tipoFrete + u" = 'F' THEN "_s +
               destinatario + u" WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NOT NULL AND "_s + tipoFrete +
               u" = 'C' THEN "_s + empresa + u" END"_s;
    };
    // DECODE has no default here, so a carrier that is not a legal person gets no state
    // registration.
    const QString ie = porFrete(u"DECODE(TENT.TIPO_ENTIDADE, 'J', TR.INSCRICAO_ESTADUAL)"_s, d.Ie,
                                u"EMP.INSCRICAO_ESTADUAL"_s);
    // The record prefix and the number length go together: X04 with 14 digits for a legal person,
    // X05 with 11 digits taken from the carrier's entity otherwise.
    const QString cnpjTransp = u"DECODE(TENT.TIPO_ENTIDADE, 'J', 'X04|' || LPAD(KORDA.SO_NUMERO(TR.CGC), 14, "
                               u"'0'), 'X05|' || LPAD(KORDA.SO_NUMERO(TENT.CPF_CNPJ), 11, '0'))"_s;
    // Each NVL turns the null of an unmatched CASE into a blank, except the document, which
    // becomes an X05 record with an empty number. TRIM reduces a street and number that are both
    // null, joined as a lone space, to null so that NVL applies.
    return u"       NVL("_s + porFrete(u"TR.RAZAO_SOCIAL"_s, d.Nome, u"TRIM(EMP.RAZAO_SOCIAL)"_s) +
           u", ' ') xNome_TRANS,\n       NVL(DECODE("_s + ie + u", 'ISENTO', ' ', "_s + ie +
           u"), ' ') IE_TRANS,\n       NVL(TRIM("_s +
           porFrete(u"TR.ENDERECO || ' ' || TR.NUMERO"_s, d.Endereco,
                    u"EMP.ENDERECO || ' ' || EMP.NUMERO"_s) +
           u"), ' ') xEnder_TRANS,\n       NVL("_s + porFrete(u"TR.UF"_s, d.Uf, u"EMP.UF"_s) +
           u", ' ') UF_TRANS,\n       NVL("_s + porFrete(u"TR.CIDADE"_s, d.Cidade, u"CIE.DESCRICAO"_s) +
           u", ' ') xMun_TRANS,\n       NVL("_s +
           porFrete(cnpjTransp, d.Documento, u"'X04|' || LPAD(KORDA.SO_NUMERO(EMP.CGC), 14, '0')"_s) +
           u", 'X05|') CPF_CNPJ_TRANS,\n"_s;
}

} // namespace nfe_sql
