/*
 * Holds the Oracle SELECT texts of the NFS-e work; each function returns a constant text and runs
 * nothing, so the caller binds the parameters. Two queries produce the RPS header, one for
 * companies in Birigui and one for the other cities, and their city filters keep both from
 * answering for the same invoice. They share one FROM block and the number formats below, so a
 * change there reaches both layouts. The remaining queries give the window's list, the Birigui
 * items, the print data, the titles and the e-mail recipients.
 */
#include "module/edoc_manager/nfse/U_eDoc_NFSe_SQL.h"

namespace nfse_sql {

namespace {

// Works by joining adjacent string literals, so the argument must itself be a literal. The text
// always has a point and two decimals, without padding: 1234.5 becomes "1234.50" and 0 becomes
// "0.00". A null stays null, which is why the taxes are wrapped in NVL. The mask has twelve
// integer digits; a longer number comes out as # signs.
#define NFSE_V2(x) "TO_CHAR(" x ", 'FM999999999990.00')"
// The same format with four decimals, used for quantities and the item unit price: 2.5 becomes
// "2.5000".
#define NFSE_V4(x) "TO_CHAR(" x ", 'FM999999999990.0000')"

// The invoice, its outgoing invoice, the company with its city's IBGE code
// (through its postal code), the taker and the NF-e parameters; the items'
// sums one row per invoice.
#define NFSE_ORIGEM                                                                                          \
    "  FROM KORDA_NFE.NOTA_FISCAL NF\n"                                                                      \
    "  JOIN KORDA_NFE.VW_NFE2 V ON V.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"                                   \
    "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"                              \
    "  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"                                   \
    "  LEFT JOIN KORDA_FIN.CEP CP ON CP.CEP = REPLACE(REPLACE(E.CEP, '-', ''), '.', '')\n"                   \
    "  LEFT JOIN KORDA_FIN.CIDADE CI ON CI.ID_CIDADE = CP.CODIGO_CIDADE\n"                                   \
    "  LEFT JOIN KORDA_VEN.ENTIDADE T ON T.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"                              \
    "  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"                           \
    "  LEFT JOIN (SELECT I.ID_NOTA_FISCAL,\n"                                                                \
    "                    SUM(ROUND(NVL(S.BASE_CALCULO_PIS, 0) * NVL(S.ALIQUOTA_PERCENTUAL_PIS, 0) / 100, "   \
    "2)) PIS,\n"                                                                                             \
    "                    SUM(ROUND(NVL(S.BASE_CALCULO_COFINS, 0) * NVL(S.ALIQUOTA_PERCENTUAL_COFINS, 0) / "  \
    "100, 2)) COFINS,\n"                                                                                     \
    "                    SUM(ROUND(NVL(I.TOTAL_ITEM, 0) * NVL(S.CSLL, 0) / 100, 2)) CSLL,\n"                 \
    "                    SUM(ROUND(NVL(I.TOTAL_ITEM, 0) * NVL(S.IRRF, 0) / 100, 2)) IRRF,\n"                 \
    "                    SUM(ROUND(NVL(I.TOTAL_ITEM, 0) * NVL(S.INSS, 0) / 100, 2)) INSS,\n"                 \
    "                    SUM(I.QUANTIDADE) QUANTIDADE, MAX(I.DESCRICAO) DESCRICAO,\n"                        \
    "                    MAX(I.VALOR_UNITARIO) VALOR_UNITARIO, MAX(S.ALIQUOTA_ISSQN_NFE) ALIQUOTA_ISS,\n"    \
    "                    MAX(S.CODIGO_NATUREZA_OPERACAO) CODIGO_NATUREZA_OPERACAO\n"                         \
    "               FROM KORDA_NFE.ITEM_NOTA I\n"                                                            \
    "               LEFT JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"            \
    "              GROUP BY I.ID_NOTA_FISCAL) IT ON IT.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"

// The municipal registration to send. A company without a parameters row, or with a null
// environment, counts as environment 2 and sends the fixed number; any other environment sends the
// company's own registration.
#define NFSE_PRESTADOR "DECODE(NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2), 2, '555555', E.INSCRICAO_MUNICIPAL)"

} // namespace

// The rows of the window's list. The parameter is not compared with the invoice id: it is the key
// (CHAVE) of a list in KORDA.CLAUSULA_IN, and the ids to show must already be stored there under
// that key. An invoice without a row in NOTA_SAIDA is left out, while a missing model, taker or
// title only leaves its columns null.
QString NFSe()
{
    // SEL is worked out here: situations 'P' and 'D' arrive ticked with 1, all others with 0. The
    // titles are grouped before the join because an invoice with three of them would otherwise
    // appear three times; the row carries just the highest title sequence.
    return QStringLiteral(
        "SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, MD.CODIGO MODELO, NF.ESPECIE, NF.SERIE,\n"
        "       NF.NUMERO_DOCUMENTO,\n"
        "       SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) SITUACAO_NOTA,\n"
        "       SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO, NF.CATEGORIA,\n"
        "       NF.ID_ENTIDADE_DEST, ENT.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, ENT.NOME NOME_DEST,\n"
        "       NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,\n"
        "       NVL(NF.USUARIO_CRIACAO, '') || ' - ' || NVL(TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY "
        "HH24:MI:SS'), "
        "'') CRIACAO,\n"
        "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,\n"
        "       NF.FORMA_EMISSAO, NS.SEQUENCIAL_NOTA_SAIDA, NF.USUARIO_CRIACAO, "
        "RT.SEQUENCIAL_TITULO_RECEBER,\n"
        "       '' LINHA_DIGITAVEL\n"
        "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
        "  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
        "  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = "
        "NF.ID_MODELO_DOCUMENTO_EFD\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
        "  LEFT JOIN (SELECT R.SEQUENCIAL_NOTA_SAIDA, MAX(R.SEQUENCIAL_TITULO_RECEBER) "
        "SEQUENCIAL_TITULO_RECEBER\n"
        "               FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
        "              GROUP BY R.SEQUENCIAL_NOTA_SAIDA) RT ON RT.SEQUENCIAL_NOTA_SAIDA = "
        "NS.SEQUENCIAL_NOTA_SAIDA\n"
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = :ID_NOTA_FISCAL)\n"
        " ORDER BY NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO");
}

// The RPS header for companies outside Birigui, with the service data in the same row. The filter
// gives no row for a Birigui company, and a company with a null city matches neither this query
// nor the Birigui one. A row also needs the invoice's NOTA_SAIDA and VW_NFE2 records, which are
// inner joins.
QString TagsNFSe()
{
    // The quoted aliases keep their exact upper and lower case, which Oracle would otherwise turn
    // into capitals. Taxes are rounded per item and then summed: two items with a base of 10.10 at
    // 0.65% give 0.07 each, so 0.14, where rounding the total would give 0.13. Description, unit
    // price and ISS rate are each a MAX over the items, taken separately. The print data is bound
    // and gets the notes appended: "NumeroFatura=10" with the note "ABC" becomes
    // "NumeroFatura=10|Observacao=ABC".
    return QStringLiteral(
        "SELECT NF.NUMERO_DOCUMENTO \"NumeroRps\", NF.SERIE \"SerieRps\", NF.DATA_EMISSAO \"DataEmissao\",\n"
        "       6 \"TipoTributacao\", CI.CODIGO_MUNICIPIO_IBGE \"CodigoCidadePrestacao\",\n"
        "       V.NOME_DEST \"RazaoSocialTomador\", V.LOGRADOURO_DEST \"EnderecoTomador\",\n"
        "       V.NUMERO_DEST \"NumeroTomador\", V.MUNICIPIO_DEST \"DescricaoCidadeTomador\",\n"
        "       V.CODIGO_MUNICIPIO_DEST \"CodigoCidadeTomador\", V.UF_DEST \"UfTomador\",\n"
        "       V.PAIS_DEST \"PaisTomador\", V.TELEFONE_DEST \"TelefoneTomador\", V.CEP_DEST "
        "\"CepTomador\",\n"
        "       V.BAIRRO_DEST \"BairroTomador\", V.CNPJ_CPF_DEST \"CpfCnpjTomador\",\n"
        "       V.INSCRICAO_ESTADUAL_DEST \"InscricaoEstadualTomador\",\n"
        "       " NFSE_PRESTADOR " \"InscricaoMunicipalPrestador\",\n"
        "       E.RAZAO_SOCIAL \"razaoSocialPrestador\", NS.CODIGO_ATIVIDADE_SERVICO "
        "\"CodigoTributacaoMunicipio\",\n"
        "       T.INSCRICAO_MUNICIPAL \"InscricaoMunicipalTomador\",\n"
        "       " NFSE_V2("NVL(IT.PIS, 0)") " \"ValorPis\", " NFSE_V2(
            "NVL(IT.COFINS, 0)") " \"ValorCofins\",\n"
                                 "       " NFSE_V2("NVL(IT.CSLL, 0)") " \"ValorCsll\", " NFSE_V2(
                                     "NVL(IT.IRRF, 0)") " \"ValorIr\",\n"
                                                        "       " NFSE_V2(
                                                            "NVL(IT.INSS, 0)") " \"ValorInss\",\n"
                                                                               "       " NFSE_V4(
                                                                                   "IT.QUANTIDADE") " \"Quant"
                                                                                                    "idadeSer"
                                                                                                    "vicos\","
                                                                                                    " IT."
                                                                                                    "DESCRICA"
                                                                                                    "O "
                                                                                                    "\"Discri"
                                                                                                    "minacaoS"
                                                                                                    "ervico\""
                                                                                                    ",\n"
                                                                                                    "      "
                                                                                                    " " NFSE_V2(
                                                                                                        "IT."
                                                                                                        "VALO"
                                                                                                        "R_"
                                                                                                        "UNIT"
                                                                                                        "ARI"
                                                                                                        "O") " \"ValorUnitarioServico\",\n"
                                                                                                             "       " NFSE_V2(
                                                                                                                 "IT.ALIQUOTA_ISS") " \"AliquotaISS\", 2 \"IssRetido\", NF.ID_NOTA_FISCAL \"idIntegracao\",\n"
                                                                                                                                    "       :DADOS_IMPRESSAO || '|' || 'Observacao=' || NVL(NS.OBSERVACOES_CORPO, '') \"dadosimpressao\",\n"
                                                                                                                                    "       NF.ID_NOTA_FISCAL\n" NFSE_ORIGEM
                                                                                                                                    " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA AND UPPER(E.CIDADE) <> 'BIRIGUI'");
}

// The header in the layout used for Birigui, for the same invoice parameter and the same joins as
// the general one. It carries no quantity, price or description, since the items of this layout
// come as rows of their own from ItensNFSeBirigui().
QString TagsNFSeBirigui()
{
    // Here the bound print data stands alone, because the invoice's notes have their own column,
    // "Observacao". The tax amounts are the same per-item sums as in the general layout, under
    // shorter names. An invoice without service items still gives its header, with "0.00" in the
    // taxes and a null operation nature.
    return QStringLiteral(
        "SELECT NF.NUMERO_DOCUMENTO \"Numerort\", NF.SERIE \"codigoseriert\", NF.DATA_EMISSAO "
        "\"DataEmissaoRT\",\n"
        "       0 \"NumeroNfd\", NF.SERIE \"CodSerieDocumento\",\n"
        "       IT.CODIGO_NATUREZA_OPERACAO \"CodNaturezaOperacao\", CI.CODIGO_MUNICIPIO_IBGE "
        "\"CodigoCidade\",\n"
        "       " NFSE_PRESTADOR " \"InscricaoMunicipalEmissor\", NF.DATA_EMISSAO \"DataEmissao\",\n"
        "       V.NOME_DEST \"RazaoTomador\", V.NOME_DEST \"NomeFantasiaTomador\",\n"
        "       V.LOGRADOURO_DEST \"EnderecoTomador\", V.NUMERO_DEST \"NumeroEnderecoTomador\",\n"
        "       V.MUNICIPIO_DEST \"CidadeTomador\", V.UF_DEST \"EstadoTomador\", V.PAIS_DEST "
        "\"PaisTomador\",\n"
        "       V.TELEFONE_DEST \"FoneTomador\", V.TELEFONE_DEST \"FaxTomador\", V.CEP_DEST \"CepTomador\",\n"
        "       V.BAIRRO_DEST \"BairroTomador\", E.EMAIL_FINANCEIRO \"EmailTomador\", T.TIPO_ENTIDADE "
        "\"tppessoa\",\n"
        "       V.CNPJ_CPF_DEST \"CpfCnpjTomador\", V.INSCRICAO_ESTADUAL_DEST \"InscricaoEstadualTomador\",\n"
        "       T.INSCRICAO_MUNICIPAL \"InscricaoMunicipalTomador\", NS.OBSERVACOES_CORPO \"Observacao\",\n"
        "       V.XNOME_TRANS \"RazaoTransportadora\", V.CPF_CNPJ_TRANS \"CpfCnpjTransportadora\",\n"
        "       '' \"EnderecoTransportadora\",\n"
        "       " NFSE_V2("NVL(IT.PIS, 0)") " \"Pis\", " NFSE_V2(
            "NVL(IT.COFINS, 0)") " \"Cofins\",\n"
                                 "       " NFSE_V2("NVL(IT.CSLL, 0)") " \"Csll\", " NFSE_V2(
                                     "NVL(IT.IRRF, 0)") " \"Irrf\",\n"
                                                        "       " NFSE_V2(
                                                            "NVL(IT.INSS, 0)") " \"Inss\", '' "
                                                                               "\"DescDeducoesConstrucao\",\n"
                                                                               "       0 "
                                                                               "\"TotalDeducoesConstrucao\", "
                                                                               "'True' "
                                                                               "\"TributadoNoMunicipio\",\n"
                                                                               "       :DADOS_IMPRESSAO "
                                                                               "\"DADOSIMPRESSAO\", "
                                                                               "NF.ID_NOTA_FISCAL "
                                                                               "\"idIntegracao\", "
                                                                               "NF.ID_NOTA_"
                                                                               "FISCAL\n" NFSE_ORIGEM
                                                                               " WHERE NF.ID_NOTA_FISCAL = "
                                                                               ":ID_NOTA AND UPPER(E.CIDADE) "
                                                                               "= 'BIRIGUI'");
}

// One row per service item of the invoice, in the order of the item sequence. The invoice is
// reached through NOTA_SAIDA, so an invoice with no service items gives an empty result rather
// than an empty row. There is no city filter here: the caller has to ask for these items only
// along with the Birigui header.
QString ItensNFSeBirigui()
{
    // The activity code is held by the outgoing invoice, so it repeats on each item. Quantity and
    // unit price go with four decimals and the rate with two: 1, 80 and 3 become "1.0000",
    // "80.0000" and "3.00". None of them has an NVL, so a null value stays null instead of turning
    // into zero.
    return QStringLiteral("SELECT " NFSE_V4(
        "S.QUANTIDADE") " \"Quantidade\", S.DESCRICAO \"Descricao\",\n"
                        "       NS.CODIGO_ATIVIDADE_SERVICO \"Codatividade\", " NFSE_V4(
                            "S.VALOR_UNITARIO") " \"ValorUnitario\",\n"
                                                "       " NFSE_V2(
                                                    "S.ALIQUOTA_ISSQN_NFE") " \"Aliquota\", 'False' "
                                                                            "\"ImpostoRetido\"\n"
                                                                            "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
                                                                            "  JOIN "
                                                                            "KORDA_MAT.ITEM_NOTA_SERVICO S "
                                                                            "ON S.SEQUENCIAL_NOTA_SAIDA = "
                                                                            "NS.SEQUENCIAL_NOTA_SAIDA\n"
                                                                            " WHERE NS.ID_NOTA_FISCAL = "
                                                                            ":ID_NOTA\n"
                                                                            " ORDER BY "
                                                                            "S.SEQUENCIAL_ITEM_NOTA_SERVICO");
}

// Builds one text of name=value pairs parted by "|" from the titles of the invoice, in the form
// the header queries accept as :DADOS_IMPRESSAO. Because of the GROUP BY, an invoice without
// titles gives no row at all, where a plain aggregate would give one; the caller must be ready for
// an empty result.
QString DadosImpressaoNFSe()
{
    // The number of titles decides the due date: a single one shows its own date, more show
    // "Parcelado". Titles of 100 and 150 give "ValorTotalLiquido=250.00" and
    // "DataVencimentoFatura=Parcelado", with the greater title number as NumeroFatura. The
    // customer's main address is used only when none of the titles' customers has a billing
    // address; a missing customer leaves the address blank but keeps the row.
    return QStringLiteral(
        "SELECT 'NumeroFatura=' || NVL(MAX(TR.NUMERO_TITULO), '') || '|ValorTotalLiquido=' ||\n"
        "       NVL(" NFSE_V2(
            "SUM(TR.VALOR)") ", '') || '|DataVencimentoFatura=' ||\n"
                             "       DECODE(COUNT(*), 1, NVL(TO_CHAR(MAX(TR.DATA_VENCIMENTO), 'DD/MM/YYYY'), "
                             "''), 'Parcelado') ||\n"
                             "       '|PrestacaoServ=xxxxx' || '|ValorExtenso=' || "
                             "NVL(TRIM(KORDA.EXTENSO(SUM(TR.VALOR))), '') ||\n"
                             "       '|EndCobranca=' || NVL(NVL(MAX(CL.ENDERECO_COBRANCA), "
                             "MAX(CL.ENDERECO)), '') DADOSIMPRESSAO\n"
                             "  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                             "  JOIN KORDA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = "
                             "R.SEQUENCIAL_TITULO_RECEBER\n"
                             "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = "
                             "R.SEQUENCIAL_NOTA_SAIDA\n"
                             "  LEFT JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
                             " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA\n"
                             " GROUP BY NS.ID_NOTA_FISCAL");
}

// The titles of the invoice one by one, for callers that need each amount and due date instead of
// the single text of DadosImpressaoNFSe().
QString FaturaNFSe()
{
    // CONT repeats the invoice's number of title links on every row, so a reader on the first row
    // already knows it: three instalments give three rows, each with CONT 3. The order by due date
    // puts the instalments in sequence, and the title number settles those due on the same day.
    return QStringLiteral(
        "SELECT TR.VALOR, TR.NUMERO_TITULO, TR.DATA_VENCIMENTO,\n"
        "       (SELECT COUNT(*) FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER X\n"
        "         WHERE X.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) CONT\n"
        "  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
        "  JOIN KORDA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
        " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA\n"
        " ORDER BY TR.DATA_VENCIMENTO, TR.NUMERO_TITULO");
}

// The document number and the entities an invoice's e-mail may concern, taken from the invoice
// view.
QString DestinatariosNFSe()
{
    // Both entities come as columns of the same row, so a caller must look at each id separately
    // and be ready for a null one.
    return QStringLiteral("SELECT V.NUMERO_DOCUMENTO, V.ID_ENTIDADE_DEST, V.ID_ENTIDADE_TRANS\n"
                          "  FROM KORDA_NFE.VW_NFE2 V WHERE V.ID_NOTA_FISCAL = :ID_NOTA");
}

// The addresses of one entity, one per row; an entity with no address of this type gives an empty
// result.
QString EmailsNFSe()
{
    // Only addresses of type 'FA' are taken. Ordering by the address id keeps the list the same
    // from one sending to the next, and an address registered twice comes twice, since nothing
    // here removes repeats.
    return QStringLiteral("SELECT E.EMAIL FROM KORDA_VEN.ENTIDADE_EMAIL E\n"
                          " WHERE E.ID_ENTIDADE = :ID_ENTIDADE AND E.TIPO_MAIL = 'FA' ORDER BY "
                          "E.ID_ENTIDADE_EMAIL");
}

} // namespace nfse_sql
