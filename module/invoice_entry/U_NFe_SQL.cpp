/*
 * Builds the SQL texts behind the electronic invoice: ConsultasNFe maps a document type code to
 * its list, header, item and referenced-invoice queries, and the SQL_ functions give titles,
 * parameters and the conference print. Header queries written here read many invoices, whose keys
 * must first be put in KORDA.CLAUSULA_IN under key 1; the print uses key 2. Item and referenced
 * queries bind one invoice as :SEQUENCIAL_NOTA. Texts are joined from fragments, so table aliases
 * and trailing commas must fit. Column aliases are the contract with the reader, and a single
 * blank usually marks a missing value.
 */
#include "module/invoice_entry/U_NFe_SQL.h"
#include "module/invoice_entry/U_NFe_SQL_Comum.h"
#include "module/invoice_entry/U_NFe_SQL_Gado.h"
#include "module/invoice_entry/U_NFe_SQL_Saida.h"

using namespace Qt::StringLiterals;

namespace {

using namespace nfe_sql;

// Cooperative members' milk invoices read the cooperative's own rural
// property, whose postal code, CNPJ, registration and telephone come first.
QString notaEntradaSuprimento(bool cooperados = false)
{
    // The registration sits in a different column of each rural property table, so this choice
    // must go with that of propriedade below. Joining one table and reading the other's column
    // would make the statement fail.
    const QString ie = cooperados ? u"KORDA.COMPLETAR_IE(PR.INSCRICAO_ESTADUAL, CID.UF, 'P')"_s
                                  : u"KORDA.COMPLETAR_IE(PR.INSCRICAO_PRODUTOR, CID.UF, 'P')"_s;
    // Tells which kind of tax number follows: '02' for a company and '03' for a person. For
    // members, a CNPJ on the property forces '02' whatever the entity type, matching the number
    // chosen in cnpj by the same test on PR.CNPJ.
    const QString tag = cooperados
                            ? u"DECODE(PR.CNPJ, NULL, DECODE(ENT.TIPO_ENTIDADE, 'J', '02', '03'), '02')"_s
                            : u"DECODE(ENT.TIPO_ENTIDADE, 'J', '02', '03')"_s;
    // Pads the number with zeros on the left to 14 places for type 'J' and 11 otherwise, so the
    // nine digits 123456789 of a person become 00123456789. LPAD would also cut a longer value. A
    // missing number gives a blank.
    const QString doc =
        u"NVL(LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), DECODE(ENT.TIPO_ENTIDADE, 'J', 14, 11), '0'), ' ')"_s;
    // Falls back to the entity's own number when the property has no CNPJ. This must test the same
    // column as tag, or a 14-digit number could go out marked as a person's.
    const QString cnpj =
        cooperados ? u"DECODE(PR.CNPJ, NULL, "_s + doc + u", LPAD(KORDA.SO_NUMERO(PR.CNPJ), 14, '0'))"_s
                   : doc;
    // Both forms read the same two telephones and differ only in which one wins when both are
    // filled.
    const QString telefone =
        cooperados ? u"NVL(PR.TELEFONE, ENT.TELEFONE)"_s : u"NVL(ENT.TELEFONE, PR.TELEFONE)"_s;
    // The fragment carries its own aliases, so either form supplies exactly the two columns placa
    // and UF_placa. Member invoices leave both blank.
    const QString placaNota = cooperados ? u"' ' placa, ' ' UF_placa"_s
                                         : placa(u"NVL(TR.PLACA_VEICULO, NE.PLACA_VEICULO)"_s) +
                                               u" placa, NVL(NVL(TR.UF_PLACA, NE.UF_PLACA), ' ') UF_placa"_s;
    const QString propriedade =
        cooperados ? u"KORDA_COOP.PROPRIEDADE_RURAL"_s : u"KORDA_PEC.PROPRIEDADE_RURAL"_s;
    // This postal code finds the city, through inner joins to CEP and then CIDADE. An invoice
    // whose code is empty or unknown there returns no row at all, rather than a row with a blank
    // city.
    const QString cep = cooperados ? u"NVL(PR.CEP, ENT.CEP)"_s : u"ENT.CEP"_s;
    // The recipient entity comes from the supplier or, failing that, from the customer; an invoice
    // with neither is dropped by the inner join. The access key is asked for twice: whole, after
    // the prefix 'NFe', and for its 44th and last character, the check digit cDV. Operation text
    // is cut at 60 characters and the name at 60. Freight is blanked when EXIBE_VALOR_FRETE_NFE is
    // 0, and an unset parameter counts as 1, so it is shown by default.
    return u"SELECT NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, NE.ID_NOTA_FISCAL, NE.CODIGO_EMPRESA,\n"
           "       'NFe' || KORDA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E') id,\n"
           "       LPAD(NE.SEQUENCIAL_NOTA_ENTRADA, 9, '0') cNF,\n"
           "       NVL(SUBSTR(KORDA_MAT.CONCATENA_CFOP_ENTRADA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 60), ' ') "
           "natOp,\n"
           "       '0' indPag, NVL(MD.CODIGO, '55') mod, NVL(KORDA.SO_NUMERO(NE.SERIE), '1') serie,\n"
           "       NE.NOTA_ENTRADA nNF,\n"
           "       TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD') dEmi, TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD') "
           "dSaiEnt,\n"
           "       '0' tpNF,\n"
           "       SUBSTR(KORDA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E'), 44, 1) cDV,\n"
           "       '1' finNFe,\n"_s +
           emitente(false) +
           u"       TRIM(SUBSTR(ENT.NOME, 1, 60)) xNomedest,\n"
           "       NVL(DECODE(NE.ID_PROPRIEDADE_RURAL, NULL,\n"
           "                  KORDA.COMPLETAR_IE(ENT.RG_INSCRICAO, ENT.UF, ENT.TIPO_ENTIDADE),\n"
           "                  "_s +
           ie +
           u"), ' ') IEdest,\n"
           "       ' ' ISUF,\n       "_s +
           tag + u" TAG_E02_03,\n       "_s + cnpj +
           u" CNPJdest,\n"
           "       NVL(PR.ENDERECO, NVL(ENT.ENDERECO, ' ')) xLgrdest,\n"
           "       DECODE(PR.ENDERECO, NULL, NVL(ENT.NUMERO, 'SN'), 'SN') nrodest,\n"
           "       ' ' xCpldest, NVL(PR.BAIRRO, NVL(ENT.BAIRRO, ' ')) xBairrodest,\n"
           "       TO_CHAR(CID.CODIGO_IBGE) cMundest, INITCAP(NVL(CID.DESCRICAO, ENT.CIDADE)) xMundest,\n"
           "       NVL(CID.UF, ENT.UF) UFdest, NVL(REPLACE(NVL(PR.CEP, ENT.CEP), '-', ''), ' ') CEPdest,\n"
           "       '1058' cPaisdest, 'BRASIL' xPaisdest,\n"
           "       "_s +
           fone(telefone) + u" fonedest,\n       "_s +
           nvlBranco(m2(u"KORDA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) + u" vBC_ICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) + u" vICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
           u" vBCST_ICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
           u" vST,\n       "_s + nvlBranco(m2(u"NE.TOTAL_PRODUTOS"_s)) +
           u" vProd,\n"
           "       DECODE(NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1), 0, ' ', "_s +
           nvlBranco(m2(u"NE.FRETE"_s)) + u") vFrete,\n       ' ' vSeg, "_s +
           nvlBranco(m2(u"NE.DESCONTOS"_s)) + u" vDesc, ' ' vII,\n"_s +
           [] {
               // Writes three scalar subqueries, one per tax type, instead of joining the tax
               // table. A join would repeat the invoice row for each tax line; here a tax without
               // lines merely sums to null and goes through nvlBranco.
               QString s;
               const char16_t* nomes[] = {u"vIPI", u"vPIS", u"vCOFINS"};
               // The type number also picks the alias: type 2 takes nomes[0], vIPI, and type 4
               // takes nomes[2], vCOFINS. Loop bounds, array and offset have to change together.
               for (int tipo = 2; tipo <= 4; ++tipo)
                   s += u"       "_s +
                        nvlBranco(m2(
                            u"(SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
                            "                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
                            "                   AND T.CODIGO_TIPO_IMPOSTO = "_s +
                            QString::number(tipo) + u')')) +
                        u' ' + QString::fromUtf16(nomes[tipo - 2]) + u",\n"_s;
               // Each piece ends with a comma, so another column must follow this text in the
               // SELECT list.
               return s;
           }() +
           u"       "_s + nvlBranco(m2(u"NE.DESPESAS_ACESSORIAS"_s)) + u" vOutro, "_s +
           nvlBranco(m2(u"NE.VALOR_TOTAL"_s)) + u" vNF,\n"_s + transportadora(u"NE.TIPO_FRETE"_s) +
           u"       NVL(TR.RAZAO_SOCIAL, ' ') xNome_TRANS,\n"
           "       DECODE(TR.INSCRICAO_ESTADUAL, 'ISENTO', ' ', NVL(TR.INSCRICAO_ESTADUAL, ' ')) IE_TRANS,\n"
           "       NVL(TRIM(TR.ENDERECO || ' ' || TR.NUMERO), ' ') xEnder_TRANS,\n"
           "       NVL(TR.UF, ' ') UF_TRANS, NVL(TR.CIDADE, ' ') xMun_TRANS,\n"
           "       DECODE(TENT.TIPO_ENTIDADE, 'J', 'X04|' || LPAD(KORDA.SO_NUMERO(TR.CGC), 14, '0'),\n"
           "              'X05|' || LPAD(KORDA.SO_NUMERO(TENT.CPF_CNPJ), 11, '0')) CPF_CNPJ_TRANS,\n"
           "       "_s +
           placaNota +
           u", ' ' RNTC,\n"
           "       NVL(TO_CHAR((SELECT SUM(IE.QUANTIDADE_UND) FROM KORDA_MAT.ITEM_ENTRADA IE\n"
           "                     WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), "
           "'FM999999999990'), ' ') qVol,\n"
           "       NVL(NE.ESPECIE_VOLUMES, ' ') esp, ' ' marca, ' ' nVol,\n"
           "       "_s +
           peso(u"NE.PESO_LIQUIDO"_s, u"PAR.EXIBE_PESO_NFE_ENTRADA"_s) + u" pesoL,\n       "_s +
           peso(u"NE.PESO_BRUTO"_s, u"PAR.EXIBE_PESO_NFE_ENTRADA"_s) +
           u" pesoB,\n"
           "       ' ' infAdFisco,\n"
           "       NVL(DECODE(TRIM(NE.OBSERVACOES_ADICIONAIS), NULL, '', NE.OBSERVACOES_ADICIONAIS || '. ') "
           "||\n"
           "           TRIM("_s +
           semQuebras(u"SUBSTR(TRIM(NE.OBSERVACOES), 1, 255)"_s) +
           u"), ' ') infCpl\n"
           "  FROM KORDA_MAT.NOTA_ENTRADA NE\n"_s +
           juncaoEmitente(u"NE"_s) +
           u"  LEFT JOIN KORDA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
           "  LEFT JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE\n"
           "  JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NVL(FO.ID_ENTIDADE, CL.ID_ENTIDADE)\n"
           "  LEFT JOIN "_s +
           propriedade +
           u" PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL\n"
           "  JOIN KORDA_FIN.CEP CPD ON CPD.CEP = "_s +
           cep +
           u"\n"
           "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = CPD.CODIGO_CIDADE\n"
           "  JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = "
           "NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           "  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = "
           "CAT.ID_MODELO_DOCUMENTO_EFD\n"
           "  LEFT JOIN KORDA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = "
           "NE.SEQUENCIAL_TRANSPORTADORA\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE TENT ON TENT.ID_ENTIDADE = TR.ID_ENTIDADE\n"
           " WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
           " ORDER BY NE.NOTA_ENTRADA"_s;
}

// Items of an incoming supply invoice, described by their own details or else by the material
// name, cut at 120 characters. The NCM loses its dots and is padded to 8, so 402.10.10 becomes
// 04021010. The operation code drops its decimals: 1101.02 gives '1101', with FM removing the
// blank TO_CHAR keeps for the sign. The tax base is tested on the whole invoice first: if
// F_BASE_ICMS is zero or null, every item shows '0.00', whatever its own base.
QString itemEntradaSuprimento()
{
    // tributosItem opens the outer statement and leaves a parenthesis open; the text here is the
    // inner select and closes it with ") X". The sort column therefore has to be among the inner
    // columns, since the outer ORDER BY sees only X.
    return tributosItem() +
           u"SELECT I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL cProd, ' ' cEAN,\n"
           "       SUBSTR(NVL(I.DETALHES, M.NOME), 1, 120) xProd,\n"
           "       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM0000'), ' ') CFOP,\n"
           "       NVL(I.UNIDADE_ENTRADA, ' ') uCom, "_s +
           nvlBranco(q4(u"I.QUANTIDADE"_s)) + u" qCom, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO_ITEM"_s)) +
           u" vUnCom,\n       "_s + nvlBranco(m2(u"I.VALOR_TOTAL"_s)) +
           u" vProd, ' ' cEANtrib, NVL(I.UNIDADE_ENTRADA, ' ') uTrib,\n       "_s +
           nvlBranco(q4(u"I.QUANTIDADE"_s)) + u" qTrib, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO_ITEM"_s)) +
           u" vUnTrib, ' ' vFrete, ' ' vSeg, ' ' vDesc, ' ' infAdProd,\n"
           "       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) +
           u" CST, '0' orig,\n"
           "       NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,\n"
           "       DECODE(NVL(KORDA_MAT.F_BASE_ICMS(I.SEQUENCIAL_NOTA_ENTRADA), 0), 0, '0.00', "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS"_s)) +
           u") vBC,\n"
           "       DECODE(NVL(I.REDUCAO_ICMS, 0), 0, ' ', "_s +
           m2(u"I.REDUCAO_ICMS"_s) + u") pRedBC,\n       "_s + nvlBranco(m2(u"I.ALIQUOTA_ICMS_NFE"_s)) +
           u" pICMS, NVL("_s + m2(u"I.VALOR_ICMS_NFE"_s) +
           u", '0.00') vICMS,\n"
           "       '3' modBCST, ' ' pMVast,\n"
           "       DECODE(NVL(I.ALIQUOTA_REDUCAO_ICMS_ST, 0), 0, ' ', "_s +
           m2(u"I.ALIQUOTA_REDUCAO_ICMS_ST"_s) + u") pRedBCST,\n       "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS_ST"_s)) + u" vBCST, "_s +
           nvlBranco(m2(u"I.ALIQUOTA_ICMS_ST"_s)) + u" pICMSST, "_s + nvlBranco(m2(u"I.VALOR_ICMS_ST"_s)) +
           u" vICMSST,\n"_s + ipiPisCofins(u"I.QUANTIDADE"_s) +
           u"  FROM KORDA_MAT.ITEM_ENTRADA I\n"
           "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           "  LEFT JOIN KORDA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = "
           "M.ID_CLASSIFICACAO_FISCAL\n"
           " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA) X\n"
           " ORDER BY X.SEQUENCIAL_ITEM_ENTRADA"_s;
}

// The milk received for a cooperative member's invoice, by milk kind and
// price, then its composition rows grouped the same way; every line repeats
// for each tax line of the invoice, which gives its operation code. No tax
// is charged on it.
QString itemCooperados()
{
    // Builds one grouped select over a quantity table aliased X. The filter reads the receipt as
    // R, so the join text passed in has to introduce that alias. Kinds not flagged for printing
    // are left out, and so are groups whose quantity does not sum to more than zero. Price is part
    // of the grouping: the same milk received at two prices gives two lines.
    auto grupo = [](const QString& tabela, const QString& juncao) -> QString {
        return u"SELECT L.ID_LEITE, L.DESCRICAO_FATURAMENTO, X.PRECO, SUM(X.QUANTIDADE_CONVERTIDA) "
               u"QUANTIDADE\n"
               "  FROM "_s +
               tabela + u" X\n"_s + juncao +
               u"  JOIN KORDA_COOP.LEITE L ON L.ID_LEITE = X.ID_LEITE\n"
               " WHERE R.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA AND L.IMPRIME_NOTA = 1\n"
               " GROUP BY L.ID_LEITE, L.DESCRICAO_FATURAMENTO, X.PRECO\n"
               "HAVING SUM(X.QUANTIDADE_CONVERTIDA) > 0"_s;
    };
    // Received items hold the receipt's key themselves, so one join reaches the invoice.
    const QString recebimento =
        u"  JOIN KORDA_COOP.RECEBIMENTO_LEITE R ON R.ID_RECEBIMENTO_LEITE = X.ID_RECEBIMENTO_LEITE\n"_s;
    const QString itens = grupo(u"KORDA_COOP.ITEM_RECEBIMENTO"_s, recebimento);
    // Composition rows know only their item, so the join goes through ITEM_RECEBIMENTO before
    // reaching the receipt. IR is a separate alias because X already names the composition table.
    const QString composicao = grupo(
        u"KORDA_COOP.ITEM_RECEBIMENTO_COMPOSICAO"_s,
        u"  JOIN KORDA_COOP.ITEM_RECEBIMENTO IR ON IR.ID_ITEM_RECEBIMENTO = X.ID_ITEM_RECEBIMENTO\n"
        "  JOIN KORDA_COOP.RECEBIMENTO_LEITE R ON R.ID_RECEBIMENTO_LEITE = IR.ID_RECEBIMENTO_LEITE\n"_s);
    return tributosItem() +
           u"SELECT G.ORDEM, G.ID_LEITE cProd, ' ' cEAN, SUBSTR(G.DESCRICAO_FATURAMENTO, 1, 120) xProd,\n"
           "       ' ' NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       TO_CHAR(TRUNC(T.CODIGO_NATUREZA_OPERACAO), 'FM0000') CFOP,\n"
           "       'LT' uCom, "_s +
           q4(u"G.QUANTIDADE"_s) + u" qCom, "_s + q4(u"G.PRECO"_s) + u" vUnCom,\n       "_s +
           m2(u"ROUND(ROUND(G.QUANTIDADE) * G.PRECO, 2)"_s) + u" vProd, ' ' cEANtrib, 'LT' uTrib, "_s +
           q4(u"G.QUANTIDADE"_s) + u" qTrib, "_s + q4(u"G.PRECO"_s) +
           u" vUnTrib,\n"
           "       ' ' vFrete, ' ' vSeg, ' ' vDesc, ' ' infAdProd, '40' CST, '0' orig, ' ' modBC, ' ' vBC,\n"
           "       ' ' pRedBC, ' ' pICMS, ' ' vICMS, ' ' modBCST, ' ' pMVast, ' ' pRedBCST, ' ' vBCST,\n"
           "       ' ' pICMSST, ' ' vICMSST,\n"_s +
           ipiPisCofins(u"NULL"_s) + u"  FROM (SELECT 1 ORDEM, A.* FROM ("_s + itens +
           u") A\n"
           "        UNION ALL\n"
           "        SELECT 2 ORDEM, B.* FROM ("_s +
           composicao +
           u") B) G\n"
           "  JOIN KORDA_MAT.TRIBUTACAO_ENTRADA T ON T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"
           "  CROSS JOIN (SELECT '052' SITUACAO_TRIBUTARIA_IPI, '007' SITUACAO_TRIBUTARIA_PIS,\n"
           "                     '007' SITUACAO_TRIBUTARIA_COFINS, NULL VALOR_IPI_NFE, NULL "
           "BASE_CALCULO_IPI,\n"
           "                     NULL ALIQUOTA_IPI_NFE, NULL BASE_CALCULO_PIS, NULL "
           "ALIQUOTA_PERCENTUAL_PIS,\n"
           "                     NULL VALOR_PIS_NFE, NULL BASE_CALCULO_COFINS, NULL "
           "ALIQUOTA_PERCENTUAL_COFINS,\n"
           "                     NULL VALOR_COFINS_NFE FROM DUAL) I) X\n"
           " ORDER BY X.ORDEM, X.cProd"_s;
}

// The customer ENT (with CL, its postal city CID and country PAI) as the
// recipient. For an agricultural company the invoice's rural property PA
// (postal city CIA) gives the address, registration and telephone; a
// foreign customer has no tax number and the exterior's city.
QString destinatarioCliente()
{
    // Entity type 'E' marks the customer as foreign. The test is kept as text because it is pasted
    // into several CASE expressions.
    const QString estrangeiro = u"ENT.TIPO_ENTIDADE = 'E'"_s;
    // The second condition matters because PA is left-joined: an agricultural company's invoice
    // without a property has nulls there and must fall back to the customer's own data. EMP has to
    // be provided by the surrounding query.
    const QString agricola = u"EMP.RAMO_ATIVIDADE = 'AGRI' AND PA.ID_PROPRIEDADE_RURAL IS NOT NULL"_s;
    // Wraps one column at a time, so the property test is repeated for each. Using this helper for
    // every address part keeps street, district, city and postal code from mixing the two sources.
    auto porPropriedade = [&](const QString& propriedade, const QString& cliente) -> QString {
        return u"CASE WHEN "_s + agricola + u" THEN "_s + propriedade + u" ELSE "_s + cliente + u" END"_s;
    };
    // Has the same shape as porPropriedade but goes outside it where both apply. A foreign
    // customer thus gets the fixed value even when the invoice names a rural property.
    auto exterior = [&](const QString& valor, const QString& outro) -> QString {
        return u"CASE WHEN "_s + estrangeiro + u" THEN "_s + valor + u" ELSE "_s + outro + u" END"_s;
    };
    // Reads the aliases ENT, CL, CID and EMP of the caller's query and PA, CIA and PAI of
    // juncaoPropriedadeCliente, so all must be joined. The city code shows the nesting: '9999999'
    // for a foreign customer, else the property's city, else the customer's. A property has 'SN'
    // as its number and 'Sem bairro' as its district. No country, or country code 55, gives
    // '1058'; code -1 gives a blank; other codes are printed as they are. The text ends with a
    // comma, so more columns must follow.
    return u"       TRIM(ENT.NOME) xNomedest,\n       NVL("_s +
           porPropriedade(u"KORDA.COMPLETAR_IE(PA.INSCRICAO_ESTADUAL, CIA.UF, 'J')"_s,
                          u"KORDA.COMPLETAR_IE(ENT.RG_INSCRICAO, ENT.UF, ENT.TIPO_ENTIDADE)"_s) +
           u", ' ') IEdest,\n"
           "       NVL(SUBSTR(CL.SUFRAMA, 1, 9), ' ') ISUF,\n"
           "       DECODE(ENT.TIPO_ENTIDADE, 'J', '02', '03') TAG_E02_03,\n       "_s +
           exterior(u"' '"_s,
                    u"NVL(LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), DECODE(ENT.TIPO_ENTIDADE, 'J', 14, 11), "
                    u"'0'), ' ')"_s) +
           u" CNPJdest,\n       NVL("_s + porPropriedade(u"PA.ENDERECO"_s, u"ENT.ENDERECO"_s) +
           u", ' ') xLgrdest,\n       "_s + porPropriedade(u"'SN'"_s, u"NVL(ENT.NUMERO, 'SN')"_s) +
           u" nrodest, ' ' xCpldest,\n       NVL("_s + porPropriedade(u"'Sem bairro'"_s, u"ENT.BAIRRO"_s) +
           u", ' ') xBairrodest,\n       "_s +
           exterior(u"'9999999'"_s, u"NVL(TO_CHAR("_s +
                                        porPropriedade(u"CIA.CODIGO_IBGE"_s, u"CID.CODIGO_IBGE"_s) +
                                        u"), ' ')"_s) +
           u" cMundest,\n       "_s +
           exterior(u"'Exterior'"_s, u"NVL(INITCAP("_s +
                                         porPropriedade(u"CIA.DESCRICAO"_s, u"CID.DESCRICAO"_s) +
                                         u"), ' ')"_s) +
           u" xMundest,\n       "_s +
           exterior(u"'EX'"_s,
                    u"NVL("_s + porPropriedade(u"CIA.UF"_s, u"NVL(CID.UF, ENT.UF)"_s) + u", ' ')"_s) +
           u" UFdest,\n       NVL(REPLACE("_s + porPropriedade(u"PA.CEP"_s, u"ENT.CEP"_s) +
           u", '-', ''), ' ') CEPdest,\n"
           "       CASE WHEN PAI.ID_PAIS IS NULL OR PAI.CODIGO_PAIS = 55 THEN '1058'\n"
           "            WHEN PAI.CODIGO_PAIS = -1 THEN ' '\n"
           "            ELSE TO_CHAR(PAI.CODIGO_PAIS) END cPaisdest,\n"
           "       NVL(UPPER(PAI.NOME), 'BRASIL') xPaisdest,\n       "_s +
           fone(porPropriedade(u"PA.TELEFONE"_s, u"ENT.TELEFONE"_s)) + u" fonedest,\n"_s;
}

// The joins destinatarioCliente reads beside the customer: the rural
// property of the invoice alias, its postal city, the customer's country.
QString juncaoPropriedadeCliente(const QString& notaAlias)
{
    // These are left joins, so a missing property, postal code or country does not remove the
    // invoice. ENT must be joined earlier in the statement because the country hangs on it, and
    // the three property joins depend on one another in this order. The argument is the alias of
    // the invoice table, NS or NE in the queries here.
    return u"  LEFT JOIN KORDA_AGR.PROPRIEDADE_RURAL PA ON PA.ID_PROPRIEDADE_RURAL = "_s + notaAlias +
           u".ID_PROPRIEDADE_RURAL\n"
           "  LEFT JOIN KORDA_FIN.CEP CPA ON CPA.CEP = PA.CEP\n"
           "  LEFT JOIN KORDA_FIN.CIDADE CIA ON CIA.ID_CIDADE = CPA.CODIGO_CIDADE\n"
           "  LEFT JOIN KORDA_FIS.PAIS PAI ON PAI.ID_PAIS = ENT.ID_PAIS\n"_s;
}

// The additional information of a load invoice: producer and inspection
// number of the listed companies, destination country, loading list, order,
// loading sequence, driver, freight and its ICMS, seal, SUFRAMA, fiscal seal
// and the invoice's own texts; money in the Brazilian form.
QString infCplFaturamento()
{
    // G and D stand for the session's group and decimal characters, so 1234.5 reads 1.234,50 only
    // when the session is set to comma decimals. TRIM removes the padding TO_CHAR puts in front.
    // Twelve integer digits fit; a larger amount would come out as # signs.
    auto dinheiro = [](const QString& x) -> QString {
        return u"TRIM(TO_CHAR("_s + x + u", '999G999G999G990D00'))"_s;
    };
    // Each piece ends with its own full stop and blank. A CASE without ELSE gives null, which
    // Oracle concatenates as nothing, so absent details leave no trace; only the loading list
    // number is unconditional. The freight amount is shown unless its parameter says otherwise,
    // whereas its ICMS needs a parameter set to 1: freight 200 at 12 percent gives ROUND(200 * 12
    // / 100, 2) = 24. The SUFRAMA number appears only if it is still valid on the issue date.
    return u"(CASE WHEN SIF.CGC IS NOT NULL AND EMP.SIF IS NOT NULL\n"
           "                THEN 'MERCADORIA PRODUZIDA POR ' || NVL(SIF.NOME_PRODUTOR, "
           "TRIM(EMP.RAZAO_SOCIAL)) ||\n"
           "                     ' SIF ' || EMP.SIF || '. ' END) ||\n"
           "           (CASE WHEN ENT.TIPO_ENTIDADE = 'E' THEN 'País destino: ' || PAI.NOME || '. ' END) ||\n"
           "           'Romaneio: ' || NS.SEQUENCIAL_ROMANEIO || '. ' ||\n"
           "           DECODE(PD.SEQUENCIAL_PEDIDO, NULL, '', 'Nro pedido: ' || PD.SEQUENCIAL_PEDIDO || '. "
           "') ||\n"
           "           DECODE(PD.ORDEM_CARREGAMENTO, NULL, '', 'Seq.: ' || PD.ORDEM_CARREGAMENTO || '. ') "
           "||\n"
           "           DECODE(MOT.NOME, NULL, '', 'Motorista: ' || MOT.NOME || '. ') ||\n"
           "           (CASE WHEN NVL(NS.FRETE, 0) > 0 AND NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1) = 1\n"
           "                THEN 'Valor frete: ' || "_s +
           dinheiro(u"NS.FRETE"_s) +
           u" || '. ' END) ||\n"
           "           (CASE WHEN NVL(NS.FRETE, 0) > 0 AND NVL(PAR.IMPRIME_ICMS_FRETE_NOTA, 0) = 1\n"
           "                THEN ' Base Cálculo Frete: ' || "_s +
           dinheiro(u"NS.FRETE"_s) + u" ||\n                     ' Valor ICMS frete: ' || "_s +
           dinheiro(u"ROUND(NS.FRETE * NVL(PAR.ALIQUOTA_FRETE, 0) / 100, 2)"_s) +
           u" ||\n                     ' Aliq.: ' || "_s + dinheiro(u"NVL(PAR.ALIQUOTA_FRETE, 0)"_s) +
           u" || '. ' END) ||\n"
           "           DECODE(ROM.NUMERO_LACRE, NULL, '', 'Nro lacre: ' || ROM.NUMERO_LACRE || '. ') ||\n"
           "           DECODE(NS.OBSERVACOES_CORPO, NULL, '', NS.OBSERVACOES_CORPO || '. ') ||\n"
           "           (CASE WHEN NVL(CP.VALIDA_SUFRAMA, 0) = 1 AND CL.SUFRAMA IS NOT NULL\n"
           "                 AND CL.DATA_VALIDADE_SUFRAMA >= TRUNC(NS.DATA_EMISSAO)\n"
           "                THEN 'Cadastro SUFRAMA nro: ' || CL.SUFRAMA || ' Validade: ' ||\n"
           "                     TO_CHAR(CL.DATA_VALIDADE_SUFRAMA, 'DD/MM/YYYY') || '. ' END) ||\n"
           "           (CASE WHEN NVL(PAR.UTILIZA_SELO_FISCAL, 0) = 1 AND NS.SELO_FISCAL IS NOT NULL\n"
           "                THEN 'Esta NF-e acompanha selo fiscal nro. ' || NS.SELO_FISCAL || '. ' END) ||\n"
           "           DECODE(NS.OBSERVACOES_ADICIONAIS, NULL, '', NS.OBSERVACOES_ADICIONAIS || '. ')"_s;
}

// Header of an invoice made from a loading list. The list, order category, customer and entity are
// inner joins, so an invoice lacking one is not returned; postal code and city are left joins, so
// here a bad code only blanks the city. An invoice also needs at least one tax line. In
// environment 1, categories flagged GERA_DOC_SEM_VALIDADE_FISCAL are excluded; an unset
// environment counts as 2 and lets them through.
QString notaFaturamento()
{
    // The carrier when it has a tax number; a named carrier without one
    // gives way, by freight type, to the recipient ("F") or the company ("C").
    const QString temTransp = u"KORDA.SO_NUMERO(TR.CGC) IS NOT NULL"_s;
    // Name, registration, address, state, city and tax number all pass through this one choice, so
    // they describe the same party. A column that bypassed it could pair one party's name with
    // another's number.
    auto porFrete = [&](const QString& transp, const QString& destinatario,
                        const QString& empresa) -> QString {
        // The branches are tried in order, so a carrier with a tax number wins whatever the
        // freight type. There is no ELSE: without a carrier, or with another freight type, the
        // result is null and the caller's NVL supplies the default.
        return u"CASE WHEN "_s + temTransp + u" THEN "_s + transp +
               u" WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NOT NULL AND NS.TIPO_FRETE = 'F' THEN "_s +
               destinatario +
               u" WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NOT NULL AND NS.TIPO_FRETE = 'C' THEN "_s + empresa +
               u" END"_s;
    };
    // Puts the kind of number and the number in one text: 'X04|' with 14 digits for a company,
    // 'X05|' with 11 for a person. The default used when no party applies is 'X05|' with nothing
    // after it.
    const QString cnpjDest =
        u"DECODE(ENT.TIPO_ENTIDADE, 'J', 'X04|' || LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), 14, '0'), "
        "'X05|' || LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), 11, '0'))"_s;
    // A company's number is read from the carrier record, a person's from the carrier's entity.
    // Both are padded as in cnpjDest, so a reader can split either at the bar.
    const QString cnpjTransp =
        u"DECODE(TENT.TIPO_ENTIDADE, 'J', 'X04|' || LPAD(KORDA.SO_NUMERO(TR.CGC), 14, '0'), "
        "'X05|' || LPAD(KORDA.SO_NUMERO(TENT.CPF_CNPJ), 11, '0'))"_s;
    const QString estrangeiro = u"ENT.TIPO_ENTIDADE = 'E'"_s;
    // The issuer and recipient fragments bring their own trailing commas, which is why the
    // delivery columns follow directly. Delivery data comes from the order's delivery place, so an
    // invoice without an order has blanks there and 'SN' as number; payment form falls back to '0'
    // in the same case. The carrier's registration expression appears twice because DECODE needs
    // it both as the value tested against 'ISENTO' and as the result. The complementary text is
    // passed through semQuebras as a whole, after all its pieces are joined.
    return u"SELECT NS.SEQUENCIAL_NOTA_SAIDA SEQUENCIAL_NOTA, NS.ID_NOTA_FISCAL, NS.CODIGO_EMPRESA,\n"
           "       NS.SEQUENCIAL_ROMANEIO, LE.SEQUENCIAL_LOCAL_ENTREGA,\n"
           "       'NFe' || KORDA_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S') id,\n"
           "       LPAD(NS.SEQUENCIAL_NOTA_SAIDA, 9, '0') cNF,\n"
           "       NVL(SUBSTR(KORDA_VEN.CONCATENA_CFOP_SAIDA(NS.SEQUENCIAL_NOTA_SAIDA), 1, 60), ' ') natOp,\n"
           "       NVL(TO_CHAR(CPG.TIPO_CONDICAO), '0') indPag, '55' mod, NVL(KORDA.SO_NUMERO(NS.SERIE), "
           "'1') serie,\n"
           "       NS.NOTA_SAIDA nNF,\n"
           "       TO_CHAR(NS.DATA_EMISSAO, 'YYYY-MM-DD') dEmi, TO_CHAR(NS.DATA_SAIDA, 'YYYY-MM-DD') "
           "dSaiEnt,\n"
           "       '1' tpNF,\n"
           "       SUBSTR(KORDA_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S'), 44, 1) cDV,\n"
           "       '1' finNFe,\n"_s +
           emitente(false) + destinatarioCliente() +
           u""
           "       CASE WHEN "_s +
           estrangeiro +
           u" THEN ' '\n"
           "            ELSE NVL(LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), DECODE(ENT.TIPO_ENTIDADE, 'J', 14, 11), "
           "'0'), ' ') END CNPJentr,\n"
           "       NVL(LE.ENDERECO, ' ') xLgrentr, NVL(LE.NUMERO, 'SN') nroentr, ' ' xCplentr,\n"
           "       NVL(LE.BAIRRO, ' ') xBairroentr, NVL(TO_CHAR(LCID.CODIGO_IBGE), ' ') cMunentr,\n"
           "       NVL(INITCAP(LCID.DESCRICAO), ' ') xMunentr, NVL(LCID.UF, ' ') UFentr,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.BASE_ICMS(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) + u" vBC_ICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) + u" vICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.BASE_ICMS_SUBSTITUICAO(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) +
           u" vBCST_ICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS_SUBSTITUICAO(NS.SEQUENCIAL_NOTA_SAIDA)"_s)) +
           u" vST,\n       "_s + nvlBranco(m2(u"NS.TOTAL_PRODUTOS"_s)) +
           u" vProd,\n"
           "       DECODE(NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1), 0, ' ', "_s +
           nvlBranco(m2(u"NS.FRETE"_s)) + u") vFrete,\n       ' ' vSeg, "_s +
           nvlBranco(m2(u"NS.DESCONTO_VALOR"_s)) + u" vDesc, ' ' vII, "_s + nvlBranco(m2(u"NS.VALOR_IPI"_s)) +
           u" vIPI,\n"_s +
           [] {
               // Only PIS and COFINS are summed from the tax lines, since the IPI total is taken
               // from the invoice's own column just before. Outgoing invoices add up
               // IMPOSTO_DEBITADO, where incoming ones use IMPOSTO_CREDITADO.
               QString s;
               const char16_t* nomes[] = {u"vPIS", u"vCOFINS"};
               // Starting at 3 makes the offset 3 as well: type 3 takes nomes[0], vPIS, and type 4
               // takes nomes[1], vCOFINS.
               for (int tipo = 3; tipo <= 4; ++tipo)
                   s += u"       "_s +
                        nvlBranco(
                            m2(u"(SELECT SUM(T.IMPOSTO_DEBITADO) FROM KORDA_FIS.TRIBUTACAO_SAIDA T\n"
                               "                 WHERE T.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
                               "                   AND T.CODIGO_TIPO_IMPOSTO = "_s +
                               QString::number(tipo) + u')')) +
                        u' ' + QString::fromUtf16(nomes[tipo - 3]) + u",\n"_s;
               return s;
           }() +
           u"       "_s + nvlBranco(m2(u"NS.DESPESAS_ACESSORIAS"_s)) + u" vOutro, "_s +
           nvlBranco(m2(u"NS.VALOR_TOTAL"_s)) + u" vNF,\n"_s + transportadora(u"NS.TIPO_FRETE"_s) +
           u"       NVL("_s +
           porFrete(u"TR.RAZAO_SOCIAL"_s, u"TRIM(ENT.NOME)"_s, u"TRIM(EMP.RAZAO_SOCIAL)"_s) +
           u", ' ') xNome_TRANS,\n       NVL(DECODE("_s +
           porFrete(u"DECODE(TENT.TIPO_ENTIDADE, 'J', TR.INSCRICAO_ESTADUAL)"_s,
                    u"DECODE(ENT.TIPO_ENTIDADE, 'J', ENT.RG_INSCRICAO)"_s, u"EMP.INSCRICAO_ESTADUAL"_s) +
           u", 'ISENTO', ' ', "_s +
           porFrete(u"DECODE(TENT.TIPO_ENTIDADE, 'J', TR.INSCRICAO_ESTADUAL)"_s,
                    u"DECODE(ENT.TIPO_ENTIDADE, 'J', ENT.RG_INSCRICAO)"_s, u"EMP.INSCRICAO_ESTADUAL"_s) +
           u"), ' ') IE_TRANS,\n       NVL(TRIM("_s +
           porFrete(u"TR.ENDERECO || ' ' || TR.NUMERO"_s, u"ENT.ENDERECO || ' ' || ENT.NUMERO"_s,
                    u"EMP.ENDERECO || ' ' || EMP.NUMERO"_s) +
           u"), ' ') xEnder_TRANS,\n       NVL("_s + porFrete(u"TR.UF"_s, u"ENT.UF"_s, u"EMP.UF"_s) +
           u", ' ') UF_TRANS,\n       NVL("_s +
           porFrete(u"TR.CIDADE"_s, u"CID.DESCRICAO"_s, u"CIE.DESCRICAO"_s) +
           u", ' ') xMun_TRANS,\n       NVL("_s +
           porFrete(cnpjTransp, cnpjDest, u"'X04|' || LPAD(KORDA.SO_NUMERO(EMP.CGC), 14, '0')"_s) +
           u", 'X05|') CPF_CNPJ_TRANS,\n       "_s + placa(u"ROM.PLACA_VEICULO"_s) +
           u" placa, NVL(ROM.UF_PLACA, ' ') UF_placa, ' ' RNTC,\n"
           "       NVL(TO_CHAR(NS.QUANTIDADE_VOLUMES, 'FM999999999990'), ' ') qVol,\n"
           "       NVL(NS.ESPECIE_VOLUMES, ' ') esp, NVL(NS.MARCA, ' ') marca, ' ' nVol,\n"
           "       "_s +
           peso(u"NS.PESO_LIQUIDO"_s, u"PAR.EXIBE_PESO_NFE_SAIDA"_s) + u" pesoL,\n       "_s +
           peso(u"NS.PESO_BRUTO"_s, u"PAR.EXIBE_PESO_NFE_SAIDA"_s) +
           u" pesoB,\n"
           "       NVL(ROM.NUMERO_LACRE, ' ') nLacre,\n"
           "       NVL(TRIM("_s +
           semQuebras(u"SUBSTR(NS.OBSERVACOES, 1, 255)"_s) +
           u"), ' ') infAdFisco,\n"
           "       NVL("_s +
           semQuebras(infCplFaturamento()) +
           u", ' ') infCpl\n"
           "  FROM KORDA_MAT.NOTA_SAIDA NS\n"_s +
           juncaoEmitente(u"NS"_s) +
           u"  JOIN KORDA_VEN.ROMANEIO ROM ON ROM.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
           "  JOIN KORDA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
           "NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
           "  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
           "  JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE\n"
           "  LEFT JOIN KORDA_FIN.CEP CPD ON CPD.CEP = ENT.CEP\n"
           "  LEFT JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = CPD.CODIGO_CIDADE\n"_s +
           juncaoPropriedadeCliente(u"NS"_s) +
           u""
           "  LEFT JOIN KORDA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
           "  LEFT JOIN KORDA_VEN.CONDICAO_PAGAMENTO CPG ON CPG.CODIGO_CONDICAO_PAGAMENTO = "
           "PD.CODIGO_CONDICAO_PAGAMENTO\n"
           "  LEFT JOIN KORDA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = "
           "PD.SEQUENCIAL_LOCAL_ENTREGA\n"
           "  LEFT JOIN KORDA_FIN.CIDADE LCID ON LCID.ID_CIDADE = LE.ID_CIDADE\n"
           "  LEFT JOIN KORDA_RH.FUNCIONARIO MOT ON MOT.CODIGO_FUNCIONARIO = ROM.CODIGO_MOTORISTA\n"
           "  LEFT JOIN KORDA_VEN.EMPRESA_SIF_NFE SIF ON SIF.CGC = KORDA.SO_NUMERO(EMP.CGC)\n"
           "  LEFT JOIN KORDA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = "
           "NS.SEQUENCIAL_TRANSPORTADORA\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE TENT ON TENT.ID_ENTIDADE = TR.ID_ENTIDADE\n"
           " WHERE NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
           "   AND EXISTS (SELECT 1 FROM KORDA_FIS.TRIBUTACAO_SAIDA T WHERE T.SEQUENCIAL_NOTA_SAIDA = "
           "NS.SEQUENCIAL_NOTA_SAIDA)\n"
           "   AND (NVL(PAR.IDENTIFICACAO_AMBIENTE_NFE, 2) <> 1 OR NVL(CP.GERA_DOC_SEM_VALIDADE_FISCAL, 0) "
           "<> 1)\n"
           " ORDER BY NS.NOTA_SAIDA"_s;
}

// Builds the item lines of a load invoice. For a weight item of 25.5 at 8.00 with 10 percent
// discount, the total is 25.5 * (8 - 0.8) = 183.60; vUnCom still shows 8.00, so the discount is
// visible only in the total. An item without a weight is counted by quantity even if its unit type
// is not 'U'. The reference price subquery is pasted twice, once to compare and once to print;
// when it finds no price, the comparison with null is not true and the note stays blank.
QString itemFaturamento()
{
    // The quantity of unit items, else the weight; the item total takes the
    // item's discount percent off the unit value.
    const QString qtd =
        u"CASE WHEN I.TIPO_UNIDADE = 'U' OR I.PESO IS NULL THEN I.QUANTIDADE ELSE I.PESO END"_s;
    // The highest positive price of the product in the fiscal reference
    // price table.
    const QString pauta = u"(SELECT MAX(IP.PRECO) FROM KORDA_VEN.ITEM_PRECO IP\n"
                          "             WHERE IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND IP.PRECO > 0\n"
                          "               AND IP.CODIGO_TABELA_PRECO = (SELECT MAX(TABELA_PAUTA) FROM "
                          "KORDA.CONFIG_KORDA))"_s;
    // Lots are left-joined: an item without lots gives one row and an item with three lots gives
    // three, which is why the lot key is selected and used as the second sort column. A recipient
    // in state 'EX' gets the export description, or the billing one when that is empty. The
    // quantity is added in brackets before the cut at 120 characters, so a very long description
    // can lose it.
    return tributosItem() +
           u"SELECT I.SEQUENCIAL_ITEM_SAIDA, L.ID_ITEM_SAIDA_PRODUTO_LOTE, NVL(P.CODIGO_PRODUTO, "
           u"TO_CHAR(P.SEQUENCIAL_PRODUTO)) cProd, ' ' "
           u"cEAN,\n"
           "       SUBSTR(NVL(DECODE(ENT.UF, 'EX', P.DESCRICAO_EXPORTACAO), NVL(P.DESCRICAO_FATURAMENTO, "
           "I.DESCRICAO)) ||\n"
           "              ' (' || TO_CHAR(I.QUANTIDADE) || ')', 1, 120) xProd,\n"
           "       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM0000'), ' ') CFOP,\n"
           "       NVL(NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA), ' ') uCom,\n       "_s +
           nvlBranco(q4(
               u"CASE WHEN I.TIPO_UNIDADE = 'U' THEN I.QUANTIDADE WHEN L.PESO IS NOT NULL THEN L.PESO ELSE "_s +
               qtd + u" END"_s)) +
           u" qCom, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) + u" vUnCom,\n       "_s +
           nvlBranco(
               m2(u"ROUND(("_s + qtd +
                  u") * (I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.PERCENTUAL_DESCONTO, 0) / 100), 2)"_s)) +
           u" vProd,\n"
           "       ' ' cEANtrib, NVL(NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA), ' ') uTrib,\n       "_s +
           nvlBranco(q4(qtd)) + u" qTrib, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnTrib, ' ' vFrete, ' ' vSeg, ' ' vDesc,\n"
           "       CASE WHEN I.VALOR_UNITARIO < "_s +
           pauta +
           u"\n"
           "            THEN 'Pauta Fiscal: Prod.: ' || NVL(P.CODIGO_PRODUTO, TO_CHAR(P.SEQUENCIAL_PRODUTO)) "
           "||\n"
           "                 ' Valor Pauta: ' || TO_CHAR("_s +
           pauta +
           u", 'FM999999999990.00') || '.'\n"
           "            ELSE ' ' END infAdProd,\n"
           "       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) +
           u" CST, '0' orig, NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,\n"
           "       DECODE(NVL(KORDA_FIS.VALOR_ICMS(I.SEQUENCIAL_NOTA_SAIDA), 0), 0, '0.00', "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS"_s)) +
           u") vBC,\n"
           "       "_s +
           reducaoSaida(u"I.ALIQUOTA_REDUCAO"_s) + u" pRedBC,\n       "_s +
           nvlBranco(m2(u"I.ALIQUOTA_ICMS_NFE"_s)) + u" pICMS, "_s + nvlBranco(m2(u"I.VALOR_ICMS_NFE"_s)) +
           u" vICMS,\n"
           "       NVL(TO_CHAR(I.MODALIDADE_ICMS_ST), ' ') modBCST, ' ' pMVast,\n"
           "       CASE WHEN I.MODALIDADE_ICMS_ST IS NOT NULL AND NVL(I.ALIQUOTA_REDUCAO, 0) <> 0 THEN "_s +
           m2(u"I.ALIQUOTA_REDUCAO"_s) + u" ELSE ' ' END pRedBCST,\n"_s +
           [] {
               // The three substitution tax columns follow one rule: blank when the item has no
               // substitution mode, otherwise a number, with a null amount turned into zero. This
               // keeps an untaxed item distinct from one taxed at zero.
               QString s;
               // Each pair joins the item's column with the alias the reader expects. Their order
               // is the order of the columns in the SELECT list.
               const std::pair<const char16_t*, const char16_t*> st[] = {{u"BASE_CALCULO_ICMS_ST", u"vBCST"},
                                                                         {u"ALIQUOTA_ICMS_ST", u"pICMSST"},
                                                                         {u"VALOR_ICMS_ST", u"vICMSST"}};
               for (const auto& [coluna, nome] : st)
                   s += u"       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' ' ELSE "_s +
                        m2(u"NVL(I."_s + QString::fromUtf16(coluna) + u", 0)"_s) + u" END "_s +
                        QString::fromUtf16(nome) + u",\n"_s;
               // As with the tax totals of the header, the last piece keeps its comma because the
               // IPI, PIS and COFINS columns come next.
               return s;
           }() +
           ipiPisCofins(u"(CASE WHEN I.TIPO_UNIDADE = 'P' THEN I.PESO ELSE I.QUANTIDADE END)"_s) +
           u"  FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I\n"
           "  JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA\n"
           "  LEFT JOIN KORDA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
           "  LEFT JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE\n"
           "  LEFT JOIN KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE L ON L.SEQUENCIAL_ITEM_SAIDA = "
           "I.SEQUENCIAL_ITEM_SAIDA\n"
           "  LEFT JOIN KORDA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = "
           "P.ID_CLASSIFICACAO_FISCAL\n"
           " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) X\n"
           " ORDER BY X.SEQUENCIAL_ITEM_SAIDA, X.ID_ITEM_SAIDA_PRODUTO_LOTE"_s;
}

// A customer return received on an incoming invoice. Its carrier is
// required; without a tax number it gives way, by the return's freight
// type, to the customer ("F") or the company ("C").
QString notaDevolucaoSaida()
{
    const QString temTransp = u"KORDA.SO_NUMERO(TR.CGC) IS NOT NULL"_s;
    // Unlike the load invoice's version, this needs no test for the carrier's presence, because TR
    // is an inner join here. A freight type other than 'F' or 'C' without a carrier tax number
    // still gives null, which the outer NVL replaces.
    auto porFrete = [&](const QString& transp, const QString& destinatario,
                        const QString& empresa) -> QString {
        return u"CASE WHEN "_s + temTransp + u" THEN "_s + transp + u" WHEN DC.TIPO_FRETE = 'F' THEN "_s +
               destinatario + u" WHEN DC.TIPO_FRETE = 'C' THEN "_s + empresa + u" END"_s;
    };
    // Kept as one text because it is pasted twice into a DECODE that turns 'ISENTO' into a blank.
    // Registrations of carriers and customers that are not of type 'J' come out null, and so
    // blank.
    const QString ieTransp =
        porFrete(u"DECODE(TENT.TIPO_ENTIDADE, 'J', TR.INSCRICAO_ESTADUAL)"_s,
                 u"DECODE(ENT.TIPO_ENTIDADE, 'J', ENT.RG_INSCRICAO)"_s, u"EMP.INSCRICAO_ESTADUAL"_s);
    const QString estrangeiro = u"ENT.TIPO_ENTIDADE = 'E'"_s;
    // Sums one tax type in a scalar subquery, so several tax lines do not repeat the header row.
    // It is called with 3 for PIS and 4 for COFINS; IPI comes from the invoice column.
    auto somaTributo = [](int tipo) {
        return nvlBranco(m2(u"(SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
                            "                 WHERE T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
                            "                   AND T.CODIGO_TIPO_IMPOSTO = "_s +
                            QString::number(tipo) + u')'));
    };
    // The issuer is still the company and tpNF is '0', incoming, although the goods come from a
    // customer. Return, carrier, customer, postal code and city are inner joins, so a return
    // lacking one is absent from the result instead of having blanks; it also needs a tax line.
    // The volume count is the sum of the item quantities over all invoices of the return. Plate
    // columns are constant blanks, kept so that the column set matches the other header queries.
    return u"SELECT NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, NE.ID_NOTA_FISCAL, NE.CODIGO_EMPRESA,\n"
           "       'NFe' || KORDA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E') id,\n"
           "       LPAD(NE.SEQUENCIAL_NOTA_ENTRADA, 9, '0') cNF,\n"
           "       NVL(SUBSTR(KORDA_MAT.CONCATENA_CFOP_ENTRADA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 60), ' ') "
           "natOp,\n"
           "       '0' indPag, '55' mod, NVL(KORDA.SO_NUMERO(NE.SERIE), '1') serie, NE.NOTA_ENTRADA nNF,\n"
           "       TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD') dEmi, TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD') "
           "dSaiEnt,\n"
           "       '0' tpNF,\n"
           "       SUBSTR(KORDA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'E'), 44, 1) cDV,\n"
           "       '1' finNFe,\n"_s +
           emitente(false) + destinatarioCliente() + u"       "_s +
           nvlBranco(m2(u"KORDA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) + u" vBC_ICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) + u" vICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
           u" vBCST_ICMS,\n       "_s +
           nvlBranco(m2(u"KORDA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA)"_s)) +
           u" vST,\n       "_s + nvlBranco(m2(u"NE.TOTAL_PRODUTOS"_s)) +
           u" vProd,\n"
           "       DECODE(NVL(PAR.EXIBE_VALOR_FRETE_NFE, 1), 0, ' ', "_s +
           nvlBranco(m2(u"NE.FRETE"_s)) + u") vFrete,\n       ' ' vSeg, "_s +
           nvlBranco(m2(u"NE.DESCONTOS"_s)) + u" vDesc, ' ' vII, "_s + nvlBranco(m2(u"NE.VALOR_IPI"_s)) +
           u" vIPI,\n       "_s + somaTributo(3) + u" vPIS,\n       "_s + somaTributo(4) +
           u" vCOFINS,\n       "_s + nvlBranco(m2(u"NE.DESPESAS_ACESSORIAS"_s)) + u" vOutro, "_s +
           nvlBranco(m2(u"NE.VALOR_TOTAL"_s)) + u" vNF,\n"_s + transportadora(u"DC.TIPO_FRETE"_s) +
           u"       NVL("_s +
           porFrete(u"TR.RAZAO_SOCIAL"_s, u"TRIM(ENT.NOME)"_s, u"TRIM(EMP.RAZAO_SOCIAL)"_s) +
           u", ' ') xNome_TRANS,\n       NVL(DECODE("_s + ieTransp + u", 'ISENTO', ' ', "_s + ieTransp +
           u"), ' ') IE_TRANS,\n       NVL(TRIM("_s +
           porFrete(u"TR.ENDERECO || ' ' || TR.NUMERO"_s, u"ENT.ENDERECO || ' ' || ENT.NUMERO"_s,
                    u"EMP.ENDERECO || ' ' || EMP.NUMERO"_s) +
           u"), ' ') xEnder_TRANS,\n       NVL("_s + porFrete(u"TR.UF"_s, u"ENT.UF"_s, u"EMP.UF"_s) +
           u", ' ') UF_TRANS,\n       NVL("_s +
           porFrete(u"TR.CIDADE"_s, u"CID.DESCRICAO"_s, u"CIE.DESCRICAO"_s) +
           u", ' ') xMun_TRANS,\n       NVL("_s +
           porFrete(u"DECODE(TENT.TIPO_ENTIDADE, 'J', 'X04|' || LPAD(KORDA.SO_NUMERO(TR.CGC), 14, '0'), "
                    "'X05|' || LPAD(KORDA.SO_NUMERO(TENT.CPF_CNPJ), 11, '0'))"_s,
                    u"DECODE(ENT.TIPO_ENTIDADE, 'J', 'X04|' || LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), 14, '0'), "
                    "'X05|' || LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), 11, '0'))"_s,
                    u"'X04|' || LPAD(KORDA.SO_NUMERO(EMP.CGC), 14, '0')"_s) +
           u", 'X05|') CPF_CNPJ_TRANS,\n"
           "       ' ' placa, ' ' UF_placa, ' ' RNTC,\n"
           "       NVL(TO_CHAR((SELECT SUM(DI.QUANTIDADE) FROM KORDA_VEN.DEVOLUCAO_CLIENTE_ITEM DI\n"
           "                      JOIN KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA DN ON DN.ID_DEVOLUCAO_CLIENTE_NOTA = "
           "DI.ID_DEVOLUCAO_CLIENTE_NOTA\n"
           "                     WHERE DN.ID_DEVOLUCAO_CLIENTE = DC.ID_DEVOLUCAO_CLIENTE), "
           "'FM999999999990'), "
           "' ') qVol,\n"
           "       NVL(NE.ESPECIE_VOLUMES, ' ') esp, ' ' marca, ' ' nVol,\n"
           "       "_s +
           peso(u"NE.PESO_LIQUIDO"_s, u"PAR.EXIBE_PESO_NFE_ENTRADA"_s) + u" pesoL,\n       "_s +
           peso(u"NE.PESO_BRUTO"_s, u"PAR.EXIBE_PESO_NFE_ENTRADA"_s) +
           u" pesoB,\n"
           "       NVL(TRIM("_s +
           semQuebras(u"SUBSTR(NE.OBSERVACOES, 1, 255)"_s) +
           u"), ' ') infAdFisco,\n"
           "       NVL(TRIM("_s +
           semQuebras(u"NE.OBSERVACOES_ADICIONAIS"_s) +
           u"), ' ') infCpl\n"
           "  FROM KORDA_MAT.NOTA_ENTRADA NE\n"_s +
           juncaoEmitente(u"NE"_s) +
           u"  JOIN KORDA_VEN.DEVOLUCAO_CLIENTE DC ON DC.SEQUENCIAL_NOTA_ENTRADA = "
           u"NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "  JOIN KORDA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = "
           "DC.SEQUENCIAL_TRANSPORTADORA\n"
           "  JOIN KORDA_VEN.ENTIDADE TENT ON TENT.ID_ENTIDADE = TR.ID_ENTIDADE\n"
           "  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE\n"
           "  JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE\n"
           "  JOIN KORDA_FIN.CEP CPD ON CPD.CEP = ENT.CEP\n"
           "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = CPD.CODIGO_CIDADE\n"_s +
           juncaoPropriedadeCliente(u"NE"_s) +
           u""
           " WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
           "   AND EXISTS (SELECT 1 FROM KORDA_MAT.TRIBUTACAO_ENTRADA T WHERE T.SEQUENCIAL_NOTA_ENTRADA = "
           "NE.SEQUENCIAL_NOTA_ENTRADA)\n"
           " ORDER BY NE.NOTA_ENTRADA"_s;
}

// The returned items: quantities and totals by weight.
QString itemDevolucaoSaida()
{
    // Items are reached from the incoming invoice through the return and its returned invoices, so
    // one result covers several original invoices. The total is weight times unit value rounded to
    // cents: 12.345 * 10.5 = 129.6225 gives 129.62. With tax situation '90' and no base reduction,
    // pRedBC is left blank; in other situations the stored reduction is printed, zero included. As
    // elsewhere, the closing ") X" ends what tributosItem opened.
    return tributosItem() +
           u"SELECT I.ID_DEVOLUCAO_CLIENTE_ITEM, NVL(P.CODIGO_PRODUTO, TO_CHAR(P.SEQUENCIAL_PRODUTO)) "
           u"cProd,\n"
           "       ' ' cEAN, SUBSTR(NVL(P.DESCRICAO, ' '), 1, 120) xProd, ' ' NCM, ' ' EX_TIPI, ' ' genero,\n"
           "       NVL(TO_CHAR(TRUNC(I.CODIGO_NATUREZA_OPERACAO), 'FM0000'), ' ') CFOP,\n"
           "       NVL(P.CODIGO_UNIDADE_MEDIDA, ' ') uCom, "_s +
           nvlBranco(q4(u"I.PESO"_s)) + u" qCom, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnCom,\n       "_s + nvlBranco(m2(u"ROUND(I.PESO * I.VALOR_UNITARIO, 2)"_s)) +
           u" vProd, ' ' cEANtrib, NVL(P.CODIGO_UNIDADE_MEDIDA, ' ') uTrib,\n       "_s +
           nvlBranco(q4(u"I.PESO"_s)) + u" qTrib, "_s + nvlBranco(q4(u"I.VALOR_UNITARIO"_s)) +
           u" vUnTrib, ' ' vFrete, ' ' vSeg, ' ' vDesc, ' ' infAdProd,\n"
           "       "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) +
           u" CST, '0' orig, NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') modBC,\n"
           "       DECODE(NVL(KORDA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), 0), 0, '0.00', "_s +
           nvlBranco(m2(u"I.BASE_CALCULO_ICMS"_s)) +
           u") vBC,\n"
           "       CASE WHEN "_s +
           cst(u"I.SITUACAO_TRIBUTARIA_ICMS"_s, u"40"_s) +
           u" = '90' AND NVL(I.REDUCAO_BASE_ICMS, 0) = 0 THEN ' '\n"
           "            ELSE "_s +
           nvlBranco(m2(u"I.REDUCAO_BASE_ICMS"_s)) + u" END pRedBC,\n       "_s +
           nvlBranco(m2(u"I.ALIQUOTA_ICMS_NFE"_s)) + u" pICMS, "_s + nvlBranco(m2(u"I.VALOR_ICMS_NFE"_s)) +
           u" vICMS,\n"
           "       NVL(TO_CHAR(I.MODALIDADE_ICMS_ST), ' ') modBCST, ' ' pMVast, ' ' pRedBCST,\n"_s +
           [] {
               // Uses the same rule as the outgoing items: without a substitution mode the three
               // columns are blank, and with one, nulls count as zero.
               QString s;
               const std::pair<const char16_t*, const char16_t*> st[] = {{u"BASE_CALCULO_ICMS_ST", u"vBCST"},
                                                                         {u"ALIQUOTA_ICMS_ST", u"pICMSST"},
                                                                         {u"VALOR_ICMS_ST", u"vICMSST"}};
               for (const auto& [coluna, nome] : st)
                   s += u"       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' ' ELSE "_s +
                        m2(u"NVL(I."_s + QString::fromUtf16(coluna) + u", 0)"_s) + u" END "_s +
                        QString::fromUtf16(nome) + u",\n"_s;
               return s;
           }() +
           ipiPisCofins(u"I.PESO"_s, u"I.QUANTIDADE"_s) +
           u"  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
           "  JOIN KORDA_VEN.DEVOLUCAO_CLIENTE DC ON DC.SEQUENCIAL_NOTA_ENTRADA = "
           "NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "  JOIN KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA DN ON DN.ID_DEVOLUCAO_CLIENTE = DC.ID_DEVOLUCAO_CLIENTE\n"
           "  JOIN KORDA_VEN.DEVOLUCAO_CLIENTE_ITEM I ON I.ID_DEVOLUCAO_CLIENTE_NOTA = "
           "DN.ID_DEVOLUCAO_CLIENTE_NOTA\n"
           "  JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
           " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA) X"_s;
}

// The outgoing invoices a customer return gives back.
QString referenciadasDevSaida()
{
    // Each row carries two ways to name the returned invoice: its access key, and the state, year
    // and month, CNPJ, model, series and number. When the customer is not of type 'J', the
    // company's own CNPJ fills that column, padded to 14. The series loses '-' and 'U' first, so
    // 'U-2' is reduced to 2, and a missing one becomes '1'. The observation starts with a blank
    // and names the invoice in words. The customer is left-joined, so an invoice without one still
    // appears.
    return u"SELECT 'D' TIPO, NS.ID_NOTA_FISCAL,\n"
           "       NVL(KORDA_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S'), ' ') refNFe,\n"
           "       NVL(TO_CHAR(KORDA.CODIGO_UF_IBGE(EMP.UF)), ' ') cUF,\n"
           "       TO_CHAR(NS.DATA_EMISSAO, 'YYMM') AAMM,\n"
           "       DECODE(ENT.TIPO_ENTIDADE, 'J', LPAD(KORDA.SO_NUMERO(ENT.CPF_CNPJ), 14, '0'),\n"
           "              LPAD(KORDA.SO_NUMERO(EMP.CGC), 14, '0')) CNPJ,\n"
           "       '01' mod,\n"
           "       NVL(KORDA.SO_NUMERO(REPLACE(REPLACE(NS.SERIE, '-', ''), 'U', '')), '1') serie,\n"
           "       TO_CHAR(NS.NOTA_SAIDA) nNF,\n"
           "       ' Nota fiscal Nro. ' || NS.NOTA_SAIDA || ' emitida em: ' || TO_CHAR(NS.DATA_EMISSAO, "
           "'DD/MM/YYYY') "
           "observacao\n"
           "  FROM KORDA_VEN.DEVOLUCAO_CLIENTE DC\n"
           "  JOIN KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA DN ON DN.ID_DEVOLUCAO_CLIENTE = DC.ID_DEVOLUCAO_CLIENTE\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = DN.SEQUENCIAL_NOTA_SAIDA\n"
           "  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
           "  LEFT JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE\n"
           " WHERE DC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"
           " ORDER BY NS.NOTA_SAIDA"_s;
}

// The requested invoice: number as 9 digits, series padded to 3, and the
// first 40 characters of code + " - " + name of the recipient.
QString lista(const QString& tabela, const QString& chave, const QString& numero, const QString& juncao,
              const QString& destinatario)
{
    // The invoice table has the fixed alias N, so the join text must use N for it and bring the
    // alias that destinatario reads. The arguments are pasted in as SQL, not bound, and must be
    // fixed names from this code. With left joins a missing recipient still returns the row,
    // showing just the separator.
    return u"SELECT LPAD(N."_s + numero + u", 9, '0') NOTA, LPAD(N.SERIE, 3, '0') SERIE,\n       SUBSTR("_s +
           destinatario + u", 1, 40) DESTINATARIO\n  FROM "_s + tabela + u" N\n"_s + juncao + u" WHERE N."_s +
           chave + u" = :SEQUENCIAL_NOTA"_s;
}

} // namespace

// Chooses in two passes: first the list query, which several types share, then the queries special
// to each type. An unknown code matches neither chain and returns the structure as constructed.
// The referenced-invoice query is set for 'DS', 'A' and 'DE' alone, so a caller has to allow for
// its absence. A new type needs a branch in both chains.
TConsultasNFe ConsultasNFe(const QString& tpnf)
{
    // This join introduces the alias C that nomeCliente reads, so the two are passed to lista
    // together.
    const QString cliente = u"  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"_s;
    const QString nomeCliente = u"C.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL"_s;
    // Table and key column belong in pairs: saida with seqSaida and entrada with seqEntrada.
    // Crossing them would name a column the table is not queried by elsewhere.
    const QString saida = u"KORDA_MAT.NOTA_SAIDA"_s;
    const QString entrada = u"KORDA_MAT.NOTA_ENTRADA"_s;
    const QString seqSaida = u"SEQUENCIAL_NOTA_SAIDA"_s;
    const QString seqEntrada = u"SEQUENCIAL_NOTA_ENTRADA"_s;
    // Built ahead of the branches because three types use it. The recipient is the supplier's
    // entity, so the code shown is the entity's and not the supplier's.
    const QString listaEntidade =
        lista(entrada, seqEntrada, u"NOTA_ENTRADA"_s,
              u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
              "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"_s,
              u"E.ID_ENTIDADE || ' - ' || E.NOME"_s);
    TConsultasNFe c;
    // The direction of the goods does not decide the table: 'DE' lists an outgoing invoice, with a
    // supplier as recipient, and 'DS' an incoming one, with a customer.
    if (tpnf == u"F" || tpnf == u"A")
        c.Lista = lista(saida, seqSaida, u"NOTA_SAIDA"_s, cliente, nomeCliente);
    else if (tpnf == u"DE")
        c.Lista =
            lista(saida, seqSaida, u"NOTA_SAIDA"_s,
                  u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"_s,
                  u"F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL"_s);
    else if (tpnf == u"DS")
        c.Lista = lista(entrada, seqEntrada, u"NOTA_ENTRADA"_s, cliente, nomeCliente);
    else if (tpnf == u"FE" || tpnf == u"ES" || tpnf == u"EC")
        c.Lista = listaEntidade;
    if (tpnf == u"ES") {
        c.NF = notaEntradaSuprimento();
        c.NFItem = itemEntradaSuprimento();
    } else if (tpnf == u"EC") {
        // Passing true switches the shared header query to the cooperative's rural property table
        // and the member rules for registration, tax number and postal code.
        c.NF = notaEntradaSuprimento(true);
        // The items do not come from ITEM_ENTRADA as in 'ES' but are worked out from the milk
        // receipts tied to the invoice.
        c.NFItem = itemCooperados();
    } else if (tpnf == u"DS") {
        c.NF = notaDevolucaoSaida();
        c.NFItem = itemDevolucaoSaida();
        // A return has to name the invoices it gives back, so this type gets a third query besides
        // header and items.
        c.Referenciadas = referenciadasDevSaida();
    } else if (tpnf == u"F") {
        c.NF = notaFaturamento();
        c.NFItem = itemFaturamento();
    } else if (tpnf == u"A") {
        // The queries of this type, and of the two that follow, are built by functions of the
        // nfe_sql namespace and merely assigned here.
        c.NF = nfe_sql::notaAvulsa();
        c.NFItem = nfe_sql::itemAvulsa();
        c.Referenciadas = nfe_sql::referenciadasAvulsa();
    } else if (tpnf == u"FE") {
        c.NF = nfe_sql::notaFaturamentoEntrada();
        c.NFItem = nfe_sql::itemFaturamentoEntrada();
    } else if (tpnf == u"DE") {
        c.NF = nfe_sql::notaDevolucaoEntrada();
        c.NFItem = nfe_sql::itemDevolucaoEntrada();
        c.Referenciadas = nfe_sql::referenciadasDevEntrada();
    }
    return c;
}

QString SQL_Titulo()
{
    // The receivable titles of the invoice or of its sales order (a relation
    // naming another invoice excluded), with a representative whose
    // commission type is not of composition "R"; values at the index factor
    // of the issue date.
    const QString valor = u"T.VALOR * NVL(KORDA_FIN.VALOR_INDICE(T.CODIGO_INDICE, NS.DATA_EMISSAO), 1)"_s;
    // Values are converted and rounded title by title in the inner select, so VOrig equals the sum
    // of the printed VDup amounts. The analytic sums repeat the invoice totals on every row,
    // letting one pass serve both totals and titles. One title of 300 with a discount of 2 percent
    // gives VOrig 300.00, VDesc 6.00 and VLiq 294.00; a discount that rounds to zero is left
    // blank. A missing index factor counts as 1. Due dates are texts in year-month-day order, so
    // sorting them as text is also sorting them by time.
    return u"SELECT X.*, TO_CHAR(:NFAT) NFAT,\n"
           "       TO_CHAR(SUM(X.VALOR) OVER (), 'FM999999999990.00') VOrig,\n"
           "       DECODE(ROUND(SUM(X.VALOR) OVER () * SUM(X.DESCONTO) OVER () / 100, 2), 0, ' ',\n"
           "              TO_CHAR(SUM(X.VALOR) OVER () * SUM(X.DESCONTO) OVER () / 100, "
           "'FM999999999990.00')) VDesc,\n"
           "       TO_CHAR(SUM(X.VALOR) OVER () - SUM(X.VALOR) OVER () * SUM(X.DESCONTO) OVER () / 100,\n"
           "               'FM999999999990.00') VLiq,\n"
           "       TO_CHAR(X.VALOR, 'FM999999999990.00') VDup\n"
           "  FROM (SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO NDup,\n"
           "               TO_CHAR(DECODE(EC.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, "
           "T.DATA_VENCIMENTO),\n"
           "                       'YYYY-MM-DD') DVenc,\n"
           "               ROUND("_s +
           valor +
           u", 2) VALOR, NVL(T.DESCONTO, 0) DESCONTO\n"
           "          FROM KORDA_MAT.NOTA_SAIDA NS\n"
           "          JOIN KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
           "            ON (R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
           "                OR (R.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND R.SEQUENCIAL_NOTA_SAIDA IS "
           "NULL))\n"
           "          JOIN KORDA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
           "R.SEQUENCIAL_TITULO_RECEBER\n"
           "          JOIN KORDA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE\n"
           "          LEFT JOIN KORDA_FIN.ESPECIE_COMISSAO CO ON CO.ID_ESPECIE_COMISSAO = "
           "RP.ID_ESPECIE_COMISSAO\n"
           "          LEFT JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = "
           "T.ID_ESPECIE_COBRANCA\n"
           "         WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"
           "           AND NVL(CO.COMPOSICAO, ' ') <> 'R') X\n"
           " ORDER BY X.DVenc, X.NDup"_s;
}

QString SQL_ParametrosNFe()
{
    // The trimmed columns are given back their plain names, as an expression would otherwise have
    // no usable field name. The port is turned into text, with TRIM removing the blank TO_CHAR
    // keeps for the sign. A company without a parameter row yields an empty result.
    return u"SELECT PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE, TRIM(IP_NFE) IP_NFE,\n"
           "       TRIM(TO_CHAR(PORTA_NFE)) PORTA_NFE, TIPO_EMISSOR, IMPRIME_DANFE_CONFERENCIA\n"
           "  FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s;
}

QString SQL_Relatorio()
{
    // Adapts the view to the names and forms the print binds to: joined address lines, formatted
    // tax numbers and real dates made from texts. V.* passes the remaining columns through
    // unchanged. HORA_SAIDA is the clock time at which the query runs. Payment forms other than 0,
    // 1 and 2 have no description, since the DECODE has no default. The sort by ID_NOTA_FISCAL
    // keeps the rows of one document together, which the group of the print depends on.
    return u"SELECT V.*, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA,\n"
           "       LPAD(V.ID_NOTA_FISCAL, 8, '0') NOTA_SAIDA,\n"
           "       'FONE: ' || V.TELEFONE_EMIT FONE_EMITENTE,\n"
           "       KORDA.FORMATA_CNPJ(V.CNPJ_EMIT) CNPJ_EMITENTE,\n"
           "       KORDA.FORMATA_CNPJ(V.CPF_CNPJ_TRANS) CPF_CNPJ_TRANSPORTADORA,\n"
           "       KORDA.FORMATA_CNPJ(V.CNPJ_CPF_DEST) CNPJ_CPF_DESTINATARIO,\n"
           "       V.CEP_EMIT || ' ' || V.MUNICIPIO_EMIT || ' ' || V.UF_EMIT ENDERECO_MUNICIPIO,\n"
           "       V.ENDERECO_EMIT || ' ' || V.NUMERO_EMIT || ' ' || V.BAIRRO_EMIT ENDERECO_REMETENTE,\n"
           "       V.LOGRADOURO_DEST || ',' || V.NUMERO_DEST ENDERECO_DESTINATARIO,\n"
           "       TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,\n"
           "       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') "
           "DESCRICAO_FATURAMENTO,\n"
           "       TO_DATE(V.DATA_EMISSAO, 'YYYY-MM-DD') DATA_EMISSAO_NOTA,\n"
           "       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') DATA_SAIDA_ENTRADA_NOTA,\n"
           "       DECODE(V.MODALIDADE_FRETE, 0, 1, 1, 2) MODALIDADE_FRETES\n"
           "  FROM KORDA_NFE.VW_NFE2 V\n"
           " WHERE V.ID_NOTA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 2)\n"
           " ORDER BY V.ID_NOTA_FISCAL"_s;
}

QString SQL_RelatorioItens()
{
    // The view holds the unit value as text with a decimal point; the point becomes a comma before
    // TO_NUMBER, so '1.2500' is read as 1.25. This depends on a session whose decimal character is
    // the comma. The original text column stays available through I.*.
    return u"SELECT I.*, TO_NUMBER(REPLACE(I.VALOR_UNITARIO, '.', ',')) VALOR_UNITARIO_NUMERICO\n"
           "  FROM KORDA_NFE.VW_ITEM_NFE2 I WHERE I.ID_NOTA_FISCAL = :nota"_s;
}

QString SQL_RelatorioFatura()
{
    // Adds the due date as a real date beside the view's text, so that the print can show it with
    // a day-first mask. The parameter is named nota as in the items query, and both are filled
    // from the same field of the main query.
    return u"SELECT F.*, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO\n"
           "  FROM KORDA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :nota"_s;
}
