/*
 * Builds the SQL text of the queries that supply the fields of the MDF-e text; nothing here opens
 * or binds them. A tag query is a select list, whose quoted column names are the layout's field
 * ids, joined to its tables, filter and order. Small helpers wrap the source expressions in
 * formats and conditions, so that a field that does not apply to a row comes back null. The
 * functions share no state and are tied by parameters: the municipality code read by the unloading
 * query limits the document queries, and the insurance id read by the insurance query limits the
 * endorsements. The caller must also bind the note flags and the hash.
 */
#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2_SQL.h"

#include <QStringList>

#include <utility>

namespace mdfe_tx2_sql {

namespace {

using Colunas = std::initializer_list<std::pair<QString, const char*>>;

// The select list: each source with its field id quoted, so that the
// database reports the id as the layout spells it (an unquoted alias comes
// back in upper case).
QString selecao(Colunas colunas, const QString& inicio = QStringLiteral("SELECT "))
{
    // The column list is only read during the call, while the caller's braces are still alive; an
    // initializer_list does not own its elements, so it must not be kept for later.
    QStringList c;
    for (const auto& [fonte, id] : colunas)
        c << fonte + QStringLiteral(" \"") + QString::fromLatin1(id) + u'"';
    // The opening can be replaced because DISTINCT has to stand before the first column; the
    // loading municipalities use that.
    return inicio + c.join(QStringLiteral(",\n       "));
}

// An amount with two decimals and a point.
QString valor(const QString& x)
{
    // The FM prefix removes the padding blanks, and the zeros of the mask hold the unit and both
    // decimals: 1234.5 gives "1234.50" and 0.5 gives "0.50". A null amount stays null, so callers
    // that need "0.00" wrap the source in NVL first. The mask has room for eleven digits before
    // the point.
    return QStringLiteral("REPLACE(TO_CHAR(%1, 'FM99999999990.00'), ',', '.')").arg(x);
}

// A date without its time, in the year-month-day form; a null date gives a null field.
QString data(const QString& x)
{
    return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD')").arg(x);
}

// A count left out when 0.
QString quantidade(const QString& x)
{
    // DECODE compares with 0 and otherwise falls through to the conversion, so 12 gives "12",
    // while both 0 and null end as null. The marker %1 stands twice in the text and one arg call
    // fills both places.
    return QStringLiteral("DECODE(%1, 0, NULL, REPLACE(TO_CHAR(%1), ',', '.'))").arg(x);
}

// A text that holds more than blanks (Oracle's empty text is null; the
// length test reads the same on both engines).
QString preenchido(const QString& x)
{
    // NVL turns the null length of an empty text into 0, so the test is always true or false and
    // never unknown. That lets a caller put NOT in front of it and get the exact opposite.
    return QStringLiteral("NVL(LENGTH(TRIM(%1)), 0) > 0").arg(x);
}

// A technical note's flag in force.
QString nota(const char* flag)
{
    // The flag's name becomes a bind parameter, so a query that uses this helper needs that
    // parameter set before it is opened. A null flag counts as not in force. One statement may
    // hold the same flag in several places.
    return QStringLiteral("NVL(:%1, 0) = 1").arg(QLatin1String(flag));
}

// A value that appears only under a condition. There is no ELSE, so a condition that is false or
// unknown gives null.
QString quando(const QString& condicao, const QString& x)
{
    // Both texts go in with a single arg call, so a percent marker inside the condition would not
    // be taken for a place to fill.
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condicao, x);
}

// The documents of one kind unloaded in the municipality of the parameter.
QString documentos(const char* tipo, const char* juncao = "")
{
    // The extra join is placed between the fixed joins and the WHERE, so it must end with its own
    // line break. The type goes in as a bare number: callers pass 1 for CT-e, 2 for CT, 3 for NF-e
    // and 4 for NF. The aliases D and CID are fixed here and the callers' select lists rely on
    // them. A document without an unloading municipality is dropped by the inner join, just as it
    // is in TagsMunicipioDescarga.
    return QStringLiteral("\n  FROM KORDA_FIS.MDFE_DOCUMENTO D\n"
                          "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID\n") +
           QLatin1String(juncao) +
           QStringLiteral(" WHERE D.ID_MDFE = :ID_MDFE AND D.MODELO_TIPO = %1\n"
                          "   AND CID.CODIGO_MUNICIPIO_IBGE = :CODIGO_MUNICIPIO_IBGE\n"
                          " ORDER BY D.ID_MDFE_DOCUMENTO")
               .arg(QLatin1String(tipo));
}

// A field of a vehicle slot ("V.VEICULO2_PLACA").
QString veiculo(int n, const char* campo)
{
    return QStringLiteral("V.VEICULO%1_%2").arg(n).arg(QLatin1String(campo));
}

// The owner fields of a vehicle slot, empty when the carrier owns it.
QString dono(int n, const QString& x)
{
    // A null ownership flag is read as 0, which means the carrier's own vehicle, so each owner
    // field of that slot comes back null together.
    return quando(QStringLiteral("NVL(%1, 0) <> 0").arg(veiculo(n, "OUTRO_PROPRIETARIO")), x);
}

// The owner's document number is kept in one column for both kinds of person. Calling this once
// with "F" and once with "J" splits it into the CPF and CNPJ fields, of which at most one is
// filled for a vehicle.
QString donoDoTipo(int n, const char* tipo)
{
    return dono(n,
                quando(veiculo(n, "PROPRIETARIO_TIPO") + QStringLiteral(" = '%1'").arg(QLatin1String(tipo)),
                       veiculo(n, "PROPRIETARIO_CPF_CNPJ")));
}

// The owner's registration, padded to eight digits: 123456 becomes "00123456". LPAD of a null
// stays null, so a missing registration does not turn into eight zeros.
QString rntrcDono(int n)
{
    return dono(n, QStringLiteral("LPAD(%1, 8, '0')").arg(veiculo(n, "PROPRIETARIO_RNTC")));
}

// The trailer of slot n, when its code is filled.
QString reboque(int n)
{
    // The slot number is selected as CHAVE so that TagsMDFeReboque can put the joined rows in slot
    // order. The columns must keep the same number, order and types for each slot, as UNION ALL
    // matches them by position. The owner type '2' is a constant, sent only when the vehicle has
    // another owner.
    return selecao({{veiculo(n, "CODIGO"), "cInt_rodo_16"},
                    {veiculo(n, "PLACA"), "placa_rodo_17"},
                    {veiculo(n, "TARA"), "tara_rodo_18"},
                    {veiculo(n, "CAPACIDADEKG"), "capKG_rodo_19"},
                    {veiculo(n, "CAPACIDADEM3"), "capM3_rodo_20"},
                    {donoDoTipo(n, "F"), "CPF_rodo_37"},
                    {donoDoTipo(n, "J"), "CNPJ_rodo_38"},
                    {rntrcDono(n), "RNTRC_rodo_22"},
                    {dono(n, veiculo(n, "PROPRIETARIO_NOME")), "xNome_rodo_39"},
                    {dono(n, veiculo(n, "PROPRIETARIO_IE")), "IE_rodo_40"},
                    {dono(n, veiculo(n, "PROPRIETARIO_UF")), "UF_rodo_41"},
                    {dono(n, QStringLiteral("'2'")), "tpProp_42"},
                    {veiculo(n, "TIPO_CARROCERIA"), "tpCar_rodo_43"},
                    {veiculo(n, "UF"), "UF_rodo_44"},
                    {QString::number(n), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.V_MDFE V\n WHERE V.ID_MDFE = :ID_MDFE AND %1 IS NOT NULL")
               .arg(veiculo(n, "CODIGO"));
}

// A CIOT row that counts: registration and responsible both set.
QString ciotCompleto()
{
    // Written for the alias CI, which the including query must give to MDFE_CIOT. The CIOT query
    // and the contractor query share this test, so that they agree on which rows count.
    return QStringLiteral("CI.REGISTRO_CIOT IS NOT NULL AND CI.CNPJ_RESPONSAVEL_CIOT IS NOT NULL");
}

// Payment in instalments, which is type 1; a null type does not count. The alias is a parameter
// because TagsMDFeInfPrazo applies the test to two uses of the same table in one statement.
QString prazo(const char* pagamento)
{
    return QStringLiteral("NVL(%1.TIPO_PAGAMENTO, 0) = 1").arg(QLatin1String(pagamento));
}

} // namespace

// One row with the main fields of the MDF-e. The outer join on the fiscal classification keeps an
// MDF-e that has none, with a null NCM. The join with the company's parameters is an inner one, so
// an MDF-e whose company has no parameter row returns nothing.
QString TagsMDFe()
{
    // Governs the CSRT id and the hash together, so that neither is sent without the company's
    // setting. The hash cannot be worked out in SQL: it arrives as :hashCSRT, and has to be
    // computed from the data of DadosHashMDFe before this query is opened.
    const QString hash = QStringLiteral("NVL(PNFE.ENVIA_HASH_RESP_TECNICO, 0) = 1");
    // The emission time ends with the session's time zone, as in "2024-05-10T08:30:00-03:00", so
    // the connection's zone must be set as an offset and not as a region name. The gross weight is
    // written with 0.0001 added, so 1500 becomes "1500.0001" and a weight of 0 is still sent above
    // zero; TRIM removes the blank that the mask keeps for the sign.
    return selecao({
               {QStringLiteral("'3.00'"), "versao_2"},
               {QStringLiteral("'MDFe' || V.CHAVE_ACESSO"), "id_3"},
               {QStringLiteral("LPAD(V.EMITENTE_UF_CODIGO_IBGE, 2, '0')"), "cUF_5"},
               {QStringLiteral("V.TIPO_AMBIENTE"), "tpAmb_6"},
               {QStringLiteral("V.TIPO_EMITENTE"), "tpEmit_7"},
               {QStringLiteral("DECODE(V.TIPO_TRANSPORTADOR, 'ETC', 1, 'TAC', 2, 'CTC', 3, NULL)"),
                "tpTransp_20"},
               {QStringLiteral("LPAD(V.MODELO_CODIGO_DOCUMENTO, 2, '0')"), "mod_8"},
               {QStringLiteral("V.SERIE"), "serie_9"},
               {QStringLiteral("V.NUMERO_MDFE"), "nMDF_10"},
               {QStringLiteral("LPAD(V.ID_MDFE, 8, '0')"), "cMDF_11"},
               {QStringLiteral("V.CHAVE_ACESSO_DIGITO"), "cDV_12"},
               {QStringLiteral("V.MODALIDADE_TRANSPORTE"), "modal_13"},
               {QStringLiteral("REPLACE(TO_CHAR(V.DATA_EMISSAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || "
                               "SESSIONTIMEZONE"),
                "dhEmi_14"},
               {QStringLiteral("V.FORMA_EMISSAO"), "tpEmis_15"},
               {QStringLiteral("V.PROCESSO_EMISSAO"), "procEmi_16"},
               {QStringLiteral("V.PROCESSO_EMISSAO_VERSAO"), "verProc_17"},
               {QStringLiteral("V.UF_CARREGAMENTO_INICIAL"), "UFIni_18"},
               {QStringLiteral("V.UF_DESCARREGAMENTO_FINAL"), "UFFim_19"},
               {QStringLiteral("V.EMITENTE_CNPJ"), "CNPJ_26"},
               {QStringLiteral("V.EMITENTE_INSCRICAO_ESTADUAL"), "IE_27"},
               {QStringLiteral("V.EMITENTE_RAZAO_SOCIAL"), "xNome_28"},
               {QStringLiteral("V.EMITENTE_NOME_FANTASIA"), "xFant_29"},
               {QStringLiteral("V.EMITENTE_ENDERECO"), "xLgr_31"},
               {QStringLiteral("V.EMITENTE_ENDERECO_NUMERO"), "nro_32"},
               {QStringLiteral("V.EMITENTE_COMPLEMENTO"), "xCpl_33"},
               {QStringLiteral("V.EMITENTE_BAIRRO"), "xBairro_34"},
               {QStringLiteral("LPAD(V.EMITENTE_MUNICIPIO_CODIGO, 7, '0')"), "cMun_35"},
               {QStringLiteral("V.EMITENTE_MUNICIPIO_NOME"), "xMun_36"},
               {QStringLiteral("KORDA.SO_NUMERO(V.EMITENTE_CEP)"), "CEP_37"},
               {QStringLiteral("V.EMITENTE_UF"), "UF_38"},
               {QStringLiteral("V.EMITENTE_FONE"), "fone_39"},
               {QStringLiteral("V.EMITENTE_EMAIL"), "email_40"},
               // The road modal's layout version: the program's version
               // (PROCESSO_EMISSAO_VERSAO) is no version of the modal's schema.
               {QStringLiteral("'3.00'"), "versaoModal_42"},
               {quantidade(QStringLiteral("V.TOTAL_QUANTIDADE_CTE")), "qCTe_69"},
               {quantidade(QStringLiteral("V.TOTAL_QUANTIDADE_CT")), "qCT_70"},
               {quantidade(QStringLiteral("V.TOTAL_QUANTIDADE_NFE")), "qNFe_71"},
               {quantidade(QStringLiteral("V.TOTAL_QUANTIDADE_NF")), "qNF_72"},
               {valor(QStringLiteral("V.TOTAL_VALOR_MERCADORIA_TRANSP")), "vCarga_73"},
               {QStringLiteral("V.TOTAL_UNIDADE_MEDIDA_CARGA"), "cUnid_74"},
               {QStringLiteral(
                    "TRIM(REPLACE(TO_CHAR(V.TOTAL_PESO_BRUTO_CARGA + 0.0001, '999999990.0000'), ',', "
                    "'.'))"),
                "qCarga_75"},
               {QStringLiteral("V.INFORMACAO_FISCO"), "infAdFisco_79"},
               {QStringLiteral("V.INFORMACAO_COMPLEMENTAR"), "infCpl_80"},
               {QStringLiteral("LPAD(V.TIPO_CARGA, 2, '0')"), "tpCarga_200"},
               {QStringLiteral("V.PRODUTO_PREDOMINANTE"), "xProd_201"},
               {QStringLiteral("V.CEAN"), "cEAN_202"},
               {QStringLiteral("KORDA.SO_NUMERO(C.CODIGO_NCM)"), "NCM_203"},
               {QStringLiteral("KORDA.SO_NUMERO(V.CEP_INICIAL)"), "CEP_204"},
               {QStringLiteral("KORDA.SO_NUMERO(V.CEP_FINAL)"), "CEP_207"},
               {QStringLiteral("PNFE.CNPJ_RESP_TECNICO"), "CNPJ_179"},
               {QStringLiteral("PNFE.NOME_RESP_TECNICO"), "XCONTATO_180"},
               {QStringLiteral("PNFE.EMAIL_RESP_TECNICO"), "EMAIL_181"},
               {QStringLiteral("PNFE.FONE_RESP_TECNICO"), "FONE_182"},
               {quando(hash, QStringLiteral("PNFE.ID_CSRT_RESP_TECNICO")), "idCSRT_183"},
               {quando(hash, QStringLiteral(":hashCSRT")), "hashCSRT_184"},
               {QStringLiteral("V.ID_MDFE"), "ID_MDFE"},
           }) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.V_MDFE V, KORDA_FIS.CLASSIFICACAO_FISCAL C, KORDA_NFE.PARAMETROS PNFE\n"
               " WHERE V.ID_CLASSIFICACAO_FISCAL = C.ID_CLASSIFICACAO_FISCAL(+)\n"
               "   AND PNFE.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n"
               "   AND V.ID_MDFE = :ID_MDFE");
}

// Loading places that share code and name are merged into one row.
QString TagsMDFeMunicipioCarregamento()
{
    // The order is given by column position because a DISTINCT query can only be sorted by what it
    // selects. For the same reason CHAVE is a constant here: a row id in its place would make each
    // row different and undo the merging.
    return selecao({{QStringLiteral("LPAD(L.MUNICIPIO_CODIGO, 7, '0')"), "cMunCarrega_21"},
                    {QStringLiteral("SUBSTR(L.MUNICIPIO_NOME, 1, 60)"), "xMunCarrega_22"},
                    {QStringLiteral("0"), "CHAVE"}},
                   QStringLiteral("SELECT DISTINCT ")) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_LOCAL_CARREGAMENTO L\n"
                          " WHERE L.ID_MDFE = :ID_MDFE\n"
                          " ORDER BY 1, 2");
}

// The states come in the order in which they were recorded, by row id and not by name, since the
// sequence of the route matters.
QString TagsMDFePercurso()
{
    return selecao({{QStringLiteral("P.UF"), "UFPer_24"}, {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_UF_PERCURSO P\n"
                          " WHERE P.ID_MDFE = :ID_MDFE ORDER BY P.ID_MDFE_UF_PERCURSO");
}

// One row for each unloading municipality, whatever kinds of document it receives, so a
// municipality with three NF-e and one CT-e appears once. The code read here is the value to bind
// as :CODIGO_MUNICIPIO_IBGE in the four document queries.
QString TagsMunicipioDescarga()
{
    // Grouping is by the IBGE code alone, and MAX picks one name when several city records share a
    // code. Adding the name to the grouping would repeat the municipality, and its documents would
    // then be listed again under each name.
    return selecao({{QStringLiteral("CID.CODIGO_MUNICIPIO_IBGE"), "cMunDescarga_46"},
                    {QStringLiteral("MAX(CID.DESCRICAO)"), "xMunDescarga_47"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_DOCUMENTO D\n"
                          "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID\n"
                          " WHERE D.ID_MDFE = :ID_MDFE\n"
                          " GROUP BY CID.CODIGO_MUNICIPIO_IBGE\n"
                          " ORDER BY CID.CODIGO_MUNICIPIO_IBGE");
}

// The key of the linked CT-e wins over the one typed on the document. The left join keeps
// documents that have no CT-e record here, and those use their own key.
QString TagsMDFeCTe()
{
    return selecao({{QStringLiteral("NVL(C.CHAVE_ACESSO, D.CHAVE_ACESSO)"), "chCTe_49"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           documentos("1", "  LEFT JOIN KORDA_FIS.CTE C ON C.ID_CTE = D.ID_CTE\n");
}

QString TagsMDFeCT()
{
    return selecao({{QStringLiteral("D.NUMERO_DOCUMENTO"), "nCT_52"},
                    {QStringLiteral("D.SERIE"), "serie_53"},
                    {data(QStringLiteral("D.DATA_EMISSAO")), "dEmi_55"},
                    {QStringLiteral("D.VALOR_TOTAL_CARGA"), "vCarga_56"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           documentos("2");
}

// Takes the key in the same way as TagsMDFeCTe, from the linked note first and then from the
// document.
QString TagsMDFeNFe()
{
    // The second key is asked for only when the linked note has emission form 5. With no linked
    // note the form is null, the condition is not met and the function is not called.
    return selecao({{QStringLiteral("NVL(N.CHAVE_ACESSO, D.CHAVE_ACESSO)"), "chNFe_58"},
                    {quando(QStringLiteral("N.FORMA_EMISSAO = 5"),
                            QStringLiteral("KORDA_NFE.CHAVE_ACESSO_CONTINGENCIA(N.ID_NOTA_FISCAL)")),
                     "SegCodBarra_59"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           documentos("3", "  LEFT JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL\n");
}

// The state is read through CID, the unloading city that documentos joins, so that alias must
// remain there.
QString TagsMDFeNF()
{
    return selecao({{QStringLiteral("D.EMITENTE_CNPJ"), "CNPJ_61"},
                    {QStringLiteral("CID.UF"), "UF_62"},
                    {QStringLiteral("D.NUMERO_DOCUMENTO"), "nNF_63"},
                    {QStringLiteral("D.SERIE"), "serie_64"},
                    {data(QStringLiteral("D.DATA_EMISSAO")), "dEmi_65"},
                    {QStringLiteral("D.VALOR_TOTAL_CARGA"), "vNF_66"},
                    {QStringLiteral("D.EMITENTE_PIN_SUFRAMA"), "PIN_67"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           documentos("4");
}

QString TagsMDFeLacre()
{
    return selecao({{QStringLiteral("L.LACRE"), "nLacre_77"}, {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.MDFE_LACRE L\n WHERE L.ID_MDFE = :ID_MDFE ORDER BY L.ID_MDFE_LACRE");
}

// The road group with the towing vehicle, which is slot 1; slots 2 to 4 are left to
// TagsMDFeReboque. It gives a single row for each MDF-e.
QString TagsMDFeModalRodoviario()
{
    // The vehicle combination is stored on the toll vouchers. It is read by a subquery with MAX,
    // not by a join, so that two vouchers do not return the vehicle twice; with no voucher the
    // field is null. A combination of 2 would be sent as "02".
    return selecao({
               {QStringLiteral("LPAD(V.RNTRC, 8, '0')"), "RNTRC_rodo_2"},
               {veiculo(1, "CODIGO"), "cInt_rodo_5"},
               {veiculo(1, "PLACA"), "placa_rodo_6"},
               {veiculo(1, "TARA"), "tara_rodo_7"},
               {veiculo(1, "CAPACIDADEKG"), "capKG_rodo_8"},
               {veiculo(1, "CAPACIDADEM3"), "capM3_rodo_9"},
               {donoDoTipo(1, "F"), "CPF_rodo_28"},
               {donoDoTipo(1, "J"), "CNPJ_rodo_29"},
               {rntrcDono(1), "RNTRC_rodo_11"},
               {dono(1, veiculo(1, "PROPRIETARIO_NOME")), "xNome_rodo_30"},
               {dono(1, veiculo(1, "PROPRIETARIO_IE")), "IE_rodo_31"},
               {dono(1, veiculo(1, "PROPRIETARIO_UF")), "UF_rodo_32"},
               {dono(1, QStringLiteral("'2'")), "tpProp_33"},
               {veiculo(1, "TIPO_RODADO"), "tpRod_rodo_34"},
               {veiculo(1, "TIPO_CARROCERIA"), "tpCar_rodo_35"},
               {veiculo(1, "UF"), "UF_rodo_36"},
               {quando(nota("NT_2021_001"),
                       QStringLiteral("LPAD((SELECT MAX(VP.COMBINACAO_VEICULAR)\n"
                                      "                 FROM KORDA_FIS.MDFE_VALE_PEDAGIO VP\n"
                                      "                WHERE VP.ID_MDFE = V.ID_MDFE), 2, '0')")),
                "CATEGCOMBVEIC_RODO_213"},
               {QStringLiteral("0"), "CHAVE"},
           }) +
           QStringLiteral("\n  FROM KORDA_FIS.V_MDFE V\n WHERE V.ID_MDFE = :ID_MDFE");
}

// Rows lacking either the registration or the responsible are skipped, and the registration is
// padded to twelve digits.
QString TagsMDFeCiotRodoviario()
{
    return selecao({{QStringLiteral("LPAD(CI.REGISTRO_CIOT, 12, '0')"), "CIOT_rodo_3"},
                    {QStringLiteral("CI.CNPJ_RESPONSAVEL_CIOT"), "CNPJ_rodo_161"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_CIOT CI\n WHERE CI.ID_MDFE = :ID_MDFE AND ") +
           ciotCompleto() + QStringLiteral("\n ORDER BY CI.ID_MDFE_CIOT");
}

QString TagsMDFeCondutor()
{
    return selecao({{QStringLiteral("M.NOME"), "xNome_rodo_13"},
                    {QStringLiteral("M.CPF"), "CPF_rodo_14"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_MOTORISTA M\n"
                          " WHERE M.ID_MDFE = :ID_MDFE ORDER BY M.ID_MDFE_MOTORISTA");
}

// Up to three trailers in one result; a slot with no vehicle code adds no row.
QString TagsMDFeReboque()
{
    // The three parts each hold :ID_MDFE, so the value must reach all three places. The sort
    // column keeps its quotes because the alias was created quoted, and it applies to the whole
    // union.
    return reboque(2) + QStringLiteral("\nUNION ALL\n") + reboque(3) + QStringLiteral("\nUNION ALL\n") +
           reboque(4) + QStringLiteral("\n ORDER BY \"CHAVE\"");
}

QString TagsMDFeValePedagio()
{
    return selecao({{QStringLiteral("VP.VALE_PEDAGIO_FORNECEDOR_CNPJ"), "CNPJForn_rodo_25"},
                    {QStringLiteral("VP.VALE_PEDAGIO_RESPONSAVEL_CNPJ"), "CNPJPg_rodo_26"},
                    {QStringLiteral("VP.VALE_PEDAGIO_NUM_COMPROVANTE"), "nCompra_rodo_27"},
                    {valor(QStringLiteral("VP.VALOR")), "vValePed_rodo_71"},
                    {quando(nota("NT_2021_001"), QStringLiteral("VP.TIPO")), "tpValePed_rodo_212"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_VALE_PEDAGIO VP\n"
                          " WHERE VP.ID_MDFE = :ID_MDFE ORDER BY VP.ID_MDFE_VALE_PEDAGIO");
}

// Contractors are returned only when the MDF-e has no complete CIOT and no toll voucher at all. An
// incomplete CIOT does not hold them back, since TagsMDFeCiotRodoviario would not send it either.
// The contract number and its overall value depend on the 2022.001 note.
QString TagsMDFeContratante()
{
    return selecao({{QStringLiteral("K.CPF_CONTRATANTE"), "CPF_rodo_172"},
                    {QStringLiteral("K.CNPJ_CONTRATANTE"), "CNPJ_rodo_173"},
                    {QStringLiteral("K.NOME_CONTRATANTE"), "xNome_210"},
                    {QStringLiteral("K.ID_ESTRANGEIRO"), "idEstrangeiro_211"},
                    {quando(nota("NT_2022_001"), QStringLiteral("K.NUMERO_CONTRATO")), "NroContrato_219"},
                    {quando(nota("NT_2022_001"), valor(QStringLiteral("K.VALOR_GLOBAL_CONTRATO"))),
                     "vContratoGlobal_220"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_CONTRATANTE K\n"
                          " WHERE K.ID_MDFE = :ID_MDFE\n"
                          "   AND NOT EXISTS (SELECT 1 FROM KORDA_FIS.MDFE_CIOT CI\n"
                          "                    WHERE CI.ID_MDFE = K.ID_MDFE AND ") +
           ciotCompleto() +
           QStringLiteral(
               ")\n"
               "   AND NOT EXISTS (SELECT 1 FROM KORDA_FIS.MDFE_VALE_PEDAGIO VP WHERE VP.ID_MDFE = "
               "K.ID_MDFE)\n"
               " ORDER BY K.ID_MDFE_CONTRATANTE");
}

// Each row also carries the insurance id, which the caller binds in TagsMDFeAverbacao to read the
// endorsements of that insurance.
QString TagsMDFeSeguro()
{
    // Five stored kinds of responsible are reduced to the layout's values: 4 becomes 1, 5 becomes
    // 2, and any other value passes unchanged.
    return selecao({{QStringLiteral("DECODE(S.RESPONSAVEL_SEGURO, 4, 1, 5, 2, S.RESPONSAVEL_SEGURO)"),
                     "respSeg_153"},
                    {QStringLiteral("S.CNPJ_RESPONSAVEL"), "CNPJ_154"},
                    {QStringLiteral("S.NOME_SEGURADORA"), "xSeg_156"},
                    {QStringLiteral("S.CNPJ_SEGURADORA"), "CNPJ_157"},
                    {QStringLiteral("S.NUMERO_APOLICE"), "nApol_158"},
                    {QStringLiteral("S.ID_MDFE_SEGURO"), "ID_MDFE_SEGURO"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.MDFE_SEGURO S\n WHERE S.ID_MDFE = :ID_MDFE ORDER BY S.ID_MDFE_SEGURO");
}

// Limited by the insurance and not by the MDF-e, so it must be reopened for each row of
// TagsMDFeSeguro. Endorsements whose number is empty or only blanks are left out.
QString TagsMDFeAverbacao()
{
    return selecao({{QStringLiteral("A.NUMERO_AVERBACAO"), "nAver_159"},
                    {QStringLiteral("A.ID_MDFE_SEGURO"), "ID_MDFE_SEGURO"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.MDFE_SEGURO_AVERBACAO A\n WHERE A.ID_MDFE_SEGURO = :ID_MDFE_SEGURO AND ") +
           preenchido(QStringLiteral("A.NUMERO_AVERBACAO")) +
           QStringLiteral("\n ORDER BY A.ID_MDFE_SEGURO_AVERBACAO");
}

// One row for each freight payment. The outer join keeps a payment whose responsible is not found,
// with null name and document fields. The entity type decides which of the three document fields
// receives the single stored number.
QString TagsMDFeInfPag()
{
    // The parentheses are needed because semPix puts NOT in front: without them it would deny only
    // the note's flag and not the whole test.
    const QString pix =
        QStringLiteral("(%1 AND %2)").arg(nota("NT_2021_001"), preenchido(QStringLiteral("PF.CHAVE_PIX")));
    // Bank, branch and CNPJ go out exactly when no PIX key replaces them: either the note is not
    // in force or the key is blank. Neither half of the test can be null, so a payment always
    // falls on one side or the other.
    const QString semPix = QStringLiteral("NOT ") + pix;
    // The advance needs both the 2021.002 note and payment in instalments, and is then sent even
    // when it is "0.00". The high-performance and early-advance marks are sent only when set,
    // while the kind of anticipation falls back to 0 once the 2022.001 note is in force.
    return selecao({
               {QStringLiteral("ENT.NOME"), "xnome_185"},
               {quando(QStringLiteral("ENT.TIPO_ENTIDADE = 'F'"), QStringLiteral("ENT.CPF_CNPJ")), "CPF_186"},
               {quando(QStringLiteral("ENT.TIPO_ENTIDADE = 'J'"), QStringLiteral("ENT.CPF_CNPJ")),
                "CNPJ_187"},
               {quando(QStringLiteral("ENT.TIPO_ENTIDADE = 'E'"), QStringLiteral("ENT.CPF_CNPJ")),
                "idEstrangeiro_188"},
               {valor(QStringLiteral("NVL(PF.VALOR_CONTRATO, 0)")), "vContrato_189"},
               {quando(nota("NT_2021_001") + QStringLiteral(" AND NVL(PF.TRANSPORTE_ALTO_DESEMPENHO, 0) = 1"),
                       QStringLiteral("PF.TRANSPORTE_ALTO_DESEMPENHO")),
                "indAltoDesemp_214"},
               {QStringLiteral("PF.TIPO_PAGAMENTO"), "indPag_190"},
               {quando(nota("NT_2021_001"), QStringLiteral("PF.CHAVE_PIX")), "PIX_215"},
               {quando(semPix, QStringLiteral("LPAD(PF.CODIGO_BANCO, 3, '0')")), "codBanco_191"},
               {quando(semPix, QStringLiteral("PF.AGENCIA || PF.DIGITO_AGENCIA")), "codAgencia_192"},
               {quando(semPix, QStringLiteral("PF.CNPJ_EPEF")), "CNPJIPEF_193"},
               {quando(nota("NT_2021_002") + QStringLiteral(" AND ") + prazo("PF"),
                       valor(QStringLiteral("NVL(PF.VALOR_ADIANTAMENTO, 0)"))),
                "vAdiant_216"},
               {quando(nota("NT_2022_001") +
                           QStringLiteral(" AND NVL(PF.PERMITE_ANTECIPAR_ADIANTAMENTO, 0) > 0"),
                       QStringLiteral("PF.PERMITE_ANTECIPAR_ADIANTAMENTO")),
                "indAntecipaAdiant_217"},
               {quando(nota("NT_2022_001"), QStringLiteral("NVL(PF.ANTECIPACAO_PARCELA, 0)")),
                "tpAntecip_218"},
               {QStringLiteral("0"), "CHAVE"},
           }) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_PAGAMENTO_FRETE PF, KORDA_VEN.ENTIDADE ENT\n"
                          " WHERE PF.ID_RESPONSAVEL_PAGAMENTO = ENT.ID_ENTIDADE(+)\n"
                          "   AND PF.ID_MDFE = :ID_MDFE\n"
                          " ORDER BY PF.ID_MDFE_PAGAMENTO_FRETE");
}

// Components of all the payments of the MDF-e in one result, ordered by payment and then by
// component. A component whose type is not in the list of known types is dropped.
QString TagsMDFeComp()
{
    return selecao({{QStringLiteral("LPAD(CP.TIPO_COMPONENTE, 2, '0')"), "tpComp_194"},
                    {valor(QStringLiteral("CP.VALOR_COMPONENTE")), "vComp_195"},
                    {QStringLiteral("SUBSTR(CP.DESCRICAO, 1, 60)"), "xComp_196"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.MDFE_COMPONENTES_PAG_FRETE CP, KORDA_FIS.MDFE_PAGAMENTO_FRETE PF\n"
               " WHERE CP.ID_MDFE_PAGAMENTO_FRETE = PF.ID_MDFE_PAGAMENTO_FRETE\n"
               "   AND PF.ID_MDFE = :ID_MDFE\n"
               "   AND CP.TIPO_COMPONENTE IN (SELECT T.CODIGO FROM KORDA_FIS.V_TIPO_COMPONENTE_FRETE T)\n"
               " ORDER BY PF.ID_MDFE_PAGAMENTO_FRETE, CP.ID_MDFE_COMPONENTES_PAG_FRETE");
}

// Instalments of all the payments made in instalments on the MDF-e, numbered as one series even
// when they belong to different payments.
QString TagsMDFeInfPrazo()
{
    // The instalment's number is its place among all instalments of the
    // MDF-e by due date (ties by their own order).
    const QString numero =
        QStringLiteral(
            "LPAD((SELECT COUNT(*) FROM KORDA_FIS.MDFE_PAGAMENTO_PRAZO P2, KORDA_FIS.MDFE_PAGAMENTO_FRETE "
            "F2\n"
            "              WHERE P2.ID_MDFE_PAGAMENTO_FRETE = F2.ID_MDFE_PAGAMENTO_FRETE\n"
            "                AND F2.ID_MDFE = PF.ID_MDFE AND %1\n"
            "                AND (P2.DATA_VENCIMENTO < PR.DATA_VENCIMENTO\n"
            "                     OR (P2.DATA_VENCIMENTO = PR.DATA_VENCIMENTO\n"
            "                         AND P2.ID_MDFE_PAGAMENTO_PRAZO <= PR.ID_MDFE_PAGAMENTO_PRAZO))), "
            "3, '0')")
            .arg(prazo("F2"));
    // With id 7 and id 9 both due on 10 January and id 8 on 10 February, the counts are 1, 2 and
    // 3, sent as "001", "002" and "003". The instalment counts itself, hence the start at 1. The
    // counting subquery and the outer query must keep the same payment test, or numbers would be
    // skipped, and the final order repeats the one used for counting.
    return selecao({{numero, "nParcela_197"},
                    {data(QStringLiteral("PR.DATA_VENCIMENTO")), "dVenc_198"},
                    {valor(QStringLiteral("PR.VALOR_CONTRATO")), "vParcela_199"},
                    {QStringLiteral("0"), "CHAVE"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.MDFE_PAGAMENTO_PRAZO PR, KORDA_FIS.MDFE_PAGAMENTO_FRETE PF\n"
                          " WHERE PR.ID_MDFE_PAGAMENTO_FRETE = PF.ID_MDFE_PAGAMENTO_FRETE\n"
                          "   AND PF.ID_MDFE = :ID_MDFE AND ") +
           prazo("PF") + QStringLiteral("\n ORDER BY PR.DATA_VENCIMENTO, PR.ID_MDFE_PAGAMENTO_PRAZO");
}

// What is needed to make the hash before TagsMDFe is opened: the key, the company and whether the
// company sends it.
QString DadosHashMDFe()
{
    // The left join returns the MDF-e even when its company has no parameters, with the setting as
    // 0. These names are not quoted, unlike those of the tag queries, since they are not layout
    // fields.
    return QStringLiteral(
        "SELECT M.CHAVE_ACESSO, M.CODIGO_EMPRESA, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH\n"
        "  FROM KORDA_FIS.MDFE M\n"
        "  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = M.CODIGO_EMPRESA\n"
        " WHERE M.ID_MDFE = :ID_MDFE");
}

} // namespace mdfe_tx2_sql
