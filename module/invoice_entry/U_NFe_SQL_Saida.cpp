/*
 * Assembles the SQL text for two kinds of outgoing invoice, the stand-alone one and the return to
 * a supplier, with a header, an item and a reference query for each. A header starts with
 * identificacaoSaida, goes on with recipient, totals, transport and text columns, and ends with
 * the joins and notasPedidas. Headers take their invoice numbers from the KORDA.CLAUSULA_IN table,
 * while item and reference queries bind :SEQUENCIAL_NOTA. The helpers return bare fragments, so
 * table aliases, commas and the order of concatenation must fit together. Nothing is executed
 * here.
 */
#include "module/invoice_entry/U_NFe_SQL_Saida.h"
#include "module/invoice_entry/U_NFe_SQL_Comum.h"

using namespace Qt::StringLiterals;

namespace nfe_sql {

namespace {

// The fields of B that an outgoing invoice NS shares with every type.
QString identificacaoSaida(const QString& indPag, const QString& finNFe)
{
    // Opens the SELECT and leaves its column list unfinished, so it must come first and be
    // followed by further columns. indPag and finNFe are SQL expressions, not values, and may use
    // aliases that the caller's FROM supplies. The check digit cDV is the 44th and last character
    // of the same access key that id carries after 'NFe'. cNF is zero-filled to nine places: 1234
    // becomes 000001234.
    return u"SELECT NS.SEQUENCIAL_NOTA_SAIDA SEQUENCIAL_NOTA, NS.ID_NOTA_FISCAL, NS.CODIGO_EMPRESA,\n"
           "       'NFe' || KORDA_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S') id,\n"
           "       LPAD(NS.SEQUENCIAL_NOTA_SAIDA, 9, '0') cNF,\n"
           "       NVL(SUBSTR(KORDA_VEN.CONCATENA_CFOP_SAIDA(NS.SEQUENCIAL_NOTA_SAIDA), 1, 60), ' ') natOp,\n"
           "       "_s +
           indPag +
           u" indPag, '55' mod, NVL(KORDA.SO_NUMERO(NS.SERIE), '1') serie, NS.NOTA_SAIDA nNF,\n"
           "       TO_CHAR(NS.DATA_EMISSAO, 'YYYY-MM-DD') dEmi, TO_CHAR(NS.DATA_SAIDA, 'YYYY-MM-DD') "
           "dSaiEnt,\n"
           "       '1' tpNF,\n"
           "       SUBSTR(KORDA_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S'), 44, 1) cDV,\n"
           "       "_s +
           finNFe + u" finNFe,\n"_s + emitente(false);
}

// The totals of W02 of an outgoing invoice NS, its discount given.
QString totaisSaida(const QString& desconto)
{
    // The ICMS and ST figures are computed by KORDA_FIS functions for the whole invoice, while
    // products, freight, IPI and the total are read from NS. Freight is blanked only when
    // EXIBE_VALOR_FRETE_NFE is 0; a null setting counts as 1. The query must therefore have both
    // NS and PAR in scope.
    QString s = u"       "_s + nvlBranco(m2(u"KORDA_FIS.BASE_ICMS(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) +
                u" vBC_ICMS,\n       "_s +
                nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) + u" vICMS,\n       "_s +
                nvlBranco(m2(u"KORDA_FIS.BASE_ICMS_SUBSTITUICAO(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) +
                u" vBCST_ICMS,\n       "_s +
                nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS_SUBSTITUICAO(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) +
                u" vST,\n       "_s + nvlBranco(m2(u"NS.TOTAL_PRODUTOS"_s)) +
                u" vProd,\n       DECODE(NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1), 0, ' ', "_s +
                nvlBranco(m2(u"NS.FRETE"_s)) + u") vFrete,\n       ' ' vSeg, "_s + nvlBranco(m2(desconto)) +
                u" vDesc, ' ' vII, "_s + nvlBranco(m2(u"NS.VALOR_IPI"_s)) + u" vIPI,\n"_s;
    // Indexed by tax type minus 3, so type 3 is vPIS and type 4 is vCOFINS; the order must follow
    // the loop below.
    const char16_t* nomes[] = {u"vPIS", u"vCOFINS"};
    // A scalar subquery per tax type adds up several tax lines without multiplying the header row,
    // which a join would do. With no line of that type the SUM is null, and nvlBranco receives
    // that null.
    for (int tipo = 3; tipo <= 4; ++tipo)
        s += u"       "_s +
             nvlBranco(m2(u"(SELECT SUM(T.IMPOSTO_DEBITADO) FROM KORDA_FIS.TRIBUTACAO_SAIDA T\n"
                          "                 WHERE T.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
                          "                   AND T.CODIGO_TIPO_IMPOSTO = "_s +
                          QString::number(tipo) + u')')) +
             u' ' + QString::fromUtf16(nomes[tipo - 3]) + u",\n"_s;
    // vNF is the stored invoice total, not a sum of the columns above. The trailing comma means
    // another column must follow this fragment.
    return s + u"       "_s + nvlBranco(m2(u"NS.DESPESAS_ACESSORIAS"_s)) + u" vOutro, "_s +
           nvlBranco(m2(u"NS.VALOR_TOTAL"_s)) + u" vNF,\n"_s;
}

// Shared by both headers. It ends in a comma, so it can't be the last column of a SELECT.
QString infAdFiscoSaida()
{
    // The 255-character cut is made on the stored text, before semQuebras and TRIM work on it.
    // Notes made only of blanks become null under TRIM and then ' '.
    return u"       NVL(TRIM("_s + semQuebras(u"SUBSTR(NS.OBSERVACOES, 1, 255)"_s) +
           u"), ' ') infAdFisco,\n"_s;
}

// origem is the alias of the table that names the carrier: NS for a stand-alone invoice, ND for a
// return, whose transport data sits in the return record. The joins bring in the aliases TR and
// TENT.
QString juncaoTransportadora(const QString& origem)
{
    // Both joins must stay LEFT: without a carrier TR is null, and an inner join to TENT would
    // then drop the whole invoice.
    return u"  LEFT JOIN KORDA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = "_s + origem +
           u".SEQUENCIAL_TRANSPORTADORA\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE TENT ON TENT.ID_ENTIDADE = TR.ID_ENTIDADE\n"_s;
}

// The wanted invoice numbers must be in KORDA.CLAUSULA_IN before a header query runs; with none
// there the query returns no rows. This fragment opens the WHERE clause, so further conditions are
// appended with AND, as notaDevolucaoEntrada does.
QString notasPedidas()
{
    // Rows are picked by key 1 alone, so that key must hold just the invoices wanted. A number
    // listed twice doesn't repeat the invoice, because IN only tests membership.
    return u" WHERE NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"_s;
}

// Pads a document number to the length its person type calls for: 14 digits for 'J', 11 for other
// types, including a null one.
QString cnpjPorTipo(const QString& documento, const QString& tipo)
{
    // Padding restores leading zeros: for a type other than 'J', 1234567890 becomes 01234567890.
    // If no digits come back, LPAD stays null and the outer NVL yields ' '.
    return u"NVL(LPAD(KORDA.SO_NUMERO("_s + documento + u"), DECODE("_s + tipo +
           u", 'J', 14, 11), '0'), ' ')"_s;
}

// Pads like cnpjPorTipo but puts the tag in front, so the value says which field it belongs to:
// X04 for 'J', X05 otherwise. The result is the last member of the TDestinatarioTransporte built
// in both headers.
QString documentoTransporte(const QString& documento, const QString& tipo)
{
    // Oracle joins a null as empty text, so a document without digits gives the bare tag, such as
    // 'X05|', and not a null. A test for null won't detect a missing document.
    return u"DECODE("_s + tipo + u", 'J', 'X04|' || LPAD(KORDA.SO_NUMERO("_s + documento +
           u"), 14, '0'), 'X05|' || LPAD(KORDA.SO_NUMERO("_s + documento + u"), 11, '0'))"_s;
}

// A referenced invoice of alias R (NS outgoing, NE incoming) of the company
// EMP: access key, UF, period, the company's CNPJ, series and number.
QString referencia(const QString& alias, const QString& sequencial, const QString& numero,
                   const QString& tipoChave)
{
    // tipoChave must agree with the alias: the callers pass 'S' with outgoing numbers and 'E' with
    // incoming ones. AAMM is the two-digit year and month of issue, so March 2024 gives 2403. The
    // list ends without a comma; a caller that adds columns supplies it. In referenciadasAvulsa
    // the two calls stand in a UNION ALL, so the column order here must not depend on the
    // arguments.
    return u"NVL(KORDA_MAT.CHAVE_ACESSO_NFE("_s + alias + u'.' + sequencial + u", '"_s + tipoChave +
           u"'), ' ') refNFe,\n"
           "       NVL(TO_CHAR(KORDA.CODIGO_UF_IBGE(EMP.UF)), ' ') cUF, TO_CHAR("_s +
           alias +
           u".DATA_EMISSAO, 'YYMM') AAMM,\n"
           "       LPAD(KORDA.SO_NUMERO(EMP.CGC), 14, '0') CNPJ, '01' mod, NVL(KORDA.SO_NUMERO("_s +
           alias + u".SERIE), '1') serie,\n       TO_CHAR("_s + alias + u'.' + numero + u") nNF"_s;
}

// The ICMS, ST, IPI, PIS and COFINS columns of a returned item of alias I
// of the outgoing invoice NS.
QString tributosDevolucao()
{
    // Kept as one expression because it is both the CST column and the test for pRedBC; the two
    // must not drift apart.
    const QString situacao = cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s);
    // If the invoice's ICMS value is zero or null, vBC is '0.00' whatever base the item holds. For
    // CST 90 a zero or missing reduction leaves pRedBC blank, while a reduction of 10 is shown.
    // itemDevolucaoEntrada uses this for the cattle and the material table alike, so a column
    // named here must exist in both. It ends the column list, and FROM follows directly.
    return u"       "_s + situacao +
           u" CST, '0' orig, NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,\n"
           "       DECODE(NVL(KORDA_FIS.VALOR_ICMS(NS.SEQUENCIAL_NOTA_SAIDA), 0), 0, '0.00', "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS"_s)) + u") vBC,\n       CASE WHEN "_s + situacao +
           u" = '90' AND NVL(I.REDUCAO_BASE_ICMS, 0) = 0 THEN ' ' ELSE "_s +
           nvlBranco(m2(u"I.REDUCAO_BASE_ICMS"_s)) + u" END pRedBC,\n       "_s +
           nvlBranco(m2(u"I.ALIQUOTA_ICMS_NFE"_s)) + u" pICMS, "_s + nvlBranco(m2(u"I.VALOR_ICMS_NFE"_s)) +
           u" vICMS,\n"
           "       NVL(TO_CHAR(I.MODALIDADE_ICMS_ST), ' ') modBCST, ' ' pMVast, ' ' pRedBCST,\n"_s +
           camposSt() + ipiPisCofins(u"I.QUANTIDADE"_s);
}

} // namespace

// A stand-alone outgoing invoice. Its recipient is the customer, whose
// address gives way to the invoice's rural property: the agricultural one
// for an agricultural company, else the livestock one.
QString notaAvulsa()
{
    // Both conditions are needed because PA and PP are looked up with the same
    // NS.ID_PROPRIEDADE_RURAL in two schemas, and one id may match in both.
    const QString agricola = u"EMP.RAMO_ATIVIDADE = 'AGRI' AND PA.ID_PROPRIEDADE_RURAL IS NOT NULL"_s;
    // Tested second, so it decides only when the agricultural case fails. A company of another
    // branch whose id matches only PA falls through to the customer's address.
    const QString pecuaria = u"PP.ID_PROPRIEDADE_RURAL IS NOT NULL"_s;
    // Wraps the same CASE around each recipient field, so street, number, district, CEP and
    // registration come from one source. With a livestock property chosen, PP.CEP is used even if
    // it is null; the customer's CEP doesn't fill the gap.
    auto porPropriedade = [&](const QString& agr, const QString& pec, const QString& cliente) -> QString {
        // The arguments are SQL expressions in the order agricultural, livestock, customer; quoted
        // constants such as 'SN' are passed where a source has no field for the value.
        return u"CASE WHEN "_s + agricola + u" THEN "_s + agr + u" WHEN "_s + pecuaria + u" THEN "_s + pec +
               u" ELSE "_s + cliente + u" END"_s;
    };
    // Used both for the CEPdest column and for the CPR join that finds the city, which keeps city,
    // UF and IBGE code in step with the chosen address. Those joins are LEFT, so an unknown CEP
    // gives blank city fields.
    const QString cep = porPropriedade(u"PA.CEP"_s, u"PP.CEP"_s, u"ENT.CEP"_s);
    // Describes the customer itself, not the property: the city comes from CIC, found through the
    // customer's own CEP. The registration is null unless the type is 'J', as the DECODE has no
    // default. The members are filled by position.
    TDestinatarioTransporte destinatario{u"TRIM(ENT.NOME)"_s,
                                         u"DECODE(ENT.TIPO_ENTIDADE, 'J', ENT.RG_INSCRICAO)"_s,
                                         u"ENT.ENDERECO || ' ' || ENT.NUMERO"_s,
                                         u"ENT.UF"_s,
                                         u"CIC.DESCRICAO"_s,
                                         documentoTransporte(u"ENT.CPF_CNPJ"_s, u"ENT.TIPO_ENTIDADE"_s)};
    // A missing payment condition gives indPag '0', and an order category with NOTA_COMPLEMENTO 1
    // gives finNFe '2'. The discount is summed from its own table. infCpl joins a freight note,
    // when freight is above zero and shown, to the two notes; an empty one adds nothing, so no
    // stray '. ' appears. Tabs are removed last. The inner join to CPC requires the customer's own
    // CEP to be registered, even if a property's address is used; otherwise the invoice returns no
    // row.
    return identificacaoSaida(u"NVL(TO_CHAR(CPG.TIPO_CONDICAO), '0')"_s,
                              u"DECODE(CP.NOTA_COMPLEMENTO, 1, '2', '1')"_s) +
           u"       TRIM(ENT.NOME) xNomedest,\n       NVL("_s +
           porPropriedade(u"KORDA.COMPLETAR_IE(PA.INSCRICAO_ESTADUAL, CIR.UF, 'J')"_s,
                          u"KORDA.COMPLETAR_IE(PP.INSCRICAO_PRODUTOR, CIR.UF, 'P')"_s,
                          u"KORDA.COMPLETAR_IE(ENT.RG_INSCRICAO, ENT.UF, ENT.TIPO_ENTIDADE)"_s) +
           u", ' ') IEdest,\n"
           "       NVL(SUBSTR(CL.SUFRAMA, 1, 9), ' ') ISUF,\n"
           "       DECODE(ENT.TIPO_ENTIDADE, 'J', '02', '03') TAG_E02_03,\n       "_s +
           cnpjPorTipo(u"ENT.CPF_CNPJ"_s, u"ENT.TIPO_ENTIDADE"_s) + u" CNPJdest,\n       NVL("_s +
           porPropriedade(u"PA.ENDERECO"_s, u"PP.ENDERECO"_s, u"ENT.ENDERECO"_s) +
           u", ' ') xLgrdest,\n       "_s +
           porPropriedade(u"'SN'"_s, u"NVL(PP.NUMERO, 'SN')"_s, u"NVL(ENT.NUMERO, 'SN')"_s) +
           u" nrodest, ' ' xCpldest,\n       NVL("_s +
           porPropriedade(u"'Sem bairro'"_s, u"PP.BAIRRO"_s, u"ENT.BAIRRO"_s) +
           u", ' ') xBairrodest,\n"
           "       NVL(TO_CHAR(CIR.CODIGO_IBGE), ' ') cMundest, NVL(INITCAP(CIR.DESCRICAO), ' ') xMundest,\n"
           "       NVL(CIR.UF, ' ') UFdest, NVL(REPLACE("_s +
           cep +
           u", '-', ''), ' ') CEPdest,\n"
           "       '1058' cPaisdest, 'BRASIL' xPaisdest,\n       "_s +
           fone(u"ENT.TELEFONE"_s) + u" fonedest,\n"_s +
           totaisSaida(u"(SELECT SUM(D.VALOR) FROM KORDA_MAT.NOTA_SAIDA_DESCONTO D\n"
                       "                 WHERE D.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)"_s) +
           transportadora(u"NS.TIPO_FRETE"_s) + transporteComReserva(u"NS.TIPO_FRETE"_s, destinatario) +
           u"       "_s + placa(u"NS.PLACA_VEICULO"_s) +
           u" placa, NVL(NS.UF_PLACA, ' ') UF_placa, ' ' RNTC,\n"
           "       NVL(TO_CHAR(NS.QUANTIDADE_VOLUMES, 'FM999999999990'), ' ') qVol,\n"
           "       NVL(NS.ESPECIE_VOLUMES, ' ') esp, NVL(NS.MARCA, ' ') marca, ' ' nVol,\n"
           "       "_s +
           peso(u"NVL(NS.PESO_LIQUIDO, 0)"_s, u"PAR.EXIBE_PESO_NFE_SAIDA"_s) + u" pesoL,\n       "_s +
           peso(u"NVL(NS.PESO_BRUTO, 0)"_s, u"PAR.EXIBE_PESO_NFE_SAIDA"_s) + u" pesoB,\n"_s +
           infAdFiscoSaida() + u"       NVL(REPLACE("_s +
           semQuebras(
               u"(CASE WHEN NVL(NS.FRETE, 0) > 0 AND NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1) = 1\n"
               "                THEN 'Vlr frete: ' || TRIM(TO_CHAR(NS.FRETE, '999G999G999G990D00')) || '. ' "
               "END) ||\n"
               "           DECODE(NS.OBSERVACOES_CORPO, NULL, '', NS.OBSERVACOES_CORPO || '. ') ||\n"
               "           DECODE(NS.OBSERVACOES_ADICIONAIS, NULL, '', NS.OBSERVACOES_ADICIONAIS || '. ')"_s) +
           u", CHR(9), ''), ' ') infCpl\n"
           "  FROM KORDA_MAT.NOTA_SAIDA NS\n"_s +
           juncaoEmitente(u"NS"_s) +
           u"  JOIN KORDA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
           "NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
           "  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
           "  JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE\n"
           "  JOIN KORDA_FIN.CEP CPC ON CPC.CEP = ENT.CEP\n"
           "  LEFT JOIN KORDA_FIN.CIDADE CIC ON CIC.ID_CIDADE = CPC.CODIGO_CIDADE\n"
           "  LEFT JOIN KORDA_AGR.PROPRIEDADE_RURAL PA ON PA.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PP ON PP.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN KORDA_FIN.CEP CPR ON CPR.CEP = "_s +
           cep +
           u"\n"
           "  LEFT JOIN KORDA_FIN.CIDADE CIR ON CIR.ID_CIDADE = CPR.CODIGO_CIDADE\n"
           "  LEFT JOIN KORDA_VEN.CONDICAO_PAGAMENTO CPG ON CPG.CODIGO_CONDICAO_PAGAMENTO = "
           "NS.CODIGO_CONDICAO_PAGAMENTO\n"_s +
           juncaoTransportadora(u"NS"_s) + notasPedidas();
}

// The items of a stand-alone invoice in their order; an item without
// product is coded by the invoice's operation code.
QString itemAvulsa()
{
    // The product's weight unit wins over the item's own unit, and 'UN' serves when both are
    // missing, as can happen for an item without product.
    const QString unidade = u"NVL(P.UNIDADE_PESO, NVL(I.CODIGO_UNIDADE_MEDIDA, 'UN'))"_s;
    // Quantity, line value and the IPI, PIS and COFINS columns all use this expression, so they
    // stay consistent. An item in KG with PESO 250.5, QUANTIDADE 3 and unit price 10 gives qCom
    // 250.5 and vProd 2505.00, while its description still ends in '(3)'.
    const QString qtd = u"(CASE WHEN "_s + unidade + u" = 'KG' THEN I.PESO ELSE I.QUANTIDADE END)"_s;
    // tributosItem() must come first: it opens the outer query that ') X' closes at the end. The
    // item key is selected so that the outer ORDER BY can use it. An NCM loses its dots and is
    // zero-filled to eight places, so 102.29.90 becomes 01022990. CFOP drops the decimal part of
    // the operation code, so 5102.1 becomes 5102. A zero discount is left blank, and so is the ST
    // reduction when the item has no ST mode.
    return tributosItem() +
           u"SELECT I.SEQUENCIAL_ITEM_NOTA_SERVICO,\n"
           "       NVL(P.CODIGO_PRODUTO, 'CFOP' || NVL(KORDA_VEN.CODIGO_NATUREZA(NS.SEQUENCIAL_NOTA_SAIDA), "
           "0)) "
           "cProd,\n"
           "       ' ' cEAN, SUBSTR("_s +
           semQuebras(u"I.DESCRICAO || ' (' || TO_CHAR(I.QUANTIDADE) || ')'"_s) +
           u", 1, 120) xProd,\n"
           "       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM0000'), ' ') CFOP,\n       "_s +
           unidade + u" uCom, "_s + nvlBranco(q4(qtd)) + u" qCom, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnCom,\n       "_s + nvlBranco(m2(u"ROUND("_s + qtd + u" * I.VALOR_UNITARIO, 2)"_s)) +
           u" vProd, ' ' cEANtrib, "_s + unidade + u" uTrib,\n       "_s + nvlBranco(q4(qtd)) +
           u" qTrib, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnTrib, ' ' vFrete, ' ' vSeg,\n"
           "       CASE WHEN NVL(I.VALOR_DESCONTO, 0) = 0 THEN ' ' ELSE "_s +
           m2(u"I.VALOR_DESCONTO"_s) +
           u" END vDesc, ' ' infAdProd,\n"
           "       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) +
           u" CST, '0' orig, NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,\n"
           "       DECODE(NVL(KORDA_FIS.BASE_ICMS(NS.SEQUENCIAL_NOTA_SAIDA), 0), 0, '0.00', "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS"_s)) + u") vBC,\n       "_s +
           reducaoSaida(u"I.REDUCAO_BASE_ICMS"_s) + u" pRedBC,\n       "_s +
           nvlBranco(m2(u"I.ALIQUOTA_ICMS_NFE"_s)) + u" pICMS, "_s + nvlBranco(m2(u"I.VALOR_ICMS_NFE"_s)) +
           u" vICMS,\n"
           "       NVL(TO_CHAR(I.MODALIDADE_ICMS_ST), ' ') modBCST, ' ' pMVast,\n"
           "       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' ' ELSE "_s +
           m2(u"NVL(I.REDUCAO_BASE_ICMS_ST, 0)"_s) + u" END pRedBCST,\n"_s + camposSt() + ipiPisCofins(qtd) +
           u"  FROM KORDA_MAT.ITEM_NOTA_SERVICO I\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA\n"
           "  LEFT JOIN KORDA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
           "  LEFT JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
           "  LEFT JOIN KORDA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = "
           "P.ID_CLASSIFICACAO_FISCAL\n"
           " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) X\n"
           " ORDER BY X.SEQUENCIAL_ITEM_NOTA_SERVICO"_s;
}

// The invoice a complementary invoice complements, then the incoming cattle
// invoices of the settlements this invoice returns: the settlement's own
// ones, or the incoming return invoice it names.
QString referenciadasAvulsa()
{
    // %1 is the number column and %2 the table alias. Both are filled by a single arg() call, so
    // the two UNION branches build the same sentence from different tables.
    const QString observacao = u"' Nota fiscal Nro. ' || %1 || ' emitida em: ' || TO_CHAR(%2.DATA_EMISSAO, "
                               u"'DD/MM/YYYY') observacao"_s;
    // Type 'C' rows come first, then 'D', by number within each. The join to NE picks one of two
    // routes: with SEQ_NOTA_ENTRADA_DEVOLUCAO null, the entries listed in ACERTO_NOTA_FISCAL
    // match; with it filled, only the entry it names does, since the first arm is then false. An
    // invoice that complements nothing and returns no settlement gives no rows. Both branches must
    // keep the same columns in the same positions.
    return u"SELECT R.* FROM (\n"
           "SELECT 1 ORDEM, 'C' TIPO, NR.ID_NOTA_FISCAL, NR.NOTA_SAIDA NUMERO,\n       "_s +
           referencia(u"NR"_s, u"SEQUENCIAL_NOTA_SAIDA"_s, u"NOTA_SAIDA"_s, u"S"_s) + u",\n       "_s +
           observacao.arg(u"NR.NOTA_SAIDA"_s, u"NR"_s) +
           u"\n"
           "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NR ON NR.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL_REFERENCIA\n"
           "  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
           " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"
           "UNION ALL\n"
           "SELECT 2 ORDEM, 'D' TIPO, NE.ID_NOTA_FISCAL, NE.NOTA_ENTRADA NUMERO,\n       "_s +
           referencia(u"NE"_s, u"SEQUENCIAL_NOTA_ENTRADA"_s, u"NOTA_ENTRADA"_s, u"E"_s) + u",\n       "_s +
           observacao.arg(u"NE.NOTA_ENTRADA"_s, u"NE"_s) +
           u"\n"
           "  FROM KORDA_PEC.ACERTO AC\n"
           "  JOIN KORDA_MAT.NOTA_ENTRADA NE\n"
           "    ON (AC.SEQ_NOTA_ENTRADA_DEVOLUCAO IS NULL\n"
           "        AND NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT AN.SEQUENCIAL_NOTA_ENTRADA FROM "
           "KORDA_PEC.ACERTO_NOTA_FISCAL AN\n"
           "                                            WHERE AN.ID_ACERTO = AC.ID_ACERTO))\n"
           "       OR NE.SEQUENCIAL_NOTA_ENTRADA = AC.SEQ_NOTA_ENTRADA_DEVOLUCAO\n"
           "  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
           " WHERE AC.SEQ_NOTA_SAIDA_DEVOLUCAO = :SEQUENCIAL_NOTA) R\n"
           " ORDER BY R.ORDEM, R.NUMERO"_s;
}

// A return to the supplier: the recipient is the supplier, whose address
// gives way to the livestock property, else the agricultural one; the
// transport is the return record's.
QString notaDevolucaoEntrada()
{
    // True if either property was found. It switches the registration type to 'P' and decides
    // whether house number and city name follow the property or the supplier.
    const QString propriedade =
        u"(PP.ID_PROPRIEDADE_RURAL IS NOT NULL OR PA.ID_PROPRIEDADE_RURAL IS NOT NULL)"_s;
    // The fallback works field by field, unlike the single choice in notaAvulsa: a livestock
    // property without CEP takes the agricultural one's, then the supplier's. The same expression
    // feeds CEPdest and the join to CPD. That join and the one to CID are inner, so a CEP that
    // isn't registered with a city drops the invoice from the result.
    const QString cep = u"NVL(PP.CEP, NVL(PA.CEP, FO.CEP))"_s;
    // Taken from the supplier's own record even when a property replaces the address above; the
    // city is the supplier's stored text, so it needs no join.
    TDestinatarioTransporte destinatario{u"TRIM(FO.RAZAO_SOCIAL)"_s,
                                         u"DECODE(FO.TIPO_PESSOA, 'J', FO.INSCRICAO_ESTADUAL)"_s,
                                         u"FO.ENDERECO || ' ' || FO.NUMERO"_s,
                                         u"FO.UF"_s,
                                         u"FO.CIDADE"_s,
                                         documentoTransporte(u"FO.CGC"_s, u"FO.TIPO_PESSOA"_s)};
    // indPag and finNFe are constants here. The discount is read from NS.DESCONTO_VALOR, while
    // freight type, plate, volumes and weights come from ND, so an invoice without a return record
    // gives no row. For a supplier address the supplier's city text is preferred over the CID
    // name; for a property it is CID's. The closing EXISTS keeps back an invoice that has no tax
    // line yet, and it relies on notasPedidas having opened the WHERE.
    return identificacaoSaida(u"'0'"_s, u"'1'"_s) +
           u"       TRIM(FO.RAZAO_SOCIAL) xNomedest,\n"
           "       NVL(KORDA.COMPLETAR_IE(NVL(PP.INSCRICAO_PRODUTOR, NVL(PA.INSCRICAO_ESTADUAL, "
           "FO.INSCRICAO_ESTADUAL)),\n"
           "                              CID.UF, CASE WHEN "_s +
           propriedade +
           u" THEN 'P' ELSE FO.TIPO_PESSOA END), ' ') IEdest,\n"
           "       ' ' ISUF, DECODE(FO.TIPO_PESSOA, 'J', '02', '03') TAG_E02_03,\n       "_s +
           cnpjPorTipo(u"FO.CGC"_s, u"FO.TIPO_PESSOA"_s) +
           u" CNPJdest,\n"
           "       NVL(PP.ENDERECO, NVL(PA.ENDERECO, NVL(FO.ENDERECO, ' '))) xLgrdest,\n"
           "       CASE WHEN "_s +
           propriedade +
           u" THEN NVL(PP.NUMERO, 'SN') ELSE NVL(FO.NUMERO, 'SN') END nrodest, ' ' xCpldest,\n"
           "       NVL(PP.BAIRRO, NVL(PA.COMPLEMENTO, NVL(FO.BAIRRO, ' '))) xBairrodest,\n"
           "       NVL(TO_CHAR(CID.CODIGO_IBGE), ' ') cMundest,\n"
           "       NVL(INITCAP(CASE WHEN "_s +
           propriedade +
           u" THEN CID.DESCRICAO ELSE NVL(FO.CIDADE, CID.DESCRICAO) END), ' ') xMundest,\n"
           "       NVL(CID.UF, ' ') UFdest, NVL(REPLACE("_s +
           cep +
           u", '-', ''), ' ') CEPdest,\n"
           "       '1058' cPaisdest, 'BRASIL' xPaisdest,\n       "_s +
           fone(u"FO.TELEFONE"_s) + u" fonedest,\n"_s + totaisSaida(u"NS.DESCONTO_VALOR"_s) +
           transportadora(u"ND.TIPO_FRETE"_s) + transporteComReserva(u"ND.TIPO_FRETE"_s, destinatario) +
           u"       NVL(REPLACE(REPLACE(ND.PLACA_VEICULO, '-', ''), ' ', ''), ' ') placa,\n"
           "       NVL(ND.UF_PLACA, ' ') UF_placa, ' ' RNTC,\n"
           "       NVL(TO_CHAR(ND.QUANTIDADE_VOLUME, 'FM999999999990'), ' ') qVol,\n"
           "       NVL(ND.ESPECIE_VOLUME, ' ') esp, ' ' marca, ' ' nVol,\n"
           "       "_s +
           peso(u"ND.PESO_LIQUIDO"_s, u"PAR.EXIBE_PESO_NFE_SAIDA"_s) + u" pesoL,\n       "_s +
           peso(u"ND.PESO_BRUTO"_s, u"PAR.EXIBE_PESO_NFE_SAIDA"_s) + u" pesoB,\n"_s + infAdFiscoSaida() +
           u"       NVL("_s +
           semQuebras(u"TRIM(NS.OBSERVACOES_CORPO) || '. ' || TRIM(NS.OBSERVACOES_ADICIONAIS || '.')"_s) +
           u", ' ') infCpl\n"
           "  FROM KORDA_MAT.NOTA_SAIDA NS\n"_s +
           juncaoEmitente(u"NS"_s) +
           u"  JOIN KORDA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
           "  JOIN KORDA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR\n"
           "  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PP ON PP.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN KORDA_AGR.PROPRIEDADE_RURAL PA ON PA.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL\n"
           "  JOIN KORDA_FIN.CEP CPD ON CPD.CEP = "_s +
           cep +
           u"\n"
           "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = CPD.CODIGO_CIDADE\n"_s +
           juncaoTransportadora(u"ND"_s) + notasPedidas() +
           u"   AND EXISTS (SELECT 1 FROM KORDA_FIS.TRIBUTACAO_SAIDA T WHERE T.SEQUENCIAL_NOTA_SAIDA = "
           "NS.SEQUENCIAL_NOTA_SAIDA)"_s;
}

// The returned cattle items, then the returned material items.
QString itemDevolucaoEntrada()
{
    // ORDEM keeps cattle ahead of materials, and ID_ITEM sorts within each group. Cattle are
    // reached through ENTRADA_NOTA_DEVOLUCAO, materials directly by the return's id. A cattle item
    // has no product code, so cProd is built from the return's operation code, such as CFOP5102,
    // and MAX reduces the invoice's tax lines to one CFOP. Its vProd is the stored total, whereas
    // a material's is computed: 3 at 2.335 makes 7.005, rounded to 7.01. UNION ALL matches by
    // position, so a column added to one half must be added to the other.
    return tributosItem() +
           u"SELECT 1 ORDEM, I.ID_ITEM_NOTA_DEVOLUCAO ID_ITEM,\n"
           "       'CFOP' || TO_CHAR(TRUNC(ND.CODIGO_NATUREZA_OPERACAO), 'FM0000') cProd, ' ' cEAN,\n"
           "       NVL("_s +
           semQuebras(u"I.DESCRICAO"_s) +
           u", ' ') xProd, ' ' NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       NVL((SELECT TO_CHAR(TRUNC(MAX(T.CODIGO_NATUREZA_OPERACAO)), 'FM0000') FROM "
           "KORDA_FIS.TRIBUTACAO_SAIDA T\n"
           "             WHERE T.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA), ' ') CFOP,\n"
           "       NVL(I.CODIGO_UNIDADE_MEDIDA, ' ') uCom, "_s +
           nvlBranco(q4(u"I.QUANTIDADE"_s)) + u" qCom, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnCom,\n       "_s + nvlBranco(m2(u"I.VALOR_TOTAL"_s)) +
           u" vProd, ' ' cEANtrib, NVL(I.CODIGO_UNIDADE_MEDIDA, ' ') uTrib,\n       "_s +
           nvlBranco(q4(u"I.QUANTIDADE"_s)) + u" qTrib, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnTrib, ' ' vFrete, ' ' vSeg, ' ' vDesc, ' ' infAdProd,\n"_s + tributosDevolucao() +
           u"  FROM KORDA_PEC.ITEM_NOTA_DEVOLUCAO I\n"
           "  JOIN KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO EN ON EN.ID_ENTRADA_NOTA_DEVOLUCAO = "
           "I.ID_ENTRADA_NOTA_DEVOLUCAO\n"
           "  JOIN KORDA_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = EN.ID_NOTA_DEVOLUCAO\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA\n"
           " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"
           "UNION ALL\n"
           "SELECT 2 ORDEM, I.ID_ITEM_NOTA_DEVOLUCAO ID_ITEM, I.CODIGO_MATERIAL cProd, ' ' cEAN,\n"
           "       SUBSTR(M.NOME, 1, 120) xProd,\n"
           "       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM0000'), ' ') CFOP,\n"
           "       NVL(I.CODIGO_UNIDADE_DIGITADA, ' ') uCom, "_s +
           nvlBranco(q4(u"I.QUANTIDADE"_s)) + u" qCom, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnCom,\n       "_s + nvlBranco(m2(u"ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2)"_s)) +
           u" vProd, ' ' cEANtrib, NVL(I.CODIGO_UNIDADE_DIGITADA, ' ') uTrib,\n       "_s +
           nvlBranco(q4(u"I.QUANTIDADE"_s)) + u" qTrib, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnTrib, ' ' vFrete, ' ' vSeg, ' ' vDesc, ' ' infAdProd,\n"_s + tributosDevolucao() +
           u"  FROM KORDA_MAT.ITEM_NOTA_DEVOLUCAO I\n"
           "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           "  LEFT JOIN KORDA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = "
           "M.ID_CLASSIFICACAO_FISCAL\n"
           "  JOIN KORDA_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = I.ID_NOTA_DEVOLUCAO\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA\n"
           " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) X\n"
           " ORDER BY X.ORDEM, X.ID_ITEM"_s;
}

// The incoming invoices a return to the supplier gives back.
QString referenciadasDevEntrada()
{
    // The return record leads to its entry links and from there to the entry invoices, with EMP
    // being the entry's company. Unlike referenciadasAvulsa it has no observacao column and only
    // type 'D'. Sorting uses the stored number, not the nNF text.
    return u"SELECT 'D' TIPO, NE.ID_NOTA_FISCAL,\n       "_s +
           referencia(u"NE"_s, u"SEQUENCIAL_NOTA_ENTRADA"_s, u"NOTA_ENTRADA"_s, u"E"_s) +
           u"\n"
           "  FROM KORDA_MAT.NOTA_DEVOLUCAO ND\n"
           "  JOIN KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO EN ON EN.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO\n"
           "  JOIN KORDA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = EN.SEQUENCIAL_NOTA_ENTRADA\n"
           "  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
           " WHERE ND.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"
           " ORDER BY NE.NOTA_ENTRADA"_s;
}

} // namespace nfe_sql
