/*
 * Builds the Oracle SQL text that turns a stored coupon into NFC-e or NF-e values, with result
 * columns named after the tags they fill. Small helpers make the fragments (code lists, number
 * formatting, validity dates, card brands) and the public functions join them into whole
 * statements. The item query comes from a table of columns, so its two layout branches stay
 * aligned. Nothing is executed here and the only shared state is constant: the caller binds the
 * parameters, and a null column means the tag has no value for that coupon.
 */
#include "module/edoc_manager/pos/U_eDoc_NFCeTX2_SQL.h"

#include <QStringList>

#include <vector>

namespace nfce_tx2_sql {

// Column names: these queries read the point-of-sale tables with the names
// they already had in the host schema (hostdb/schema/KORDA_PDV.x_sat.sql). A
// database using the other naming of the same data maps as follows (here =
// there):
//   CUPOM_ITEM.CFOP                     = CODIGO_NATUREZA_OPERACAO
//   VALOR_PIS, BASE_PIS, ALIQUOTA_PIS   = PIS_VALOR, PIS_BASE_CALCULO, PIS_ALIQUOTA
//   (COFINS likewise)
//   VALOR_ACRESCIMO_RATEIO              = VALOR_ACRESCIMO_VENDA
//   VALOR_DESCONTO_RATEIO               = VALOR_DESCONTO_VENDA
//   VALOR_TRIBUTOS_APROX                = VALOR_APROXIMADO_TRIBUTOS
//   PRODUTO.NCM, PRODUTO.CEST           = CLASSIFICACAO_FISCAL.CODIGO_NCM, CODIGO_CEST
//   PRODUTO.UNIDADE                     = PRODUTO.CODIGO_UNIDADE_MEDIDA
//   CIDADE.NOME                         = CIDADE.DESCRICAO
//   CEP.ID_CIDADE                       = CEP.CODIGO_CIDADE

namespace {

// ICMS situation codes (origin digit, then the situation).
const QStringList OWN =
    QStringLiteral("000 010 020 051 070 090 100 110 120 151 170 190 200 210 220 251 270 290 900").split(u' ');
// Codes that get ORIG_N11. CST() starts from this list, so a code added here also gets a two-digit
// CST_N12 unless CST() removes it.
const QStringList ORIG =
    QStringLiteral("000 010 020 030 040 041 050 051 060 070 090 100 101 102 110 120 130 140 141 150 151 160 "
                   "170 190 200 201 202 210 220 230 240 241 250 251 260 270 290 500 900")
        .split(u' ');
// Codes whose item lines carry MODBCST_N18, VBCST_N21, PICMSST_N22 and VICMSST_N23. The totals
// have their own list, so a change here does not reach them.
const QStringList ST_ITENS =
    QStringLiteral("010 030 070 110 130 170 190 201 202 210 230 270 290 900").split(u' ');
// Filters VBCST_W05 only; VST_W06 adds up the ST value of the items whatever their code.
const QStringList ST_TOTAIS =
    QStringLiteral("010 030 070 090 110 130 170 190 201 202 210 230 270 290 900").split(u' ');
// A code in this list is not enough for PREDBC_N14: the reduction on the item must also be
// non-zero.
const QStringList RED = QStringLiteral("020 051 070 090 120 151 170 190 220 251 270 290 900").split(u' ');
// These are the six codes that CST() takes out of ORIG, so an item fills either CSOSN_N12A or
// CST_N12 and never both. Keep the two places in step.
const QStringList SN = QStringLiteral("101 102 201 202 500 900").split(u' ');
// The part of SN that may carry a credit, through PCREDSN_N29 and VCREDICMSSN_N30.
const QStringList SNCRED = QStringLiteral("101 201 900").split(u' ');
// Decides VICMSDESON_N28A. The reason tag next to it, MOTDESICMS_N28, goes by MOTDES() instead.
const QStringList DESON =
    QStringLiteral("020 030 040 041 050 070 090 120 130 140 141 150 170 190 220 230 240 "
                   "241 250 270 290")
        .split(u' ');

// Codes sent as a two-digit CST: ORIG without the six that go out whole as CSOSN.
QStringList CST()
{
    // Works on a copy; removing from ORIG itself would also take the origin tag away from those
    // codes.
    QStringList r = ORIG;
    for (const char16_t* fora : {u"101", u"102", u"201", u"202", u"500", u"900"})
        r.removeAll(QString::fromUtf16(fora));
    return r;
}

// Crosses four situations with the origins 0 to 8, giving 36 codes: origin 2 with situation 40
// makes "240". DESON stops at origin 2, so the two lists are not interchangeable.
QStringList MOTDES()
{
    QStringList r;
    for (const char16_t* situacao : {u"30", u"40", u"41", u"51"})
        for (int origem = 0; origem <= 8; ++origem)
            r << QString::number(origem) + QString::fromUtf16(situacao);
    return r;
}

// Makes an SQL membership test: I.ICMS_CST with 101 and 201 becomes I.ICMS_CST IN ('101','201').
// The codes are pasted between quotes unchanged, so a list may hold only plain codes without
// apostrophes. A null column makes the test unknown, which a CASE treats as not matched.
QString em(const QString& expressao, const QStringList& codigos)
{
    return expressao + QStringLiteral(" IN ('") + codigos.join(QStringLiteral("','")) + QStringLiteral("')");
}

// Leaves the formatting to a database function, so the value reaches the program as text with the
// given number of decimals. The two arg calls are chained and the second fills the lowest marker
// it finds, so x must arrive with its own %1 and %2 already replaced.
QString fmt(const QString& x, int casas)
{
    return QStringLiteral("KORDA_PDV.FORMAT_VALOR_NFCE(%1, %2)").arg(x).arg(casas);
}

// Yields a condition that holds from the day a technical note takes effect, that day included. The
// version is pasted as a bare number and the note as quoted text: ("2020.006", "1.10") gives
// '2020.006' and 1.10. A statement that uses it needs :EMPRESA, :MODELO_DOC and :AMBIENTE bound,
// and a null model counts as '65'. If the function returns no date, the condition is unknown and a
// CASE falls through to its ELSE.
QString notaVigente(const char* nota, const char* versao)
{
    return QStringLiteral("TRUNC(SYSDATE) >= KORDA_PDV.DATAVIGENCIANOTATECNICA('%1', :EMPRESA, "
                          "NVL(:MODELO_DOC, '65'), %2, :AMBIENTE)")
        .arg(QLatin1String(nota), QLatin1String(versao));
}

// The card brands, tried in this order; the first pattern that matches wins.
struct Bandeira {
    // LIKE pattern compared with an upper-cased name, so it must be written in capitals.
    const char* padrao;
    const char* codigo;
};
// Longer names must come before the shorter ones they contain. HIPERCARD matches its own pattern
// and gives 07; placed after HIPER, it would give 17.
constexpr Bandeira Bandeiras[] = {
    {"%VISA%", "01"},        {"%MASTERCARD%", "02"},  {"%AMERICAN%EXPRESS%", "03"},
    {"%SOROCRED%", "04"},    {"%DINERS%CLUB%", "05"}, {"%ELO%", "06"},
    {"%HIPERCARD%", "07"},   {"%AURA%", "08"},        {"%CABAL%", "09"},
    {"%ALELO%", "10"},       {"%BANES CARD%", "11"},  {"%CALCARD%", "12"},
    {"%CREDZ%", "13"},       {"%DISCOVER%", "14"},    {"%GOODCARD%", "15"},
    {"%GREENCARD%", "16"},   {"%HIPER%", "17"},       {"%JCB%", "18"},
    {"%MAIS%", "19"},        {"%MAXVAN%", "20"},      {"%POLICARD%", "21"},
    {"%REDECOMPRAS%", "22"}, {"%SODEXO%", "23"},      {"%VALECARD%", "24"},
    {"%VEROCHEQUE%", "25"},  {"%VR%", "26"},          {"%TICKET%", "27"},
};

// Turns the table into one CASE over the operator's description or, when that is null, the card
// administrator's name. The text refers to the aliases CP and CR, so it fits only a statement that
// joins both.
QString bandeira()
{
    QString r = QStringLiteral("CASE");
    const QString nome = QStringLiteral("UPPER(NVL(CP.DESCRICAO, CR.NOME_ADM_CARTAO))");
    // The three values go in through a single arg call, which never rescans inserted text, so the
    // percent signs of the patterns cannot be taken for markers.
    for (const Bandeira& b : Bandeiras)
        r += QStringLiteral(" WHEN %1 LIKE '%2' THEN '%3'")
                 .arg(nome, QLatin1String(b.padrao), QLatin1String(b.codigo));
    // A name that matches no pattern ends here, and so does a null one, because LIKE on null is
    // never true.
    return r + QStringLiteral(" ELSE '99' END");
}

} // namespace

// MAX without GROUP BY returns one row even when no item matches. Absence therefore shows as a
// null EXISTE, not as an empty result, and the caller has to look at the value.
QString ExisteCST900()
{
    return QStringLiteral("SELECT MAX(CPI.ID_CUPOM) EXISTE FROM KORDA_PDV.CUPOM_ITEM CPI\n"
                          " WHERE CPI.ID_CUPOM = :P_ID_CUPOM AND CPI.ICMS_CST = '900'");
}

// Selects the header of one coupon: identification, issuer, recipient and technical contact.
// Besides :P_ID_CUPOM it needs :PTIPO_ENVIO, :PVERSAO_XML_NFE, :PVERSAO_XML and the three
// parameters of notaVigente(). The conditions defined first are pasted into many columns, so
// changing one of them moves all the tags that depend on it together.
QString TagsNFCe()
{
    // Separates the current date and indicator tags from the older form. An NFCE passes whatever
    // the version; any other type needs 3.10 or 4.00.
    const QString moderno = QStringLiteral("(:PTIPO_ENVIO = 'NFCE' OR :PVERSAO_XML_NFE IN ('3.10', '4.00'))");
    // NVL keeps this test two-valued: a null CPF makes it false instead of unknown, so NOT of it
    // is true and the recipient columns still follow their normal branches.
    const QString semCPF = QStringLiteral("NVL(C.CPF, ' ') = '00000000000'");
    // When the coupon names a rural property, the recipient's address comes from that property and
    // not from the client's record.
    const QString propriedade = QStringLiteral("C.ID_PROPRIEDADE_RURAL IS NOT NULL");
    const QString versaoNFe = QStringLiteral(":PVERSAO_XML_NFE IN ('3.10', '4.00')");
    // The recipient's state registration and the same without the exemption words.
    const QString ie = QStringLiteral(
        "NVL(KORDA_PDV.SO_NUMERO(C.INSCRICAO_ESTADUAL), KORDA_PDV.SO_NUMERO(CLI.INSCRICAO_ESTADUAL))");
    // Oracle stores an emptied string as null, which is why IE_E17 and INDIEDEST_E16A can ask
    // whether a registration is left with a plain IS NULL.
    const QString ieSemIsento =
        QStringLiteral("TRIM(REPLACE(REPLACE(%1, 'ISENTO', ''), 'ISENTA', ''))").arg(ie);
    // Without NVL, a coupon with a CPF but no client record, or a client with no UF, would make
    // the comparison unknown, and its CPF or CNPJ would be dropped.
    const QString clienteNaoEX = QStringLiteral("NVL(CLI.UF, ' ') <> 'EX'");
    QString s = QStringLiteral("SELECT :PTIPO_ENVIO || C.CHAVE_ACESSO ID_A03,\n");
    // CNF_B03 falls back to the coupon's id when no number was stored for the access key.
    // NATOP_B04 joins the CFOP picked by the NAT subquery to its name and is cut at 60 characters.
    // Series and number come from different columns for NFCE and for other types, so the two pairs
    // must be switched together.
    s += QStringLiteral(
        "       CASE WHEN :PTIPO_ENVIO = 'NFE' THEN PNFE.VERSAO_XML ELSE PNFE.VERSAO_XML_NFCE END "
        "VERSAO_A02,\n"
        "       SUBSTR(CIE.CODIGO_MUNICIPIO_IBGE, 1, 2) CUF_B02,\n"
        "       NVL(C.SENHA_CHAVE_ACESSO, TO_CHAR(C.ID_CUPOM)) CNF_B03,\n"
        "       SUBSTR(NAT.CFOP || ' ' || NOP.NOME, 1, 60) NATOP_B04,\n"
        "       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN KORDA_PDV.RETORNA_FORMA_PGTO_NFCE(C.ID_CUPOM) END "
        "INDPAG_B05,\n"
        "       C.CODIGO_MODELO_DOCUMENTO MOD_B06,\n"
        "       CAST(NULL AS VARCHAR2(2)) MOD_B06,\n"
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN C.SERIE ELSE C.SERIE_NFE END SERIE_B07,\n"
        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN C.NUMERO_CUPOM ELSE C.NUMERO_DOCUMENTO END NNF_B08,\n");
    // Exactly one of the two emission columns is chosen: DHEMI_B09 when the condition holds,
    // DEMI_B09 otherwise. An unknown condition also lands on DEMI_B09, through the ELSE.
    s += QStringLiteral("       CASE WHEN %1 THEN KORDA_PDV.FORMAT_DATE_NFCE(C.DATA_EMISSAO) END DHEMI_B09,\n"
                        "       CASE WHEN %1 THEN NULL ELSE TO_CHAR(C.DATA_EMISSAO, 'YYYY-MM-DD') || 'T' || "
                        "TO_CHAR(C.DATA_EMISSAO, 'HH24:MI:SS') END DEMI_B09,\n"
                        "       1 TPNF_B11,\n"
                        "       CASE WHEN %1 THEN 1 END IDDEST_B11A,\n")
             .arg(moderno);
    // CDV_B23 is read from position 44 of the access key and not recalculated, so a key shorter
    // than that leaves it null.
    s += QStringLiteral("       CIE.CODIGO_MUNICIPIO_IBGE CMUNFG_B12,\n"
                        "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN 4 ELSE 1 END TPIMP_B21,\n"
                        "       C.TIPO_EMISSAO_NFCE TPEMIS_B22,\n"
                        "       SUBSTR(C.CHAVE_ACESSO, 44, 1) CDV_B23,\n"
                        "       PNFE.IDENTIFICACAO_AMBIENTE_NFCE TPAMB_B24,\n"
                        "       '1' FINNFE_B25,\n");
    // INDINTERMED_B25C needs the note in force as well as a current layout. Inside that case a
    // coupon without an order category gives 0, so null means that the tag does not apply, not
    // that no intermediary was used.
    s += QStringLiteral("       CASE WHEN %1 THEN '1' END INDFINAL_B25A,\n"
                        "       CASE WHEN %1 THEN '1' END INDPRES_B25B,\n"
                        "       CASE WHEN %2 AND %1 THEN NVL(CATP.UTILIZA_INTERMEDIADOR, 0) END "
                        "INDINTERMED_B25C,\n")
             .arg(moderno, notaVigente("2020.006", "1.10"));
    // LPAD restores zeros lost at the left of the CNPJ. For the phone, padding to 12 and dropping
    // the first character leaves 11 digits: 1234567890 becomes 001234567890 and then 01234567890.
    // A null phone stays null through both steps.
    s += QStringLiteral("       0 PROCEMI_B26,\n"
                        "       0 VERPROC_B27,\n"
                        "       LPAD(KORDA_PDV.SO_NUMERO(E.CGC), 14, '0') CNPJ_C02,\n"
                        "       E.RAZAO_SOCIAL XNOME_C03,\n"
                        "       E.NOME_FANTASIA XFANT_C04,\n"
                        "       TRIM(E.ENDERECO) XLGR_C06,\n"
                        "       NVL(TRIM(E.NUMERO), 'SN') NRO_C07,\n"
                        "       CAST(NULL AS VARCHAR2(60)) XCPL_C08,\n"
                        "       TRIM(E.BAIRRO) XBAIRRO_C09,\n"
                        "       CIE.CODIGO_MUNICIPIO_IBGE CMUN_C10,\n"
                        "       TRIM(E.CIDADE) XMUN_C11,\n"
                        "       E.UF UF_C12,\n"
                        "       REPLACE(E.CEP, '-', '') CEP_C13,\n"
                        "       '1058' CPAIS_C14,\n"
                        "       'BRASIL' XPAIS_C15,\n"
                        "       SUBSTR(LPAD(KORDA_PDV.SO_NUMERO(E.FONE), 12, '0'), 2) FONE_C16,\n"
                        "       KORDA_PDV.SO_NUMERO(E.INSCRICAO_ESTADUAL) IE_C17,\n"
                        "       E.REGIME_TRIBUTARIO CRT_C21,\n");
    // At most one of the two documents is filled. With no CNPJ on a rural property, the length of
    // C.CPF decides: 14 characters go to CNPJ_E02 and fewer go to CPF_E03. A property with a CNPJ
    // takes over CNPJ_E02, provided that the coupon has a CPF at all, and leaves CPF_E03 null.
    s += QStringLiteral(
             "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NULL THEN\n"
             "              CASE WHEN LENGTH(C.CPF) = 14 AND NOT %1 AND %2 THEN C.CPF END\n"
             "            WHEN C.CPF IS NOT NULL THEN KORDA_PDV.SO_NUMERO(PR.CNPJ_PROPRIEDADE) END "
             "CNPJ_E02,\n"
             "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NULL AND LENGTH(C.CPF) < 14 AND NOT %1 AND %2 "
             "THEN C.CPF END CPF_E03,\n")
             .arg(semCPF, clienteNaoEX);
    // Each column tests semCPF first, so an unidentified recipient loses the whole block and not
    // just the name. After that the property wins over the client for the address, while the name
    // is always the client's, except in environment 2, where a fixed text replaces it. A missing
    // street number becomes 'S/N'. The phone follows the same 11-digit rule as the issuer's.
    s += QStringLiteral(
             "       CASE WHEN %1 THEN NULL\n"
             "            WHEN PNFE.IDENTIFICACAO_AMBIENTE_NFCE = 2 THEN 'NF-E EMITIDA EM AMBIENTE DE "
             "HOMOLOGACAO - SEM VALOR FISCAL'\n"
             "            ELSE CLI.RAZAO_SOCIAL END XNOME_E04,\n"
             "       CASE WHEN %1 THEN NULL WHEN %2 THEN TRIM(PR.ENDERECO) ELSE TRIM(CLI.ENDERECO) END "
             "XLGR_E06,\n"
             "       CASE WHEN %1 THEN NULL ELSE NVL(CASE WHEN %2 THEN TRIM(PR.NUMERO) ELSE TRIM(CLI.NUMERO) "
             "END, 'S/N') END NRO_E07,\n"
             "       CAST(NULL AS VARCHAR2(60)) XCPL_E08,\n"
             "       CASE WHEN %1 THEN NULL WHEN %2 THEN PR.BAIRRO ELSE TRIM(CLI.BAIRRO) END XBAIRRO_E09,\n"
             "       CASE WHEN %1 THEN NULL WHEN %2 THEN CIP.CODIGO_MUNICIPIO_IBGE ELSE "
             "CIC.CODIGO_MUNICIPIO_IBGE "
             "END CMUN_E10,\n"
             "       CASE WHEN %1 THEN NULL ELSE INITCAP(TRIM(CASE WHEN %2 THEN CIP.NOME ELSE CLI.CIDADE "
             "END)) "
             "END XMUN_E11,\n"
             "       CASE WHEN %1 THEN NULL WHEN %2 THEN CIP.UF ELSE CIC.UF END UF_E12,\n"
             "       CASE WHEN %1 THEN NULL ELSE REPLACE(CASE WHEN %2 THEN PR.CEP ELSE CLI.CEP END, '-', '') "
             "END "
             "CEP_E13,\n"
             "       CASE WHEN %1 THEN NULL ELSE '1058' END CPAIS_E14,\n"
             "       CASE WHEN %1 THEN NULL ELSE 'BRASIL' END XPAIS_E15,\n"
             "       CASE WHEN %1 THEN NULL ELSE SUBSTR(LPAD(KORDA_PDV.SO_NUMERO(CASE WHEN %2 THEN "
             "PR.TELEFONE "
             "ELSE CLI.FONE END), 12, '0'), 2) END FONE_E16,\n")
             .arg(semCPF, propriedade);
    // An NFCE sends no registration and marks the recipient '9', or nothing in version 3.00. For
    // the NF-e versions the order of the tests matters: client types E and F and non-contributors
    // get '9' even if they have a registration, then a missing registration gives '2', and the
    // remaining clients get '1'.
    s += QStringLiteral(
             "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN NULL\n"
             "            WHEN %1 THEN CASE WHEN %2 IS NULL THEN NULL ELSE %3 END\n"
             "            ELSE %3 END IE_E17,\n"
             "       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN CASE WHEN :PVERSAO_XML = '3.00' THEN NULL "
             "ELSE '9' END\n"
             "            WHEN %1 THEN CASE WHEN CLI.TIPO_PESSOA IN ('E', 'F') OR "
             "ENT.NAO_CONTRIBUINTE_ICMS = 1 THEN '9'\n"
             "                             WHEN %2 IS NULL THEN '2' ELSE '1' END END INDIEDEST_E16A,\n")
             .arg(versaoNFe, ieSemIsento, ie);
    // The relief and poverty-fund totals go out once, with the totals.
    s += QStringLiteral("       CASE WHEN %1 THEN NULL WHEN TRIM(CLI.SUFRAMA) IS NOT NULL THEN CLI.SUFRAMA "
                        "END ISUF_E18,\n"
                        "       C.OBSERVACOES INFCPL_Z03,\n"
                        "       PNFE.CNPJ_RESP_TECNICO CNPJ_ZD02,\n"
                        "       PNFE.NOME_RESP_TECNICO XCONTATO_ZD04,\n"
                        "       PNFE.EMAIL_RESP_TECNICO EMAIL_ZD05,\n"
                        "       PNFE.FONE_RESP_TECNICO FONE_ZD06,\n"
                        "       C.ID_CUPOM\n")
             .arg(semCPF);
    // The joins are LEFT so that a coupon with no client, property or category still returns its
    // row. NAT ranks the coupon's CFOPs by the total value of their items and keeps the first, so
    // the join cannot multiply the row. With 5102 adding up to 80 and 5405 to 30 + 40 = 70, 5102
    // is chosen; on equal totals the lower CFOP wins, which keeps the answer stable.
    s += QStringLiteral(
        "  FROM KORDA_PDV.CUPOM C\n"
        "  LEFT JOIN KORDA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORDA_PDV.CEP CEE ON CEE.CEP = E.CEP\n"
        "  LEFT JOIN KORDA_PDV.CIDADE CIE ON CIE.ID_CIDADE = CEE.ID_CIDADE\n"
        "  LEFT JOIN KORDA_PDV.PARAMETROS PNFE ON PNFE.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORDA_PDV.CLIENTE CLI ON CLI.ID_CLIENTE = C.ID_CLIENTE\n"
        "  LEFT JOIN KORDA_PDV.ENTIDADE ENT ON ENT.ID_ENTIDADE = CLI.ID_ENTIDADE\n"
        "  LEFT JOIN KORDA_PDV.CEP CEC ON CEC.CEP = CLI.CEP\n"
        "  LEFT JOIN KORDA_PDV.CIDADE CIC ON CIC.ID_CIDADE = CEC.ID_CIDADE\n"
        "  LEFT JOIN KORDA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN KORDA_PDV.CEP CEP ON CEP.CEP = PR.CEP\n"
        "  LEFT JOIN KORDA_PDV.CIDADE CIP ON CIP.ID_CIDADE = CEP.ID_CIDADE\n"
        "  LEFT JOIN KORDA_PDV.CATEGORIA_PEDIDO CATP ON CATP.SEQUENCIAL_CATEGORIA_PEDIDO = "
        "C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "  LEFT JOIN (SELECT I.CFOP, ROW_NUMBER() OVER (ORDER BY SUM(NVL(I.VALOR_TOTAL, 0)) DESC, I.CFOP) "
        "ORDEM\n"
        "               FROM KORDA_PDV.CUPOM_ITEM I WHERE I.ID_CUPOM = :P_ID_CUPOM GROUP BY I.CFOP) NAT\n"
        "    ON NAT.ORDEM = 1\n"
        "  LEFT JOIN KORDA_PDV.NATUREZA_OPERACAO NOP ON NOP.CODIGO_NATUREZA_OPERACAO = NAT.CFOP\n"
        " WHERE C.ID_CUPOM = :P_ID_CUPOM");
    return s;
}

// Adds up the items of one coupon into a single row of totals. The join to the items is an inner
// one, so a coupon without items gives no row at all instead of a row of zeros. It needs
// :PEXISTECST900 and :PVERSAO_XML_NFE besides the coupon's id.
QString TagsNFCeSomaTotais()
{
    const QString c = QStringLiteral("I.ICMS_CST");
    const QString v310 = QStringLiteral(":PVERSAO_XML_NFE = '3.10'");
    // The base is forced to '0.00' when the items add up to nothing, or when the company is in
    // regime 1 and :PEXISTECST900 is 0. The inner CASE has no ELSE, so its sum is null when no
    // item has a code in OWN, and the outer NVL covers a null that comes back from the formatting.
    QString s =
        QStringLiteral("SELECT CASE WHEN NVL(SUM(I.ICMS_BASE_CALCULO), 0) = 0\n"
                       "              OR (E.REGIME_TRIBUTARIO = 1 AND :PEXISTECST900 = 0) THEN '0.00'\n"
                       "            ELSE NVL(%1, '0.00') END VBC_W03,\n")
            .arg(fmt(QStringLiteral("SUM(CASE WHEN %1 THEN I.ICMS_BASE_CALCULO END)").arg(em(c, OWN)), 2));
    // Uses the same list as the item columns VBC_N15 and VICMS_N17, so the total counts only items
    // that show their own ICMS. The ELSE 0 keeps the sum from being null when none of them does.
    s +=
        QStringLiteral("       %1 VICMS_W04,\n")
            .arg(fmt(QStringLiteral("SUM(CASE WHEN %1 THEN NVL(I.ICMS_VALOR, 0) ELSE 0 END)").arg(em(c, OWN)),
                     2));
    s += QStringLiteral("       %1 VBCST_W05,\n")
             .arg(fmt(QStringLiteral("SUM(CASE WHEN %1 THEN NVL(I.ICMS_ST_BASE_CALCULO, 0) ELSE 0 END)")
                          .arg(em(c, ST_TOTAIS)),
                      2));
    s += QStringLiteral("       %1 VST_W06,\n").arg(fmt(QStringLiteral("SUM(NVL(I.ICMS_ST_VALOR, 0))"), 2));
    // These tags are left out for 3.10 and sent as zero for any other version, a null one
    // included, since an unknown test goes to the ELSE.
    s += QStringLiteral("       CASE WHEN %1 THEN NULL ELSE '0.00' END VFCPST_W06A,\n"
                        "       CASE WHEN %1 THEN NULL ELSE '0.00' END VFCPSTRET_W06B,\n")
             .arg(v310);
    // Gross value, before discounts and surcharges; those have their own totals below and meet
    // again in VNF_W16.
    s += QStringLiteral("       %1 VPROD_W07,\n").arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_BRUTO, 0))"), 2));
    // A coupon carries no import tax.
    s += QStringLiteral("       '0.00' VII_W11,\n");
    s += QStringLiteral("       %1 VIPI_W12,\n").arg(fmt(QStringLiteral("SUM(NVL(I.IPI_VALOR, 0))"), 2));
    s += QStringLiteral("       CASE WHEN %1 THEN NULL ELSE %2 END VIPIDEVOL_W12A,\n")
             .arg(v310, fmt(QStringLiteral("0"), 2));
    s += QStringLiteral("       %1 VPIS_W13,\n").arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_PIS, 0))"), 2));
    s +=
        QStringLiteral("       %1 VCOFINS_W14,\n").arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_COFINS, 0))"), 2));
    // Adds the surcharge given on the item to its share of the one given on the whole sale.
    // VDESC_W10 treats discounts the same way.
    s +=
        QStringLiteral("       %1 VOUTRO_W15,\n")
            .arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_RATEIO, 0))"), 2));
    s += QStringLiteral("       NVL(%1, '0.00') VDESC_W10,\n")
             .arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_RATEIO, 0))"), 2));
    // The note's value is rebuilt from the columns behind the totals above, so a change to one of
    // them has to be made here too. Gross 100, discounts 5 and 3, ST 2, surcharge 1 and IPI 4 give
    // 100 - 5 - 3 + 2 + 1 + 4 = 99. Each term needs its NVL: a single null would make the item's
    // whole expression null, and SUM would then skip that item.
    s += QStringLiteral("       %1 VNF_W16,\n")
             .arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_BRUTO, 0) - NVL(I.VALOR_DESCONTO, 0) - "
                                     "NVL(I.VALOR_DESCONTO_RATEIO, 0) + NVL(I.ICMS_ST_VALOR, 0) + "
                                     "NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_RATEIO, 0) + "
                                     "NVL(I.IPI_VALOR, 0))"),
                      2));
    // The choice is made item by item, not on the sums: an item with an approximate tax above zero
    // uses it, and the others use VALOR_TRIBUTOS, so one coupon may mix both sources.
    s += QStringLiteral("       %1 VTOTTRIB_W16A,\n")
             .arg(fmt(QStringLiteral("SUM(CASE WHEN NVL(I.VALOR_TRIBUTOS_APROX, 0) > 0 THEN "
                                     "I.VALOR_TRIBUTOS_APROX ELSE NVL(I.VALOR_TRIBUTOS, 0) END)"),
                      2));
    s += QStringLiteral("       %1 VICMSDESON_W04A,\n")
             .arg(fmt(QStringLiteral("SUM(NVL(I.VALOR_DESONERACAO_BENEFICIO, 0))"), 2));
    s += QStringLiteral("       CASE WHEN %1 THEN NULL ELSE '0.00' END VFCP_W04H,\n").arg(v310);
    // Freight and insurance are constants. The regime appears in the GROUP BY because VBC_W03
    // reads it outside an aggregate, and as it belongs to the coupon's company it does not split
    // the row.
    s += QStringLiteral("       '0.00' VFRETE_W08,\n"
                        "       '0.00' VSEG_W09,\n"
                        "       9 MODFRETE_X02,\n"
                        "       C.ID_CUPOM\n"
                        "  FROM KORDA_PDV.CUPOM C\n"
                        "  JOIN KORDA_PDV.CUPOM_ITEM I ON I.ID_CUPOM = C.ID_CUPOM\n"
                        "  LEFT JOIN KORDA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
                        " WHERE C.ID_CUPOM = :P_ID_CUPOM\n"
                        " GROUP BY C.ID_CUPOM, E.REGIME_TRIBUTARIO");
    return s;
}

// Reads the change from the coupon alone, with no join, so it comes back once however many items
// or payments there are.
QString TagsNFCeExtra()
{
    return QStringLiteral("SELECT KORDA_PDV.FORMAT_VALOR_NFCE(C.VALOR_TROCO, 2) VALORTROCO, C.ID_CUPOM\n"
                          "  FROM KORDA_PDV.CUPOM C WHERE C.ID_CUPOM = :P_ID_CUPOM");
}

namespace {

// One column of the item query, with an expression for each layout. Both branches of the UNION
// walk the same list, which gives them the same number of columns in the same order.
struct CampoItem {
    // Serves as the alias inside the branches and as the name the outer SELECT picks up, so it
    // must be unique in the list.
    const char* id;
    QString v3; // the layout 3.x branch
    QString v4; // every other layout
};

// Lists the item columns in the order in which they are selected. The expressions count on the
// aliases CPI, C, P and PNFE from the FROM clause in TagsNFCeItem(). A new column needs only an
// entry here, with both layouts filled in.
std::vector<CampoItem> camposItem()
{
    const QString c = QStringLiteral("CPI.ICMS_CST");
    // For a column whose expression is the same in both layouts.
    const auto ambos = [](const char* id, const QString& e) { return CampoItem{id, e, e}; };
    // A number as plain text: a full stop, no trailing zeros.
    const auto simples = [](const char* id, const QString& e) {
        // Zeros must go first and the point second: 10.0000000000 becomes "10." and then "10",
        // while 2.5000000000 stops at "2.5". Trimming both characters in a single RTRIM would eat
        // the zero of the 10 as well. The ten decimals guarantee a point for the inner trim to
        // stop at.
        const QString t =
            QStringLiteral("RTRIM(RTRIM(KORDA_PDV.FORMAT_VALOR_NFCE(%1, 10), '0'), '.')").arg(e);
        return CampoItem{id, t, t};
    };
    // The cast gives the empty column a character type, so that it lines up with the text in the
    // other branch of the UNION.
    const QString nulo = QStringLiteral("CAST(NULL AS VARCHAR2(20))");
    // '03' is excluded here because it is charged by quantity: it fills QBCPROD_Q10 and
    // VALIQPROD_Q11 instead of a base and a rate, and VPIS_Q09 lets it back in explicitly. A null
    // code makes NOT IN unknown, so it counts as untaxed.
    const QString pisTributado = QStringLiteral("CPI.PIS_CST NOT IN ('03', '04', '06', '07', '08', '09')");
    const QString cofinsTributado =
        QStringLiteral("CPI.COFINS_CST NOT IN ('03', '04', '06', '07', '08', '09')");
    // Blanks the IPI columns for a coupon. It looks at the type stored on the coupon, not at
    // :PTIPO_ENVIO.
    const QString ehNFCe = QStringLiteral("C.TIPO_NOTA = 'NFCE'");
    // In environment 2 only the item with the lowest SEQUENCIAL_INS has its description replaced
    // by the fixed text. The NCM loses its dots and is padded to 8 digits, so 402.10.10 becomes
    // 04021010, but '99' is kept as it is. ORIG_N11 sends origin 9 as 0. CST_N12 drops the origin
    // digit: code 060 gives 60.
    std::vector<CampoItem> r = {
        {"CEAN_I03", QStringLiteral("' '"), QStringLiteral("CPI.CODIGO_BARRA")},
        ambos("CPROD_I02", QStringLiteral("P.CODIGO_PRODUTO")),
        ambos(
            "XPROD_I04",
            QStringLiteral("CASE WHEN PNFE.IDENTIFICACAO_AMBIENTE_NFCE = 2 AND CPI.SEQUENCIAL_INS = "
                           "(SELECT MIN(I2.SEQUENCIAL_INS) FROM KORDA_PDV.CUPOM_ITEM I2 WHERE I2.ID_CUPOM = "
                           "CPI.ID_CUPOM) THEN 'NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
                           "FISCAL' ELSE P.DESCRICAO END")),
        ambos("NCM_I05", QStringLiteral("CASE WHEN TRIM(P.NCM) = '99' THEN P.NCM ELSE "
                                        "LPAD(TRIM(REPLACE(P.NCM, '.', '')), 8, '0') END")),
        ambos("CEST_I05C", QStringLiteral("LPAD(TRIM(REPLACE(P.CEST, '.', '')), 7, '0')")),
        ambos("INDESCALA_I05D", nulo),
        ambos("CNPJFAB_I05E", nulo),
        {"CBENEF_I05F", nulo, QStringLiteral("CPI.CODIGO_BENEFICIO_ICMS")},
        ambos("EXTIPI_I06", nulo),
        ambos("CFOP_I08", QStringLiteral("CPI.CFOP")),
        ambos("UCOM_I09", QStringLiteral("P.UNIDADE")),
        ambos("QCOM_I10", fmt(QStringLiteral("CPI.QUANTIDADE"), 4)),
        ambos("VUNCOM_I10A", fmt(QStringLiteral("CPI.VALOR_UNITARIO"), 2)),
        ambos("VPROD_I11", fmt(QStringLiteral("CPI.VALOR_BRUTO"), 2)),
        {"CEANTRIB_I12", nulo, QStringLiteral("CPI.CODIGO_BARRA")},
        ambos("UTRIB_I13", QStringLiteral("P.UNIDADE")),
        ambos("QTRIB_I14", fmt(QStringLiteral("CPI.QUANTIDADE"), 4)),
        ambos("VUNTRIB_I14A", fmt(QStringLiteral("CPI.VALOR_UNITARIO"), 2)),
        ambos("ORIG_N11",
              QStringLiteral("CASE WHEN %1 THEN DECODE(CPI.ORIGEM, 9, 0, CPI.ORIGEM) END").arg(em(c, ORIG))),
        ambos("CST_N12", QStringLiteral("CASE WHEN %1 THEN SUBSTR(%2, 2, 2) END").arg(em(c, CST()), c)),
        ambos("MODBC_N13", QStringLiteral("CASE WHEN %1 THEN CPI.ORIGEM END").arg(em(c, OWN))),
        ambos("VBC_N15", QStringLiteral("CASE WHEN %1 THEN %2 END")
                             .arg(em(c, OWN), fmt(QStringLiteral("CPI.ICMS_BASE_CALCULO"), 2))),
        ambos("PICMS_N16", QStringLiteral("CASE WHEN %1 THEN %2 END")
                               .arg(em(c, OWN), fmt(QStringLiteral("CPI.ALIQUOTA_ICMS"), 2))),
        ambos("VICMS_N17", QStringLiteral("CASE WHEN %1 THEN %2 END")
                               .arg(em(c, OWN), fmt(QStringLiteral("CPI.ICMS_VALOR"), 2))),
    };
    // No layout gives these tags a value. They stay in the result as null columns, so code that
    // reads them by name still finds them.
    for (const char* id :
         {"VBCFCP_N17A", "PFCP_N17B", "VFCP_N17C", "VBCFCPST_N23A", "PFCPST_N23B", "VFCPST_N23D", "PST_N26A",
          "VICMSSUBSTITUTO_N26B", "VBCFCPSTRET_N27A", "PFCPSTRET_N27B", "VFCPSTRET_N27D"})
        r.push_back(ambos(id, nulo));
    const QString stItem = em(c, ST_ITENS);
    // Layout 3.x gets no relief value or reason. The reason has a second way in: a benefit code
    // with a relief value and a modality is enough, whatever the ICMS code. Discount and surcharge
    // are null when both their parts are zero, so an item omits the tag where the totals show
    // '0.00'. CST_O09 is padded on the left, so 5 becomes 05, and it needs an IPI value above
    // zero.
    const std::vector<CampoItem> resto = {
        {"VICMSDESON_N28A", nulo,
         QStringLiteral("CASE WHEN %1 AND CPI.VALOR_DESONERACAO_BENEFICIO > 0 THEN %2 END")
             .arg(em(c, DESON), fmt(QStringLiteral("CPI.VALOR_DESONERACAO_BENEFICIO"), 2))},
        {"MOTDESICMS_N28", nulo,
         QStringLiteral(
             "CASE WHEN (%1 AND CPI.VALOR_DESONERACAO_BENEFICIO IS NOT NULL) OR "
             "(CPI.CODIGO_BENEFICIO_ICMS IS NOT NULL AND CPI.VALOR_DESONERACAO_BENEFICIO IS NOT NULL "
             "AND CPI.ICMS_MODALIDADE IS NOT NULL) THEN CPI.ICMS_MODALIDADE END")
             .arg(em(c, MOTDES()))},
        ambos("MODBCST_N18", QStringLiteral("CASE WHEN %1 THEN CPI.ICMS_MODALIDADE END").arg(stItem)),
        ambos("PMVAST_N19", QStringLiteral("CASE WHEN %1 IN ('201', '202') THEN %2 END")
                                .arg(c, fmt(QStringLiteral("CPI.ICMS_ST_MARGEM_LUCRO"), 2))),
        ambos("VBCST_N21", QStringLiteral("CASE WHEN %1 THEN %2 END")
                               .arg(stItem, fmt(QStringLiteral("CPI.ICMS_ST_BASE_CALCULO"), 2))),
        ambos("PICMSST_N22", QStringLiteral("CASE WHEN %1 THEN %2 END")
                                 .arg(stItem, fmt(QStringLiteral("CPI.ALIQUOTA_ICMS"), 2))),
        ambos("VICMSST_N23", QStringLiteral("CASE WHEN %1 THEN %2 END")
                                 .arg(stItem, fmt(QStringLiteral("CPI.ICMS_ST_VALOR"), 2))),
        ambos("PREDBC_N14",
              QStringLiteral("CASE WHEN %1 AND NVL(CPI.ICMS_ALIQUOTA_REDUCAO, 0) <> 0 THEN %2 END")
                  .arg(em(c, RED), fmt(QStringLiteral("CPI.ICMS_ALIQUOTA_REDUCAO"), 2))),
        ambos("CSOSN_N12A", QStringLiteral("CASE WHEN %1 THEN %2 END").arg(em(c, SN), c)),
        simples("PCREDSN_N29", QStringLiteral("CASE WHEN %1 AND NVL(CPI.ALIQUOTA_ICMS, 0) <> 0 THEN "
                                              "CPI.ALIQUOTA_ICMS END")
                                   .arg(em(c, SNCRED))),
        simples("VCREDICMSSN_N30",
                QStringLiteral("CASE WHEN %1 AND NVL(CPI.ICMS_VALOR, 0) <> 0 THEN CPI.ICMS_VALOR END")
                    .arg(em(c, SNCRED))),
        ambos("CENQ_O06", QStringLiteral("CASE WHEN %1 THEN NULL ELSE '999' END").arg(ehNFCe)),
        ambos("CST_O09", QStringLiteral("CASE WHEN %1 THEN NULL WHEN CPI.IPI_VALOR > 0 THEN "
                                        "SUBSTR(LPAD(CPI.IPI_CST, 2, '0'), -2) END")
                             .arg(ehNFCe)),
        ambos("VBC_O10", QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END")
                             .arg(ehNFCe, fmt(QStringLiteral("CPI.IPI_BASE_CALCULO"), 2))),
        simples("PIPI_O13", QStringLiteral("CASE WHEN %1 THEN NULL ELSE CPI.IPI_ALIQUOTA END").arg(ehNFCe)),
        ambos("VIPI_O14", QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END")
                              .arg(ehNFCe, fmt(QStringLiteral("CPI.IPI_VALOR"), 2))),
        ambos("CST_Q06", QStringLiteral("CPI.PIS_CST")),
        ambos("VBC_Q07", QStringLiteral("CASE WHEN %1 THEN %2 END")
                             .arg(pisTributado, fmt(QStringLiteral("CPI.BASE_PIS"), 2))),
        ambos("PPIS_Q08", QStringLiteral("CASE WHEN %1 THEN %2 END")
                              .arg(pisTributado, fmt(QStringLiteral("CPI.ALIQUOTA_PIS"), 2))),
        ambos("VPIS_Q09", QStringLiteral("CASE WHEN %1 OR CPI.PIS_CST = '03' THEN %2 END")
                              .arg(pisTributado, fmt(QStringLiteral("CPI.VALOR_PIS"), 2))),
        simples("QBCPROD_Q10", QStringLiteral("CASE WHEN CPI.PIS_CST = '03' THEN CPI.QUANTIDADE END")),
        ambos("VALIQPROD_Q11", QStringLiteral("CASE WHEN CPI.PIS_CST = '03' THEN %1 END")
                                   .arg(fmt(QStringLiteral("CPI.VALOR_PIS"), 2))),
        ambos("CST_S06", QStringLiteral("CPI.COFINS_CST")),
        ambos("VBC_S07", QStringLiteral("CASE WHEN %1 THEN %2 END")
                             .arg(cofinsTributado, fmt(QStringLiteral("CPI.BASE_COFINS"), 2))),
        ambos("PCOFINS_S08", QStringLiteral("CASE WHEN %1 THEN %2 END")
                                 .arg(cofinsTributado, fmt(QStringLiteral("CPI.ALIQUOTA_COFINS"), 2))),
        ambos("VCOFINS_S11", QStringLiteral("CASE WHEN %1 OR CPI.COFINS_CST = '03' THEN %2 END")
                                 .arg(cofinsTributado, fmt(QStringLiteral("CPI.VALOR_COFINS"), 2))),
        ambos("QBCPROD_S09", QStringLiteral("CASE WHEN CPI.COFINS_CST = '03' THEN %1 END")
                                 .arg(fmt(QStringLiteral("CPI.QUANTIDADE"), 2))),
        ambos("VALIQPROD_S10", QStringLiteral("CASE WHEN CPI.COFINS_CST = '03' THEN %1 END")
                                   .arg(fmt(QStringLiteral("CPI.VALOR_COFINS"), 2))),
        ambos("VDESC_I17",
              QStringLiteral("CASE WHEN NVL(CPI.VALOR_DESCONTO, 0) = 0 AND "
                             "NVL(CPI.VALOR_DESCONTO_RATEIO, 0) = 0 THEN NULL ELSE %1 END")
                  .arg(fmt(QStringLiteral("NVL(CPI.VALOR_DESCONTO, 0) + NVL(CPI.VALOR_DESCONTO_RATEIO, 0)"),
                           2))),
        ambos("VOUTRO_I17A",
              QStringLiteral("CASE WHEN NVL(CPI.VALOR_ACRESCIMO, 0) = 0 AND "
                             "NVL(CPI.VALOR_ACRESCIMO_RATEIO, 0) = 0 THEN NULL ELSE %1 END")
                  .arg(fmt(QStringLiteral("NVL(CPI.VALOR_ACRESCIMO, 0) + NVL(CPI.VALOR_ACRESCIMO_RATEIO, 0)"),
                           2))),
        ambos("INDTOT_I17B", QStringLiteral("1")),
        ambos("VTOTTRIB_M02", QStringLiteral("CASE WHEN CPI.VALOR_TRIBUTOS_APROX > 0 THEN %1 ELSE %2 END")
                                  .arg(fmt(QStringLiteral("CPI.VALOR_TRIBUTOS_APROX"), 2),
                                       fmt(QStringLiteral("CPI.VALOR_TRIBUTOS"), 2))),
    };
    // Appended last, so the order of the columns is the first table, then the empty tags, then
    // this one.
    r.insert(r.end(), resto.begin(), resto.end());
    return r;
}

} // namespace

// Wraps two complete item queries, one for each layout, in an outer SELECT that numbers the rows.
// A coupon has a single version, so only one branch returns rows. Besides :P_ID_CUPOM it needs the
// three parameters of notaVigente().
QString TagsNFCeItem()
{
    const std::vector<CampoItem> campos = camposItem();
    // The NVL matters: a null version would fail both LIKE '3%' and NOT LIKE '3%', and the items
    // would vanish from both branches. With a blank in its place they go to the branch for every
    // other layout.
    const QString versao = QStringLiteral(
        "NVL(CASE WHEN C.TIPO_NOTA = 'NFE' THEN PNFE.VERSAO_XML ELSE PNFE.VERSAO_XML_NFCE END, ' ')");
    // The internal barcodes of note 2020.005 are computed but never sent.
    const QString barras = QStringLiteral("CASE WHEN %1 THEN CPI.CODIGO_BARRAS_INTERNO END")
                               .arg(notaVigente("2020.005", "1.00"));
    // Builds one branch. Only the chosen expressions and the version filter differ, so both have
    // the same columns, as UNION requires.
    const auto ramo = [&](bool v3) {
        QString s = QStringLiteral("SELECT CPI.SEQUENCIAL_INS ORDEM, CPI.ID_CUPOM_ITEM,\n");
        for (const CampoItem& f : campos)
            s += QStringLiteral("       %1 %2,\n").arg(v3 ? f.v3 : f.v4, QLatin1String(f.id));
        s += QStringLiteral("       %1 CBARRA_I03A,\n       %1 CBARRATRIB_I71,\n").arg(barras);
        s +=
            QStringLiteral("       CPI.ID_CUPOM\n"
                           "  FROM KORDA_PDV.CUPOM_ITEM CPI\n"
                           "  JOIN KORDA_PDV.CUPOM C ON C.ID_CUPOM = CPI.ID_CUPOM\n"
                           "  LEFT JOIN KORDA_PDV.PRODUTO P ON P.CODIGO_PRODUTO = CPI.CODIGO_PRODUTO\n"
                           "  LEFT JOIN KORDA_PDV.PARAMETROS PNFE ON PNFE.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
                           " WHERE CPI.ID_CUPOM = :P_ID_CUPOM\n");
        // The two filters are exact opposites, so an item can never come out of both branches.
        s += v3 ? QStringLiteral("   AND %1 LIKE '3%'").arg(versao)
                : QStringLiteral("   AND %1 NOT LIKE '3%'").arg(versao);
        return s;
    };
    // Numbers the items after the branches are joined, so the sequence starts at 1 and has no gaps
    // even if the stored order does: orders 10, 20 and 20 give 1, 2 and 3. The item's id settles
    // ties, and the final ORDER BY repeats the same keys so that the rows arrive in the order of
    // their numbers.
    QString s = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY X.ORDEM, X.ID_CUPOM_ITEM) NITEM_H02");
    for (const CampoItem& f : campos)
        s += QStringLiteral(", X.") + QLatin1String(f.id);
    s += QStringLiteral(", X.ID_CUPOM\n  FROM (\n") + ramo(true) + QStringLiteral("\nUNION\n") + ramo(false) +
         QStringLiteral(") X\n ORDER BY X.ORDEM, X.ID_CUPOM_ITEM");
    return s;
}

// Lists the payments of a coupon, one row for each receipt. Electronic card operations and
// manually entered receipts are selected apart, because they differ in which rows count and in how
// the card tags are filled. It needs :PVERSAO_XML, :ENVIOU_B25C, :CNPJ_INTERMED and the parameters
// of notaVigente().
QString ParteNFCe()
{
    const QString codigo = QStringLiteral("FP.CODIGO_FORMA_PGTO_SEFAZ");
    const QString cartao = QStringLiteral("FP.TIPO_PAGAMENTO = 3");
    const QString v3 = QStringLiteral(":PVERSAO_XML LIKE '3%'");
    // The card operator's entity, else the network's operator named like the
    // card administrator, else the network's last operator.
    const QString cnpjOperadora = QStringLiteral(
        "(SELECT EN.CPF_CNPJ FROM KORDA_PDV.ENTIDADE EN WHERE EN.ID_ENTIDADE = NVL(CP.ID_ENTIDADE, NVL(\n"
        "   (SELECT MAX(O.ID_ENTIDADE) FROM KORDA_PDV.CARTAO_OPERADORA O WHERE O.REDE = CR.REDE_CARTAO\n"
        "       AND CR.REDE_CARTAO IS NOT NULL AND CR.NOME_ADM_CARTAO IS NOT NULL\n"
        "       AND O.DESCRICAO LIKE '%' || CR.NOME_ADM_CARTAO || '%'),\n"
        "   (SELECT MAX(O.ID_ENTIDADE) FROM KORDA_PDV.CARTAO_OPERADORA O WHERE O.REDE = CR.REDE_CARTAO))))");
    // Builds the query for one origin of receipt: 'T' when tef is true, 'M' or null otherwise. A
    // receipt with another origin appears in neither.
    const auto parte = [&](bool tef) {
        // Electronic rows are card payments by their origin and need no check. Manual ones may be
        // cash or anything else, so their card tags are filled only for payment type 3.
        const auto soCartao = [&](const QString& e) {
            return tef ? e : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(cartao, e);
        };
        QString s = QStringLiteral("SELECT %1 TPAG_YA02,\n").arg(codigo);
        // Code '99' takes the description typed on the coupon itself; the other codes take the one
        // registered for the payment form.
        s += QStringLiteral("       CASE WHEN %1 THEN CASE WHEN %2 = '99' THEN C.DESC_MEIO_PAGAMENTO_SEFAZ "
                            "ELSE FP.DESC_MEIO_PAGAMENTO_SEFAZ END END XPAG_YA02A,\n")
                 .arg(notaVigente("2020.006", "1.20"), codigo);
        // Outside layout 3.x, a '01' payment has the change added back, and VTROCO_YA09 reports it
        // separately. A stored value of 80 with change of 20 is sent as 100 with 20 of change; in
        // 3.x it stays 80 and the change column is null.
        s += QStringLiteral("       CASE WHEN %1 THEN %2 WHEN %3 = '01' THEN %4 ELSE %2 END VPAG_YA03,\n")
                 .arg(v3, fmt(QStringLiteral("CR.VALOR"), 2), codigo,
                      fmt(QStringLiteral("CR.VALOR + NVL(C.VALOR_TROCO, 0)"), 2));
        // Electronic rows are marked 1 whatever their code; a manual one is marked 2 only for
        // codes '03' and '04' and is otherwise left null.
        s += tef ? QStringLiteral("       1 TPINTEGRA_YA04A,\n")
                 : QStringLiteral("       CASE WHEN %1 IN ('03', '04') THEN 2 END TPINTEGRA_YA04A,\n")
                       .arg(codigo);
        // The intermediary's CNPJ takes precedence over the card operator's when :ENVIOU_B25C is
        // '1'. Before the note is in force neither is sent.
        s += QStringLiteral(
                 "       CASE WHEN %1 THEN CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED ELSE %2 "
                 "END END CNPJ_YA05,\n")
                 .arg(notaVigente("2020.006", "1.10"), soCartao(cnpjOperadora));
        s += QStringLiteral("       %1 TBAND_YA06,\n").arg(soCartao(bandeira()));
        s += QStringLiteral("       %1 CAUT_YA07,\n")
                 .arg(soCartao(QStringLiteral("CR.PROTOCOLO_AUTORIZACAO")));
        s += QStringLiteral("       CASE WHEN %1 THEN NULL WHEN %2 = '01' THEN %3 END VTROCO_YA09,\n")
                 .arg(v3, codigo, fmt(QStringLiteral("NVL(C.VALOR_TROCO, 0)"), 2));
        // The payment form and the operator are LEFT joined, so a receipt without them still
        // appears, with the columns that depend on them left null.
        s += QStringLiteral(
            "       C.ID_CUPOM\n"
            "  FROM KORDA_PDV.CUPOM_RECEBIMENTO CR\n"
            "  JOIN KORDA_PDV.CUPOM C ON C.ID_CUPOM = CR.ID_CUPOM\n"
            "  LEFT JOIN KORDA_PDV.FORMA_PAGAMENTO FP ON FP.ID_FORMA_PAGAMENTO = CR.ID_FORMA_PAGAMENTO\n"
            "  LEFT JOIN KORDA_PDV.CARTAO_OPERADORA CP ON CP.ID_CARTAO_OPERADORA = CR.ID_CARTAO_OPERADORA\n"
            " WHERE CR.ID_CUPOM = :P_ID_CUPOM\n");
        // An electronic receipt counts if it has a 'CRT' operation and no 'CNC' one. EXISTS is
        // used instead of a join so that several operations on one receipt do not repeat the
        // payment.
        s += tef ? QStringLiteral("   AND CR.ORIGEM = 'T'\n"
                                  "   AND EXISTS (SELECT 1 FROM KORDA_PDV.TEF_OPERACAO T\n"
                                  "                WHERE T.ID_CUPOM_RECEBIMENTO = CR.ID_CUPOM_RECEBIMENTO "
                                  "AND T.TIPO_OPERACAO = 'CRT')\n"
                                  "   AND NOT EXISTS (SELECT 1 FROM KORDA_PDV.TEF_OPERACAO T\n"
                                  "                    WHERE T.ID_CUPOM_RECEBIMENTO = "
                                  "CR.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = 'CNC')")
                 : QStringLiteral("   AND (CR.ORIGEM IS NULL OR CR.ORIGEM = 'M')");
        return s;
    };
    // It must be UNION ALL: the rows carry no receipt id, so two equal payments of 50.00 on one
    // coupon would be merged by a plain UNION and the amounts paid would fall short. The origins
    // do not overlap, so nothing is counted twice.
    return parte(true) + QStringLiteral("\nUNION ALL\n") + parte(false);
}

// Echoes bound values as a row, so they can be read like the other tag queries. There is always
// one row; when :ENVIOU_B25C is not '1' both tags are null, and the caller must test the values
// instead of the row count.
QString ParteYB()
{
    return QStringLiteral("SELECT CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END CNPJ_YB02,\n"
                          "       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END IDCADINTTRAN_YB03,\n"
                          "       'FIXO' CHAVE\n"
                          "  FROM DUAL");
}

// No row means that the coupon does not exist, while a row with a null EMAIL means that it has no
// address.
QString EmailCupom()
{
    return QStringLiteral("SELECT EMAIL FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM");
}

} // namespace nfce_tx2_sql
