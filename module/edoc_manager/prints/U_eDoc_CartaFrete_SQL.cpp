/*
 * Supplies the SQL text behind the freight letter print: one large SELECT that gathers a letter's
 * values, and small statements that read, add, change and delete the record of its printing.
 * Nothing here runs a query; callers receive a QString, bind its parameters and execute it.
 * CartaFrete joins fixed text with fragments from the three helpers, so an alias such as C, V or
 * EQ1 must mean the same in the column part and in the join part. Its rows are picked through key
 * lists in KORDA.CLAUSULA_IN, which have to be filled before the query runs.
 */
#include "module/edoc_manager/prints/U_eDoc_CartaFrete_SQL.h"

namespace carta_frete_sql {

namespace {

// The value of the party of the taker's role: 0 sender, 1 shipper,
// 2 receiver, 3 recipient, 4 the taker itself.
QString tomador(const char* remetente, const char* expedidor, const char* recebedor, const char* destinatario,
                const char* proprio, const char* nome)
{
    // The taker's own column is the DECODE default, so it serves role 4 and equally a null or
    // unlisted role. The fragment ends in a comma and a line feed, so another column must follow
    // it in the SELECT.
    return QStringLiteral("       DECODE(C.TOMADOR_PAPEL, 0, C.%1, 1, C.%2, 2, C.%3, 3, C.%4, C.%5) %6,\n")
        .arg(QLatin1String(remetente), QLatin1String(expedidor), QLatin1String(recebedor),
             QLatin1String(destinatario), QLatin1String(proprio), QLatin1String(nome));
}

// Columns of vehicle slot n of the trip. The trip's first slot has no number in its column name,
// while the aliases and most output names carry one: n = 1 gives V.CODIGO_VEICULO with EQ1 and
// NUMERO_PLACA1, n = 3 gives V.CODIGO_VEICULO3 with EQ3 and NUMERO_PLACA3.
QString veiculo(int n)
{
    const QString sufixo = n == 1 ? QString() : QString::number(n);
    // The brand falls back to the first 30 characters of the equipment's description when no brand
    // row was joined. For an empty slot both are null and the columns come out null.
    return QStringLiteral("       V.CODIGO_VEICULO%1 CODIGO_VEICULO%1,\n"
                          "       NVL(MB%2.DESCRICAO, SUBSTR(EQ%2.DESCRICAO, 1, 30)) MARCA_VEICULO%2,\n"
                          "       EQ%2.PLACA NUMERO_PLACA%2, EQ%2.CIDADE_PLACA CIDADE_PLACA%2, "
                          "EQ%2.UF_PLACA UF_PLACA%2,\n")
        .arg(sufixo)
        .arg(n);
}

// The joins that define the EQn, Bn and MBn aliases read by veiculo(n). They are outer joins, so a
// trip with fewer than four vehicles, or a vehicle without an asset or brand, still keeps its
// letter.
QString juncaoVeiculo(int n)
{
    const QString sufixo = n == 1 ? QString() : QString::number(n);
    // The markers are the other way round from veiculo: here %1 is the slot number and %2 the
    // suffix that is empty for slot 1. Swapping the two arg calls would break slot 1 alone, since
    // the others have equal values.
    return QStringLiteral(
               "  LEFT JOIN KORDA_FRO.EQUIPAMENTO EQ%1 ON EQ%1.ID_EQUIPAMENTO = V.CODIGO_VEICULO%2\n"
               "  LEFT JOIN KORDA_FIS.BEM B%1 ON B%1.ID_BEM = EQ%1.ID_BEM\n"
               "  LEFT JOIN KORDA_FIS.MARCA_BEM MB%1 ON MB%1.ID_MARCA_BEM = B%1.ID_MARCA_BEM\n")
        .arg(n)
        .arg(sufixo);
}

} // namespace

// Builds the query in printing order of its parts: fixed columns, the taker's columns, driver and
// cargo, vehicles, joins, then the filter. Both key lists must match, so an empty list gives no
// rows. A letter whose subcontractor is null passes the NOT EXISTS test and stays in the result.
QString CartaFrete(int lista)
{
    // The NVL around each amount matters for SALDO_RECEBER, where a single null would make the
    // whole balance null. A total of 1000 with INSS 110, SEST/SENAT 25, advance 300, toll 50, IRRF
    // 15, insurance 10 and other deductions 20 leaves 470. Series 1 with document 234 becomes
    // 1234, padded to 0000000001234 for the bar code. MIN in the employee subquery keeps it to one
    // value even if a user name occurs twice.
    QString sql = QStringLiteral(
        "SELECT CF.SEQUENCIAL_CARTA_FRETE, C.ID_CTE, C.SERIE, C.NUMERO_DOCUMENTO, C.CHAVE_ACESSO,\n"
        "       TO_NUMBER(C.SERIE || C.NUMERO_DOCUMENTO) NUMERO_CARTA_FRETE,\n"
        "       LPAD(TO_CHAR(TO_NUMBER(C.SERIE || C.NUMERO_DOCUMENTO)), 13, '0') NUMERO_CARTA_FRETE_BARRAS,\n"
        "       C.DATA_EMISSAO,\n"
        "       VP.ID_CTE_VIAGEM, VP.REGISTRO_CIOT, C.EMITENTE_ID_ENTIDADE,\n"
        "       NVL(CF.TOTAL_SUBCONTRATACAO, 0) TOTAL_SUBCONTRATACAO, NVL(VP.VALOR_SEGURO, 0) VALOR_SEGURO,\n"
        "       NVL(VP.VALOR_PEDAGIO, 0) VALOR_PEDAGIO, NVL(VP.VALOR_INSS_SUBCONTRATADO, 0) VALOR_INSS,\n"
        "       NVL(VP.VALOR_SEST_SENAT_SUBCONTRATADO, 0) VALOR_SISTSENAT,\n"
        "       NVL(VP.VALOR_IRRF_SUBCONTRATADO, 0) VALOR_IRRF,\n"
        "       CF.VALOR_SUBCONTRATACAO VALOR_COMBINADO, CF.QUANTIDADE_ENTREGUE, CF.PERCENTUAL_TOLERANCIA,\n"
        "       CF.TIPO_TOLERANCIA, NVL(CF.OUTROS_DESCONTOS, 0) OUTROS_DESCONTOS,\n"
        "       NVL(CF.SUBCONTRATADO_ADIANTAMENTO, 0) SUBCONTRATADO_ADIANTAMENTO,\n"
        // "Outros" is a deduction the letter prints: the balance takes it off too.
        "       NVL(CF.TOTAL_SUBCONTRATACAO, 0) - NVL(VP.VALOR_INSS_SUBCONTRATADO, 0)\n"
        "         - NVL(VP.VALOR_SEST_SENAT_SUBCONTRATADO, 0) - NVL(CF.SUBCONTRATADO_ADIANTAMENTO, 0)\n"
        "         - NVL(VP.VALOR_PEDAGIO, 0) - NVL(VP.VALOR_IRRF_SUBCONTRATADO, 0) - NVL(VP.VALOR_SEGURO, "
        "0)\n"
        "         - NVL(CF.OUTROS_DESCONTOS, 0) SALDO_RECEBER,\n"
        "       (SELECT MIN(FU.NOME) FROM KORDA_RH.FUNCIONARIO FU WHERE FU.USERNAME = USER) FUNCINARIO,\n"
        "       C.EMITENTE_RAZAO_SOCIAL, C.EMITENTE_NOME_FANTASIA, C.EMITENTE_CNPJ, "
        "C.EMITENTE_INSCRICAO_ESTADUAL,\n"
        "       C.EMITENTE_LOGRADOURO, C.EMITENTE_NUMERO, C.EMITENTE_CEP, C.EMITENTE_CIDADE, C.EMITENTE_UF,\n"
        "       C.EMITENTE_LOGRADOURO || ' - ' || C.EMITENTE_NUMERO EMITENTE_LOGRADOURO_COMPLETO,\n"
        "       C.EMITENTE_CEP || ' - ' || C.EMITENTE_CIDADE || ' - ' || C.EMITENTE_NUMERO "
        "EMITENTE_CEP_COMPLETO,\n"
        "       C.TOMADOR_PAPEL,\n");
    sql += tomador("REMETENTE_RAZAO_SOCIAL", "EXPEDIDOR_RAZAO_SOCIAL", "RECEBEDOR_RAZAO_SOCIAL",
                   "DESTINATARIO_RAZAO_SOCIAL", "TOMADOR_RAZAO_SOCIAL", "TOMADOR_RAZAO_SOCIAL");
    // For the shipper, receiver and recipient the RAZAO_SOCIAL column is passed, so a trade name
    // comes out just for the sender and for the taker's own data.
    sql += tomador("REMETENTE_NOME_FANTASIA", "EXPEDIDOR_RAZAO_SOCIAL", "RECEBEDOR_RAZAO_SOCIAL",
                   "DESTINATARIO_RAZAO_SOCIAL", "TOMADOR_NOME_FANTASIA", "TOMADOR_NOME_FANTASIA");
    sql += tomador("REMETENTE_CNPJ", "EXPEDIDOR_CNPJ", "RECEBEDOR_CNPJ", "DESTINATARIO_CNPJ", "TOMADOR_CNPJ",
                   "TOMADOR_CNPJ");
    // The recipient's column is spelled INSCRI, unlike the other parties'. This is why the helper
    // takes whole column names and does not build them from a party prefix.
    sql += tomador("REMETENTE_INSCRICAO_ESTADUAL", "EXPEDIDOR_INSCRICAO_ESTADUAL",
                   "RECEBEDOR_INSCRICAO_ESTADUAL", "DESTINATARIO_INSCRI_ESTADUAL",
                   "TOMADOR_INSCRICAO_ESTADUAL", "TOMADOR_INSCRICAO_ESTADUAL");
    // The street is held in ENDERECO for the shipper and receiver, and in LOGRADOURO for the other
    // parties.
    sql += tomador("REMETENTE_LOGRADOURO", "EXPEDIDOR_ENDERECO", "RECEBEDOR_ENDERECO",
                   "DESTINATARIO_LOGRADOURO", "TOMADOR_LOGRADOURO", "TOMADOR_LOGRADOURO");
    sql += tomador("REMETENTE_NUMERO", "EXPEDIDOR_NUMERO", "RECEBEDOR_NUMERO", "DESTINATARIO_NUMERO",
                   "TOMADOR_NUMERO", "TOMADOR_NUMERO");
    // Written out by hand because tomador puts the C. prefix before a single column name and could
    // not qualify the second half of a concatenation. The role order has to stay the same as in
    // tomador.
    sql += QStringLiteral(
        "       DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_LOGRADOURO || ' - ' || C.REMETENTE_NUMERO,\n"
        "              1, C.EXPEDIDOR_ENDERECO || ' - ' || C.EXPEDIDOR_NUMERO,\n"
        "              2, C.RECEBEDOR_ENDERECO || ' - ' || C.RECEBEDOR_NUMERO,\n"
        "              3, C.DESTINATARIO_LOGRADOURO || ' - ' || C.DESTINATARIO_NUMERO,\n"
        "              C.TOMADOR_LOGRADOURO || ' - ' || C.TOMADOR_NUMERO) "
        "TOMADOR_LOGRADOURO_COMPLETO,\n");
    sql += tomador("REMETENTE_CEP", "EXPEDIDOR_CEP", "RECEBEDOR_CEP", "DESTINATARIO_CEP", "TOMADOR_CEP",
                   "TOMADOR_CEP");
    sql += tomador("REMETENTE_CIDADE", "EXPEDIDOR_CIDADE", "RECEBEDOR_CIDADE", "DESTINATARIO_CIDADE",
                   "TOMADOR_CIDADE", "TOMADOR_CIDADE");
    sql += tomador("REMETENTE_UF", "EXPEDIDOR_UF", "RECEBEDOR_UF", "DESTINATARIO_UF", "TOMADOR_UF",
                   "TOMADOR_UF");
    // A document without a number gets it from its NF-e access key: characters 26 to 34 of the 44
    // hold the invoice number, leading zeros included, so 1234 appears as 000001234. LISTAGG joins
    // the numbers with commas in the order of the document key.
    sql += QStringLiteral(
        "       M.NOME MOTORISTA_NOME, M.CPF MOTORISTA_CPF, EM.RG_INSCRICAO MOTORISTA_RG,\n"
        "       EM.TELEFONE MOTORISTA_FONE, EM.CIDADE MOTORISTA_CIDADE, EM.UF MOTORISTA_UF,\n"
        "       FM.NUMERO_CNH MOTORISTA_CNH, FM.VALIDADE_CNH MOTORISTA_VALIDADE_CNH, FM.NUMERO_PIS,\n"
        "       S.ID_ENTIDADE SUBCONTRATADO_ID_ENTIDADE, S.NOME SUBCONTRATADO_NOME,\n"
        "       S.ENDERECO SUBCONTRATADO_ENDERECO, S.CIDADE SUBCONTRATADO_CIDADE, S.UF SUBCONTRATADO_UF,\n"
        "       S.TELEFONE SUBCONTRATADO_FONE, S.CPF_CNPJ SUBCONTRATADO_CPF_CNPJ,\n"
        "       S.RG_INSCRICAO SUBCONTRATADO_RG_INSCRICAO,\n"
        "       C.EXPEDIDOR_RAZAO_SOCIAL || ' - ' || C.EXPEDIDOR_ENDERECO EXPEDIDOR,\n"
        "       C.RECEBEDOR_RAZAO_SOCIAL || ' - ' || C.RECEBEDOR_ENDERECO RECEBEDOR,\n"
        "       C.PRODUTO_PREDOMINANTE, C.VALOR_TOTAL_CARGA, CG.QUANTIDADE || ' ' || CG.TIPO_MEDIDA "
        "QUANTIDADE,\n"
        "       (SELECT LISTAGG(NVL(TO_CHAR(D.NUMERO), SUBSTR(D.NFE_CHAVE_ACESSO, 26, 9)), ',')\n"
        "               WITHIN GROUP (ORDER BY D.ID_CTE_DOCUMENTO)\n"
        "          FROM KORDA_FIS.CTE_DOCUMENTO D WHERE D.ID_CTE = C.ID_CTE) NOTA_FISCAL,\n"
        "       C.VALOR_PRESTACAO_SERVICO_TOTAL,\n");
    // Four slots here and four in the join loop below: a column of a slot that is not joined would
    // make the statement invalid.
    for (int n = 1; n <= 4; ++n)
        sql += veiculo(n);
    sql.chop(2); // the last column's ",\n"
    // The leading line feed replaces the one just chopped off. Trip and letter are inner joins, so
    // a CT-e without either is dropped, while driver, cargo and subcontractor may be missing. The
    // MIN subqueries hold driver and cargo to one row, otherwise a CT-e with two drivers would
    // print its letter twice. The subcontractor is matched on CODIGO_ENTIDADE although the CT-e's
    // column is called ID_ENTIDADE.
    sql += QStringLiteral(
        "\n  FROM KORDA_FIS.CTE C\n"
        "  JOIN KORDA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE = C.ID_CTE\n"
        "  JOIN KORDA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM\n"
        "  JOIN KORDA_FIS.CTE_CARTA_FRETE CF ON CF.ID_CTE = C.ID_CTE\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE S ON S.CODIGO_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE\n"
        "  LEFT JOIN KORDA_FIS.CTE_MOTORISTA M ON M.ID_CTE_MOTORISTA =\n"
        "       (SELECT MIN(M2.ID_CTE_MOTORISTA) FROM KORDA_FIS.CTE_MOTORISTA M2 WHERE M2.ID_CTE = "
        "C.ID_CTE)\n"
        "  LEFT JOIN KORDA_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = M.CODIGO_FUNCIONARIO\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = FM.ID_ENTIDADE\n"
        "  LEFT JOIN KORDA_FIS.CTE_CARGA CG ON CG.ID_CTE_CARGA =\n"
        "       (SELECT MIN(CG2.ID_CTE_CARGA) FROM KORDA_FIS.CTE_CARGA CG2 WHERE CG2.ID_CTE = C.ID_CTE)\n");
    // These joins refer to V and so must come after the trip has been joined.
    for (int n = 1; n <= 4; ++n)
        sql += juncaoVeiculo(n);
    // The company's own fleet: a carrier entity of the subcontractor's code
    // whose tax number is one of the companies'.
    sql += QStringLiteral(
               " WHERE C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
               "   AND C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1)\n"
               "   AND NOT EXISTS (SELECT 1 FROM KORDA_VEN.ENTIDADE FE\n"
               "                     JOIN KORDA_VEN.TRANSPORTADORA FT ON FT.ID_ENTIDADE = FE.ID_ENTIDADE\n"
               "                     JOIN KORDA_FIS.EMPRESA FEM ON FEM.CGC = FE.CPF_CNPJ\n"
               "                    WHERE FE.CODIGO_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE)\n"
               " ORDER BY C.ID_CTE, CF.SEQUENCIAL_CARTA_FRETE")
               .arg(lista);
    return sql;
}

// The presence of a row is the answer: no parameter row, a flag of 0 and a null flag alike give an
// empty result.
QString RetirarCabecalho()
{
    return QStringLiteral("SELECT P.RETIRAR_CABECALHO_CARTA_FRETE\n"
                          "  FROM KORDA_VEN.PARAMETROS P\n"
                          "  JOIN KORDA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = "
                          "P.SEQUENCIAL_TRANSPORTADORA\n"
                          " WHERE T.ID_ENTIDADE = :ID_ENTIDADE AND P.RETIRAR_CABECALHO_CARTA_FRETE = 1");
}

// Looks up the print record of one letter. The parameter bears the name of the key column that
// CartaFrete returns, and is compared with ID_CTE_CARTA_FRETE.
QString ImpressaoCartaFrete()
{
    return QStringLiteral("SELECT ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA\n"
                          "  FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO\n"
                          " WHERE ID_CTE_CARTA_FRETE = :SEQUENCIAL_CARTA_FRETE");
}

// The key of the new record is a bound value like the rest, so the caller has to obtain it before
// the insert.
QString InsereImpressaoCartaFrete()
{
    return QStringLiteral("INSERT INTO KORDA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, "
                          "ID_CTE_CARTA_FRETE, USUARIO, DATA)\n"
                          "VALUES (:ID_CTE_CARTA_FRETE_EMISSAO, :ID_CTE_CARTA_FRETE, :USUARIO, :DATA)");
}

// Changes who printed and when; the record stays tied to its letter. The OLD_ parameter takes the
// key as it was read by ImpressaoCartaFrete.
QString ModificaImpressaoCartaFrete()
{
    return QStringLiteral("UPDATE KORDA_FIS.CTE_CARTA_FRETE_EMISSAO SET USUARIO = :USUARIO, DATA = :DATA\n"
                          " WHERE ID_CTE_CARTA_FRETE_EMISSAO = :OLD_ID_CTE_CARTA_FRETE_EMISSAO");
}

// Deletes by the record's own key, not by the letter's.
QString ExcluiImpressaoCartaFrete()
{
    return QStringLiteral("DELETE FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO\n"
                          " WHERE ID_CTE_CARTA_FRETE_EMISSAO = :OLD_ID_CTE_CARTA_FRETE_EMISSAO");
}

// Returns the user's name back when it is listed in PARAMETROS_USUARIO_2VIA, and no row otherwise.
QString UsuarioSegundaVia()
{
    return QStringLiteral("SELECT USUARIO FROM KORDA_FIS.PARAMETROS_USUARIO_2VIA WHERE USUARIO = :USUARIO");
}

} // namespace carta_frete_sql
